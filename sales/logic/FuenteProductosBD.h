#pragma once
#include "core/data/TConexionBD.h"
#include "core/rules/IFuenteProductosVenta.h"

// The sale engine's products, ranges and currencies read from the company's tables. Every value is a
// bound parameter; each call is one statement and raises ErrorBD when it fails.
class FuenteProductosBD : public IFuenteProductosVenta {
public:
    FuenteProductosBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The company's active product whose ID is `claveProducto` (when above 0), else whose barcode is
    // `codigoBarra`; with the thumbnail of its lowest photo position. One statement.
    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override;
    // The product's ranges, the largest Rango first.
    QVector<TRangoPrecio> RangosPrecios(int productoID) override;
    QVector<TMoneda> Monedas() override;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
