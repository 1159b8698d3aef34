#include "catalogue/logic/UnidadesBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace {
const QString& Modulo = ModulosSistema::CatalogosUnidadesMedida;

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

int UnidadesBD::Inserta(int usuarioID, const QString& unidad, const QString& claveSAT) const {
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into Unidades (empresaID, usuarioID, unidad, claveSAT) Values "
                 "(:empresaID, :usuarioID, :unidad, :claveSAT)");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("usuarioID", usuarioID);
    q.SetParam("unidad", unidad.left(50));
    q.SetParam("claveSAT", claveSAT.left(10));
    const int id = q.InsertaRegistro();
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Insercion, unidad, QString(),
                      QString::number(id), Modulo);
    t.Confirma();
    return id;
}

bool UnidadesBD::Modifica(int usuarioID, int id, const QString& unidad, const QString& claveSAT) const {
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Update Unidades Set unidad = :unidad, claveSAT = :claveSAT Where empresaID = "
                 ":empresaID and id = :unidadID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("unidadID", id);
    q.SetParam("unidad", unidad.left(50));
    q.SetParam("claveSAT", claveSAT.left(10));
    // A unit deleted from another device meanwhile changes nothing: nothing to audit.
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Actualizacion, unidad, QString(),
                      QString::number(id), Modulo);
    t.Confirma();
    return true;
}

QString UnidadesBD::MotivoNoBorrar(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select Count(*) as Veces From Productos Where empresaID = :empresaID");
    q.SQL.append(" and unidad = :id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", id);
    q.Open();
    if (q.RecordCount() > 0 && q.FieldByName("Veces").AsInteger() > 0)
        return QStringLiteral("No puede eliminar la Unidad de Medida con Transacciones Registradas");
    return QString();
}

void UnidadesBD::Borra(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Delete From Unidades Where empresaID = :empresaID");
    q.SQL.append(" and id = :id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", id);
    q.ExecSQL();
}
