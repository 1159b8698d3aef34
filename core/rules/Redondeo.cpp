/*
 * Rounds and formats doubles by passing them through TDinero, so that they follow the same rules
 * as exact money. Values too large for it, and those that are not finite, take a separate path
 * through std::round or a fixed US English locale. The quantity functions first look for the
 * fewest decimals that show the value, then format with them.
 */
#include "core/rules/Redondeo.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Redondeo {

namespace {
// Past what TDinero holds (about 9.2 × 10¹² units) no shop amount goes; such a value is rounded on
// its binary form.
bool EnRango(double valor) {
    // A NaN or an infinity compares false here too, so neither reaches TDinero.
    return std::fabs(valor) < 9.0e12;
}
} // namespace

double Redondea(double valor, int decimales) {
    if (!std::isfinite(valor))
        return valor;
    decimales = decimales < 0 ? 0 : (decimales > TDinero::Decimales ? TDinero::Decimales : decimales);
    if (!EnRango(valor)) {
        const double p = std::pow(10.0, decimales);
        return std::round(valor * p) / p;
    }
    const double r = TDinero::DeDouble(valor, decimales).ADouble();
    // Keep the sign of a negative value rounded to zero, as the digit rounding did.
    return r == 0 && std::signbit(valor) ? -0.0 : r;
}

QString FormatoCantidad(double valor, int decimales) {
    if (!EnRango(valor) || !std::isfinite(valor)) {
        static const QLocale c(QLocale::English, QLocale::UnitedStates);
        return c.toString(Redondea(valor, decimales), 'f', decimales);
    }
    return TDinero::DeDouble(valor, decimales).TextoAgrupado(decimales);
}

int DecimalesCantidad(double valor, int minimo) {
    int d = std::max(0, minimo);
    // Stops at the first rounding that matches the value: 0.125 from 0 tries 0, 0.1 and 0.13, then
    // settles on 3 decimals. The tolerance absorbs binary noise, and a NaN or an infinity ends the
    // loop at once.
    while (d < 6 && std::abs(Redondea(valor, d) - valor) > 1e-9)
        ++d;
    return std::max(d, minimo);
}

int DecimalesCantidad(TDinero valor, int minimo) {
    int d = std::clamp(minimo, 0, TDinero::Decimales);
    while (d < TDinero::Decimales && valor.Redondea(d) != valor)
        ++d;
    return std::max(d, minimo);
}

QString TextoCantidad(double valor, int minimo) {
    return FormatoCantidad(valor, DecimalesCantidad(valor, minimo));
}

QString FormatoMoneda(double valor) {
    if (!EnRango(valor) || !std::isfinite(valor)) {
        const double r = Redondea2(valor);
        return (r < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + FormatoCantidad(std::fabs(r), 2);
    }
    return TDinero::DeDouble(valor, 2).Moneda();
}

QString Literal(double valor) {
    // The shortest digits that read back as the same double, so 0.1 is written "0.1".
    return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

} // namespace Redondeo
