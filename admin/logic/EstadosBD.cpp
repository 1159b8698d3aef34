#include "admin/logic/EstadosBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {
TEstado DesdeFila(const TConsultaBD& q) {
    TEstado e;
    e.ID = q.FieldByName("ID").AsInteger();
    e.Estado = q.FieldByName("Estado").AsString();
    e.ClaveSAT = q.FieldByName("ClaveSAT").AsString();
    return e;
}
} // namespace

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
    if (q.IsEmpty())
        return std::nullopt;
    return DesdeFila(q);
}

int EstadosBD::Inserta(int empresaID, int usuarioID, const TEstado& estado, const QString& token) const {
    const TEstado e = Limpia(estado);
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token, {{"estado", e.Estado}, {"claveSAT", e.ClaveSAT}});
    p.Agrega("Insert Into Estados (estado, claveSAT) Values (:estado, :claveSAT)");
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, e.Estado, ModulosSistema::CatalogosEstados);
    return int(p.Guarda(*conexion_).Exige());
}

bool EstadosBD::Modifica(int empresaID, int usuarioID, const TEstado& estado, const QString& token) const {
    const TEstado e = Limpia(estado);
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, e.ID, "Select 1 From Estados Where id = :ID",
                                            {{"estado", e.Estado}, {"claveSAT", e.ClaveSAT}, {"ID", e.ID}});
    p.Agrega("Update Estados Set estado = :estado, claveSAT = :claveSAT Where id = :ID");
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, e.Estado, ModulosSistema::CatalogosEstados);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}

QString EstadosBD::MotivoNoBorrar(int id) const {
    // Customers, suppliers and the configuration keep the state's id; a company's address keeps the
    // state's name, as the company screen writes it.
    // Suppliers arrive with the purchasing schema; until a server has that table none can refer to a state.
    TConsultaBD t(conexion_);
    t.SQL.append("Select Count(*) as Hay From sqlite_master Where type = 'table' and name = 'Proveedores'");
    t.Open();
    const bool hayProveedores = t.FieldByName("Hay").AsInteger() > 0;
    TConsultaBD q(conexion_);
    q.SQL.append("Select (Select Count(*) From Clientes Where Estado = :id) as Clientes,");
    q.SQL.append(hayProveedores ? "(Select Count(*) From Proveedores Where Estado = :id) as Proveedores,"
                                : "0 as Proveedores,");
    q.SQL.append("(Select Count(*) From Configura Where estadoDefault = :id) as Configuracion,");
    q.SQL.append("(Select Count(*) From Empresa A, Estados B Where B.id = :id");
    q.SQL.append(" and upper(trim(A.estado)) = upper(B.estado)) as Empresas");
    q.SetParam("id", id);
    q.Open();
    if (q.FieldByName("Clientes").AsInteger() > 0)
        return QStringLiteral("No puede eliminar el Estado con Clientes Asociados");
    if (q.FieldByName("Proveedores").AsInteger() > 0)
        return QStringLiteral("No puede eliminar el Estado con Proveedores Asociados");
    if (q.FieldByName("Configuracion").AsInteger() > 0)
        return QStringLiteral("No puede eliminar el Estado por Default de la Configuración");
    if (q.FieldByName("Empresas").AsInteger() > 0)
        return QStringLiteral("No puede eliminar el Estado con Empresas Asociadas");
    return QString();
}

QString EstadosBD::Borra(int id) const {
    // The write lock is held from the check to the delete: no record can take the state meanwhile.
    TTransaccionBD t(*conexion_);
    const QString motivo = MotivoNoBorrar(id);
    if (!motivo.isEmpty())
        return motivo;
    TConsultaBD q(conexion_);
    q.SQL.append(" Delete From Estados Where id = :id");
    q.SetParam("id", id);
    q.ExecSQL();
    t.Confirma();
    return QString();
}
