#pragma once
#include "core/data/TConexionBD.h"
#include "core/rules/IFuenteProductosVenta.h"

// The sale engine's products, ranges and currencies read from the company's tables. Every value is a
// bound parameter; each call is one statement and raises ErrorBD when it fails.
class FuenteProductosBD : public IFuenteProductosVenta {
public:
    FuenteProductosBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The active product whose ID is `claveProducto` or whose barcode is `codigoBarra` (looking up by
    // id passes "0" as the barcode, so a product whose barcode is "0" matches as well: the first row in
    // photo order is taken, with the thumbnail of the lowest position).
    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override;
    // The product's ranges, the largest Rango first.
    QVector<TRangoPrecio> RangosPrecios(int productoID) override;
    QVector<TMoneda> Monedas() override;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
