#pragma once
#include "purchasing/logic/ComprasBD.h"
#include "tickets/TTicketDocumentoCompra.h"

// The PDF of a stored purchase document, drawn from what was stored: the header's supplier,
// observations and amounts, and the lines as stored. The discount and IEPS, which the headers keep no
// column for, come from the totals the same store wrote.
namespace DocumentoCompraPDF {

TTicketDocumentoCompra Ticket(int tipo, qint64 folio, const TDocumentoCompraGuardado& guardado,
                              TDinero descuento, TDinero ieps, int decimalesCantidad,
                              const TTicketImpresion& impresion);

} // namespace DocumentoCompraPDF
