/*
 * Answers the product, price range and currency queries of IFuenteProductosVenta from public
 * containers that a test fills directly, so no database is needed. Rangos and Producto build the
 * values to put in them.
 */
#pragma once
#include <QHash>
#include <QStringList>

#include "core/rules/IFuenteProductosVenta.h"

// Products, ranges and currencies held in memory, as the engine's tests need them.
class FuenteFalsa : public IFuenteProductosVenta {
public:
    QHash<int, TProductoVenta> productos;
    QHash<int, QVector<TRangoPrecio>> rangos;
    QVector<TMoneda> monedas;
    // Counts every RangosPrecios call, even for a product without ranges, so a test can tell how
    // often they were read.
    int lecturasRangos = 0;

    // Compares the stored ID, not the hash key. An empty barcode matches nothing, even a product
    // whose Clave is empty.
    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override {
        for (const auto& p : productos)
            if (p.ID == claveProducto || (!codigoBarra.isEmpty() && p.Clave == codigoBarra))
                return p;
        return std::nullopt;
    }
    QVector<TRangoPrecio> RangosPrecios(int productoID) override {
        ++lecturasRangos;
        return rangos.value(productoID);
    }
    QVector<TMoneda> Monedas() override { return monedas; }
};

// "10:8,1:9.5" → ranges 10 at 8.00 and 1 at 9.50, in the order written.
inline QVector<TRangoPrecio> Rangos(const QString& texto) {
    QVector<TRangoPrecio> r;
    for (const auto& par : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto partes = par.split(QLatin1Char(':'));
        // Each pair needs its colon, since at(1) requires a second part; empty text gives no
        // ranges.
        r.append({TDinero::DeNumero(partes.at(0)), TDinero::DeNumero(partes.at(1))});
    }
    return r;
}

inline TProductoVenta Producto(int id, TDinero precio1, TDinero iva = 0, TDinero ieps = 0) {
    TProductoVenta p;
    p.ID = id;
    p.Clave = QStringLiteral("C%1").arg(id);
    p.producto = QStringLiteral("producto %1").arg(id);
    p.Unidad = QStringLiteral("PZA");
    p.Moneda = 1;
    p.tipoCambioVenta = 1;
    p.porcentajeImpuesto = iva;
    p.ieps = ieps;
    // A precio1 of 10 gives 10, 11, 12, 13 and 14, so the price alone reveals the level used.
    for (int i = 0; i < 5; ++i)
        p.VPrecioVenta[i] = precio1 + TDinero(i); // level n costs precio1 + n - 1
    return p;
}
inline TProductoVenta Producto(int id, double precio1, double iva = 0, double ieps = 0) {
    return Producto(id, TDinero::DeDouble(precio1), TDinero::DeDouble(iva), TDinero::DeDouble(ieps));
}
