/*
 * Validates a captured expense and stores it under the company's next folio. The Gastos functions
 * work on the typed texts alone; GastosBD reads the option lists and writes. Guarda runs the batch
 * that Plan builds and interprets its outcome through the step indexes Plan hands back. The folio
 * is not passed in from here: each insert reads the counter in Configura, which the last statement
 * advances. The token given by the caller ties repeated attempts to a single expense, so a retry
 * must reuse it.
 */
#include "purchasing/logic/GastosBD.h"

#include "core/rules/Auditoria.h"

namespace {

const QString kTipoDocumento = QStringLiteral("Gastos");
// The expense folio is the counter as the server reads it inside the transaction.
const QString kFolio =
    QStringLiteral("(Select Ifnull(FolioGasto, 0) From Configura Where empresaID = :empresaID)");

// Keeps unreadable text apart from a typed zero: the first gives nullopt, the second a value of 0.
std::optional<TDinero> Numero(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeTexto(texto.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

namespace Gastos {

// The text an amount row should show, or nullopt when the entry is blank, unreadable or not above
// zero. A typed "12.5" comes back with two decimals, as "12.50".
std::optional<QString> ValorImporte(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<TDinero> v = Numero(texto);
    if (!v || *v <= TDinero())
        return std::nullopt;
    return v->Texto(2);
}

std::optional<QString> ValorNota(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    return texto;
}

// Returns the message of the first failing check, or an empty text when the expense can be stored.
// Unreadable amounts count as 0 and so get the same message as a zero.
QString Revisa(const TGastoCaptura& g) {
    if (g.Proveedor.isEmpty())
        return QStringLiteral("Debe Introducir un Proveedor");
    if (!(Numero(g.Importe).value_or(TDinero()) > TDinero()))
        return QStringLiteral("Debe Introducir un Importe superior a CERO");
    // The dereference relies on the check above: an amount that could not be read has already
    // returned there.
    if (!DentroDeTope(*Numero(g.Importe)))
        return MensajeTopeImporte();
    if (g.Moneda.trimmed().isEmpty())
        return QStringLiteral("Debe Seleccionar la Moneda del Importe del Gasto");
    if (g.FormaPago.trimmed().isEmpty())
        return QStringLiteral("Debe Seleccionar la Forma de Pago del Gasto");
    return QString();
}

// The amount as it is stored and compared, rounded to two decimals; text that is not a number
// gives 0.
TDinero Importe(const TGastoCaptura& g) {
    return Numero(g.Importe).value_or(TDinero()).R2();
}

// Compares what would be stored rather than what was typed: "100" and "100.00" are the same
// amount, and spaces around the note do not count.
bool MismoGasto(const TGastoCaptura& a, const TGastoCaptura& b) {
    return a.ProveedorID == b.ProveedorID && Importe(a) == Importe(b) && a.MonedaID == b.MonedaID &&
           a.TipoCambio == b.TipoCambio && a.MetodoID == b.MetodoID && a.Nota.trimmed() == b.Nota.trimmed();
}

TClaseDocumento Clase() {
    return {kTipoDocumento, QStringLiteral("el gasto"), false};
}

} // namespace Gastos

// Columns are read by position: id, description and, only with `tipoCambio`, the rate. Without it
// the statement needs no third column and the rate stays 0.
QVector<TOpcionGasto> GastosBD::Opciones(const QString& sql, bool tipoCambio) const {
    const TResultadoBD r = c_.Ejecuta(sql, {{":EmpresaID", empresaID_}});
    QVector<TOpcionGasto> v;
    for (const QVector<QVariant>& f : r.Filas)
        v << TOpcionGasto{f.value(0).toInt(), f.value(1).toString(),
                          tipoCambio ? TDinero::DeVariant(f.value(2)) : TDinero()};
    return v;
}

QVector<TOpcionGasto> GastosBD::Metodos() const {
    return Opciones(QStringLiteral("Select id, ifnull(descripcion, '') From FEMetodosPago Where empresaID = "
                                   ":EmpresaID Order By claveSAT, id"),
                    false);
}

QVector<TOpcionGasto> GastosBD::Proveedores() const {
    return Opciones(
        QStringLiteral("Select id, ifnull(nombre, '') From Proveedores Where empresaID = :EmpresaID "
                       "Order By nombre"),
        false);
}

QVector<TOpcionGasto> GastosBD::Monedas() const {
    return Opciones(
        QStringLiteral("Select id, ifnull(descripcion, ''), ifnull(tipoCambioCompra, 0) From Monedas "
                       "Where empresaID = :EmpresaID Order By id"),
        true);
}

// Builds the batch without running it, and reports through the optional pointers the positions of
// the steps whose results Guarda needs. With the counter at 57, the token, the expense and the
// audit row all take 57, and the final update leaves 58 for the next one.
TLoteBD GastosBD::Plan(int usuarioID, const TGastoCaptura& g, const QString& token, int* pasoToken,
                       int* pasoGuardado, int* pasoFolio) const {
    TLoteBD lote;
    const std::pair<QString, QVariant> empresa{":empresaID", empresaID_};
    // The token first: its key refuses a second store of the same expense, and a company without its
    // Configura row leaves its company null, so nothing is stored without a counter either.
    const int t =
        lote.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) "
                                   "Values ((Select empresaID From Configura Where empresaID = "
                                   ":empresaID), :token, :tipoDocumento, %1)")
                        .arg(kFolio),
                    {empresa, {":token", token}, {":tipoDocumento", kTipoDocumento}});
    // Runs only if the token insert failed. It finds the folio stored with that token earlier, and
    // returns no row when the failure had another cause, such as a missing Configura row.
    const int guardado = lote.AgregaSi(TCondicionLote::Fallido(t),
                                       QStringLiteral("Select folio From TokensDocumentos Where empresaID = "
                                                      ":empresaID and token = :token"),
                                       {empresa, {":token", token}});
    // Has to stay ahead of the counter's update, or it would report the next expense's folio
    // instead of this one's.
    const int folio = lote.Agrega(QStringLiteral("Select %1").arg(kFolio), {empresa});
    // A note of only spaces is stored as NULL; otherwise it is kept as typed, cut at 255
    // characters. The audit row takes it trimmed.
    const bool conNota = !g.Nota.trimmed().isEmpty();
    lote.Agrega(
        QStringLiteral("Insert Into Gastos (empresaID, folio, observaciones, importe, moneda, tipoCambio, "
                       "feMetodoID, usuarioID, proveedor) Values (:empresaID, %1, :observaciones, "
                       ":importe, :moneda, :tipoCambio, :feMetodoID, :usuarioID, :proveedor)")
            .arg(kFolio),
        {empresa,
         {":observaciones", conNota ? QVariant(g.Nota.left(255)) : QVariant()},
         {":importe", Gastos::Importe(g).AVariant()},
         {":moneda", g.MonedaID},
         {":tipoCambio", g.TipoCambio.AVariant()},
         {":feMetodoID", g.MetodoID},
         {":usuarioID", usuarioID},
         {":proveedor", g.ProveedorID}});
    lote.Agrega(
        QStringLiteral("Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoAnterior, "
                       "datoNuevo, comentarios, moduloSistema) Values (:tipoAuditoria, :usuarioID, "
                       ":empresaID, '', Cast(%1 As Text), :comentarios, :moduloSistema)")
            .arg(kFolio),
        {empresa,
         {":tipoAuditoria", TiposAuditoria::Insercion},
         {":usuarioID", usuarioID},
         {":comentarios", g.Nota.trimmed().left(255)},
         {":moduloSistema", ModulosSistema::ComprasGastos}});
    // Last: every statement above read the folio from the counter.
    lote.Agrega(
        QStringLiteral("Update Configura Set FolioGasto = Ifnull(FolioGasto, 0) + 1 Where empresaID = "
                       ":empresaID"),
        {empresa});
    if (pasoToken)
        *pasoToken = t;
    if (pasoGuardado)
        *pasoGuardado = guardado;
    if (pasoFolio)
        *pasoFolio = folio;
    return lote;
}

// Ends in one of three ways: newly stored with its folio, already stored under the same token with
// the earlier folio and YaEstaba set, or an ErrorBD.
TGastoGuardado GastosBD::Guarda(int usuarioID, const TGastoCaptura& g, const QString& token) const {
    int t = -1, guardado = -1, folio = -1;
    const TResultadoLoteBD r = c_.EjecutaLote(Plan(usuarioID, g, token, &t, &guardado, &folio));
    TGastoGuardado s;
    if (r.Completo) {
        const TResultadoBD& f = r.Pasos[folio].Resultado;
        // The batch is already complete here, so this error does not mean that the expense was not
        // stored.
        if (f.Filas.isEmpty())
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("El gasto se guardó sin leer su folio"));
        s.Folio = f.Filas.first().value(0).toLongLong();
        return s;
    }
    const TResultadoPasoBD& p = r.Pasos[guardado];
    // All three conditions are needed to call it a repeat: the token was refused, the lookup ran,
    // and it found a folio. A token insert that failed for another reason leaves the lookup empty
    // and falls through to the error below.
    if (r.Pasos[t].Fallido() && p.Correcto() && !p.Resultado.Filas.isEmpty()) {
        s.YaEstaba = true;
        s.Folio = p.Resultado.Filas.first().value(0).toLongLong();
        return s;
    }
    // A negative index means that no step reported a failure, and the general message is used.
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("El gasto no se pudo guardar"));
}
