/*
 * Reads, stores and deletes the units of measure of one company. Reads turn dataset rows into
 * TUnidad through one helper, writes are gathered in a TPlanRegistro with their audit row, and
 * deletion goes through a TPlanBorrado that carries its own refusal. The company is bound in each
 * statement, so a unit's id alone does not reach another company's row.
 */
#include "catalogue/logic/UnidadesBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TPlanRegistro.h"

namespace {
const QString& Modulo = ModulosSistema::CatalogosUnidadesMedida;

// Converts the row the dataset stands on and does not move it. A query used with it has to return
// ID, unidad and claveSAT.
TUnidad Unidad(const TConsultaBD& q) {
    TUnidad u;
    u.ID = q.FieldByName("ID").AsInteger();
    u.unidad = q.FieldByName("unidad").AsString();
    u.claveSAT = q.FieldByName("claveSAT").AsString();
    return u;
}
} // namespace

QVector<TUnidad> UnidadesBD::Carga() const {
    TConsultaBD q(conexion_);
    // The join with Configura is an inner one: a company without a row there gets an empty list,
    // even if it has units.
    q.SQL.append("Select A.ID, A.unidad, A.claveSAT, ifnull(B.unidadIDProductos,0) as "
                 "UnidadMedidaDefaultProductos from "
                 "Unidades A, Configura B Where A.empresaID = :EmpresaID and "
                 "A.empresaID = B.empresaID Order By A.Unidad");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TUnidad> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(Unidad(q));
    return r;
}

std::optional<TUnidad> UnidadesBD::Lee(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From Unidades Where empresaID = :empresaID and id = :unidadID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("unidadID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return Unidad(q);
}

int UnidadesBD::Inserta(int usuarioID, const QString& unidad, const QString& claveSAT,
                        const QString& token) const {
    // The cut applies to the stored values only: a name of 60 characters is stored as its first
    // 50, while the audit row is given the whole text.
    TPlanRegistro p = TPlanRegistro::Alta(empresaID_, token,
                                          {{"empresaID", empresaID_},
                                           {"usuarioID", usuarioID},
                                           {"unidad", unidad.left(50)},
                                           {"claveSAT", claveSAT.left(10)}});
    p.Agrega("Insert Into Unidades (empresaID, usuarioID, unidad, claveSAT) Values "
             "(:empresaID, :usuarioID, :unidad, :claveSAT)");
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, unidad, Modulo);
    return int(p.Guarda(*conexion_).Exige());
}

bool UnidadesBD::Modifica(int usuarioID, int id, const QString& unidad, const QString& claveSAT,
                          const QString& token) const {
    // A unit deleted from another device meanwhile changes nothing: nothing to audit.
    TPlanRegistro p = TPlanRegistro::Cambio(
        empresaID_, token, id, "Select 1 From Unidades Where empresaID = :empresaID and id = :unidadID",
        {{"empresaID", empresaID_},
         {"unidadID", id},
         {"unidad", unidad.left(50)},
         {"claveSAT", claveSAT.left(10)}});
    p.Agrega("Update Unidades Set unidad = :unidad, claveSAT = :claveSAT Where empresaID = "
             ":empresaID and id = :unidadID");
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, unidad, Modulo);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // A unit that is gone is an expected outcome and is answered with false; other states go on to
    // Exige.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}

TPlanBorrado UnidadesBD::PlanBorrado(int id) const {
    // One parameter list serves both statements, so the check and the deletion speak of the same
    // company and unit.
    TPlanBorrado p({{"empresaID", empresaID_}, {"id", id}});
    // Productos.unidad holds the unit's id, so one matching product is enough to refuse.
    p.Impide("Select 1 From Productos Where empresaID = :empresaID and unidad = :id",
             QStringLiteral("No puede eliminar la Unidad de Medida con Transacciones Registradas"));
    p.Borra("Delete From Unidades Where empresaID = :empresaID and id = :id");
    return p;
}

QString UnidadesBD::MotivoNoBorrar(int id) const {
    // Uses the same plan as Borra, so the question and the deletion follow one rule. An empty
    // answer here does not bind Borra, which can still refuse if a product has taken the unit in
    // between.
    return PlanBorrado(id).Motivo(*conexion_);
}

QString UnidadesBD::Borra(int id) const {
    return PlanBorrado(id).Ejecuta(*conexion_);
}
