#pragma once
#include <QString>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDocumento.h"
#include "tickets/TTicketImpresion.h"
#include "tickets/TTicketPago.h"

class TConexionBD;
struct TTicketEntorno;

// The receipt of a payment on account, written from the payment row as stored.
namespace ReciboPagoCxC {

// The stored payment (folio of the company's PagosRemision) as its receipt prints it, with the two
// figures the screen holds: the note's balance left by the payment as computed there, and the
// customer's real balance after it. Raises ErrorBD; std::runtime_error when there is no such payment.
TTicketPago Lee(TConexionBD& conexion, int empresaID, qint64 folioPago, TDinero saldoPendiente,
                TDinero adeudoTotal, const TTicketImpresion& impresion);

// Lays the receipt out and writes it to the one ticket file; raises std::runtime_error when the file
// cannot be written.
TTicketDocumento Escribe(const TTicketPago& recibo, const TTicketEntorno& entorno);

// The name the PDF viewer offers: "PagoRemisión_" + folio + ".pdf".
QString NombreArchivo(const TTicketPago& recibo);

} // namespace ReciboPagoCxC
