/*
 * Rebuilds a stored sale's ticket from the database and settles sales whose store got no answer.
 * Lee reads header, lines and payments in one batch; EscribeTicket and Reimpresion both start from
 * it, one writing the ticket file and the other returning the contents. TVentaIncierta keeps the
 * sale that was sent and the way it was to finish; Liquida then asks for its fate and, if it was
 * stored, writes the ticket, prints it when asked and works out which cart lines are left over.
 * Registra has to come before Liquida, which otherwise answers Ninguna.
 */
#include "sales/logic/VentaGuardada.h"

#include <cmath>

#include "core/data/TConexionBD.h"
#include "core/rules/TTokenDocumento.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TicketVenta.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

namespace {

// Spliced into each statement of Lee in place of %1, so header, lines and payments address the
// same note; it needs :empresaID and :folio bound. Where a folio occurs twice the highest id wins,
// and where it does not exist the result is null and matches no row.
const QString kIDRemision =
    QStringLiteral("(Select Max(id) From Remision Where empresaID = :empresaID and folio = :folio)");

// The cart shows a line with the VAT that the stored line amount leaves out, in every tax mode but 4;
// an unknown mode priced nothing, so the stored amount is all there is.
TDinero ImporteMostrado(TDinero importe, TDinero porcentajeImpuesto, int manejoIVA) {
    // At 16 percent a stored 100 shows as 100 × 116 / 100 = 116; in mode 4 it stays 100.
    if (manejoIVA >= 1 && manejoIVA <= 3)
        return TDinero::Producto({importe, TDinero(100) + porcentajeImpuesto}, {TDinero(100)});
    return importe;
}

// Quantity takes no part: lines that differ only in it must match for the excess to be computed.
bool Iguales(const TRenglonDetalle& a, const TRenglonDetalle& b) {
    return a.ID == b.ID && a.Precio == b.Precio && a.Descuento == b.Descuento && a.Nota == b.Nota;
}

} // namespace

namespace VentaGuardada {

bool Lee(TConexionBD& c, int empresaID, qint64 folio, TTicketVentaDatos& t) {
    const TParametrosBD clave{{":empresaID", empresaID}, {":folio", folio}};
    TLoteBD lote;
    const int cabecera = lote.Agrega(
        QStringLiteral(
            "Select R.folio, R.fecha, R.observaciones, Ifnull(R.subtotalRemision, 0), Ifnull(R.descuento, "
            "0), "
            "Ifnull(R.ivaRemision, 0), Ifnull(R.iepsRemision, 0), Ifnull(R.totalRemision, 0), "
            "Ifnull(R.plazoPago, 0), Ifnull(R.puntosRemision, 0), K.nombre, Ifnull(K.Puntos, 0), "
            "Ifnull(C.desglosarem, 1), Ifnull(R.moneda, 0), M.abreviacionPAC, "
            "Ifnull(C.DecimalesCantKioskoPV, 0) From Remision R Left Join Clientes K On K.empresaID = "
            "R.empresaID and K.Id = R.cliente Left Join Configura C On C.empresaID = R.empresaID Left Join "
            "Monedas M On M.empresaID = R.empresaID and M.id = R.moneda Where R.id = %1")
            .arg(kIDRemision),
        clave);
    const int lineas = lote.Agrega(
        QStringLiteral(
            "Select D.cantidad, U.unidad, P.producto, D.nota, Ifnull(D.importe, 0), "
            "Ifnull(D.porcentajeImpuesto, 0), Ifnull(D.precio, 0), P.moneda From RemisionDetalle D "
            "Left Join Productos P On "
            "P.empresaID = D.empresaID and P.id = D.producto Left Join Unidades U On U.empresaID = "
            "P.empresaID and U.id = P.unidad Where D.empresaID = :empresaID and D.id = %1 "
            "Order By D.posicion")
            .arg(kIDRemision),
        clave);
    // A cash sale keeps what was handed over and what of it was applied; a credit sale its down
    // payments, which are what they applied.
    const int pagos = lote.Agrega(
        QStringLiteral(
            "Select M.descripcion, P.importe, P.utilizados From RemisionPagos P Left Join "
            "FEMetodosPago M On M.id = P.feMetodoID Where P.empresaID = :empresaID and P.remision "
            "= :folio and Exists (Select 1 From Remision Where id = %1 and Ifnull(plazoPago, 0) < 1) "
            "Union All Select M.descripcion, P.importe, P.importe From PagosRemision P Left Join "
            "FEMetodosPago M On M.id = P.feMetodoID Where P.empresaID = :empresaID and "
            "P.idRemision = %1 and Ifnull(P.Cancelada, 0) = 0 and P.observaciones Like "
            "'Anticipo a Remisión: %'")
            .arg(kIDRemision),
        clave);
    const TResultadoLoteBD r = c.EjecutaLote(lote);
    if (!r.Completo) {
        // An incomplete batch may name no failing step; the index is then negative and the general
        // text is used.
        const int fallo = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("No se pudo leer la venta"));
    }
    const auto& cab = r.Pasos[cabecera].Resultado.Filas;
    // Leaves before the ticket is touched, so a missing note changes nothing in t.
    if (cab.isEmpty())
        return false;
    const QVector<QVariant>& h = cab.first();
    t.Folio = QString::number(h[0].toLongLong());
    t.Fecha = QDateTime::fromString(h[1].toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The due date is counted from Fecha, so an unreadable stamp falls back to the present instead
    // of staying invalid.
    if (!t.Fecha.isValid())
        t.Fecha = QDateTime::currentDateTime();
    t.Observaciones = h[2].toString();
    t.Totales = TTotalesDocumento();
    t.Totales.SubtotalDocumento = TDinero::DeVariant(h[3]);
    t.Totales.ImporteDocumento = t.Totales.SubtotalDocumento;
    t.Totales.DescuentoDocumento = TDinero::DeVariant(h[4]);
    t.Totales.IvaDocumento = TDinero::DeVariant(h[5]);
    t.Totales.IepsDocumento = TDinero::DeVariant(h[6]);
    t.Totales.TotalDocumento = TDinero::DeVariant(h[7]);
    t.Dias = h[8].toInt();
    t.PuntosObtenidos = TDinero::DeVariant(h[9]);
    t.Cliente = h[10].toString();
    const TDinero puntosCliente = TDinero::DeVariant(h[11]);
    const int manejoIVA = h[12].toInt();
    const int moneda = h[13].toInt();
    // A note in a foreign currency names it; the shop's own pesos go unnamed.
    const QString abreviacion = h[14].toString().trimmed();
    t.Moneda = abreviacion.compare(QLatin1String("MXN"), Qt::CaseInsensitive) == 0 ? QString() : abreviacion;
    t.DecimalesCantidad = h[15].toInt();

    // A line is stored in its product's own currency, the header in the note's. The lines print in the
    // note's currency: those of another currency are taken into it by the factor that makes their gross
    // amounts (quantity × stored price) the part of the stored subtotal that is theirs, the conversion
    // the sale made (the line's own rate is not stored, today's rate would not be the sale's).
    const auto& filas = r.Pasos[lineas].Resultado.Filas;
    TDinero brutoPropio, brutoAjeno;
    // On a note without a currency, or for a product without one, the line counts as the note's
    // own and is not converted.
    auto ajena = [moneda](const QVector<QVariant>& f) {
        return moneda > 0 && !f[7].isNull() && f[7].toInt() != moneda;
    };
    for (const auto& f : filas)
        (ajena(f) ? brutoAjeno : brutoPropio) +=
            TDinero::Producto({TDinero::DeVariant(f[0]), TDinero::DeVariant(f[6])});
    // With a subtotal of 500 and own lines grossing 100, foreign lines grossing 20 account for
    // 400, a factor of 20; a stored line amount of 18 then becomes 18 × 400 / 20 = 360 before VAT.
    const TDinero parteAjena = t.Totales.SubtotalDocumento - brutoPropio;
    // Both parts must be above zero: the first is the divisor, and without a positive second the
    // lines would print as zero or negative.
    const bool convierte = brutoAjeno > TDinero() && parteAjena > TDinero();

    t.Lineas.clear();
    for (const auto& f : filas) {
        TRenglonDetalle l;
        l.Cantidad = TDinero::DeVariant(f[0]);
        l.Unidad = f[1].toString();
        l.Producto = f[2].toString();
        l.Nota = f[3].toString();
        l.porcentajeImpuesto = TDinero::DeVariant(f[5]);
        TDinero importe = TDinero::DeVariant(f[4]);
        if (convierte && ajena(f))
            importe = TDinero::Producto({importe, parteAjena}, {brutoAjeno});
        l.Importe = ImporteMostrado(importe, l.porcentajeImpuesto, manejoIVA);
        l.ImporteDefinido = true;
        t.Lineas.append(l);
    }
    t.Pagos.clear();
    bool usaMonedero = false;
    for (const auto& f : r.Pasos[pagos].Resultado.Filas) {
        TTicketVentaDatos::Pago p;
        p.Caption = f[0].toString();
        p.Importe = TDinero::DeVariant(f[1]);
        p.Aplicado = TDinero::DeVariant(f[2]);
        // The caption is upper-cased first, so the wallet is recognised in whatever case the
        // method's name is stored.
        if (p.Caption.toUpper().contains(TCobroVenta::Monedero) && p.Aplicado > TDinero())
            usaMonedero = true;
        t.Pagos.append(p);
    }
    // As the store tells it: the customer's points are printed only when the sale moved them.
    t.PuntosAcumulados = (t.PuntosObtenidos > TDinero() || usaMonedero) ? puntosCliente : TDinero();
    return true;
}

QString EscribeTicket(TConexionBD& c, int empresaID, qint64 folio, int decimales,
                      const TTicketImpresion& impresion) {
    // The sale is already stored here, so a failed read or write becomes a text for the cashier
    // instead of an exception that could pass for a failed sale.
    try {
        TTicketVentaDatos t;
        if (!Lee(c, empresaID, folio, t))
            return QStringLiteral("La venta %1 quedó registrada, pero no se encontró para escribir su ticket")
                .arg(folio);
        // Replaces the setting Lee read from the company with the decimals the caller passed;
        // Reimpresion keeps the one read.
        t.DecimalesCantidad = decimales;
        t.Impresion = impresion;
        TicketVenta::Escribe(t, TTicketEntorno::Actual());
    } catch (const std::exception& e) {
        return QStringLiteral("La venta %1 quedó registrada, pero no se pudo escribir su ticket: %2")
            .arg(folio)
            .arg(QString::fromUtf8(e.what()));
    }
    return QString();
}

std::optional<TTicketDatos> Reimpresion(TConexionBD& c, int empresaID, qint64 folio,
                                        const TTicketImpresion& impresion, QDateTime& fecha) {
    TTicketVentaDatos t;
    if (!Lee(c, empresaID, folio, t))
        return std::nullopt;
    t.Impresion = impresion;
    t.PuntosAcumulados = TDinero();
    fecha = t.Fecha;
    return TicketVenta::Ticket(t).Contenido();
}

QString ImprimeTicket(qint64 folio, const TDestinoImpresion& destino) {
    // Prints whatever the shared ticket file holds, since folio only names the job and the
    // message: the right ticket must have been written just before.
    const QString error =
        Impresoras::Imprime(TTicketPDF::RutaArchivo(), destino, QStringLiteral("Remisión %1").arg(folio));
    if (error.isEmpty())
        return QString();
    return QStringLiteral("La venta %1 quedó registrada, pero no se pudo imprimir su ticket: %2")
        .arg(folio)
        .arg(error);
}

} // namespace VentaGuardada

TClaseDocumento TVentaIncierta::Clase() {
    return {QStringLiteral("Remision"), QStringLiteral("la venta"), true};
}

void TVentaIncierta::Registra(const TVentaPorGuardar& venta, int opcion, int decimales,
                              const TTicketImpresion& impresion, const TDestinoImpresion& destino) {
    // The token goes along because it is what the sale can be looked up by while its folio is
    // unknown.
    pendiente_.Registra(venta.EmpresaID, Clase(), venta.Token, venta);
    opcion_ = opcion;
    decimales_ = decimales;
    impresion_ = impresion;
    destino_ = destino;
}

QVector<TRenglonDetalle> TVentaIncierta::LineasNuevas(const QVector<TRenglonDetalle>& guardados,
                                                      const QVector<TRenglonDetalle>& carrito) {
    return TLiquidacionDocumento::Excedente(guardados, carrito, Iguales);
}

TVentaIncierta::TDesenlace TVentaIncierta::Liquida(TConexionBD& c, const QVector<TRenglonDetalle>& carrito) {
    TDesenlace d;
    if (!pendiente_.Pendiente())
        return d;
    // Set before the lookup, so the caller knows the intended finish in every outcome but Ninguna.
    d.Opcion = opcion_;
    const TDesenlaceIncierto l = pendiente_.Liquida(c);
    d.Mensaje = l.Mensaje;
    // Nothing is written or compared while the answer is missing; the sale stays pending and
    // Liquida can be called again.
    if (l.estado == TDesenlaceIncierto::Estado::SigueIncierta) {
        d.estado = TDesenlace::Estado::SigueIncierta;
        return d;
    }
    if (l.estado != TDesenlaceIncierto::Estado::Guardada) {
        d.estado = TDesenlace::Estado::NoGuardada;
        return d;
    }
    // Read after the settling, so pendiente_ has to keep its document although it is no longer
    // pending.
    const TVentaPorGuardar& venta = pendiente_.Documento();
    d.estado = TDesenlace::Estado::Guardada;
    d.Folio = l.Folio;
    // Compares with what was sent, not with rows read back: 2 pieces stored and 3 now in the cart
    // leave 1 as new.
    d.Nuevos = LineasNuevas(venta.Renglones, carrito);
    // Choice 200 writes and prints, 201 only writes, and 202 does neither.
    if (opcion_ == 200 || opcion_ == 201) {
        const QString error =
            VentaGuardada::EscribeTicket(c, venta.EmpresaID, d.Folio, decimales_, impresion_);
        d.TicketEscrito = error.isEmpty();
        // Printing depends on a successful write; otherwise the file could still hold an earlier
        // sale's ticket, and that would come out.
        if (d.TicketEscrito && opcion_ == 200) {
            const QString impresion = VentaGuardada::ImprimeTicket(d.Folio, destino_);
            if (!impresion.isEmpty())
                d.Mensaje += QStringLiteral(". ") + impresion;
        }
        if (!error.isEmpty())
            d.Mensaje += QStringLiteral(". ") + error;
    }
    if (!d.Nuevos.isEmpty())
        d.Mensaje += QStringLiteral(". Los artículos que no incluye quedan en una venta nueva");
    return d;
}
