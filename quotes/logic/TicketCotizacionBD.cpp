/*
 * Rebuilds a stored quote as ticket data and hands that data to the PDF writer. Lee runs two
 * queries on the caller's connection: the header with the customer's name, then the lines, found
 * through the id the header query returned. The result carries the print settings along with the
 * values, so Escribe needs no connection and can run later.
 */
#include "quotes/logic/TicketCotizacionBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/TDinero.h"
#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

namespace TicketCotizacionBD {

std::optional<TTicketCotizacion> Lee(TConexionBD* conexion, int empresaID, int folio, int manejoIVA,
                                     const TTicketImpresion& impresion, int decimalesCantidad,
                                     const QDateTime& ahora) {
    TConsultaBD h(conexion);
    // A null cancelada counts as live, and if several live rows share the folio the highest id
    // wins. The left join keeps a quote whose customer has no row.
    h.SQL.append("Select A.id, A.folio, Ifnull(A.vigencia, 0) as vigencia, A.observaciones, "
                 "Ifnull(A.subtotalCotizacion, 0) as subtotal, Ifnull(A.descuento, 0) as descuento, "
                 "Ifnull(A.ivaCotizacion, 0) as iva, Ifnull(A.iepsCotizacion, 0) as ieps, "
                 "Ifnull(A.totalCotizacion, 0) as total, K.nombre From Cotizacion A Left Join Clientes K On "
                 "K.empresaID = A.empresaID and K.Id = A.cliente Where A.empresaID = :EmpresaID and "
                 "A.folio = :Folio and Ifnull(A.cancelada, 0) = 0 Order By A.id Desc Limit 1");
    h.SetParam("EmpresaID", empresaID);
    h.SetParam("Folio", folio);
    h.Open();
    if (h.IsEmpty())
        return std::nullopt;
    TTicketCotizacion t;
    t.Folio = QString::number(h.FieldByName("folio").AsInteger());
    t.Cliente = h.FieldByName("nombre").AsString();
    t.Observaciones = h.FieldByName("observaciones").AsString();
    // The expiry date counts from ahora, not from the date the quote was stored: with vigencia 15,
    // printing on 1 March gives 16 March.
    t.Vigencia = TTicketDiseno::FormatoFecha(ahora.addDays(h.FieldByName("vigencia").AsInteger()));
    t.DecimalesCantidad = decimalesCantidad;
    t.Subtotal = TDinero::DeVariant(h.FieldByName("subtotal").Value());
    t.Descuento = TDinero::DeVariant(h.FieldByName("descuento").Value());
    t.Iva = TDinero::DeVariant(h.FieldByName("iva").Value());
    t.Ieps = TDinero::DeVariant(h.FieldByName("ieps").Value());
    t.Total = TDinero::DeVariant(h.FieldByName("total").Value());
    t.Impresion = impresion;

    TConsultaBD l(conexion);
    // B.id holds the header's id, so it selects every line of the quote and posicion gives their
    // order. The left joins keep a line whose product or unit has no row.
    l.SQL.append("Select B.cantidad, Ifnull(B.importe, 0) as importe, Ifnull(B.porcentajeImpuesto, 0) as "
                 "porcentajeImpuesto, Cast(B.nota as Text) as nota, C.producto, D.Unidad From "
                 "CotizacionDetalle B Left Join Productos C On C.empresaID = B.empresaID and C.ID = "
                 "B.producto Left Join Unidades D On D.empresaID = C.empresaID and D.id = C.unidad Where "
                 "B.empresaID = :EmpresaID and B.id = :ID Order By B.posicion");
    l.SetParam("EmpresaID", empresaID);
    l.SetParam("ID", h.FieldByName("id").AsInteger());
    l.Open();
    for (l.First(); !l.Eof(); l.Next()) {
        TTicketCotizacion::Linea linea;
        linea.Cantidad = l.FieldByName("cantidad").AsFloat();
        linea.Unidad = l.FieldByName("Unidad").AsString();
        linea.Producto = l.FieldByName("producto").AsString();
        linea.Nota = l.FieldByName("nota").AsString();
        TDinero importe = TDinero::DeVariant(l.FieldByName("importe").Value());
        // An importe of 100 with a 16 percent tax becomes 116 here; in mode 4 it stays 100. The
        // header totals above are copied as stored, without this step.
        if (manejoIVA >= 1 && manejoIVA <= 3)
            importe += importe.Porcentaje(TDinero::DeVariant(l.FieldByName("porcentajeImpuesto").Value()));
        linea.Importe = importe;
        t.Lineas.append(linea);
    }
    return t;
}

TTicketDocumento Escribe(const TTicketCotizacion& ticket, const TTicketEntorno& entorno) {
    return TTicketPDF::Escribe(ticket.Contenido(), entorno);
}

} // namespace TicketCotizacionBD
