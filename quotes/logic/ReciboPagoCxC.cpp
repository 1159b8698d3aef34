/*
 * Builds the receipt of a customer's payment and writes it as a ticket. Lee turns the stored
 * payment row into a TTicketPago, Escribe lays that out through TTicketPDF, and NombreArchivo
 * takes the viewer's file name from the same content.
 */
#include "quotes/logic/ReciboPagoCxC.h"

#include <stdexcept>

#include "core/data/TConexionBD.h"
#include "tickets/TTicketPDF.h"

namespace ReciboPagoCxC {

TTicketPago Lee(TConexionBD& c, int empresaID, qint64 folioPago, TDinero saldoPendiente, TDinero adeudoTotal,
                const TTicketImpresion& impresion) {
    // Left joins keep the payment when its payment method or customer is gone; the receipt then
    // prints an empty text in that place.
    const TResultadoBD r = c.Ejecuta(
        QStringLiteral("Select P.folio, ifnull(P.importe, 0), ifnull(P.observaciones, ''), P.folioRemision, "
                       "ifnull(F.descripcion, ''), ifnull(K.nombre, '') From PagosRemision P "
                       "Left Join FEMetodosPago F On F.empresaID = P.empresaID and F.id = P.feMetodoID "
                       "Left Join Clientes K On K.empresaID = P.empresaID and K.Id = P.cliente "
                       "Where P.empresaID = :EmpresaID and P.folio = :Folio"),
        {{":EmpresaID", empresaID}, {":Folio", folioPago}});
    if (r.Filas.isEmpty())
        throw std::runtime_error("El pago no está registrado");
    const QVector<QVariant>& f = r.Filas.first();
    const TDinero importe = TDinero::DeVariant(f.value(1));
    TTicketPago t;
    t.Folio = f.value(0).toString();
    t.Observaciones = f.value(2).toString();
    // The payment covers one note and has one method, so the same amount serves as the line, the
    // payment method and the total.
    t.Lineas.append({f.value(3).toString(), importe});
    t.FormasPago.append({f.value(4).toString(), importe});
    t.Cliente = f.value(5).toString();
    t.TotalPago = importe;
    t.SaldoPendiente = saldoPendiente;
    t.AdeudoTotal = adeudoTotal;
    t.Impresion = impresion;
    return t;
}

TTicketDocumento Escribe(const TTicketPago& recibo, const TTicketEntorno& entorno) {
    return TTicketPDF::Escribe(recibo.Contenido(), entorno);
}

QString NombreArchivo(const TTicketPago& recibo) {
    return recibo.Contenido().NombreVisor;
}

} // namespace ReciboPagoCxC
