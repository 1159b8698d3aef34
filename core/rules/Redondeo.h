#pragma once
#include <QString>

// Money and quantities are doubles throughout the system (the database stores REAL). Rounding goes
// through this one routine so that every screen agrees to the cent: halves go away from zero, and the
// decision is taken on the shortest decimal text of the value, so 1.005 (stored as 1.00499999...) still
// rounds to 1.01 as a cashier expects.
namespace Redondeo {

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
// "1,234.500" with a fixed number of decimals.
QString FormatoCantidad(double valor, int decimales);
// The decimals a quantity is written with: at least `minimo`, more (up to the 6 a quantity keeps) when
// the value has them, so a weighed 1.5 never shows as 2.
int DecimalesCantidad(double valor, int minimo);
// FormatoCantidad with those decimals: "1.5", "0.125", "2" with 0; "1.500" with 3.
QString TextoCantidad(double valor, int minimo);
// A number as a statement literal: "." as separator, no grouping.
QString Literal(double valor);

} // namespace Redondeo
