#pragma once
#include <QDateTime>
#include <optional>

#include "core/data/TConexionBD.h"
#include "tickets/TTicketCotizacion.h"
#include "tickets/TTicketDocumento.h"

struct TTicketEntorno;

// The quote PDF, written from the quote as it was stored (header, lines and the customer's name), not
// from the window: what the customer receives is what the database holds under that folio.
namespace TicketCotizacionBD {

// The stored quote's ticket, or nothing when no live quote has that folio (raises ErrorBD). Stored
// amounts are before VAT; a line prints its amount as the cart showed it, with VAT in modes 1 to 3.
std::optional<TTicketCotizacion> Lee(TConexionBD* conexion, int empresaID, int folio, int manejoIVA,
                                     const TTicketImpresion& impresion, int decimalesCantidad,
                                     const QDateTime& ahora = QDateTime::currentDateTime());

// Lays it out and writes the one ticket file (raises std::runtime_error when it cannot be written).
TTicketDocumento Escribe(const TTicketCotizacion& ticket, const TTicketEntorno& entorno);

} // namespace TicketCotizacionBD
