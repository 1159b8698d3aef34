#pragma once
#include <QString>

#include "core/rules/TDinero.h"

// The supplier a purchase document is written for, as the supplier picker hands it back. The purchase
// editor owns one and reads it when the picker says it is filled; ID 0 or less means no supplier.
struct TDatosProveedores {
    int ID = 0;
    QString nombre;
    QString domicilio;
    TDinero limiteCredito; // in the company's currency
    QString email;
    int IVA = 0; // the company's purchase tax mode (1 to 4), not a rate

    void Reinicia() { *this = TDatosProveedores(); }
};

using pDatosProveedores = TDatosProveedores*;
