/*
 * Hands the bill's content and the given environment to the shared PDF writer.
 */
#include "restaurant/logic/TicketCuenta.h"

#include "tickets/TTicketPDF.h"

namespace TicketCuenta {

TTicketDocumento Escribe(const TTicketCuenta& cuenta, const TTicketEntorno& entorno) {
    return TTicketPDF::Escribe(cuenta.Contenido(), entorno);
}

} // namespace TicketCuenta
