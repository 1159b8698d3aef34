/*
 * Converts, rounds and formats exact decimal amounts kept as a 64-bit count of millionths.
 * Products and quotients are formed in 128 bits, rounded by DivideRedondeando and brought back to
 * 64 bits by Satura. Text and doubles both enter through ParseDecimal, a double by way of its
 * shortest decimal text, so the rounding works on decimal digits. On the way out Texto rounds
 * first and then splits the count into digits, and TextoAgrupado, Moneda and Literal build on it.
 * Text that cannot be read becomes zero, and the caller learns of it only through the optional
 * `ok`.
 */
#include "core/rules/TDinero.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using i128 = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Clamps while the value is still 128 bits wide; narrowing first would wrap a large amount into a
// small or negative one.
int64_t Satura(i128 v) {
    if (v > kMax)
        return kMax;
    if (v < kMin)
        return kMin;
    return static_cast<int64_t>(v);
}

// n / d rounded half away from zero (d > 0).
i128 DivideRedondeando(i128 n, i128 d) {
    // A negative divisor passes its sign to n, because the half test below compares against a
    // positive d.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0)
        r = -r;
    // The direction comes from n, since q may already be 0 and have lost the sign: -1 / 2 gives q
    // = 0, r = 1 and must end at -1.
    if (2 * r >= d)
        q += (n < 0) ? -1 : 1;
    return q;
}

constexpr int64_t Potencia10(int n) {
    int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Parses [-]digits[.digits] (ASCII, already stripped of grouping and sign characters) into millionths,
// rounding the decimals past `decimales` (0..6) half away from zero, on the digits themselves.
bool ParseDecimal(const QString& s, int64_t* salida, int decimales = TDinero::Decimales) {
    int i = 0;
    const int n = s.size();
    bool negativo = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negativo = s[i] == QLatin1Char('-');
        ++i;
    }
    i128 entero = 0;
    int digitosEnteros = 0;
    // isDigit also accepts digits of other scripts, and subtracting '0' only works for ASCII ones.
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        entero = entero * 10 + (s[i].unicode() - '0');
        // Tested at each digit so that a very long text cannot overflow the 128-bit accumulator;
        // the tighter limit, in millionths, comes at the end.
        if (entero > i128(kMax))
            return false;
        ++i;
        ++digitosEnteros;
    }
    i128 fraccion = 0;
    int digitosFraccion = 0;
    bool redondeaArriba = false;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            const int d = s[i].unicode() - '0';
            if (digitosFraccion < decimales) {
                fraccion = fraccion * 10 + d;
            } else if (digitosFraccion == decimales) {
                // Only the first digit past the limit decides the rounding; later ones are
                // consumed without effect.
                redondeaArriba = d >= 5;
            }
            ++digitosFraccion;
            ++i;
        }
    }
    // The whole text must have been consumed and hold at least one digit, so "5." and ".5" pass
    // while "." and "1.2.3" do not.
    if (i != n || (digitosEnteros == 0 && digitosFraccion == 0))
        return false;
    const int usados = digitosFraccion < decimales ? digitosFraccion : decimales;
    // With 2 decimals, "1.005" leaves fraccion 0 and rounds up to 1 hundredth, which scales to
    // 10000 millionths. A carry needs no special case: "0.999" gives 99 + 1 = 100 hundredths, a
    // whole unit once added to entero.
    fraccion = (fraccion * Potencia10(decimales - usados) + (redondeaArriba ? 1 : 0)) *
               Potencia10(TDinero::Decimales - decimales);
    i128 total = entero * TDinero::Escala + fraccion;
    if (total > i128(kMax))
        return false;
    *salida = static_cast<int64_t>(negativo ? -total : total);
    return true;
}

// Euclid on absolute values, as amounts may be negative. With one argument 0 it returns the other,
// so a zero factor reduces the denominator to 1.
i128 Mcd(i128 a, i128 b) {
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// numerador / denominador kept in lowest terms; false when a product would not fit.
struct Fraccion {
    i128 numerador = 1;
    i128 denominador = 1;

    // Cancels crosswise before multiplying, which keeps the products small enough for 128 bits far
    // longer. After a false return the fraction may be reduced but not multiplied, so it must not
    // be used.
    bool Multiplica(i128 n, i128 d) {
        const i128 g1 = Mcd(n, denominador);
        const i128 g2 = Mcd(numerador, d);
        if (g1 > 1) {
            n /= g1;
            denominador /= g1;
        }
        if (g2 > 1) {
            numerador /= g2;
            d /= g2;
        }
        i128 nn = 0, dd = 0;
        if (__builtin_mul_overflow(numerador, n, &nn) || __builtin_mul_overflow(denominador, d, &dd))
            return false;
        numerador = nn;
        denominador = dd;
        return true;
    }
};

} // namespace

TDinero TDinero::Producto(const std::vector<TDinero>& factores, const std::vector<TDinero>& divisores) {
    for (const TDinero& d : divisores)
        if (d.EsCero())
            return TDinero();
    // In millionths: Π(f / 10⁶) / Π(d / 10⁶) × 10⁶.
    Fraccion f;
    // Starting at Escala makes the quotient come out in millionths. For 2.5 × 4 the fraction goes
    // from 1000000/1 to 2500000/1 to 20000000/2, which is 10000000, or 10.00.
    f.numerador = Escala;
    bool cabe = true;
    for (const TDinero& x : factores)
        cabe = cabe && f.Multiplica(x.m_, Escala);
    for (const TDinero& x : divisores)
        cabe = cabe && f.Multiplica(Escala, x.m_);
    if (cabe)
        return DeMillonesimas(Satura(DivideRedondeando(f.numerador, f.denominador)));
    // Exact terms did not fit, so the product starts again from 1, and each step now rounds and
    // saturates.
    TDinero r(1);
    for (const TDinero& x : factores)
        r = r * x;
    for (const TDinero& x : divisores)
        r = r / x;
    return r;
}

TDinero TDinero::DeDouble(double valor) {
    return DeDouble(valor, Decimales);
}

TDinero TDinero::DeDouble(double valor, int decimales) {
    // ParseDecimal raises 10 to differences of this value, which must not be negative.
    decimales = decimales < 0 ? 0 : (decimales > Decimales ? Decimales : decimales);
    if (!std::isfinite(valor))
        return TDinero();
    // Just inside the type's limit of about 9.22e12. Past that limit ParseDecimal would refuse the
    // text and the result would be 0 instead of the nearest end.
    if (valor >= 9.2e12)
        return DeMillonesimas(kMax);
    if (valor <= -9.2e12)
        return DeMillonesimas(kMin);
    // The shortest text that reads back as the same double is the value that was typed or stored.
    char buf[64];
    // Fixed notation because ParseDecimal knows no exponents. The text outgrows the buffer only
    // for values so tiny that 0 is their correct rounding.
    const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
    if (res.ec != std::errc())
        return TDinero();
    int64_t m = 0;
    if (!ParseDecimal(QString::fromLatin1(buf, static_cast<int>(res.ptr - buf)), &m, decimales))
        return TDinero();
    return DeMillonesimas(m);
}

TDinero TDinero::DeTexto(const QString& texto, bool* ok) {
    QString s = texto.trimmed();
    bool negativo = false;
    // The sign is taken before the "$", so "-$3.00" as Moneda writes it reads back.
    if (s.startsWith(QLatin1Char('-'))) {
        negativo = true;
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(QLatin1Char('$')))
        s = s.mid(1).trimmed();
    s.remove(QLatin1Char(','));
    int64_t m = 0;
    // ParseDecimal accepts a sign of its own, so a second minus is refused here; "--5" would
    // otherwise read as 5.
    const bool bien = !s.startsWith(QLatin1Char('-')) && ParseDecimal(s, &m);
    if (ok)
        *ok = bien;
    if (!bien)
        return TDinero();
    return DeMillonesimas(negativo ? -m : m);
}

TDinero TDinero::DeNumero(const QString& texto, bool* ok) {
    int64_t m = 0;
    const bool bien = ParseDecimal(texto.trimmed(), &m);
    if (ok)
        *ok = bien;
    return bien ? DeMillonesimas(m) : TDinero();
}

TDinero TDinero::DeVariant(const QVariant& v, bool* ok) {
    // NULL counts as a good zero; only the text path below can turn this false.
    if (ok)
        *ok = true;
    if (v.isNull() || !v.isValid())
        return TDinero();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DeDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return DeMillonesimas(Satura(i128(v.toLongLong()) * Escala));
    case QMetaType::Bool:
        return TDinero(v.toBool() ? 1 : 0);
    default:
        if (v.canConvert<TDinero>() && v.typeId() == qMetaTypeId<TDinero>())
            return v.value<TDinero>();
        return DeTexto(v.toString(), ok);
    }
}

double TDinero::ADouble() const {
    // The double nearest to the exact value. Up to 2^53 millionths the count and the scale are both
    // exact doubles, and IEEE division rounds their exact quotient to the nearest double, just as
    // reading the decimal text does (multiplying by 1e-6 instead could be one ulp off). Past that the
    // count would be rounded before dividing, so it goes through the text. Every amount stored goes
    // through here, a document's lines several times each.
    constexpr int64_t kExacto = int64_t(1) << 53;
    if (m_ >= -kExacto && m_ <= kExacto)
        return static_cast<double>(m_) / static_cast<double>(Escala);
    char buf[40];
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    const uint64_t a = m_ < 0 ? 0 - static_cast<uint64_t>(m_) : static_cast<uint64_t>(m_);
    const auto n = std::snprintf(buf, sizeof buf, "%s%llu.%06llu", m_ < 0 ? "-" : "",
                                 static_cast<unsigned long long>(a / Escala),
                                 static_cast<unsigned long long>(a % Escala));
    return std::strtod(std::string(buf, n).c_str(), nullptr);
}

TDinero TDinero::Redondea(int decimales) const {
    if (decimales >= Decimales)
        return *this;
    if (decimales < 0)
        decimales = 0;
    const int64_t paso = Potencia10(Decimales - decimales);
    // 1.005 to 2 decimals: 1005000 / 10000 rounds to 101, times 10000 is 1010000, or 1.01. The
    // product stays in 128 bits because rounding up near the end of the range can leave 64.
    return DeMillonesimas(Satura(DivideRedondeando(m_, paso) * paso));
}

QString TDinero::Texto(int decimales) const {
    if (decimales < 0)
        decimales = 0;
    if (decimales > Decimales)
        decimales = Decimales;
    const TDinero r = Redondea(decimales);
    const i128 v = r.m_;
    const i128 a = v < 0 ? -v : v;
    const int64_t enteros = static_cast<int64_t>(a / Escala);
    const int64_t fraccion = static_cast<int64_t>(a % Escala) / Potencia10(Decimales - decimales);
    // The sign is written apart, since -0.50 has a whole part of 0 that would lose it. It comes
    // from the rounded value, so -0.001 shows as "0.00".
    QString s = (v < 0 ? QStringLiteral("-") : QString()) + QString::number(enteros);
    if (decimales > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(fraccion, decimales, 10, QLatin1Char('0'));
    return s;
}

QString TDinero::TextoAgrupado(int decimales) const {
    QString s = Texto(decimales);
    const bool negativo = s.startsWith(QLatin1Char('-'));
    // With the sign left in, "-123" would be grouped as "-,123".
    if (negativo)
        s.remove(0, 1);
    int punto = s.indexOf(QLatin1Char('.'));
    if (punto < 0)
        punto = s.size();
    // Goes from right to left so that an inserted comma does not shift the positions still to
    // come: 1234567.00 takes them at 4 and then at 1.
    for (int i = punto - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return negativo ? QStringLiteral("-") + s : s;
}

QString TDinero::Moneda() const {
    // Rounded before the sign is looked at, so -0.004 shows as "$0.00" and not "-$0.00".
    const TDinero r = R2();
    if (r.Negativo())
        return QStringLiteral("-$") + (-r).TextoAgrupado(2);
    return QStringLiteral("$") + r.TextoAgrupado(2);
}

QString TDinero::Literal() const {
    QString s = Texto(Decimales);
    if (s.contains(QLatin1Char('.'))) {
        // Runs only when there is a point, as the zeros of a whole number must stay: "12.500000"
        // becomes "12.5" and "3.000000" becomes "3".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

TDinero TDinero::operator*(TDinero o) const {
    // Two counts of millionths multiply into millionths of millionths; one division by Escala
    // brings them back.
    return DeMillonesimas(Satura(DivideRedondeando(i128(m_) * o.m_, Escala)));
}

TDinero TDinero::operator/(TDinero o) const {
    if (o.m_ == 0)
        return TDinero();
    // The dividend is scaled first to keep the decimals: 1 / 3 is 10¹² / 3000000, which rounds to
    // 0.333333.
    return DeMillonesimas(Satura(DivideRedondeando(i128(m_) * Escala, o.m_)));
}

TDinero TDinero::Porcentaje(TDinero porcentaje) const {
    // Dividing by the scale and by 100 in one step rounds only once: 16 % of 100 is 100000000 ×
    // 16000000 / 10⁸ = 16000000, or 16.00.
    return DeMillonesimas(Satura(DivideRedondeando(i128(m_) * porcentaje.m_, i128(Escala) * 100)));
}

// Receives the literal's characters as written, so a form DeNumero refuses, such as an exponent or
// a digit separator, silently gives 0.
TDinero operator""_d(const char* texto) {
    return TDinero::DeNumero(QString::fromLatin1(texto));
}

QString MensajeTopeCantidad() {
    return QStringLiteral("La cantidad no puede ser mayor de ") + TopeDocumento.TextoAgrupado(0);
}

QString MensajeTopeImporte() {
    return QStringLiteral("El importe no puede ser mayor de ") + TopeDocumento.Moneda();
}

QString MensajeTopeTotal() {
    return QStringLiteral("Los importes del documento pasan del máximo permitido (") +
           TopeDocumento.Moneda() + QStringLiteral("): revise cantidades, precios y descuentos");
}
