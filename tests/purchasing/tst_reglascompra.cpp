/*
 * Pins the purchase arithmetic and checks on values in memory, with no server or window involved.
 * The totals go through TMotorVenta, set up with the purchase profile; the other tests call
 * functions of ReglasCompra directly. Most expected amounts are texts with fixed decimals, so a
 * single cent of rounding shows. The checks answer with the message for the user, where an empty
 * text means pass, and Revisa also tells whether the credit limit, a separate function, has to be
 * consulted.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "core/rules/TMotorVenta.h"
#include "purchasing/logic/ReglasCompra.h"

using namespace ReglasCompra;

// The purchase cart's rules apart from the window: totals on the engine's purchase profile, the cost
// typed on the detail page, the checkout's checks by kind and the credit limit.
class TstReglasCompra : public QObject {
    Q_OBJECT

    static TRenglonDetalle Linea(double q, double costo, double iva, double ieps, double descuento) {
        // Id and currency are fixed, and Importe keeps its default, since the tests that use this
        // line look only at its cost.
        TRenglonDetalle r;
        r.ID = 1;
        r.Moneda = 1;
        r.Cantidad = D(q);
        r.PCompra = D(costo);
        r.porcentajeImpuesto = D(iva);
        r.ieps = D(ieps);
        r.Descuento = D(descuento);
        return r;
    }

private slots:
    void totales_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("importe");
        QTest::addColumn<QString>("esperado"); // importe / descuento / ieps / iva / total
        // 2 × 100 = 200.00, less 10 % leaves 180.00. IEPS is 8 % of that, 14.40. VAT is 16 % of
        // 180.00 + 14.40, which is 31.104 and rounds to 31.10. The total is 180.00 + 14.40 + 31.10
        // = 225.50.
        QTest::newRow("modo 2 con IEPS y descuento")
            << 2 << 100.0 << 10.0 << 208.8 << "200.00/20.00/14.40/31.10/225.50";
        // The VAT is taken out first: 116 / 1.16 = 100, so the document amount is 200.00. IEPS
        // adds 16.00 and VAT is 16 % of 216.00 = 34.56, more than the 32.00 contained in the typed
        // cost, because it also falls on the IEPS.
        QTest::newRow("modo 1: el costo lleva el IVA")
            << 1 << 116.0 << 0.0 << 232.0 << "200.00/0.00/16.00/34.56/250.56";
        // Mode 4 adds no VAT on the net, but the VAT on the IEPS still (16 % of 16.00), as sales do.
        QTest::newRow("modo 4, IVA sobre el IEPS")
            << 4 << 100.0 << 0.0 << 200.0 << "200.00/0.00/16.00/2.56/218.56";
        // With nothing left to pay both tax bases are zero, yet the document still shows the full
        // amount and the full discount.
        QTest::newRow("descuento total") << 2 << 100.0 << 100.0 << 0.0 << "200.00/200.00/0.00/0.00/0.00";
    }
    void totales() {
        QFETCH(int, modo);
        QFETCH(double, costo);
        QFETCH(double, descuento);
        QFETCH(double, importe);
        QFETCH(QString, esperado);
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Compra));
        // Set before the product goes in, so the line is priced under this tax mode from the
        // start.
        m.ManejoIVA = modo;
        TProductoVenta p;
        p.ID = 1;
        p.Moneda = 1;
        p.pCompra = D(costo);
        p.porcentajeImpuesto = 16;
        p.ieps = 8;
        m.AgregaProducto(p, {});
        // The quantity becomes 2, which is why the expected amounts are twice the unit cost.
        m.CambiaCantidad(1, 2);
        // The answer is checked because a refused discount would otherwise surface only as
        // puzzling totals further down.
        QVERIFY(m.DescuentoGlobal(D(descuento)));
        // The line's amount carries the VAT on the net but no IEPS: in the first case 180.00 ×
        // 1.16 = 208.80, while the IEPS appears only in the document totals.
        QCOMPARE(m.Detalles().Renglon(0).Importe, importe);
        const TTotalesDocumento t = m.TotalizaVentaActual();
        const QString r =
            QStringList{t.ImporteDocumento.Texto(2), t.DescuentoDocumento.Texto(2), t.IepsDocumento.Texto(2),
                        t.IvaDocumento.Texto(2), t.TotalDocumento.Texto(2)}
                .join('/');
        QCOMPARE(r, esperado);
    }

    // The "Costo" row shows the cost with VAT (modes 2 and 3) less the discount; what is typed there is
    // read on that basis, and confirming what is shown keeps the stored cost.
    void costo_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("pCompra");
        // 10 × 1.16 = 11.60, less 10 % = 10.44. Typing that same figure back must return exactly
        // 10.000000, so opening and confirming the page does not make the cost drift.
        QTest::newRow("modo 2, sin cambio") << 2 << 10.0 << "10.44"
                                            << "10.44"
                                            << "10.000000";
        // "11.6" and the shown "11.60" are the same amount; the comparison is by value, not by
        // text.
        QTest::newRow("modo 2, el mostrado sin redondear") << 2 << 0.0 << "11.6"
                                                           << "11.60"
                                                           << "10.000000";
        QTest::newRow("modo 2, nuevo costo con IVA") << 2 << 0.0 << "23.20"
                                                     << "11.60"
                                                     << "20.000000";
        // Both steps are undone: 20.88 / 0.9 = 23.20, and 23.20 / 1.16 = 20.
        QTest::newRow("modo 2, nuevo costo con descuento") << 2 << 10.0 << "20.88"
                                                           << "10.44"
                                                           << "20.000000";
        // No VAT is added for display, so none is taken out: the typed 12.50 becomes the cost as
        // it stands.
        QTest::newRow("modo 1, el costo ya lleva IVA") << 1 << 0.0 << "12.50"
                                                       << "10.00"
                                                       << "12.500000";
        // A full discount shows 0.00 and cannot be undone, as that would divide by zero; the typed
        // figure is taken as the cost itself.
        QTest::newRow("descuento de 100") << 4 << 100.0 << "15"
                                          << "0.00"
                                          << "15.000000";
    }
    void costo() {
        QFETCH(int, modo);
        QFETCH(double, descuento);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, pCompra);
        const TRenglonDetalle r = Linea(1, 10, 16, 0, descuento);
        QCOMPARE(CostoMostrado(r, modo).Texto(2), mostrado);
        // Six decimals, because the stored cost keeps more than cents. At two decimals a small
        // drift from removing VAT and discount would go unseen.
        QCOMPARE(CostoCapturado(r, modo, TDinero::DeTexto(tecleado)).Texto(6), pCompra);
    }

    // The search row's cost beside a product of 10.00 at 16 % VAT, by tax mode.
    void costoBusqueda() {
        const TDinero costo(10), iva(16);
        QCOMPARE(CostoBusqueda(costo, iva, 1), QStringLiteral("10.00"));
        QCOMPARE(CostoBusqueda(costo, iva, 2), QStringLiteral("11.60"));
        QCOMPARE(CostoBusqueda(costo, iva, 3), QStringLiteral("11.60"));
        QCOMPARE(CostoBusqueda(costo, iva, 4), QStringLiteral("10.00"));
        // A mode outside 1 to 4 gives an empty text and not a cost that might be read under the
        // wrong basis.
        QCOMPARE(CostoBusqueda(costo, iva, 0), QString());
    }

    void revisa_data() {
        // The columns follow the order of the members Revisa takes. Currency and payment method
        // are only "chosen or not", while rate and days are the raw texts, so Revisa does the
        // parsing.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("proveedor");
        QTest::addColumn<bool>("moneda");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<bool>("metodo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("credito");
        // An adjustment passes with everything missing: it has no supplier, currency, rate, term
        // or payment method to check.
        QTest::newRow("ajuste sin nada") << 3 << 0 << false << ""
                                         << "" << false << "" << false;
        QTest::newRow("orden sin proveedor")
            << 0 << 0 << true << "1"
            << "0" << true << "Debe Seleccionar un Proveedor por Default" << false;
        QTest::newRow("sin moneda") << 2 << 5 << false << "1"
                                    << "0" << true << "Debe Seleccionar una Moneda" << false;
        QTest::newRow("sin tipo de cambio") << 0 << 5 << true << " "
                                            << "0" << true << "Debe Introducir un Tipo de Cambio" << false;
        QTest::newRow("tipo de cambio 0")
            << 0 << 5 << true << "0"
            << "0" << true << "El Tipo de Cambio debe ser mayor o igual que cero" << false;
        QTest::newRow("tipo de cambio con letras")
            << 1 << 5 << true << "abc"
            << "0" << true << "El Tipo de Cambio debe ser mayor o igual que cero" << false;
        // The days may be 0 but not blank, and a return needs them too.
        QTest::newRow("sin días") << 2 << 5 << true << "1"
                                  << "" << true << "Debe introducir los días de pago" << false;
        // The same input is refused for a receipt in the next case: the payment method is demanded
        // there and not for a return.
        QTest::newRow("devolución sin forma de pago pasa") << 2 << 5 << true << "1"
                                                           << "0" << false << "" << false;
        QTest::newRow("recepción sin forma de pago")
            << 1 << 5 << true << "1"
            << "0" << false << "Debe Seleccionar una Forma de Pago" << false;
        QTest::newRow("recepción de contado") << 1 << 5 << true << "1"
                                              << "0" << true << "" << false;
        // Credit is consulted only for a receipt with days of credit; with 0 days the case above
        // passes without it.
        QTest::newRow("recepción a crédito") << 1 << 5 << true << "17.25"
                                             << "30" << true << "" << true;
        QTest::newRow("totales rechazados") << 0 << 5 << true << "1"
                                            << "0" << true << "No es posible convertir" << false;
    }
    void revisa() {
        QFETCH(int, tipo);
        QFETCH(int, proveedor);
        QFETCH(bool, moneda);
        QFETCH(QString, tasa);
        QFETCH(QString, dias);
        QFETCH(bool, metodo);
        QFETCH(QString, mensaje);
        QFETCH(bool, credito);
        // The last member is the message a failed totalling left behind. Only the row "totales
        // rechazados" has one, recognised by its first words, and Revisa hands it on unchanged
        // once its own checks pass. The other rows pass an empty text.
        const TRevision r = Revisa(
            {tipo, proveedor, moneda, tasa, dias, metodo, mensaje.startsWith("No es") ? mensaje : QString()});
        QCOMPARE(r.Mensaje, mensaje);
        QCOMPARE(r.RevisaCredito, credito);
    }

    // Limit 10,000.00 with 9,000.00 open: 1,000.00 passes, a cent more does not; a total in another
    // currency is compared in the base currency (out of a currency without `multiplica` × rate, out of
    // one with it ÷ r2(rate)).
    void credito_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<bool>("multiplica");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("cabe justo") << "1000.00"
                                    << "1" << true << "";
        // The amount in the message is the room left, 10,000.00 - 9,000.00 = 1,000.00, not the
        // limit itself.
        QTest::newRow("un centavo de más") << "1000.01"
                                           << "1" << true << "El límite de crédito es: $1,000.00";
        // 50.01 × 20 = 1,000.20, which is over the room left, although the bare 50.01 would fit;
        // 50 × 20 = 1,000.00 in the next case just fits.
        QTest::newRow("en dólares a 20") << "50.01"
                                         << "20" << false << "El límite de crédito es: $1,000.00";
        QTest::newRow("en dólares que caben") << "50"
                                              << "20" << false << "";
        // 50 / 0.05 = 1,000.00 fits. Multiplying instead would give 2.50 and let almost any total
        // through, which the case with 50.01 guards against.
        QTest::newRow("moneda que multiplica") << "50"
                                               << "0.05" << true << "";
        QTest::newRow("moneda que multiplica, un centavo de más")
            << "50.01"
            << "0.05" << true << "El límite de crédito es: $1,000.00";
    }
    void credito() {
        QFETCH(QString, total);
        QFETCH(QString, tasa);
        QFETCH(bool, multiplica);
        QFETCH(QString, mensaje);
        QCOMPARE(RevisaCredito(TDinero::DeTexto(total), TDinero::DeTexto(tasa), multiplica, TDinero(10000),
                               TDinero(9000)),
                 mensaje);
        // No limit and nothing open: nothing on credit.
        QVERIFY(!RevisaCredito(TDinero(1), TDinero(1), true, TDinero(), TDinero()).isEmpty());
    }

    void costoCero() {
        // One line without cost is enough, even after a line that has one.
        QVERIFY(HayCostoCero(OrdenCompra, {Linea(1, 10, 0, 0, 0), Linea(1, 0, 0, 0, 0)}));
        // A negative cost counts as having none.
        QVERIFY(HayCostoCero(DevolucionMercancia, {Linea(1, -1, 0, 0, 0)}));
        // Adjustments are exempt: they move stock and carry no amounts, so a cost of 0 is normal
        // there.
        QVERIFY(!HayCostoCero(Ajuste, {Linea(1, 0, 0, 0, 0)}));
        QVERIFY(!HayCostoCero(RecepcionMercancia, {Linea(1, 0.01, 0, 0, 0)}));
    }

    void descuentoGlobal() {
        TDinero p;
        // Both ends are valid, 0 and 100. The output pointer may be left out when only the answer
        // matters, as in the calls below.
        QVERIFY(DescuentoValido("100", &p));
        QCOMPARE(p, TDinero(100));
        QVERIFY(DescuentoValido("0"));
        QVERIFY(!DescuentoValido("150"));
        QVERIFY(!DescuentoValido("-5"));
        QVERIFY(!DescuentoValido("diez"));
    }
};

QTEST_MAIN(TstReglasCompra)
#include "tst_reglascompra.moc"
