#pragma once
#include <QVector>

#include "core/rules/TDinero.h"

#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The sales-note ticket of the point of sale and the kiosk (switches of suffix "Remision").
class TTicketRemision {
public:
    struct Linea {
        TDinero Cantidad;
        QString Unidad, Producto, Nota;
        TDinero Importe;
    };
    struct Pago {
        QString Nombre; // the payment method's caption
        TDinero Importe;
    };

    QString Folio;
    QString Cliente;
    QString Observaciones;
    int DecimalesCantidad = 2; // the company setting DecimalesCantKioskoPV
    QString Moneda;            // a foreign currency, named under the total; empty for pesos
    QVector<Linea> Lineas;
    TDinero Subtotal, Descuento, Iva, Ieps, Total;

    bool Credito = false;
    TDinero Anticipo;
    QString Vence;         // due date as printed
    QVector<Pago> Pagos;   // the payment rows used (the down payments on a credit sale)
    TDinero ImportePagado; // cash handed over
    TDinero PuntosObtenidos;
    TDinero PuntosAcumulados;
    TTicketImpresion Impresion;

    TTicketDatos Contenido() const;
};

// Measuring pass of the sales note: the page height; anchoImporte receives the amount column.
double CalculaAltoTicketRemision(const TTicketRemision& ticket, const TTicketEntorno& entorno,
                                 TTicketMedidor& medidor, double& anchoImporte);
