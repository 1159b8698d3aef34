#pragma once
#include "tickets/TTicketCuenta.h"
#include "tickets/TTicketDocumento.h"

struct TTicketEntorno;

// The table bill as it is written: the company block without logo, whatever the print settings say.
namespace TicketCuenta {
// Raises std::runtime_error when the file cannot be written.
TTicketDocumento Escribe(const TTicketCuenta& cuenta, const TTicketEntorno& entorno);
} // namespace TicketCuenta
