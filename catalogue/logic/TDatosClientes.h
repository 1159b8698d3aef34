#pragma once
#include <QString>

// The customer a sale, kiosk or quote window is working for, as the customer picker hands it back.
// Each such window owns one and resets it when it starts a new document.
struct TDatosClientes {
    int ID = 0;
    QString nombre;
    QString domicilio;
    double limiteCredito = 0;
    int precioVenta = 0; // price level 1 to 5
    QString email;
    double puntos = 0;
    int diasCredito = 0;
    double retencionIVA = 0;
    double retencionISR = 0;

    void Reinicia() { *this = TDatosClientes(); }
};

using pDatosClientes = TDatosClientes*;
