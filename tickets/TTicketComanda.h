#pragma once
#include <QVector>

#include "tickets/TTicketDatos.h"

// The kitchen ticket of a restaurant order: no logo, no company block, no amounts; the lines grouped
// by diner.
class TTicketComanda {
public:
    struct Linea {
        int Comensal = 1;
        QString Texto; // the dish as the order shows it (quantity, dish, note)
    };

    QString Folio;
    QString Mesa; // the table (food node)
    QString Observaciones;
    QVector<Linea> Lineas; // in cart order, a diner's lines together

    TTicketDatos Contenido() const;
};
