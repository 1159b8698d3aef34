/*
 * Turns a stored purchase document into the ticket structure that is printed, copying the header
 * and lines and mapping the document type to the ticket's own.
 */
#include "purchasing/logic/DocumentoCompraPDF.h"

#include "purchasing/logic/ReglasCompra.h"

namespace DocumentoCompraPDF {

TTicketDocumentoCompra Ticket(int tipo, qint64 folio, const TDocumentoCompraGuardado& g, TDinero descuento,
                              TDinero ieps, int decimalesCantidad, const TTicketImpresion& impresion) {
    TTicketDocumentoCompra t;
    switch (tipo) {
    case ReglasCompra::RecepcionMercancia:
        t.Tipo = TTicketDocumentoCompra::RecepcionMercancia;
        break;
    case ReglasCompra::DevolucionMercancia:
        t.Tipo = TTicketDocumentoCompra::DevolucionMercancia;
        break;
    case ReglasCompra::Ajuste:
        t.Tipo = g.EsEntrada ? TTicketDocumentoCompra::AjusteEntrada : TTicketDocumentoCompra::AjusteSalida;
        break;
    // Any type not named above is printed as a purchase order.
    default:
        t.Tipo = TTicketDocumentoCompra::OrdenCompra;
    }
    t.Folio = QString::number(folio);
    t.Observaciones = g.Observaciones;
    t.DecimalesCantidad = decimalesCantidad;
    t.Impresion = impresion;
    // An adjustment has no supplier or tax breakdown, so these fields keep their defaults, and a
    // discount or IEPS passed in is ignored.
    if (tipo != ReglasCompra::Ajuste) {
        t.Proveedor = g.Proveedor;
        t.Subtotal = g.Subtotal;
        t.Descuento = descuento;
        t.Iva = g.Iva;
        t.Ieps = ieps;
    }
    t.Total = g.Total;
    t.SinImportes = !g.ConImportes;
    // The quantity is converted to double, while the amount stays a TDinero.
    for (const auto& l : g.Lineas)
        t.Lineas.append({l.Cantidad.ADouble(), l.Unidad, l.Producto, l.Importe});
    return t;
}

} // namespace DocumentoCompraPDF
