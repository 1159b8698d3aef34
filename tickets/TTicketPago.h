#pragma once
#include <QVector>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The receipt of a payment on account (switches of suffix "CC"): one line per sales note paid.
class TTicketPago {
public:
    struct Linea {
        QString FolioRemision;
        TDinero Importe;
    };
    struct FormaPago {
        QString Nombre;
        TDinero Importe;
    };

    QString Folio;
    QString Cliente;
    QString Observaciones;
    QVector<Linea> Lineas;
    TDinero TotalPago;
    QVector<FormaPago> FormasPago;
    TDinero SaldoPendiente;
    TDinero AdeudoTotal;
    TTicketImpresion Impresion;

    TTicketDatos Contenido() const;
};

double CalculaAltoTicketPago(const TTicketPago& ticket, const TTicketEntorno& entorno,
                             TTicketMedidor& medidor, double& anchoImporte);
