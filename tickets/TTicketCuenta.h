#pragma once
#include <QVector>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDatos.h"

// The table bill of a restaurant order: company block without logo, e-mail or additional text;
// lines grouped by diner with a subtotal per diner when there is more than one.
class TTicketCuenta {
public:
    struct Linea {
        int Comensal = 1;
        double Cantidad = 0;
        QString Producto;
        TDinero Importe;
    };

    QString Folio;
    QString Observaciones;
    QVector<Linea> Lineas; // in cart order, a diner's lines together

    TTicketDatos Contenido() const;
};
