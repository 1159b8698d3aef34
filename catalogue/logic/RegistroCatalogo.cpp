#include "catalogue/logic/RegistroCatalogo.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace RegistroCatalogo {

namespace {
void Vincula(TConsultaBD& q, const TParametrosBD& valores) {
    for (const auto& v : valores)
        q.SetParam(v.first, v.second);
}
} // namespace

int Inserta(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, const QString& nombre,
            const TParametrosBD& valores) {
    QStringList cols{"empresaID", "usuarioID"}, params{":empresaID", ":usuarioID"};
    for (const QString& c : tabla.Columnas) {
        cols << c;
        params << ":" + c;
    }
    TTransaccionBD t(*conexion);
    TConsultaBD q(conexion);
    q.SQL.append("Insert Into " + tabla.Nombre + " (" + cols.join(", ") + ") Values (" + params.join(", ") +
                 ")");
    q.SetParam("empresaID", empresaID);
    q.SetParam("usuarioID", usuarioID);
    Vincula(q, valores);
    const int id = q.InsertaRegistro();
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Insercion, nombre, QString(), QString::number(id),
                      tabla.Modulo);
    t.Confirma();
    return id;
}

bool Modifica(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, int id,
              const QString& nombre, const TParametrosBD& valores) {
    QStringList sets;
    for (const QString& c : tabla.Columnas)
        sets << c + " = :" + c;
    TTransaccionBD t(*conexion);
    TConsultaBD q(conexion);
    q.SQL.append("Update " + tabla.Nombre + " Set " + sets.join(", ") +
                 " Where empresaID = :empresaID and id = :" + tabla.ParametroID);
    q.SetParam("empresaID", empresaID);
    q.SetParam(tabla.ParametroID, id);
    Vincula(q, valores);
    // A record deleted from another device meanwhile changes nothing: nothing to audit.
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Actualizacion, nombre, QString(),
                      QString::number(id), tabla.Modulo);
    t.Confirma();
    return true;
}

} // namespace RegistroCatalogo
