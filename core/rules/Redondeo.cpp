#include "core/rules/Redondeo.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Redondeo {

double Redondea(double valor, int decimales) {
    if (!std::isfinite(valor))
        return valor;
    if (decimales < 0)
        decimales = 0;
    // The shortest text that reads back as the same double is the value the user typed or the
    // database stored; round that text, digit by digit, instead of the binary approximation.
    char buf[64];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec - 1, valor);
        if (std::strtod(buf, nullptr) == valor)
            break;
    }
    // buf: [-]d.ddddde[+-]XX
    std::string s(buf);
    bool negativo = false;
    if (!s.empty() && s[0] == '-') {
        negativo = true;
        s.erase(0, 1);
    }
    const auto e = s.find('e');
    const int exponente = std::atoi(s.c_str() + e + 1);
    std::string digitos;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digitos += s[i];
    // value = 0.digitos * 10^(exponente+1)
    const int puntoEn = exponente + 1;         // digits before the decimal point
    const int conservar = puntoEn + decimales; // digits kept
    if (conservar < 0)
        return negativo ? -0.0 : 0.0;
    if (conservar >= static_cast<int>(digitos.size())) {
        return valor; // already within the wanted decimals
    }
    std::string entero = digitos.substr(0, conservar);
    const bool sube = digitos[conservar] >= '5';
    if (entero.empty())
        entero = "0";
    if (sube) {
        int i = static_cast<int>(entero.size()) - 1;
        while (i >= 0) {
            if (entero[i] == '9') {
                entero[i] = '0';
                --i;
            } else {
                ++entero[i];
                break;
            }
        }
        if (i < 0)
            entero.insert(entero.begin(), '1');
    }
    // entero holds the kept digits; the last `decimales` of them are decimals.
    const int total = static_cast<int>(entero.size());
    std::string texto;
    if (total > decimales) {
        texto = entero.substr(0, total - decimales) + "." + entero.substr(total - decimales);
    } else {
        texto = "0." + std::string(decimales - total, '0') + entero;
    }
    double r = std::strtod(texto.c_str(), nullptr);
    return negativo ? -r : r;
}

QString FormatoCantidad(double valor, int decimales) {
    static const QLocale c(QLocale::English, QLocale::UnitedStates);
    return c.toString(Redondea(valor, decimales), 'f', decimales);
}

int DecimalesCantidad(double valor, int minimo) {
    int d = std::max(0, minimo);
    while (d < 6 && std::abs(Redondea(valor, d) - valor) > 1e-9)
        ++d;
    return std::max(d, minimo);
}

QString TextoCantidad(double valor, int minimo) {
    return FormatoCantidad(valor, DecimalesCantidad(valor, minimo));
}

QString FormatoMoneda(double valor) {
    const double r = Redondea2(valor);
    if (r < 0)
        return QStringLiteral("-$") + FormatoCantidad(-r, 2);
    return QStringLiteral("$") + FormatoCantidad(r, 2);
}

QString Literal(double valor) {
    return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

} // namespace Redondeo
