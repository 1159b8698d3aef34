#pragma once
#include <QString>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"
#include "core/rules/TTokenDocumento.h"

// A product line to choose in the bulk tools: its name and id; "TODOS LOS PRODUCTOS" is id -1.
struct LineaHerramienta {
    QString Nombre;
    int ID = -1;
};

// A product as the bulk price increase previews it.
struct ProductoIncremento {
    int ID = 0;
    QString Clave, Producto, Unidad;
    TDinero Costo;
    TDinero Precios[5];
    TDinero Nuevos[5];
};

// What the user chose: the line (-1 for all products), the reference (0 cost, 1 to 5 a price) and the
// percentage of each price (0 or less leaves that price alone).
struct ParametrosIncremento {
    int LineaID = -1;
    int Referencia = 0;
    TDinero Porcentajes[5];
    bool HayPorcentaje() const;
};

namespace IncrementoPrecios {

// The company's lines, parents first, by name ("Select ID, linea, Padre ... Order By Padre, linea"),
// after "TODOS LOS PRODUCTOS" when there is any line. Raises ErrorBD.
QVector<LineaHerramienta> Lineas(TConexionBD& conexion, int empresaID);

// New price k: ref + ref × percentage / 100 when the percentage is above 0, else 0 (that price is not
// touched). No rounding beyond the six decimals of an amount.
TDinero Nuevo(TDinero referencia, TDinero porcentaje);

// The active products of the line (or of the company) with one of the company's units, by description,
// with their new prices. A product without a reference value keeps its prices, and its preview shows
// them as they stay. Raises ErrorBD.
QVector<ProductoIncremento> Vista(TConexionBD& conexion, int empresaID, const ParametrosIncremento& p);

// Raises the prices of exactly the previewed products, in one statement with bound values, sent as one
// batch with `token`; a product whose reference is empty is left alone. The rows changed. The same
// token again raises nothing and answers the rows the first store changed (the store whose answer was
// lost is settled as a record's: TGuardaRegistro). Raises ErrorBD.
int Aplica(TConexionBD& conexion, int empresaID, const ParametrosIncremento& p, const QVector<int>& ids,
           const QString& token = TTokenDocumento::Genera());

} // namespace IncrementoPrecios

// A product as the wallet percentages preview it.
struct ProductoMonedero {
    int ID = 0;
    QString Clave, Producto, Unidad;
};

namespace MonederoElectronico {

// The active products of the line (or of the company) with one of the company's units, by description.
QVector<ProductoMonedero> Vista(TConexionBD& conexion, int empresaID, int lineaID);

// Sets the wallet of exactly the previewed products: a percentage above 0 turns it on at that
// percentage, 0 turns it off. The rows changed. Raises ErrorBD.
int Aplica(TConexionBD& conexion, int empresaID, TDinero porcentaje, const QVector<int>& ids);

} // namespace MonederoElectronico
