#pragma once
#include <QString>
#include <optional>

#include "core/rules/TDinero.h"

class TConexionBD;

// The stock and prices a tile pick is checked against.
struct TProductoElegido {
    int ID = 0;
    QString producto;
    TDinero Existencia; // null or not above 0 read as 0
    QString unidad;
    int precioAbierto = 0;
    TDinero Precio[5];
    int manejaInventarios = 0;
};

// The kiosk's own statement: the stock and prices of a product whose tile was touched, checked before
// the product goes to the sale's add step. The values are bound parameters; failures raise ErrorBD.
class KioskoBD {
public:
    KioskoBD(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    std::optional<TProductoElegido> ProductoElegido(int productoID);

private:
    TConexionBD& conexion_;
    int empresaID_;
};
