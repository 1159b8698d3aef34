#include "tickets/TTicketPago.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"
#include "tickets/TTicketDiseno.h"

namespace {
QString FormatoMoneda(TDinero v) {
    return v.Moneda();
}
} // namespace

TTicketDatos TTicketPago::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = QStringLiteral("Pago");
    d.Folio = Folio;
    d.NombreVisor = QStringLiteral("PagoRemisión_") + Folio + QStringLiteral(".pdf");
    d.ImprimeLogotipo = Impresion.ImprimeLogotipo;
    d.BandaLogotipoSinImagen = false;
    d.ImprimeEmail = Impresion.ImprimeEmail;
    d.Adicional = Impresion.Adicional;
    d.Pie = Impresion.Pie;
    d.Titulo = QStringLiteral("Pago: ") + Folio;
    d.EtiquetaParte = QStringLiteral("Cliente: ");
    d.NombreParte = Cliente;
    d.ParteSiempre = true; // the customer line also for a payment whose customer has no name
    d.EtiquetaObservaciones = QStringLiteral(" Observaciones: ");
    d.Observaciones = Observaciones;
    d.ColumnaProducto = QStringLiteral("Folio de Remisión");
    d.HolguraCierre = 26; // the closing line whole on the paper, 26 points above its edge
    for (const auto& l : Lineas)
        d.Lineas.append({TTicketLinea::Detalle, l.FolioRemision, FormatoMoneda(l.Importe)});
    d.Totales << QStringLiteral("Total de Pago ") + FormatoMoneda(TotalPago)
              << QStringLiteral("Forma de Pago");
    // A receipt of one method names it alone; several say what each paid.
    for (const auto& f : FormasPago)
        d.Totales << (FormasPago.size() == 1 ? CapitalizaTexto(f.Nombre)
                                             : CapitalizaTexto(f.Nombre) + ' ' + FormatoMoneda(f.Importe));
    d.Totales << QStringLiteral("Saldo Pendiente ") + FormatoMoneda(SaldoPendiente)
              << QStringLiteral("Adeudo Total ") + FormatoMoneda(AdeudoTotal);
    return d;
}

double CalculaAltoTicketPago(const TTicketPago& ticket, const TTicketEntorno& entorno,
                             TTicketMedidor& medidor, double& anchoImporte) {
    return TTicketDiseno(entorno, medidor).Mide(ticket.Contenido(), anchoImporte);
}
