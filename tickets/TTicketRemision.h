#pragma once
#include <QVector>

#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The sales-note ticket of the point of sale and the kiosk (switches of suffix "Remision").
class TTicketRemision {
public:
    struct Linea {
        double Cantidad = 0;
        QString Unidad, Producto, Nota;
        double Importe = 0;
    };
    struct Pago {
        QString Nombre; // the payment method's caption
        double Importe = 0;
    };

    QString Folio;
    QString Cliente;
    QString Observaciones;
    int DecimalesCantidad = 2; // the company setting DecimalesCantKioskoPV
    QVector<Linea> Lineas;
    double Subtotal = 0, Descuento = 0, Iva = 0, Ieps = 0, Total = 0;

    bool Credito = false;
    double Anticipo = 0;
    QString Vence;            // due date as printed
    QVector<Pago> Pagos;      // the payment rows used (the down payments on a credit sale)
    double ImportePagado = 0; // cash handed over
    double PuntosObtenidos = 0;
    double PuntosAcumulados = 0;
    TTicketImpresion Impresion;

    TTicketDatos Contenido() const;
};

// Measuring pass of the sales note: the page height; anchoImporte receives the amount column.
double CalculaAltoTicketRemision(const TTicketRemision& ticket, const TTicketEntorno& entorno,
                                 TTicketMedidor& medidor, double& anchoImporte);
