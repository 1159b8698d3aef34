#pragma once
#include <QString>
#include <QVector>

#include "restaurant/logic/CarritoComanda.h"
#include "tickets/TTicketComanda.h"
#include "tickets/TTicketDocumento.h"

struct TTicketEntorno;

// The kitchen ticket of a section as it was sent: the table's id, the order's folio and the lines by
// diner; a dish with a note reads "caption - Nota: note", and a kit dish names the components the waiter
// removed, since the kitchen has no other way to learn of them.
namespace TicketCocina {
QString TextoLinea(const TLineaComanda& l);
TTicketComanda Ticket(qint64 folio, int nodoID, const QString& observaciones,
                      const QVector<TLineaComanda>& lineas);
// Lays the ticket out and writes it to the one ticket file; raises std::runtime_error when the file
// cannot be written.
TTicketDocumento Escribe(const TTicketComanda& ticket, const TTicketEntorno& entorno);
} // namespace TicketCocina
