#include "admin/logic/FormasPagoBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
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

int FormasPagoBD::Inserta(int empresaID, int usuarioID, const TFormaPago& forma) const {
    const TFormaPago f = Limpia(forma);
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into FEMetodosPago (empresaID, usuarioID, descripcion, claveSAT, usaCuenta) Values "
                 "(:empresaID, :usuarioID, :descripcion, :claveSAT, :usaCuenta)");
    q.SetParam("empresaID", empresaID);
    q.SetParam("usuarioID", usuarioID);
    q.SetParam("descripcion", f.Descripcion);
    q.SetParam("claveSAT", f.ClaveSAT);
    q.SetParam("usaCuenta", f.UsaCuenta ? 1 : 0);
    const int id = q.InsertaRegistro();
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Insercion, f.Descripcion, QString(),
                      QString::number(id), ModulosSistema::CatalogosFormasPago);
    t.Confirma();
    return id;
}

bool FormasPagoBD::Modifica(int empresaID, int usuarioID, const TFormaPago& forma) const {
    const TFormaPago f = Limpia(forma);
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Update FEMetodosPago Set descripcion = :descripcion, claveSAT = :claveSAT, usaCuenta = "
                 ":usaCuenta Where empresaID = :empresaID and id = :formaPagoID");
    q.SetParam("descripcion", f.Descripcion);
    q.SetParam("claveSAT", f.ClaveSAT);
    q.SetParam("usaCuenta", f.UsaCuenta ? 1 : 0);
    q.SetParam("empresaID", empresaID);
    q.SetParam("formaPagoID", f.ID);
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Actualizacion, f.Descripcion, QString(),
                      QString::number(f.ID), ModulosSistema::CatalogosFormasPago);
    t.Confirma();
    return true;
}
