/*
 * Stores a purchase document as one batch: its token, header and lines, the mark on the order
 * received, the stock move or audit row, and the counter's advance. Guarda settles the token, lets
 * Plan build the statements through TPlan, sends them and turns the step results into a folio or
 * an error. The folio is never known while the batch is built: the statements that need it carry a
 * subquery on Configura, so they agree only as long as the counter moves after them. The token
 * lets a repeated call find the document already stored instead of storing it twice.
 */
#include "purchasing/logic/TGuardaCompra.h"

#include "core/rules/ActualizaInventario.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/ReglasCompra.h"

using namespace ReglasCompra;

namespace {

using TParametro = std::pair<QString, QVariant>;

// A stock kind's document kind is the stock move's kind.
static_assert(int(RecepcionMercancia) == int(MovimientoRecepcion) &&
              int(DevolucionMercancia) == int(MovimientoDevolucion) && int(Ajuste) == int(MovimientoAjuste));

// Every step of the plan reads the folio from the kind's counter, which the last step advances; the
// write lock is the batch's from its first statement, so no other device can take the same folio.
struct TPlan {
    // A reference, not a copy: the document has to outlive the plan. Plan keeps to this by using
    // TPlan as a local and returning only the batch.
    const TCompraPorGuardar& c;
    const TTipoDocumento& doc;
    TLoteBD lote;
    // For an order this is "(Select Ifnull(FolioOC, 0) From Configura Where empresaID =
    // :empresaID)". A statement that includes it has to bind :empresaID. It is built from doc, so
    // doc must stay declared before it.
    QString folio;
    TParametro empresa;
    QDateTime fecha;

    TPlan(const TCompraPorGuardar& compra)
        : c(compra), doc(Documento(compra.Tipo)),
          folio(QStringLiteral("(Select Ifnull(%1, 0) From Configura Where empresaID = :empresaID)")
                    .arg(doc.Contador)),
          empresa(":empresaID", compra.EmpresaID),
          fecha(compra.Fecha.isValid() ? compra.Fecha : QDateTime::currentDateTime()) {}

    // Trimmed before the cut, so leading blanks don't use up the 255 characters. The header and an
    // order's audit row both take the text from here.
    QString Observaciones() const { return c.Observaciones.trimmed().left(255); }

    // Adds the one header row of the kind. Each case picks the statement and its own parameters;
    // those shared by the three supplier documents are appended after the switch.
    void Cabecera() {
        const TParametrosBD comunes = {
            empresa, {":fecha", fecha}, {":observaciones", Observaciones()}, {":usuarioID", c.UsuarioID}};
        TParametrosBD p = comunes;
        QString sql;
        switch (c.Tipo) {
        case OrdenCompra:
            sql = QStringLiteral(
                "Insert Into Requisicion (empresaID, folio, fecha, proveedor, observaciones, cancelada, "
                "moneda, "
                "tipoCambio, usuarioID, consolidada, subtotalRequisicion, ivaRequisicion, totalRequisicion) "
                "Values (:empresaID, %1, :fecha, :proveedor, :observaciones, 0, :moneda, :tipoCambio, "
                ":usuarioID, 0, :subtotal, :iva, :total)");
            break;
        case RecepcionMercancia: {
            // A receipt on 30 days with a total of 500 is stored with pagada 0, saldoPendiente
            // 500, plazoPago 30 and a null fechaPago. Paid at once, it gets pagada 1, nothing
            // pending and the document's own date as fechaPago.
            const TSaldo s = Saldo(c.DiasCredito, c.Total);
            sql = QStringLiteral(
                "Insert Into OrdenCompra (empresaID, folio, fecha, proveedor, observaciones, "
                "subtotalOrdenCompra, ivaOrdenCompra, totalOrdenCompra, cancelada, pagada, saldoPendiente, "
                "plazoPago, moneda, tipoCambio, feMetodoID, usuarioID, fechaPago) Values (:empresaID, %1, "
                ":fecha, :proveedor, :observaciones, :subtotal, :iva, :total, 0, :pagada, :saldo, :plazo, "
                ":moneda, :tipoCambio, :feMetodoID, :usuarioID, :fechaPago)");
            p << TParametro{":pagada", s.Pagada ? 1 : 0} << TParametro{":saldo", s.SaldoPendiente.AVariant()}
              << TParametro{":plazo", s.PlazoPago}
              << TParametro{":fechaPago", s.Pagada ? QVariant(fecha) : QVariant()}
              << TParametro{":feMetodoID", c.MetodoPagoID};
            break;
        }
        case DevolucionMercancia:
            sql = QStringLiteral(
                "Insert Into DevolucionOrdenCompra (empresaID, folio, fecha, proveedor, observaciones, "
                "subtotalOrdenCompra, ivaOrdenCompra, totalOrdenCompra, cancelada, moneda, tipoCambio, "
                "usuarioID, feMetodoID) Values (:empresaID, %1, :fecha, :proveedor, :observaciones, "
                ":subtotal, :iva, :total, 0, :moneda, :tipoCambio, :usuarioID, :feMetodoID)");
            p << TParametro{":feMetodoID", c.MetodoPagoID};
            break;
        default:
            // An adjustment has no supplier, currency or totals, so it adds its statement here and
            // returns before those parameters are appended.
            lote.Agrega(
                QStringLiteral("Insert Into AjusteProductos (empresaID, folio, esAjusteEntrada, fecha, "
                               "observaciones, cancelada, usuarioID) Values (:empresaID, %1, "
                               ":entrada, :fecha, :observaciones, 0, :usuarioID)")
                    .arg(folio),
                comunes + TParametrosBD{{":entrada", c.EsEntrada ? 1 : 0}});
            return;
        }
        p << TParametro{":proveedor", c.ProveedorID} << TParametro{":moneda", c.MonedaID}
          << TParametro{":tipoCambio", c.TipoCambio.AVariant()}
          << TParametro{":subtotal", c.Subtotal.AVariant()} << TParametro{":iva", c.Iva.AVariant()}
          << TParametro{":total", c.Total.AVariant()};
        lote.Agrega(sql.arg(folio), p);
    }

    // Lines 1..n in cart order; their discount reaches them only through the amount.
    void Lineas() {
        QString sql;
        if (c.Tipo == Ajuste)
            sql = QStringLiteral(
                      "Insert Into AjusteProductosDetalle (id, posicion, clave, empresaID, cantidad) "
                      "Values (%1, :posicion, :clave, :empresaID, :cantidad)")
                      .arg(folio);
        else
            sql =
                QStringLiteral("Insert Into %1 (id, %2, clave, empresaID, cantidad, posicion, costo, "
                               "descuento, importe, porcentajeImpuesto) Values (%3, %3, :clave, :empresaID, "
                               ":cantidad, :posicion, :costo, 0, :importe, :porcentajeImpuesto)")
                    .arg(doc.TablaDetalle, doc.ColumnaDetalle, folio);
        // Raised before use, so the first line gets 1. The statement text is the same for each
        // line and only the parameters change.
        int posicion = 0;
        for (const TRenglonDetalle& r : c.Renglones) {
            TParametrosBD p = {empresa,
                               {":posicion", ++posicion},
                               {":clave", r.clave.left(200)},
                               {":cantidad", r.Cantidad.AVariant()}};
            // The cost stored is PCompra, before VAT and discount. The adjustment statement names
            // none of these three parameters.
            if (c.Tipo != Ajuste)
                p << TParametro{":costo", r.PCompra.AVariant()}
                  << TParametro{":importe", r.Importe.AVariant()}
                  << TParametro{":porcentajeImpuesto", r.porcentajeImpuesto.AVariant()};
            lote.Agrega(sql, p);
        }
    }

    // Writes the receipt's folio into the order it receives: with FolioRM at 57 and order 12,
    // Requisicion 12 gets consolidada 57 in place of the 0 it was inserted with. It has to run
    // before Contador, or it would write 58.
    void OrdenRecibida() {
        if (c.Tipo != RecepcionMercancia || c.OrdenRecibida <= 0)
            return;
        lote.Agrega(QStringLiteral("Update Requisicion Set consolidada = %1 Where empresaID = :empresaID and "
                                   "folio = :orden")
                        .arg(folio),
                    {empresa, {":orden", c.OrdenRecibida}});
    }

    // A stock kind's move and audit row; an order moves nothing, and its audit row keeps the
    // observations.
    void Inventario() {
        if (c.Tipo != OrdenCompra) {
            // The kind is passed as the stock move's kind without conversion, which the
            // static_assert above makes valid.
            AgregaMovimientoDocumento(lote, c.Tipo, c.EmpresaID, c.UsuarioID, folio, LineasGuardadas());
            return;
        }
        AgregaAuditoriaExpresion(lote, c.EmpresaID, c.UsuarioID, TiposAuditoria::Insercion,
                                 QStringLiteral(":comentarios"),
                                 QStringLiteral("Cast(%1 As Text)").arg(folio),
                                 ModulosSistema::ComprasOrdenCompra, {{":comentarios", Observaciones()}});
    }

    // The lines with their keys as stored.
    QVector<TRenglonDetalle> LineasGuardadas() const {
        QVector<TRenglonDetalle> r = c.Renglones;
        for (TRenglonDetalle& l : r)
            l.clave = l.clave.left(200);
        return r;
    }

    // The counter holds the next folio to use: at 57 the document takes 57 and leaves 58. A null
    // counts as 0, so the first document then gets folio 0 and leaves 1.
    void Contador() {
        lote.Agrega(QStringLiteral("Update Configura Set %1 = Ifnull(%1, 0) + 1 Where empresaID = :empresaID")
                        .arg(doc.Contador),
                    {empresa});
    }
};

} // namespace

TLoteBD TGuardaCompra::Plan(const TCompraPorGuardar& compra, const QString& token, TPasosPlan* pasos) {
    TPlan plan(compra);
    TPasosPlan p;
    // The token first: its key refuses a second store of the same document, and a company without a
    // Configura row leaves its empresaID null, so nothing is stored without counters.
    p.Token = plan.lote.Agrega(
        QStringLiteral(
            "Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) Values ((Select "
            "empresaID From Configura Where empresaID = :empresaID), :token, :tipoDocumento, %1)")
            .arg(plan.folio),
        {plan.empresa, {":token", token}, {":tipoDocumento", plan.doc.Tabla}});
    // Runs only when the token's insert failed, and looks up the folio an earlier attempt stored
    // under the same token. No row here means that the insert failed for another reason.
    p.Guardada = plan.lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral("Select folio From TokensDocumentos Where empresaID = :empresaID and token = :token"),
        {plan.empresa, {":token", token}});
    // Strips the outer parentheses to make the subquery a statement of its own. This is the step
    // Guarda reads the new folio from, so it stands before the counter's advance.
    p.Contador = plan.lote.Agrega(plan.folio.mid(1, plan.folio.size() - 2), {plan.empresa});
    plan.Cabecera();
    plan.Lineas();
    plan.OrdenRecibida();
    plan.Inventario();
    plan.Contador();
    // The positions let the caller find these three results without knowing how many statements
    // the lines added.
    if (pasos)
        *pasos = p;
    return plan.lote;
}

TCompraGuardada TGuardaCompra::Guarda(TConexionBD& conexion, const TCompraPorGuardar& compra) {
    // Without a token in the document each call makes a new one, so a repeated call would store a
    // second document. To retry after a lost answer, the caller has to keep the token and send it
    // again.
    const QString token = compra.Token.isEmpty() ? TTokenDocumento::Genera() : compra.Token;
    TPasosPlan p;
    const TResultadoLoteBD r = conexion.EjecutaLote(Plan(compra, token, &p));
    TCompraGuardada g;
    if (r.Completo) {
        // At this point the batch has completed and the document is stored. An empty answer
        // therefore raises Protocolo rather than Sentencia, which stands for a refusal.
        const TResultadoBD& f = r.Pasos[p.Contador].Resultado;
        if (f.Filas.isEmpty() || f.Filas.first().isEmpty())
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("El documento se guardó sin leer su folio"));
        g.Folio = f.Filas.first().first().toLongLong();
        return g;
    }
    const TResultadoPasoBD& t = r.Pasos[p.Token];
    const TResultadoPasoBD& guardada = r.Pasos[p.Guardada];
    // The same token was stored before: this counts as a success, with the earlier folio and
    // YaEstaba set. Both conditions are needed, since the token's insert can also fail for a
    // missing Configura row.
    if (t.Fallido() && guardada.Correcto() && !guardada.Resultado.Filas.isEmpty()) {
        g.YaEstaba = true;
        g.Folio = guardada.Resultado.Filas.first().value(0).toLongLong();
        return g;
    }
    // The subquery for empresaID found no Configura row and gave null, which the column refuses.
    // It is told apart by its code so the user gets a clear message instead of the database's
    // text.
    if (t.Fallido() && t.Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL"))
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("La empresa no tiene configuración de folios"));
    // What remains is a refusal by some step: the text of the first one that failed is passed on,
    // or a general message when no step is marked as failed.
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("El documento no se pudo guardar"));
}

// How a document is named to the user when its store is in doubt. The flag is true with the three
// names that take "la" and false with "el ajuste".
TClaseDocumento TGuardaCompra::Clase(int tipo) {
    const QString tabla = ReglasCompra::Documento(tipo).Tabla;
    switch (tipo) {
    case ReglasCompra::RecepcionMercancia:
        return {tabla, QStringLiteral("la recepción de mercancía"), true};
    case ReglasCompra::DevolucionMercancia:
        return {tabla, QStringLiteral("la devolución de mercancía"), true};
    case ReglasCompra::Ajuste:
        return {tabla, QStringLiteral("el ajuste de inventario"), false};
    default:
        return {tabla, QStringLiteral("la orden de compra"), true};
    }
}

// Two lines count as the same when product, cost, price and discount agree. Quantity is left out
// of the comparison, so the same product at another cost is a different line, but with another
// quantity it is not.
QVector<TRenglonDetalle> TGuardaCompra::LineasNuevas(const QVector<TRenglonDetalle>& enviados,
                                                     const QVector<TRenglonDetalle>& carrito) {
    return TLiquidacionDocumento::Excedente(enviados, carrito,
                                            [](const TRenglonDetalle& a, const TRenglonDetalle& b) {
                                                return a.ID == b.ID && a.PCompra == b.PCompra &&
                                                       a.Precio == b.Precio && a.Descuento == b.Descuento;
                                            });
}
