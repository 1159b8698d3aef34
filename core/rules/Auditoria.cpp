/*
 * Writes rows of AuditoriasSistema in two ways: at once on the data module's connection, or as a
 * statement added to a batch that its caller runs. The batch route has a single insert, built from
 * SQL expressions; the variant that takes plain texts goes through it too. An immediate row
 * therefore stands or falls with the connection's open transaction, a batched one with its batch.
 */
#include "core/rules/Auditoria.h"

#include "core/data/TModuloDeDatos.h"

void RegistraAuditoria(int empresaID, int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                       const QString& datoAnterior, const QString& datoNuevo, const QString& moduloSistema) {
    TConsultaBD q(ModuloDeDatos->ConexionBD);
    q.SQL << QStringLiteral(
                 "Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoAnterior, "
                 "datoNuevo, comentarios, moduloSistema)")
          << QStringLiteral("Values (:tipoAuditoria, :usuarioID, :empresaID, :datoAnterior, :datoNuevo, "
                            ":comentarios, :moduloSistema)");
    q.SetParam("EmpresaID", empresaID);
    q.SetParam("UsuarioID", usuarioID);
    q.SetParam("TipoAuditoria", tipoAuditoria);
    q.SetParam("Comentarios", comentarios);
    q.SetParam("DatoAnterior", datoAnterior);
    q.SetParam("DatoNuevo", datoNuevo);
    q.SetParam("ModuloSistema", moduloSistema);
    q.ExecSQL();
}

void AgregaAuditoria(TLoteBD& lote, int empresaID, int usuarioID, const QString& tipoAuditoria,
                     const QString& comentarios, const QString& datoNuevo, const QString& moduloSistema) {
    // Placeholders are passed where SQL expressions are expected, so both texts travel as bound
    // values and a quote inside a comment cannot break the statement.
    AgregaAuditoriaExpresion(lote, empresaID, usuarioID, tipoAuditoria, QStringLiteral(":comentarios"),
                             QStringLiteral(":datoNuevo"), moduloSistema,
                             {{":datoNuevo", datoNuevo}, {":comentarios", comentarios}});
}

void AgregaAuditoriaExpresion(TLoteBD& lote, int empresaID, int usuarioID, const QString& tipoAuditoria,
                              const QString& comentarios, const QString& datoNuevo,
                              const QString& moduloSistema, const TParametrosBD& valores) {
    // One arg call with both expressions fills %1 and %2 in a single pass, so a "%2" inside
    // datoNuevo stays as it is; chained calls would replace it. Both become statement text, so
    // variable data belongs in `valores`, joined here to the four values bound for every row.
    lote.Agrega(QStringLiteral("Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, "
                               "datoAnterior, datoNuevo, comentarios, moduloSistema) Values (:tipoAuditoria, "
                               ":usuarioID, :empresaID, '', %1, %2, :moduloSistema)")
                    .arg(datoNuevo, comentarios),
                TParametrosBD{{":tipoAuditoria", tipoAuditoria},
                              {":usuarioID", usuarioID},
                              {":empresaID", empresaID},
                              {":moduloSistema", moduloSistema}} +
                    valores);
}
