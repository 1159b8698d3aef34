/*
 * Turns the data of a stored sale into the printable sales-note ticket and has it written to file.
 * Escribe calls Ticket, which copies the header, lines and totals and takes the cash and
 * down-payment figures from the two sums; Dias decides which of them can be above zero, so both
 * can be called for either kind of sale.
 */
#include "sales/logic/TicketVenta.h"

#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

namespace TicketVenta {

TDinero ImportePagado(const TTicketVentaDatos& v) {
    TDinero s;
    if (v.Dias < 1)
        for (const auto& p : v.Pagos)
            if (p.Importe > 0)
                s += p.Importe;
    return s;
}

TDinero Anticipos(const TTicketVentaDatos& v) {
    TDinero s;
    if (v.Dias >= 1)
        for (const auto& p : v.Pagos)
            if (p.Importe > 0)
                s += p.Aplicado;
    return s;
}

TTicketRemision Ticket(const TTicketVentaDatos& v) {
    TTicketRemision t;
    t.Folio = v.Folio;
    t.Cliente = v.Cliente;
    t.Observaciones = v.Observaciones;
    t.DecimalesCantidad = v.DecimalesCantidad;
    t.Moneda = v.Moneda;
    for (const auto& r : v.Lineas)
        t.Lineas.append({r.Cantidad, r.Unidad, r.Producto, r.Nota, r.Importe});
    t.Subtotal = v.Totales.SubtotalDocumento;
    t.Descuento = v.Totales.DescuentoDocumento;
    t.Iva = v.Totales.IvaDocumento;
    t.Ieps = v.Totales.IepsDocumento;
    t.Total = v.Totales.TotalDocumento;
    t.Credito = v.Dias >= 1;
    // A credit sale prints what each down payment applied, a cash sale what was handed over in it.
    for (const auto& p : v.Pagos)
        if (p.Importe > 0)
            t.Pagos.append({p.Caption, t.Credito ? p.Aplicado : p.Importe});
    if (t.Credito) {
        t.Anticipo = Anticipos(v);
        // Counted from the sale's date, not today's: 30 days from 1 March give 31 March, also when
        // an old note is printed again.
        t.Vence = TTicketDiseno::FormatoFecha(v.Fecha.addDays(v.Dias));
    }
    t.ImportePagado = ImportePagado(v);
    t.PuntosObtenidos = v.PuntosObtenidos;
    t.PuntosAcumulados = v.PuntosAcumulados;
    t.Impresion = v.Impresion;
    return t;
}

TTicketDocumento Escribe(const TTicketVentaDatos& v, const TTicketEntorno& entorno) {
    // Works on a copy, so the caller's environment keeps its own date while the ticket carries the
    // sale's.
    TTicketEntorno e = entorno;
    e.Fecha = v.Fecha;
    return TTicketPDF::Escribe(Ticket(v).Contenido(), e);
}

} // namespace TicketVenta
