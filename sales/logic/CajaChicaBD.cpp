/*
 * Validates petty-cash input and stores each movement once, even when a save is repeated after a
 * lost answer. Editor text passes through ValorCantidad and ValorNota, Revisa must then accept the
 * whole movement, and Guarda sends the batch built by Plan. Plan hands back the positions of its
 * key steps so that Guarda can read their results. The token ties the attempts together: a
 * repeated one makes the first insert fail, and the stored id is returned instead of a second row
 * being written.
 */
#include "sales/logic/CajaChicaBD.h"

#include "core/rules/Auditoria.h"
#include "core/rules/TDinero.h"
#include "core/rules/TTokenDocumento.h"

namespace {

const QString kTipoDocumento = QStringLiteral("FlujoEfectivo");
// The movement just inserted: FlujoEfectivo.id is AUTOINCREMENT and the write lock is the batch's, so
// the row it inserted holds the largest id until it commits.
const QString kIDNuevo = QStringLiteral("(Select Max(id) From FlujoEfectivo)");

// Keeps "not a number" apart from a real zero, which callers merge with value_or(0) where the
// difference doesn't matter.
std::optional<TDinero> Numero(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeNumero(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

namespace CajaChica {

std::optional<QString> ValorCantidad(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<TDinero> v = Numero(texto);
    if (!v || *v <= 0)
        return std::nullopt;
    return v->Texto(2);
}

std::optional<QString> ValorNota(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    return texto;
}

QString Revisa(const TMovimientoCajaChica& m) {
    if (m.Cantidad.isEmpty())
        return QStringLiteral("Debe Introducir un Monto para el Ingreso/Retiro de Efectivo");
    // Unreadable text counts as 0 and gets this message too, so the dereference in the next check
    // has a value.
    if (Numero(m.Cantidad).value_or(0) <= 0)
        return QStringLiteral("Debe Introducir un Monto superior a CERO");
    if (!DentroDeTope(*Numero(m.Cantidad)))
        return MensajeTopeImporte();
    if (m.Nota.trimmed().isEmpty())
        return QStringLiteral("Debe Introducir un Motivo para el Ingreso/Retiro de Efectivo");
    return QString();
}

// Unreadable text gives 0 instead of an error, so Revisa has to run before the amount is stored.
TDinero Importe(const TMovimientoCajaChica& m) {
    return Numero(m.Cantidad).value_or(0).R2();
}

// Amounts are compared after rounding, so "10" and "10.00" match, while reasons must be identical,
// spaces included.
bool MismoMovimiento(const TMovimientoCajaChica& a, const TMovimientoCajaChica& b) {
    return Importe(a) == Importe(b) && a.Nota == b.Nota && a.EsRetiro == b.EsRetiro;
}

TClaseDocumento Clase() {
    return {kTipoDocumento, QStringLiteral("el movimiento de caja chica"), false};
}

} // namespace CajaChica

TLoteBD CajaChicaBD::Plan(int usuarioID, const TMovimientoCajaChica& m, const QString& token, int* pasoToken,
                          int* pasoGuardado, int* pasoMovimiento) const {
    TLoteBD lote;
    const std::pair<QString, QVariant> empresa{":empresaID", empresaID_};
    // The token first: its key refuses a second store of the same movement. Its folio is the movement's
    // id, filled in once the row is in.
    const int t = lote.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, "
                                             "folio) Values (:empresaID, :token, :tipoDocumento, Null)"),
                              {empresa, {":token", token}, {":tipoDocumento", kTipoDocumento}});
    // Runs only if the token insert failed, to fetch the id that an earlier attempt saved under
    // the same token.
    const int guardado = lote.AgregaSi(TCondicionLote::Fallido(t),
                                       QStringLiteral("Select folio From TokensDocumentos Where empresaID = "
                                                      ":empresaID and token = :token"),
                                       {empresa, {":token", token}});
    // The direction lives in tipoFlujo (1 withdrawal, 0 entry), not in the sign of importe. A
    // blank reason is stored as Null.
    const int movimiento = lote.Agrega(
        QStringLiteral("Insert Into FlujoEfectivo (tipoFlujo, usuarioID, empresaID, importe, comentarios) "
                       "Values (:tipoFlujo, :usuarioID, :empresaID, :importe, :comentarios)"),
        {empresa,
         {":tipoFlujo", m.EsRetiro ? 1 : 0},
         {":usuarioID", usuarioID},
         {":importe", CajaChica::Importe(m).AVariant()},
         {":comentarios", m.Nota.trimmed().isEmpty() ? QVariant() : QVariant(m.Nota)}});
    // Must come after the movement's insert, because the expression reads the id that insert
    // produced.
    lote.Agrega(QStringLiteral("Update TokensDocumentos Set folio = %1 Where empresaID = :empresaID and "
                               "token = :token")
                    .arg(kIDNuevo),
                {empresa, {":token", token}});
    AgregaAuditoriaExpresion(lote, empresaID_, usuarioID, TiposAuditoria::Insercion,
                             QStringLiteral(":comentarios"), QStringLiteral("Cast(%1 As Text)").arg(kIDNuevo),
                             ModulosSistema::VentasCajaChica, {{":comentarios", m.Nota.trimmed()}});
    if (pasoToken)
        *pasoToken = t;
    if (pasoGuardado)
        *pasoGuardado = guardado;
    if (pasoMovimiento)
        *pasoMovimiento = movimiento;
    return lote;
}

TMovimientoGuardado CajaChicaBD::Guarda(int usuarioID, const TMovimientoCajaChica& m,
                                        const QString& token) const {
    int t = -1, guardado = -1, movimiento = -1;
    const TResultadoLoteBD r = conexion_->EjecutaLote(Plan(usuarioID, m, token, &t, &guardado, &movimiento));
    TMovimientoGuardado g;
    // The id comes from the movement's own step, since the audit step runs after it.
    if (r.Completo) {
        g.ID = r.Pasos[movimiento].Resultado.UltimoID.toLongLong();
        return g;
    }
    const TResultadoPasoBD& p = r.Pasos[guardado];
    // A failed token insert alone doesn't prove a repeat: the lookup must also have found the
    // token. Otherwise the failure had another cause and is raised below.
    if (r.Pasos[t].Fallido() && p.Correcto() && !p.Resultado.Filas.isEmpty()) {
        g.YaEstaba = true;
        g.ID = p.Resultado.Filas.first().value(0).toLongLong();
        return g;
    }
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("El movimiento no se pudo guardar"));
}

int CajaChicaBD::Registra(int usuarioID, const TMovimientoCajaChica& m) const {
    // Each call draws a new token, so repeating it stores another movement. A caller that retries
    // needs Guarda with the token it kept.
    return int(Guarda(usuarioID, m, TTokenDocumento::Genera()).ID);
}
