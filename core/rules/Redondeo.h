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
// The decimals a quantity is written with: at least `minimo`, more (up to the 6 a quantity keeps) when
// the value has them, so a weighed 1.5 never shows as 2.
int DecimalesCantidad(double valor, int minimo);
// FormatoCantidad with those decimals: "1.5", "0.125", "2" with 0; "1.500" with 3.
QString TextoCantidad(double valor, int minimo);
// The same on an exact quantity: the decimals are read off the millionths, no binary doubt.
int DecimalesCantidad(TDinero valor, int minimo);
inline QString TextoCantidad(TDinero valor, int minimo) {
    return valor.TextoAgrupado(DecimalesCantidad(valor, minimo));
}
// A number as a statement literal: "." as separator, no grouping.
QString Literal(double valor);
inline QString Literal(TDinero valor) {
    return valor.Literal();
}

} // namespace Redondeo
