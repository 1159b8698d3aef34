/*
 * Maps a stored document to ticket content for a reprint: a label for its party, one detail line
 * per product and a single total row. Contenido adds no closing rows, so payments and change do
 * not appear. The measuring function builds that content again and passes it to TTicketDiseno for
 * the height.
 */
#include "tickets/TTicketVisor.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"
#include "tickets/TTicketDiseno.h"

TTicketDatos TTicketVisor::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = NombreDocumento;
    d.Folio = Folio;
    d.NombreVisor = PrefijoArchivo + Folio + QStringLiteral(".pdf");
    d.ImprimeLogotipo = Impresion.ImprimeLogotipo;
    d.ImprimeEmail = Impresion.ImprimeEmail;
    d.Adicional = Impresion.Adicional;
    d.Pie = Impresion.Pie;
    d.Titulo = NombreDocumento + QStringLiteral(": ") + Folio;
    // SinParte wins over EsProveedor. The name is still handed on below, just without a label in
    // front of it.
    d.EtiquetaParte = SinParte      ? QString()
                      : EsProveedor ? QStringLiteral("Proveedor: ")
                                    : QStringLiteral("Cliente: ");
    d.NombreParte = NombreParte;
    d.EtiquetaUsuario = QStringLiteral("Reimpreso por: ");
    d.SeparacionColumnas = 2;
    d.MargenInferior = 30 + 10;
    d.TamanosEn96 = TamanosEn96;
    for (const auto& l : Lineas)
        d.Lineas.append({TTicketLinea::Detalle,
                         Redondeo::TextoCantidad(l.Cantidad, 3) + ' ' + CapitalizaTexto(l.Producto),
                         l.Importe.Moneda()});
    d.Totales << QStringLiteral("Total ") + Total.Moneda();
    return d;
}

double CalculaAltoTicketVisor(const TTicketVisor& ticket, const TTicketEntorno& entorno,
                              TTicketMedidor& medidor, double& anchoImporte) {
    return TTicketDiseno(entorno, medidor).Mide(ticket.Contenido(), anchoImporte);
}
