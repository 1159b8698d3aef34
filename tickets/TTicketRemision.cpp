/*
 * Flattens a sales note into a TTicketDatos: heading texts, one detail line per product, the
 * totals, and closing rows for payments, change and points. Contenido reads the public fields
 * without changing them, so they must be filled before it is called. Credit and cash sales share
 * everything down to the totals and differ in the closing rows. The measuring function builds the
 * same content and hands it to TTicketDiseno, which returns the height and receives the amount
 * column to fill.
 */
#include "tickets/TTicketRemision.h"

#include "core/rules/Textos.h"
#include "tickets/TTicketDiseno.h"

namespace {
QString FormatoMoneda(TDinero valor) {
    return valor.Moneda();
}
} // namespace

TTicketDatos TTicketRemision::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = QStringLiteral("Remisión");
    d.Folio = Folio;
    d.NombreVisor = QStringLiteral("Remisión_") + Folio + QStringLiteral(".pdf");
    d.ImprimeLogotipo = Impresion.ImprimeLogotipo;
    d.ImprimeEmail = Impresion.ImprimeEmail;
    // The sales note lower-cases its texts before capitalising them, so accented capitals go down too.
    d.Adicional = Impresion.Adicional.toLower();
    d.Pie = Impresion.Pie.toLower();
    d.Titulo = QStringLiteral("Remisión: ") + Folio;
    d.EtiquetaParte = QStringLiteral("Cliente: ");
    d.NombreParte = Cliente.toLower();
    d.ParteSiempre = true;
    d.TamanosEn96 = true;
    d.Observaciones = Observaciones.toLower();
    d.SeparacionColumnas = 5;
    d.MargenInferior = 20 + 6;

    for (const auto& l : Lineas) {
        const QString texto = TextoLineaProducto(l.Cantidad, DecimalesCantidad, l.Unidad, l.Producto) + ' ' +
                              CapitalizaTexto(l.Nota);
        d.Lineas.append({TTicketLinea::Detalle, texto, FormatoMoneda(l.Importe)});
    }

    d.Totales << FilasTotales(Subtotal, Descuento, Iva, Ieps, Total);
    // Every amount of the ticket is in the note's currency; a foreign one is named.
    if (!Moneda.isEmpty())
        d.Totales << QStringLiteral("Moneda: ") + Moneda;

    // The cash rows name the wallet with its accent; a down payment prints its caption as it is.
    auto filaPago = [this](const Pago& p) {
        // The match ignores case but needs the unaccented words, and it replaces the whole
        // caption: on a cash sale "Monedero Electronico 1" prints without its 1. On a credit sale
        // the stored caption is kept, though it is still lower-cased and capitalised.
        const bool monedero = !Credito && p.Nombre.toUpper().contains(QStringLiteral("MONEDERO ELECTRONICO"));
        const QString nombre =
            CapitalizaTexto(monedero ? QStringLiteral("monedero electrónico") : p.Nombre.toLower());
        return nombre + ' ' + FormatoMoneda(p.Importe);
    };
    QStringList& f = d.FilasPosteriores;
    if (Credito) {
        f << (Anticipo > 0 ? QStringLiteral("Venta a Crédito con Anticipo: ") + FormatoMoneda(Anticipo)
                           : QStringLiteral("Venta a Crédito"));
        f << QStringLiteral("Vence ") + Vence;
        // The key is the row's index in FilasPosteriores: with two rows in the list, 2 - 1 gives
        // 1, the due date. This has to run before the payments are appended, or the gap would fall
        // on another row.
        d.HolguraPosterior.insert(f.size() - 1, 2); // the due date stands apart from the payments
        for (const auto& p : Pagos)
            f << filaPago(p);
        f << QStringLiteral("----------------------------") << QStringLiteral("Firma");
    } else {
        f << QStringLiteral("Forma de Pago");
        for (const auto& p : Pagos)
            f << filaPago(p);
        // An exact or short payment gives zero or less and prints no change row; 200 handed over
        // for a total of 185.50 prints 14.50.
        const TDinero cambio = ImportePagado.R2() - Total.R2();
        if (cambio > 0)
            f << QStringLiteral("Cambio: ") + FormatoMoneda(cambio);
    }
    if (PuntosObtenidos > 0) {
        f << QStringLiteral("Puntos Obtenidos: ") + FormatoMoneda(PuntosObtenidos);
        // Accumulated points hang on the earned ones: a sale that earns none prints neither row,
        // even when a balance exists.
        if (PuntosAcumulados > 0)
            f << QStringLiteral("Puntos Acumulados: ") + FormatoMoneda(PuntosAcumulados);
    }
    return d;
}

double CalculaAltoTicketRemision(const TTicketRemision& ticket, const TTicketEntorno& entorno,
                                 TTicketMedidor& medidor, double& anchoImporte) {
    return TTicketDiseno(entorno, medidor).Mide(ticket.Contenido(), anchoImporte);
}
