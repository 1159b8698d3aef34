#pragma once
#include <QVector>

#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The receipt of a payment on account (switches of suffix "CC"): one line per sales note paid.
class TTicketPago {
public:
    struct Linea {
        QString FolioRemision;
        double Importe = 0;
    };
    struct FormaPago {
        QString Nombre;
        double Importe = 0;
    };

    QString Folio;
    QString Cliente;
    QString Observaciones;
    QVector<Linea> Lineas;
    double TotalPago = 0;
    QVector<FormaPago> FormasPago;
    double SaldoPendiente = 0;
    double AdeudoTotal = 0;
    TTicketImpresion Impresion;

    TTicketDatos Contenido() const;
};

double CalculaAltoTicketPago(const TTicketPago& ticket, const TTicketEntorno& entorno,
                             TTicketMedidor& medidor, double& anchoImporte);
