/*
 * Maintains the catalogue of states: listing, reading, inserting, changing and deleting. Inserta
 * and Modifica pass the record through Limpia and run a plan that holds the write and its audit
 * entry. Deleting goes through PlanBorrado, which puts the checks for records still using the
 * state before the delete; MotivoNoBorrar and Borra share it and so apply the same conditions.
 */
#include "admin/logic/EstadosBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {
// Reads the current row, so the query must be open and standing on a record.
TEstado DesdeFila(const TConsultaBD& q) {
    TEstado e;
    e.ID = q.FieldByName("ID").AsInteger();
    e.Estado = q.FieldByName("Estado").AsString();
    e.ClaveSAT = q.FieldByName("ClaveSAT").AsString();
    return e;
}
} // namespace

// Cuts after cleaning, so the limits of 70 and 10 characters hold for the text that is stored. The
// ID is carried over unchanged.
TEstado EstadosBD::Limpia(const TEstado& estado) {
    TEstado e = estado;
    e.Estado = LimpiaTexto(estado.Estado.trimmed()).left(70);
    e.ClaveSAT = LimpiaTexto(estado.ClaveSAT.trimmed()).left(10);
    return e;
}

QVector<TEstado> EstadosBD::Lista() const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select ID, estado, claveSAT from Estados Order By Estado");
    q.Open();
    QVector<TEstado> r;
    for (q.First(); !q.Eof(); q.Next())
        r << DesdeFila(q);
    return r;
}

std::optional<TEstado> EstadosBD::Lee(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From Estados Where id = :ID");
    q.SetParam("ID", id);
    q.Open();
    // An unknown id gives nullopt, which callers can tell from a state with empty texts.
    if (q.IsEmpty())
        return std::nullopt;
    return DesdeFila(q);
}

int EstadosBD::Inserta(int empresaID, int usuarioID, const TEstado& estado, const QString& token) const {
    const TEstado e = Limpia(estado);
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token, {{"estado", e.Estado}, {"claveSAT", e.ClaveSAT}});
    p.Agrega("Insert Into Estados (estado, claveSAT) Values (:estado, :claveSAT)");
    // The id is taken after the insert has been added; it is what Inserta returns through Exige.
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, e.Estado, ModulosSistema::CatalogosEstados);
    return int(p.Guarda(*conexion_).Exige());
}

bool EstadosBD::Modifica(int empresaID, int usuarioID, const TEstado& estado, const QString& token) const {
    const TEstado e = Limpia(estado);
    // The query looks for the row by the same :ID that the update uses.
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, e.ID, "Select 1 From Estados Where id = :ID",
                                            {{"estado", e.Estado}, {"claveSAT", e.ClaveSAT}, {"ID", e.ID}});
    p.Agrega("Update Estados Set estado = :estado, claveSAT = :claveSAT Where id = :ID");
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, e.Estado, ModulosSistema::CatalogosEstados);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // A missing row is an expected outcome and gives false, so it is sorted out before Exige deals
    // with the other results.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}

TPlanBorrado EstadosBD::PlanBorrado(int id) const {
    // Customers, suppliers and the configuration keep the state's id; a company's address keeps the
    // state's name, as the company screen writes it.
    // Suppliers arrive with the purchasing schema; until a server has that table none can refer to a state.
    TConsultaBD t(conexion_);
    // A query on a table that does not exist fails in SQLite, so the schema is asked first and the
    // supplier check is added only when the table is there.
    t.SQL.append("Select Count(*) as Hay From sqlite_master Where type = 'table' and name = 'Proveedores'");
    t.Open();
    const bool hayProveedores = t.FieldByName("Hay").AsInteger() > 0;
    TPlanBorrado p({{"id", id}});
    p.Impide("Select 1 From Clientes Where Estado = :id",
             QStringLiteral("No puede eliminar el Estado con Clientes Asociados"));
    if (hayProveedores)
        p.Impide("Select 1 From Proveedores Where Estado = :id",
                 QStringLiteral("No puede eliminar el Estado con Proveedores Asociados"));
    p.Impide("Select 1 From Configura Where estadoDefault = :id",
             QStringLiteral("No puede eliminar el Estado por Default de la Configuración"));
    // The link is by name, so case and outer spaces of the company's text are ignored: " jalisco "
    // still blocks the deletion of "Jalisco".
    p.Impide(
        "Select 1 From Empresa A, Estados B Where B.id = :id and upper(trim(A.estado)) = upper(B.estado)",
        QStringLiteral("No puede eliminar el Estado con Empresas Asociadas"));
    p.Borra("Delete From Estados Where id = :id");
    return p;
}

QString EstadosBD::MotivoNoBorrar(int id) const {
    return PlanBorrado(id).Motivo(*conexion_);
}

// Builds the plan anew instead of relying on an earlier MotivoNoBorrar, since records may have
// changed in between.
QString EstadosBD::Borra(int id) const {
    return PlanBorrado(id).Ejecuta(*conexion_);
}
