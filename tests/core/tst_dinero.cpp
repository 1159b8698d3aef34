/*
 * Exercises the fixed-point amount type TDinero, which counts in millionths, through parsing,
 * rounding, arithmetic, conversion to and from double, saturation and formatting. The slots whose
 * names end in _data fill tables, and Qt Test runs the slot of the same base name once per row,
 * fetching columns by name. Expected values are mostly written as decimal text or raw millionths,
 * so a binary rounding error cannot hide in the expectation itself. The slots share no state and
 * may run in any order.
 */
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/rules/TDinero.h"

class TstDinero : public QObject {
    Q_OBJECT
private slots:
    void texto_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("millonesimas");
        QTest::newRow("entero") << "12" << true << qint64(12000000);
        QTest::newRow("medio centavo") << "1.005" << true << qint64(1005000);
        QTest::newRow("agrupado con signo") << "$1,234.50" << true << qint64(1234500000);
        QTest::newRow("negativo") << "-0.125" << true << qint64(-125000);
        // The seventh decimal is a 5, so 0.1234565 lies halfway between 123456 and 123457
        // millionths and must go up.
        QTest::newRow("séptimo decimal sube") << "0.1234565" << true << qint64(123457);
        QTest::newRow("solo fracción") << ".5" << true << qint64(500000);
        // From here on the rows are rejected input: parsing has to report failure and also yield a
        // zero amount, as both columns are compared.
        QTest::newRow("vacío") << "" << false << qint64(0);
        QTest::newRow("dos puntos") << "1.2.3" << false << qint64(0);
        QTest::newRow("letras") << "abc" << false << qint64(0);
        QTest::newRow("doble signo") << "--1" << false << qint64(0);
    }
    void texto() {
        QFETCH(QString, entrada);
        QFETCH(bool, valido);
        QFETCH(qint64, millonesimas);
        // Starts as the opposite of the expected result, so the row fails if DeTexto leaves the
        // flag untouched.
        bool ok = !valido;
        const TDinero d = TDinero::DeTexto(entrada, &ok);
        QCOMPARE(ok, valido);
        QCOMPARE(d.Millonesimas(), millonesimas);
    }

    void redondeo_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        // The double nearest 1.005 is slightly below it and would round to 1.00; held as 1005000
        // millionths the half is exact and gives 1.01.
        QTest::newRow("1.005 sube") << "1.005" << 2 << "1.01";
        QTest::newRow("-1.005 lejos de cero") << "-1.005" << 2 << "-1.01";
        QTest::newRow("1.004 baja") << "1.004" << 2 << "1.00";
        // Rounding the last 5 up carries through both nines into the integer part, which gains a
        // digit.
        QTest::newRow("acarreo") << "9.995" << 2 << "10.00";
        QTest::newRow("a entero") << "0.5" << 0 << "1";
        QTest::newRow("seis ya exacto") << "0.123457" << 6 << "0.123457";
    }
    void redondeo() {
        QFETCH(QString, valor);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        QCOMPARE(TDinero::DeTexto(valor).Texto(decimales), esperado);
    }

    // The sums that drift in binary are exact here.
    void sumasExactas() {
        const TDinero suma = TDinero::DeTexto("1.005") + TDinero(10);
        QCOMPARE(suma.R2().Texto(), QString("11.01"));
        // 10 - 10.005 is -0.005; Abs makes it 0.005 and the half then rounds up to 0.01.
        QCOMPARE((TDinero(10) - (TDinero(5) + TDinero::DeTexto("5.005"))).Abs().R2().Texto(),
                 QString("0.01"));
        // In doubles 100.01 - 100 comes out slightly above 0.01, which would break a one-cent
        // tolerance check.
        QVERIFY(TDinero::DeTexto("100.01") - TDinero(100) <= UnCentavo);
        QCOMPARE(TDinero::DeDouble(0.1) + TDinero::DeDouble(0.2), TDinero::DeTexto("0.3"));
    }

    void productoYCociente() {
        QCOMPARE((TDinero::DeTexto("1.5") * TDinero::DeTexto("28.41")).Texto(6), QString("42.615000"));
        // 100 / 1.16 is 86.20689655..., so the sixth decimal rounds up to 7; the negative case
        // must mirror it rather than round towards positive infinity.
        QCOMPARE((TDinero(100) / TDinero::DeTexto("1.16")).Texto(6), QString("86.206897"));
        QCOMPARE((TDinero(-100) / TDinero::DeTexto("1.16")).Texto(6), QString("-86.206897"));
        QCOMPARE((TDinero(1) / TDinero(3)).Texto(6), QString("0.333333"));
        QCOMPARE((TDinero(2) / TDinero(3)).Texto(6), QString("0.666667"));
        // Dividing by zero is defined to give zero.
        QCOMPARE(TDinero(5) / TDinero(), TDinero());
        QCOMPARE(TDinero(200).Porcentaje(TDinero(16)), TDinero(32));
        // The exact product is half a millionth, which rounds up to one instead of vanishing.
        QCOMPARE(TDinero::DeTexto("0.000001") * TDinero::DeTexto("0.5"), TDinero::DeMillonesimas(1));
    }

    void dobles() {
        QCOMPARE(TDinero::DeDouble(1.005).Millonesimas(), qint64(1005000));
        QCOMPARE(TDinero::DeDouble(100.01).ADouble(), 100.01);
        QCOMPARE(TDinero::DeDouble(-0.0), TDinero());
        // NaN becomes zero, while a finite value too large for the range saturates at the maximum.
        QCOMPARE(TDinero::DeDouble(qQNaN()), TDinero());
        QCOMPARE(TDinero::DeDouble(1e300).Millonesimas(), std::numeric_limits<qint64>::max());
        QCOMPARE(TDinero::DeVariant(QVariant()), TDinero());
        // An integer variant counts whole units, not millionths.
        QCOMPARE(TDinero::DeVariant(QVariant(qlonglong(7))), TDinero(7));
        QCOMPARE(TDinero::DeVariant(QVariant(QString("12.50"))), TDinero::DeTexto("12.5"));
    }

    // Past the type's range an operation saturates at the nearest end, never wraps to a small or
    // negative amount, and the document bound catches it.
    // The double of an amount is the one its decimal text reads as, for every size of amount: small,
    // whole, with every digit of millionths, around 2^53 millionths, and the extremes.
    void doblesComoSuTexto() {
        // Builds the reference value: the amount is written as decimal text and read back by
        // strtod. For -1500 the text is "-0.001500"; the sign is added separately because the
        // integer part is 0, and the padding keeps the fraction at six digits.
        const auto comoTexto = [](int64_t m) {
            // Negating in unsigned arithmetic gives the magnitude of the minimum, 2^63, which does
            // not fit in int64_t.
            const uint64_t a = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
            const QByteArray t = QByteArray(m < 0 ? "-" : "") + QByteArray::number(quint64(a / 1000000)) +
                                 '.' + QByteArray::number(quint64(a % 1000000)).rightJustified(6, '0');
            return std::strtod(t.constData(), nullptr);
        };
        std::vector<int64_t> casos = {0,
                                      1,
                                      -1,
                                      999999,
                                      1000000,
                                      1000001,
                                      int64_t(1) << 53,
                                      (int64_t(1) << 53) - 1,
                                      (int64_t(1) << 53) + 1,
                                      -(int64_t(1) << 53),
                                      -(int64_t(1) << 53) - 1,
                                      std::numeric_limits<int64_t>::max(),
                                      std::numeric_limits<int64_t>::min()};
        // A fixed sequence across every magnitude, each with its sign flipped too.
        uint64_t x = 88172645463325252ull;
        // Shifts of 0 to 62 keep between 64 and 2 bits of x, spreading the values over small and
        // large amounts. The xorshift state must not start at zero, or it would stay there.
        for (int i = 0; i < 200000; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const int64_t m = static_cast<int64_t>(x >> (i % 63));
            casos.push_back(m);
            casos.push_back(-m);
        }
        for (const int64_t m : casos) {
            const double d = TDinero::DeMillonesimas(m).ADouble();
            const double t = comoTexto(m);
            // Compares bit patterns because QCOMPARE on doubles is approximate; a last-bit
            // difference or a negative zero fails here.
            if (std::memcmp(&d, &t, sizeof d) != 0)
                QFAIL(qPrintable(QStringLiteral("%1 millionths: %2 against %3")
                                     .arg(m)
                                     .arg(d, 0, 'g', 17)
                                     .arg(t, 0, 'g', 17)));
        }
    }

    // The range ends near 9.22e12 units (2^63 millionths), so 5e12 + 5e12 and 1e8 × 99,999.99 both
    // pass it. Each result is computed while the table is filled, and the test then only inspects
    // it.
    void desborde_data() {
        QTest::addColumn<TDinero>("resultado");
        QTest::addColumn<bool>("positivo");
        const TDinero maximo = TDinero::DeMillonesimas(std::numeric_limits<qint64>::max());
        const TDinero minimo = TDinero::DeMillonesimas(std::numeric_limits<qint64>::min());
        const TDinero cincoBillones = TDinero::DeTexto("5000000000000");
        QTest::newRow("dos líneas de 5e12") << cincoBillones + cincoBillones << true;
        QTest::newRow("resta hacia abajo") << -cincoBillones - cincoBillones << false;
        QTest::newRow("suma acumulada") << [&] {
            TDinero t = cincoBillones;
            t += cincoBillones;
            return t;
        }() << true;
        QTest::newRow("1e8 × 99,999.99")
            << TDinero::DeTexto("100000000") * TDinero::DeTexto("99999.99") << true;
        QTest::newRow("producto exacto")
            << TDinero::Producto({TDinero::DeTexto("100000000"), TDinero::DeTexto("99999.99")}) << true;
        QTest::newRow("por entero") << maximo * 2 << true;
        QTest::newRow("por entero negativo") << maximo * -2 << false;
        // The minimum has no positive counterpart: its negation is one millionth past the maximum,
        // so negation and Abs must saturate too.
        QTest::newRow("negativo del mínimo") << -minimo << true;
        QTest::newRow("valor absoluto del mínimo") << minimo.Abs() << true;
        QTest::newRow("máximo menos negativo") << maximo - TDinero(-1) << true;
    }
    void desborde() {
        QFETCH(TDinero, resultado);
        QFETCH(bool, positivo);
        // Checks the sign and that the bound is exceeded, not the exact saturated value; a wrapped
        // result would show up as a wrong sign or a small amount.
        QCOMPARE(resultado.Negativo(), !positivo);
        QVERIFY(!DentroDeTope(resultado));
        QVERIFY(resultado.Abs() > TopeDocumento);
    }

    void tope() {
        // The bound is inclusive on both sides, and a single millionth above it is already
        // outside.
        QVERIFY(DentroDeTope(TDinero::DeTexto("100000000000")));
        QVERIFY(DentroDeTope(TDinero::DeTexto("-100000000000")));
        QVERIFY(!DentroDeTope(TDinero::DeTexto("100000000000.000001")));
        QCOMPARE(MensajeTopeCantidad(), QString("La cantidad no puede ser mayor de 100,000,000,000"));
        QCOMPARE(MensajeTopeImporte(), QString("El importe no puede ser mayor de $100,000,000,000.00"));
        // The extremes still read and write without overflow.
        const TDinero minimo = TDinero::DeMillonesimas(std::numeric_limits<qint64>::min());
        // Only the leading digits are compared, so the check does not depend on how the final
        // .775808 is rounded.
        QVERIFY(minimo.Texto(0).startsWith("-9223372036"));
        QVERIFY(minimo.ADouble() < -9.2e12);
    }

    void formatos() {
        QCOMPARE(TDinero::DeTexto("1234567.125").Moneda(), QString("$1,234,567.13"));
        QCOMPARE(TDinero(-20).Moneda(), QString("-$20.00"));
        // Rounds to zero, and the minus sign must go with it: "$0.00", not "-$0.00".
        QCOMPARE(TDinero::DeTexto("-0.004").Moneda(), QString("$0.00"));
        QCOMPARE(TDinero::DeTexto("12.500").Literal(), QString("12.5"));
        QCOMPARE(TDinero().Literal(), QString("0"));
        // This amount is above the document bound yet is still written in full, as formatting does
        // not apply the bound.
        QCOMPARE(TDinero::DeTexto("999999999999").TextoAgrupado(2), QString("999,999,999,999.00"));
    }
};

// Runs the slots without creating an application object. The moc output is included below because
// a Q_OBJECT class defined in a .cpp needs it after its definition.
QTEST_APPLESS_MAIN(TstDinero)
#include "tst_dinero.moc"
