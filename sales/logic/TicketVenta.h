#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

#include "core/rules/TRenglonDetalle.h"
#include "core/rules/TTotalesDocumento.h"
#include "tickets/TTicketDocumento.h"
#include "tickets/TTicketImpresion.h"
#include "tickets/TTicketRemision.h"

struct TTicketEntorno;

// What the sales-note ticket prints of a stored sale: the cart and totals as checkout left them, the
// payment rows and the figures the store worked out (folio, points earned, the customer's points after
// the sale and the customer's name as stored).
struct TTicketVentaDatos {
    QString Folio;
    QString Cliente; // the customer's name; the line "Cliente: " stays even when it is empty
    QString Observaciones;
    int DecimalesCantidad = 2;       // DecimalesCantKioskoPV
    QString Moneda;                  // a foreign currency's abbreviation ("USD"); empty for pesos
    QVector<TRenglonDetalle> Lineas; // amounts in the note's currency
    TTotalesDocumento Totales;
    int Dias = 0; // 1 or more: a credit sale
    struct Pago {
        QString Caption;
        TDinero Importe;  // typed
        TDinero Aplicado; // applied to the total
    };
    QVector<Pago> Pagos; // every payment row; only those with an amount typed are printed
    TDinero PuntosObtenidos;
    TDinero PuntosAcumulados;
    TTicketImpresion Impresion;                     // the company's switches of suffix "Remision"
    QDateTime Fecha = QDateTime::currentDateTime(); // "now": the due date counts from it
};

namespace TicketVenta {

// Cash handed over (a cash sale: the typed amounts) and down payments (a credit sale: the applied ones).
TDinero ImportePagado(const TTicketVentaDatos& v);
TDinero Anticipos(const TTicketVentaDatos& v);
// The ticket member filled from the sale.
TTicketRemision Ticket(const TTicketVentaDatos& v);
// Lays the ticket out and writes it to the one ticket file; raises std::runtime_error when the file
// cannot be written. Answers the laid-out document.
TTicketDocumento Escribe(const TTicketVentaDatos& v, const TTicketEntorno& entorno);

} // namespace TicketVenta
