/*
 * Reads and writes payment methods, with every statement tied to one company through empresaID.
 * Both reads build their records in DesdeFila. Both writes pass the record through Limpia first,
 * then collect statements, parameters and audit entry in a TPlanRegistro, and nothing reaches the
 * database until Guarda runs that plan.
 */
#include "admin/logic/FormasPagoBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {
TFormaPago DesdeFila(const TConsultaBD& q) {
    TFormaPago f;
    f.ID = q.FieldByName("ID").AsInteger();
    f.Descripcion = q.FieldByName("Descripcion").AsString();
    f.ClaveSAT = q.FieldByName("ClaveSAT").AsString();
    // A missing mark counts as not offered.
    f.UsaCuenta = q.FieldByName("usaCuenta").AsInteger() == 1;
    return f;
}
} // namespace

// Cuts last, so the limits apply to the cleaned text: a cleaned description of 300 characters
// keeps its first 255, and a code of 12 keeps its first 10.
TFormaPago FormasPagoBD::Limpia(const TFormaPago& forma) {
    TFormaPago f = forma;
    f.Descripcion = LimpiaTexto(forma.Descripcion.trimmed()).left(255);
    f.ClaveSAT = LimpiaTexto(forma.ClaveSAT.trimmed()).left(10);
    return f;
}

QVector<TFormaPago> FormasPagoBD::Lista(int empresaID) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * from FEMetodosPago Where empresaID = :EmpresaID Order By Descripcion");
    q.SetParam("EmpresaID", empresaID);
    q.Open();
    QVector<TFormaPago> r;
    for (q.First(); !q.Eof(); q.Next())
        r << DesdeFila(q);
    return r;
}

// An id that belongs to another company gives nullopt, just as an unknown id does.
std::optional<TFormaPago> FormasPagoBD::Lee(int empresaID, int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From FEMetodosPago Where empresaID = :empresaID and id = :formaPagoID");
    q.SetParam("empresaID", empresaID);
    q.SetParam("formaPagoID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return DesdeFila(q);
}

int FormasPagoBD::Inserta(int empresaID, int usuarioID, const TFormaPago& forma, const QString& token) const {
    const TFormaPago f = Limpia(forma);
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token,
                                          {{"empresaID", empresaID},
                                           {"usuarioID", usuarioID},
                                           {"descripcion", f.Descripcion},
                                           {"claveSAT", f.ClaveSAT},
                                           {"usaCuenta", f.UsaCuenta ? 1 : 0}});
    p.Agrega("Insert Into FEMetodosPago (empresaID, usuarioID, descripcion, claveSAT, usaCuenta) Values "
             "(:empresaID, :usuarioID, :descripcion, :claveSAT, :usaCuenta)");
    // Taken after the insert, because the id exists only once the database has assigned it to the
    // new row.
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, f.Descripcion, ModulosSistema::CatalogosFormasPago);
    return int(p.Guarda(*conexion_).Exige());
}

bool FormasPagoBD::Modifica(int empresaID, int usuarioID, const TFormaPago& forma,
                            const QString& token) const {
    const TFormaPago f = Limpia(forma);
    // The existence check and the update share this condition, so both look at the same row. An id
    // alone would not tie the change to the company.
    const QString donde = QStringLiteral(" Where empresaID = :empresaID and id = :formaPagoID");
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, f.ID, "Select 1 From FEMetodosPago" + donde,
                                            {{"descripcion", f.Descripcion},
                                             {"claveSAT", f.ClaveSAT},
                                             {"usaCuenta", f.UsaCuenta ? 1 : 0},
                                             {"empresaID", empresaID},
                                             {"formaPagoID", f.ID}});
    p.Agrega(
        "Update FEMetodosPago Set descripcion = :descripcion, claveSAT = :claveSAT, usaCuenta = :usaCuenta" +
        donde);
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, f.Descripcion, ModulosSistema::CatalogosFormasPago);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // A missing method is an ordinary answer here, so it is sorted out before Exige deals with the
    // remaining outcomes.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}
