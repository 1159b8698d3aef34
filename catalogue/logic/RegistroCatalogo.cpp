/*
 * Composes an insert or an update from a table description and a list of named values, then hands
 * it to a TPlanRegistro together with the audit row. Column names come from the description and
 * are joined into the SQL text, while the values travel as parameters of the same names.
 * Statements are only collected until Guarda runs the plan on the connection.
 */
#include "catalogue/logic/RegistroCatalogo.h"

#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"

namespace RegistroCatalogo {

namespace {
// The record's columns with the company and the user.
TParametrosBD Valores(int empresaID, int usuarioID, const TParametrosBD& valores) {
    TParametrosBD v{{"empresaID", empresaID}, {"usuarioID", usuarioID}};
    v.append(valores);
    return v;
}
} // namespace

int Inserta(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, const QString& nombre,
            const TParametrosBD& valores, const QString& token) {
    // Two lists grown in step: a column "rfc" adds "rfc" to one and ":rfc" to the other, so
    // `valores` needs an entry under each name in Columnas.
    QStringList cols{"empresaID", "usuarioID"}, params{":empresaID", ":usuarioID"};
    for (const QString& c : tabla.Columnas) {
        cols << c;
        params << ":" + c;
    }
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token, Valores(empresaID, usuarioID, valores));
    p.Agrega("Insert Into " + tabla.Nombre + " (" + cols.join(", ") + ") Values (" + params.join(", ") + ")");
    p.TomaId();
    p.Audita(usuarioID, TiposAuditoria::Insercion, nombre, tabla.Modulo);
    return int(p.Guarda(*conexion).Exige());
}

bool Modifica(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, int id,
              const QString& nombre, const TParametrosBD& valores, const QString& token) {
    QStringList sets;
    for (const QString& c : tabla.Columnas)
        sets << c + " = :" + c;
    const QString donde = " Where empresaID = :empresaID and id = :" + tabla.ParametroID;
    TParametrosBD v = Valores(empresaID, usuarioID, valores);
    // The condition in `donde` serves both the existence query and the update, so the id is bound
    // under the table's own parameter name.
    v.push_back({tabla.ParametroID, id});
    // A record deleted from another device meanwhile changes nothing: nothing to audit.
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, id, "Select 1 From " + tabla.Nombre + donde, v);
    p.Agrega("Update " + tabla.Nombre + " Set " + sets.join(", ") + donde);
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, nombre, tabla.Modulo);
    const TRegistroGuardado g = p.Guarda(*conexion);
    // Tested before Exige, so that a missing record comes back as false.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}

} // namespace RegistroCatalogo
