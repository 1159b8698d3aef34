/*
 * Turns a quote into ticket content and offers a helper that measures its height. Contenido copies
 * the print switches, builds one detail row per line and takes the totals as given, without adding
 * up the lines; the layout then works from that content alone.
 */
#include "tickets/TTicketCotizacion.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"
#include "tickets/TTicketDiseno.h"

TTicketDatos TTicketCotizacion::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = QStringLiteral("Cotización");
    d.Folio = Folio;
    d.NombreVisor = QStringLiteral("Cotización_") + Folio + QStringLiteral(".pdf");
    d.ImprimeLogotipo = Impresion.ImprimeLogotipo;
    d.ImprimeEmail = Impresion.ImprimeEmail;
    d.Adicional = Impresion.Adicional;
    d.Pie = Impresion.Pie;
    d.Titulo = QStringLiteral("Cotización: ") + Folio;
    d.EtiquetaParte = QStringLiteral("Cliente: ");
    d.NombreParte = Cliente;
    d.ParteSiempre = true; // "Cliente: " even for a customer without a name
    d.Observaciones = Observaciones;
    d.FilasCabecera << QStringLiteral("Vigencia: ") + Vigencia;
    for (const auto& l : Lineas) {
        QString texto = TextoLineaProducto(l.Cantidad, DecimalesCantidad, l.Unidad, l.Producto);
        // The note continues the description after a blank, so both wrap together in the product
        // column.
        if (!l.Nota.trimmed().isEmpty())
            texto += ' ' + CapitalizaTexto(l.Nota.trimmed());
        d.Lineas.append({TTicketLinea::Detalle, texto, l.Importe.Moneda()});
    }
    d.Totales << FilasTotales(Subtotal, Descuento, Iva, Ieps, Total);
    d.LineaCierre = QStringLiteral("Emitido desde Quorvandel ");
    // A fixed allowance after the closing text: 20 for the blank line and the rule, 6 under the line.
    d.MargenInferior = 20 + 6;
    // With the switch off DatosQR stays empty, and the layout then reserves no room. The band is
    // 50 × 72 / 25.4, about 141.7 points.
    if (Impresion.ImprimeQR) {
        d.DatosQR = QStringLiteral("QVCotizacion@") + Folio;
        d.EspacioQR = EspacioQR;
    }
    return d;
}

// Runs the measuring pass only. anchoImporte is an output, the amount column width that a later
// drawing pass needs.
double CalculaAltoTicketCotizacion(const TTicketCotizacion& ticket, const TTicketEntorno& entorno,
                                   TTicketMedidor& medidor, double& anchoImporte) {
    return TTicketDiseno(entorno, medidor).Mide(ticket.Contenido(), anchoImporte);
}
