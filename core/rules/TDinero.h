#pragma once
#include <QString>
#include <QVariant>
#include <climits>
#include <cstdint>
#include <vector>

// An amount of money (or a price, a rate, a quantity) held exactly as a whole number of millionths.
// Binary doubles cannot hold 1.005 or 0.01, so sums of them drift by half cents and a balance left at
// 0.010000000000005 never closes; with millionths every sum, difference and comparison is exact, and the
// only inexact steps (a product or a quotient) round once, half away from zero, to 6 decimals — the
// precision of a line value. Totals round to 2 decimals with R2(). The database keeps REAL columns: a
// value goes out as the double nearest its decimal text and comes back through the shortest text of
// that double, so 100.01 read back is 100.01 again.
class TDinero {
public:
    static constexpr int64_t Escala = 1000000; // millionths
    static constexpr int Decimales = 6;

    constexpr TDinero() = default;
    // Whole units: TDinero(10) is 10.00.
    constexpr TDinero(int unidades) : m_(static_cast<int64_t>(unidades) * Escala) {}
    // A double would silently pass through int and lose its decimals: say DeDouble() instead.
    TDinero(double) = delete;
    TDinero(float) = delete;
    TDinero(long double) = delete;
    TDinero(long) = delete;
    TDinero(long long) = delete;
    TDinero(unsigned) = delete;
    TDinero(unsigned long) = delete;
    TDinero(unsigned long long) = delete;

    static constexpr TDinero DeMillonesimas(int64_t m) {
        TDinero d;
        d.m_ = m;
        return d;
    }
    // The value a double stands for: its shortest decimal text, rounded half away from zero to 6
    // decimals. NaN and infinities give 0; values past the range saturate.
    static TDinero DeDouble(double valor);
    // The same rounded straight to `decimales` (0..6) on that text, so 1.0049996 gives 1.00, not 1.01.
    static TDinero DeDouble(double valor, int decimales);
    // "1234.5", "-0.125", "1,234.50", "$1,234.50", "  12 ": grouping commas and a leading "$" are
    // accepted; more than 6 decimals round half away from zero. `ok` is false for anything else (an
    // empty text, "1.2.3", "abc") and the value is then 0.
    static TDinero DeTexto(const QString& texto, bool* ok = nullptr);
    // A number as an editor takes it: trimmed, an optional "-", digits and one "." (no grouping, no
    // "$", so a "1,5" meant as 1.5 is refused rather than read as 15).
    static TDinero DeNumero(const QString& texto, bool* ok = nullptr);
    // A database value: a number, a numeric text or NULL (0).
    static TDinero DeVariant(const QVariant& v, bool* ok = nullptr);

    constexpr int64_t Millonesimas() const { return m_; }
    // For the database and for Qt widgets only; never sum these.
    double ADouble() const;
    QVariant AVariant() const { return QVariant(ADouble()); }

    // Rounded half away from zero to `decimales` (0..6).
    TDinero Redondea(int decimales) const;
    TDinero R2() const { return Redondea(2); }
    TDinero R6() const { return Redondea(6); }

    // "1234.50" with exactly `decimales` decimals (0..6), rounded half away from zero; no grouping.
    QString Texto(int decimales = 2) const;
    // "1,234.50": grouped with ",", exactly `decimales` decimals.
    QString TextoAgrupado(int decimales = 2) const;
    // "$1,234.50", "-$3.00".
    QString Moneda() const;
    // A statement literal: "." separator, no grouping, no trailing zeros ("12.5", "0", "-3").
    QString Literal() const;

    constexpr bool EsCero() const { return m_ == 0; }
    constexpr bool Negativo() const { return m_ < 0; }
    constexpr TDinero Abs() const { return m_ < 0 ? -*this : *this; }

    // Every operation is checked: past the type's range (about 9.2 × 10¹² units) a result saturates at
    // the nearest end instead of wrapping, which is far past the document bound below, so an overflowed
    // figure is always caught by it and never turns into a small or negative amount.
    constexpr TDinero operator-() const { return DeMillonesimas(m_ == INT64_MIN ? INT64_MAX : -m_); }
    constexpr TDinero operator+(TDinero o) const {
        int64_t r = 0;
        if (__builtin_add_overflow(m_, o.m_, &r))
            return DeMillonesimas(o.m_ > 0 ? INT64_MAX : INT64_MIN);
        return DeMillonesimas(r);
    }
    constexpr TDinero operator-(TDinero o) const {
        int64_t r = 0;
        if (__builtin_sub_overflow(m_, o.m_, &r))
            return DeMillonesimas(o.m_ < 0 ? INT64_MAX : INT64_MIN);
        return DeMillonesimas(r);
    }
    TDinero& operator+=(TDinero o) { return *this = *this + o; }
    TDinero& operator-=(TDinero o) { return *this = *this - o; }
    // Product and quotient rounded once to 6 decimals, half away from zero. A quotient by 0 gives 0:
    // callers check a divisor (a rate, a VAT factor) before they divide.
    TDinero operator*(TDinero o) const;
    TDinero operator/(TDinero o) const;
    TDinero operator*(int n) const {
        int64_t r = 0;
        if (__builtin_mul_overflow(m_, int64_t(n), &r))
            return DeMillonesimas((m_ < 0) != (n < 0) ? INT64_MIN : INT64_MAX);
        return DeMillonesimas(r);
    }
    TDinero& operator*=(TDinero o) { return *this = *this * o; }
    TDinero& operator/=(TDinero o) { return *this = *this / o; }
    // value × percentage / 100, rounded once to 6 decimals.
    TDinero Porcentaje(TDinero porcentaje) const;
    // The exact product of `factores` divided by the product of `divisores`, rounded once to 6
    // decimals, half away from zero: a line's q × p × (100 − d) / 100 or a conversion by two rates
    // without the drift of rounding each step. A divisor of 0 gives 0. Only past 38 digits (amounts no
    // shop reaches) does it fall back to rounding step by step.
    static TDinero Producto(const std::vector<TDinero>& factores, const std::vector<TDinero>& divisores = {});

    constexpr bool operator==(TDinero o) const { return m_ == o.m_; }
    constexpr bool operator!=(TDinero o) const { return m_ != o.m_; }
    constexpr bool operator<(TDinero o) const { return m_ < o.m_; }
    constexpr bool operator<=(TDinero o) const { return m_ <= o.m_; }
    constexpr bool operator>(TDinero o) const { return m_ > o.m_; }
    constexpr bool operator>=(TDinero o) const { return m_ >= o.m_; }

    static TDinero Minimo(TDinero a, TDinero b) { return a < b ? a : b; }
    static TDinero Maximo(TDinero a, TDinero b) { return a < b ? b : a; }

private:
    int64_t m_ = 0;
};

// One cent: the balance rule closes a document once no more than this is owed.
inline constexpr TDinero UnCentavo = TDinero::DeMillonesimas(10000);

// The largest quantity, price or amount a document takes, in any currency: 100,000,000,000. No shop comes
// near it, and it stays far enough inside the type's range that the sums and products of a document's
// figures cannot leave it unnoticed: a figure past it is refused where it is typed, and a document whose
// figures pass it is not stored.
inline constexpr TDinero TopeDocumento = TDinero::DeMillonesimas(int64_t(100000000000) * TDinero::Escala);
constexpr bool DentroDeTope(TDinero v) {
    return v >= -TopeDocumento && v <= TopeDocumento;
}
// The refusals of a figure past the bound, as the editors and checkouts show them.
QString MensajeTopeCantidad();
QString MensajeTopeImporte();
QString MensajeTopeTotal();

// An exact amount written in the code: 12.50_d is 12.50 to the millionth (the literal's digits are read
// as text, never through a double).
TDinero operator""_d(const char* texto);

Q_DECLARE_METATYPE(TDinero)
