#pragma once
#include <QString>

#include "core/rules/TDinero.h"

// The customer a sale, kiosk or quote window is working for, as the customer picker hands it back.
// Each such window owns one and resets it when it starts a new document.
struct TDatosClientes {
    int ID = 0;
    QString nombre;
    QString domicilio;
    TDinero limiteCredito;
    int precioVenta = 0; // price level 1 to 5
    QString email;
    TDinero puntos; // electronic-wallet points: one pays one unit of the document's currency
    int diasCredito = 0;
    TDinero retencionIVA; // percentages
    TDinero retencionISR;

    void Reinicia() { *this = TDatosClientes(); }
};

using pDatosClientes = TDatosClientes*;
