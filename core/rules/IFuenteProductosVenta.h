#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/ReglasPrecio.h"

// A product as the add step reads it (one row of the product lookup, the photo of the lowest position).
struct TProductoVenta {
    int ID = 0;
    QString Clave;
    QString producto;
    QString Unidad;
    int Moneda = 0;
    TDinero tipoCambioVenta;
    TDinero tipoCambioCompra;
    QString abreviacionPAC;
    TDinero Existencia;
    int manejaInventarios = 0, manejaSeries = 0, caduca = 0, precioAbierto = 0, esPaquete = 0;
    int requiereAutorizacionVenta = 0, utilizaBascula = 0, bonificaPuntos = 0;
    TDinero pCompra;
    TDinero porcentajeImpuesto;
    TDinero ieps;
    TDinero porcentajeBonificacion;
    TDinero VPrecioVenta[5]; // stored list prices of levels 1..5
    QByteArray Foto;         // thumbnail; empty when the product has no photo
};

// A currency of the company.
struct TMoneda {
    int ID = 0;
    QString descripcion;
    QString abreviacionPAC;
    TDinero tipoCambioCompra;
    TDinero tipoCambioVenta;
    bool multiplica =
        true; // an amount of the base currency × r2(rate) is one of this currency; false: ÷ rate
};

// Where the engine reads products, their ranges and the currencies. The screens give the database's;
// tests give fakes. Failures raise ErrorBD, which the screen's step reports.
class IFuenteProductosVenta {
public:
    virtual ~IFuenteProductosVenta() = default;
    // The active product of the company whose ID is `claveProducto` or whose barcode is `codigoBarra`.
    virtual std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) = 0;
    virtual QVector<TRangoPrecio> RangosPrecios(int productoID) = 0;
    virtual QVector<TMoneda> Monedas() = 0;
};
