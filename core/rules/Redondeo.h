#pragma once
#include <QString>

#include "core/rules/TDinero.h"

// The one rounding routine of the system. Money is held as TDinero (exact millionths) and rounds there;
// these functions are what the screens and documents still holding a double call, and they delegate
// to TDinero: halves go away from zero, and the decision is taken on the shortest decimal text of the
// value, so 1.005 (stored as 1.00499999...) still rounds to 1.01 as a cashier expects.
namespace Redondeo {

// To at most 6 decimals (more are taken as 6).
double Redondea(double valor, int decimales);

// Intermediate line values keep 6 decimals, document totals 2.
inline double Redondea6(double valor) {
    return Redondea(valor, 6);
}
inline double Redondea2(double valor) {
    return Redondea(valor, 2);
}

// "$1,234.50": sign before the amount, thousands grouped with ",", two decimals.
QString FormatoMoneda(double valor);
inline QString FormatoMoneda(TDinero valor) {
    return valor.Moneda();
}
// "1,234.500" with a fixed number of decimals (0..6).
QString FormatoCantidad(double valor, int decimales);
inline QString FormatoCantidad(TDinero valor, int decimales) {
    return valor.TextoAgrupado(decimales);
}
// A number as a statement literal: "." as separator, no grouping.
QString Literal(double valor);
inline QString Literal(TDinero valor) {
    return valor.Literal();
}

} // namespace Redondeo
