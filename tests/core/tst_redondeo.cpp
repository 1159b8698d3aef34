/*
 * Checks rounding and number texts through tables of decimal cases. Halves go away from zero and
 * are judged by the decimal number as written, not by its binary approximation. The money format
 * follows the same rounding, and the quantity text adds a minimum and a maximum of decimals.
 */
#include <QtTest>

#include "core/rules/Redondeo.h"

class TstRedondeo : public QObject {
    Q_OBJECT
private slots:
    void redondea_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("esperado");
        // The double nearest 1.005 lies slightly below it, so rounding the binary value directly
        // would give 1.00.
        QTest::newRow("1.005 sube pese a su binario") << 1.005 << 2 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("1.004 baja") << 1.004 << 2 << 1.00;
        QTest::newRow("mitad negativa lejos de cero") << -1.005 << 2 << -1.01;
        // Rounding halves upward or to the even digit would give 0 here.
        QTest::newRow("-0.5 a entero") << -0.5 << 0 << -1.0;
        QTest::newRow("0.5 a entero") << 0.5 << 0 << 1.0;
        // The carry runs through every decimal into the integer part.
        QTest::newRow("acarreo 9.995") << 9.995 << 2 << 10.0;
        QTest::newRow("acarreo 999.9995 a 3") << 999.9995 << 3 << 1000.0;
        QTest::newRow("seis decimales") << 0.1234565 << 6 << 0.123457;
        QTest::newRow("ya redondo") << 12.5 << 2 << 12.5;
        QTest::newRow("cero") << 0.0 << 2 << 0.0;
        QTest::newRow("muy pequeño") << 0.0004 << 2 << 0.0;
        QTest::newRow("0.005") << 0.005 << 2 << 0.01;
        // 1234567.125 is exact in binary, so this is a true half; rounding to even would give .12.
        QTest::newRow("grande") << 1234567.125 << 2 << 1234567.13;
        QTest::newRow("suma binaria 0.1+0.2") << (0.1 + 0.2) << 2 << 0.3;
        QTest::newRow("1.15*3") << (1.15 * 3) << 2 << 3.45;
    }
    void redondea() {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(double, esperado);
        // QCOMPARE allows doubles a relative difference of about 1e-12, far less than the step
        // between 1.00 and 1.01.
        QCOMPARE(Redondeo::Redondea(valor, decimales), esperado);
    }

    void formatos() {
        QCOMPARE(Redondeo::FormatoMoneda(1234.5), QString("$1,234.50"));
        QCOMPARE(Redondeo::FormatoMoneda(1.005), QString("$1.01"));
        // The minus sign goes before the currency sign.
        QCOMPARE(Redondeo::FormatoMoneda(-20), QString("-$20.00"));
        QCOMPARE(Redondeo::FormatoMoneda(0), QString("$0.00"));
        QCOMPARE(Redondeo::FormatoCantidad(1234567.5, 3), QString("1,234,567.500"));
        // Literal gives the short form, without padding, grouping or binary noise.
        QCOMPARE(Redondeo::Literal(0.1), QString("0.1"));
        QCOMPARE(Redondeo::Literal(22.5), QString("22.5"));
    }

    // A quantity is never written with fewer decimals than it has: the setting is the least.
    void textoCantidad_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("1.5 con 0") << 1.5 << 0 << "1.5";
        QTest::newRow("0.125 con 0") << 0.125 << 0 << "0.125";
        QTest::newRow("2 con 0") << 2.0 << 0 << "2";
        QTest::newRow("1.5 con 3") << 1.5 << 3 << "1.500";
        QTest::newRow("0.125 con 3") << 0.125 << 3 << "0.125";
        QTest::newRow("2 con 3") << 2.0 << 3 << "2.000";
        // Six decimals is the ceiling even when the value has more: 0.1234567 is rounded to
        // 0.123457.
        QTest::newRow("seis decimales") << 0.1234567 << 0 << "0.123457";
        QTest::newRow("miles") << 1234.25 << 0 << "1,234.25";
    }
    void textoCantidad() {
        QFETCH(double, cantidad);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        QCOMPARE(Redondeo::TextoCantidad(cantidad, decimales), esperado);
    }
};

// No application object is created; these functions are called without one.
QTEST_APPLESS_MAIN(TstRedondeo)
#include "tst_redondeo.moc"
