/*
 * Checks how a sale's total is spread over its payment methods and which conditions stop the
 * checkout. Cobro() builds a TCobroVenta with three active methods and Teclea() types amounts into
 * its rows; the cases then compare the amounts typed and applied, the change or shortage label,
 * the notice and the answer of RevisaFinal(). The order of typing matters, because a later amount
 * can lower or clear what other rows hold. The cases run in memory except the last one, which
 * starts its own server to read a customer's balance and credit block.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/rules/Redondeo.h"
#include "sales/logic/CobroVenta.h"

namespace {

// Rows 10, 11 and 12 once sorted by descending SAT key: the wallet, the card, the cash.
TCobroVenta Cobro(TDinero total, TDinero tope = 0, int tipoPagoRemision = 0) {
    TCobroVenta c;
    // Each entry holds an id, a name, the SAT key and an active flag. CHEQUE has the flag at 0 and
    // gets no row, so the keys 05, 04 and 01 fall on rows 10, 11 and 12.
    c.CargaFormasPago({{1, "EFECTIVO", "01", 1},
                       {2, "TARJETA DE CREDITO", "04", 1},
                       {3, "CHEQUE", "02", 0},
                       {4, "MONEDERO ELECTRONICO", "05", 1}},
                      1);
    // The three totals are equal, so no tax or discount plays a part in the amounts under test.
    TTotalesDocumento t;
    t.TotalDocumento = t.SubtotalDocumento = t.ImporteDocumento = total;
    c.FijaTotales(t);
    TCobroVenta::Entrada e;
    e.Total = total;
    e.TopeMonedero = tope;
    e.TipoPagoRemision = tipoPagoRemision;
    // Entering the checkout comes last, once the payment rows and the totals it works with are in
    // place.
    c.Entra(e);
    return c;
}

// "11=60;12=30": the amounts typed, row by row, in this order.
void Teclea(TCobroVenta& c, const QString& pasos) {
    // Skipping empty parts lets a data row pass "" to type nothing at all.
    for (const QString& p : pasos.split(';', Qt::SkipEmptyParts)) {
        const QStringList kv = p.split('=');
        // The result says whether the text was accepted for that row, not whether the amount was
        // kept whole: a lowered amount still returns true. A failed QVERIFY leaves this helper
        // only; the calling case goes on but is marked as failed.
        QVERIFY(c.TecleaImporte(kv[0].toInt(), kv[1]));
    }
}

} // namespace

class TstCobro : public QObject {
    Q_OBJECT
private slots:
    void filas() {
        // The third argument is the id of the default method, 1, which is EFECTIVO.
        TCobroVenta c = Cobro(100, 0, 1);
        QCOMPARE(c.NumeroFormasDePago(), 3);
        QCOMPARE(c.Fila(10).Caption, QString("MONEDERO ELECTRONICO"));
        // TagString carries the method's id as text, here 2 for the card, which is unrelated to
        // its row number.
        QCOMPARE(c.Fila(11).TagString, QString("2"));
        QCOMPARE(c.Fila(12).Caption, QString("EFECTIVO"));
        // The default is given as a row number: id 1 sits on row 12.
        QCOMPARE(c.TipoPagoDefaultRemision(), 12);
        QCOMPARE(c.Fila(9).Tag, 11);
        // The summary rows come after the payment rows, so their position depends on how many
        // methods are active. FilaResumen() does that sum and callers should not use fixed
        // numbers.
        QCOMPARE(c.Fila(c.FilaResumen(0)).Caption, QString("Importe"));
        QCOMPARE(c.Fila(c.FilaResumen(4)).Tag, 13);
        QVERIFY(!c.Fila(5).Visible && !c.Fila(6).Visible && !c.Fila(4).Visible);
        // Cash by default: days 0 and the whole total on the default method.
        QCOMPARE(c.Fila(0).Description, QString("0"));
        // TagFloat holds the amount typed in a row and DataValue the part of it applied to the
        // total. The preset amount fills both.
        QCOMPARE(c.Fila(12).TagFloat, 100.0);
        QCOMPARE(c.Fila(12).DataValue, 100.0);
        // The values are customer, currency chosen, exchange rate, days, credit limit and the
        // engine's rejection. With 0 days the balance is not read, so a null reader is accepted.
        QCOMPARE(c.RevisaFinal({5, true, "1", "0", 0, {}}, nullptr), QString());
        // The kiosk numbers its summary rows from 13.
        QCOMPARE(TCobroVenta(13).Fila(TCobroVenta(13).FilaResumen(0)).Tag, 13);
    }

    void asignacion_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("tope");
        QTest::addColumn<QString>("pasos");
        // The lists follow the rows: wallet, card, cash. The typed and the applied amounts differ
        // when there is change to give.
        QTest::addColumn<QList<double>>("tecleados");
        QTest::addColumn<QList<double>>("aplicados");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("cubierto");
        // Cash keeps the 150 typed, but 100 is applied and the other 50 is the change.
        QTest::newRow("efectivo de más") << 100.0 << 0.0 << "12=150" << QList<double>{0, 0, 150}
                                         << QList<double>{0, 0, 100} << "Cambio= $50.00" << true;
        // 60 + 30 = 90, which leaves 10 of the 100 unpaid.
        QTest::newRow("falta") << 100.0 << 0.0 << "11=60;12=30" << QList<double>{0, 60, 30}
                               << QList<double>{0, 60, 30} << "Falta= $10.00" << false;
        QTest::newRow("exacto") << 87.5 << 0.0 << "11=50;12=37.5" << QList<double>{0, 50, 37.5}
                                << QList<double>{0, 50, 37.5} << "Cambio= $0.00" << true;
        // The card is lowered to the total, which leaves nothing for the cash typed after it.
        QTest::newRow("posterior descartado") << 100.0 << 0.0 << "11=120;12=20" << QList<double>{0, 100, 0}
                                              << QList<double>{0, 100, 0} << "Cambio= $0.00" << true;
        // The card takes its 70 first, so 30 of the 50 in cash is applied and 20 goes back.
        QTest::newRow("la que alcanza paga el resto")
            << 100.0 << 0.0 << "11=70;12=50" << QList<double>{0, 70, 50} << QList<double>{0, 70, 30}
            << "Cambio= $20.00" << true;
        // Typing on row 10, the first payment row, clears the others. The 50 and the 30 are
        // dropped and 90 is still owed.
        QTest::newRow("primera fila limpia las demás")
            << 100.0 << 40.0 << "11=50;12=30;10=10" << QList<double>{10, 0, 0} << QList<double>{10, 0, 0}
            << "Falta= $90.00" << false;
        // The same two methods in the other order: typing on row 12 leaves the wallet's 10 in
        // place, so 100 − 40 = 60 is missing.
        QTest::newRow("otra fila conserva las demás")
            << 100.0 << 40.0 << "10=10;12=30" << QList<double>{10, 0, 30} << QList<double>{10, 0, 30}
            << "Falta= $60.00" << false;
        // The wallet holds 40 points, so the 55 typed becomes 40 in both amounts.
        QTest::newRow("monedero topado") << 100.0 << 40.0 << "10=55" << QList<double>{40, 0, 0}
                                         << QList<double>{40, 0, 0} << "Falta= $60.00" << false;
        // Without points the typed 55 becomes 0. When no row holds an amount the label reads as
        // zero change, not as a shortage.
        QTest::newRow("monedero sin puntos") << 100.0 << 0.0 << "10=55" << QList<double>{0, 0, 0}
                                             << QList<double>{0, 0, 0} << "Cambio= $0.00" << true;
        // 1234.50 − 1000 = 234.50; the total passes a thousand while the text typed is plain
        // digits.
        QTest::newRow("miles") << 1234.5 << 0.0 << "12=1000" << QList<double>{0, 0, 1000}
                               << QList<double>{0, 0, 1000} << "Falta= $234.50" << false;
        // In binary floating point 0.1 + 0.2 is slightly more than 0.3. The sum must match the
        // total exactly, with neither change nor shortage left over.
        QTest::newRow("centavos sin residuo") << 0.3 << 0.0 << "11=0.1;12=0.2" << QList<double>{0, 0.1, 0.2}
                                              << QList<double>{0, 0.1, 0.2} << "Cambio= $0.00" << true;
    }
    void asignacion() {
        QFETCH_DINERO(total);
        QFETCH_DINERO(tope);
        QFETCH(QString, pasos);
        QFETCH(QList<double>, tecleados);
        QFETCH(QList<double>, aplicados);
        QFETCH(QString, etiqueta);
        QFETCH(bool, cubierto);
        TCobroVenta c = Cobro(total, tope);
        Teclea(c, pasos);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c.Fila(10 + i).TagFloat, tecleados[i]);
            QCOMPARE(c.Fila(10 + i).DataValue, aplicados[i]);
            // The row displays the amount typed, not the part applied: 150 in cash reads as 150
            // even though 100 pays the total.
            QCOMPARE(c.Fila(10 + i).Description, Redondeo::FormatoMoneda(tecleados[i]));
        }
        QCOMPARE(c.EtiquetaCambio(), etiqueta);
        QCOMPARE(c.Cubierto(), cubierto);
    }

    // Only cash gives change: any other method takes at most what is still owed (the total less what
    // the other methods but cash hold) and says so when the typed amount is lowered.
    void cambioPorMetodo_data() {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QList<double>>("tecleados");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("aviso");
        // The first argument is the method's plain name, without the points that the wallet's
        // caption shows, and the second is the amount actually taken.
        const QString falta = "Sólo el efectivo da cambio: de %1 se toman %2, lo que falta por pagar";
        // The total is 24 in all these rows, so 50 in cash returns 26.
        QTest::newRow("efectivo da cambio") << "12=50" << QList<double>{0, 0, 50} << "Cambio= $26.00"
                                            << "";
        // The card cannot return money, so 50 is lowered to the 24 owed and the notice says so.
        QTest::newRow("tarjeta de más") << "11=50" << QList<double>{0, 24, 0} << "Cambio= $0.00"
                                        << falta.arg("TARJETA DE CREDITO", "$24.00");
        QTest::newRow("tarjeta de menos") << "11=20" << QList<double>{0, 20, 0} << "Falta= $4.00"
                                          << "";
        // The card covers 20 and cash the last 4, so 50 − 4 = 46 is the change.
        QTest::newRow("tarjeta y efectivo") << "11=20;12=50" << QList<double>{0, 20, 50} << "Cambio= $46.00"
                                            << "";
        // Cash typed first does not cut the card: the card pays first and the cash gives the change.
        QTest::newRow("efectivo antes que tarjeta")
            << "12=50;11=20" << QList<double>{0, 20, 50} << "Cambio= $46.00"
            << "";
        // The cap is 40, above the total, so here the amount owed is what limits the wallet.
        QTest::newRow("monedero de más") << "10=30" << QList<double>{24, 0, 0} << "Cambio= $0.00"
                                         << falta.arg("MONEDERO ELECTRONICO", "$24.00");
        // With 20 from the wallet, 24 − 20 = 4 is the most the card may take.
        QTest::newRow("monedero más tarjeta") << "10=20;11=50" << QList<double>{20, 4, 0} << "Cambio= $0.00"
                                              << falta.arg("TARJETA DE CREDITO", "$4.00");
        // The wallet already pays the 24, so nothing is left for the card. This has a wording of
        // its own instead of saying that $0.00 is taken.
        QTest::newRow("ya cubierto") << "10=24;11=5" << QList<double>{24, 0, 0} << "Cambio= $0.00"
                                     << "Sólo el efectivo da cambio: el total ya está cubierto y de TARJETA "
                                        "DE CREDITO no se toma nada";
        QTest::newRow("monedero y efectivo") << "10=14;12=20" << QList<double>{14, 0, 20} << "Cambio= $10.00"
                                             << "";
        // A typed 23.999 is kept as it is and not flagged as lowered, and it covers the 24 because
        // the difference is less than a cent.
        QTest::newRow("centavos") << "11=23.999" << QList<double>{0, 23.999, 0} << "Cambio= $0.00"
                                  << "";
    }
    void cambioPorMetodo() {
        QFETCH(QString, pasos);
        QFETCH(QList<double>, tecleados);
        QFETCH(QString, etiqueta);
        QFETCH(QString, aviso);
        // The cap of 40 is above the total of 24, so a cut in these rows comes from the amount
        // owed and not from the points.
        TCobroVenta c = Cobro(24, 40);
        Teclea(c, pasos);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.Fila(10 + i).TagFloat, tecleados[i]);
        QCOMPARE(c.EtiquetaCambio(), etiqueta);
        QCOMPARE(c.AvisoImporte(), aviso);
        // The cash check agrees with the label.
        QCOMPARE(c.RevisaFinal({5, true, "1", "0", 0, {}}, nullptr).isEmpty(), !etiqueta.startsWith("Falta"));
    }

    // The wallet's cap is the points held, and a surplus typed in it is neither change nor cover.
    void monederoSinCambio() {
        TCobroVenta c = Cobro(10, 40);
        // 30 is within the 40 points but above the total of 10, so it is lowered to 10 and no
        // change is offered.
        Teclea(c, "10=30");
        QCOMPARE(c.Fila(10).TagFloat, 10.0);
        QCOMPARE(c.Fila(10).DataValue, 10.0);
        QCOMPARE(c.EtiquetaCambio(), QString("Cambio= $0.00"));
        QCOMPARE(c.MonederoAplicado(), 10.0);
        // Typing again replaces the earlier 10 instead of adding to it and clears the notice. The
        // sale is then short by 10 − 4 = 6.
        Teclea(c, "10=4");
        QCOMPARE(c.AvisoImporte(), QString());
        QCOMPARE(c.EtiquetaCambio(), QString("Falta= $6.00"));
        QCOMPARE(c.RevisaFinal({5, true, "1", "0", 0, {}}, nullptr),
                 QString("No se cubre el Total de la Remisión con la(s) forma(s) de pago"));
        // No points at all has its own notice, different from having fewer than were typed.
        TCobroVenta sinPuntos = Cobro(10, 0);
        Teclea(sinPuntos, "10=5");
        QCOMPARE(sinPuntos.AvisoImporte(), QString("El cliente no tiene puntos en el monedero electrónico"));
        // The total of 100 is above the 40 points, so now the points are the limit and the notice
        // names the wallet's balance, not the change rule.
        TCobroVenta pocos = Cobro(100, 40);
        Teclea(pocos, "10=55");
        QCOMPARE(pocos.AvisoImporte(), QString("El monedero electrónico tiene $40.00: se toman $40.00"));
    }

    void monederoYDias() {
        TCobroVenta c = Cobro(100, 40);
        QCOMPARE(c.Fila(10).Caption, QString("MONEDERO ELECTRONICO $40.00"));
        // The cap is also kept as plain text without currency format, apart from the caption.
        QCOMPARE(c.Fila(10).DataString, QString("40"));
        // 40 + 70 passes the total by 10. That surplus belongs to the cash, so the wallet still
        // pays its full 40.
        Teclea(c, "10=40;12=70");
        QCOMPARE(c.MonederoAplicado(), 40.0);
        // Changing the days drops every amount; a text that is not a number changes nothing.
        QVERIFY(!c.CambiaPlazo("x"));
        QCOMPARE(c.Fila(12).TagFloat, 70.0);
        // Spaces around the number are ignored, so this sets 3 days.
        QVERIFY(c.CambiaPlazo(" 3 "));
        QCOMPARE(c.Dias(), 3);
        QCOMPARE(c.Fila(12).TagFloat, 0.0);
        // The amounts are gone, but the wallet keeps its cap and the caption that shows it.
        QCOMPARE(c.Fila(10).Caption, QString("MONEDERO ELECTRONICO $40.00"));
        QCOMPARE(c.EtiquetaCambio(), QString("Cambio= $0.00"));
        // A negative amount is rejected with false, just as a row that takes no payment is.
        QVERIFY(!c.TecleaImporte(12, "-1"));
        QVERIFY(!c.TecleaImporte(9, "5")); // not a payment row
        // An amount past the document bound is refused as typed: the row keeps what it had.
        Teclea(c, "12=70");
        // The result is true although the amount is refused: the text is a valid number for a
        // payment row, and the refusal arrives through the notice. A caller has to look at both.
        QVERIFY(c.TecleaImporte(12, "100000000000.01"));
        QCOMPARE(c.AvisoImporte(), MensajeTopeImporte());
        QCOMPARE(c.Fila(12).TagFloat, 70.0);
    }

    // The wallet pays at most the points cut down to the cent, never more than the customer holds; a
    // store that found fewer points lowers the cap and what was typed above it.
    void topeDelMonedero_data() {
        // The amounts travel as text and become money through TDinero::DeTexto(), so fractions
        // such as 12.345 never pass through a double.
        QTest::addColumn<QString>("puntos");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tomado"); // typing 100 on the wallet row
        QTest::addColumn<QString>("luego");  // points found by the store
        QTest::addColumn<QString>("queda");  // the wallet's amount then
        // The store finds 12.5 after 40 was typed, so both the cap and the typed amount fall to
        // 12.5.
        QTest::newRow("enteros") << "40"
                                 << "MONEDERO ELECTRONICO $40.00"
                                 << "40"
                                 << "12.5"
                                 << "12.5";
        // 12.345 is cut to 12.34 and the rest is dropped. Rounding up to 12.35 would spend more
        // than the customer holds.
        QTest::newRow("fracción") << "12.345"
                                  << "MONEDERO ELECTRONICO $12.34"
                                  << "12.34"
                                  << "12.345"
                                  << "12.34";
        // 0.009 cut to the cent is 0, so the caption shows no amount, as for a customer without
        // points.
        QTest::newRow("menos de un centavo") << "0.009"
                                             << "MONEDERO ELECTRONICO"
                                             << "0"
                                             << "0"
                                             << "0";
        QTest::newRow("ya no tiene") << "40"
                                     << "MONEDERO ELECTRONICO $40.00"
                                     << "40"
                                     << "0"
                                     << "0";
        // A higher cap does not raise what was typed: it stays at 40 although 90 is now available.
        QTest::newRow("más de lo tecleado") << "40"
                                            << "MONEDERO ELECTRONICO $40.00"
                                            << "40"
                                            << "90"
                                            << "40";
    }
    void topeDelMonedero() {
        QFETCH(QString, puntos);
        QFETCH(QString, caption);
        QFETCH(QString, tomado);
        QFETCH(QString, luego);
        QFETCH(QString, queda);
        TCobroVenta c = Cobro(100, TDinero::DeTexto(puntos));
        QCOMPARE(c.Fila(10).Caption, caption);
        Teclea(c, "10=100");
        QCOMPARE(c.Fila(10).TagFloat, TDinero::DeTexto(tomado));
        // The cap can change after amounts were typed, and the wallet row has to follow it without
        // being typed again.
        c.FijaTopeMonedero(TDinero::DeTexto(luego));
        QCOMPARE(c.Fila(10).TagFloat, TDinero::DeTexto(queda));
        QCOMPARE(c.MonederoAplicado(), TDinero::DeTexto(queda));
        // Whatever the data row, the wallet may not spend more than the points just found.
        QVERIFY(c.MonederoAplicado() <= TDinero::DeTexto(luego));
    }

    // Totals the engine could not trust stop the checkout once the rate is sound.
    void rechazoDeTotales() {
        TCobroVenta c = Cobro(100);
        Teclea(c, "12=100");
        // One structure is reused and made worse step by step, so each answer differs because of
        // the field changed just before.
        TRevisionCobro r{5, true, "1", "0", 0, {}};
        QCOMPARE(c.RevisaFinal(r, {}), QString());
        r.RechazoTotales = MensajeTopeTotal();
        QCOMPARE(c.RevisaFinal(r, {}), MensajeTopeTotal());
        // The rejected totals are still set here, yet the rate's message comes out, so the rate is
        // checked first.
        r.TipoCambio = "0";
        QCOMPARE(c.RevisaFinal(r, {}), QString("El Tipo de Cambio debe ser mayor o igual que cero"));
    }

    void revisiones_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<bool>("moneda");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<QString>("plazo");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<QString>("mensaje");
        const QString sinCubrir = "No se cubre el Total de la Remisión con la(s) forma(s) de pago";
        // This row also lacks currency, rate and days, and the customer's message still wins. The
        // rows go on in the order of the checks: customer, currency, rate, days, then cover or
        // credit.
        QTest::newRow("sin cliente") << 0 << false << ""
                                     << ""
                                     << "" << 0.0 << 0.0 << false
                                     << "Debe Seleccionar un Cliente por Default";
        QTest::newRow("sin moneda") << 5 << false << ""
                                    << ""
                                    << "" << 0.0 << 0.0 << false << "Debe Seleccionar una Moneda";
        // A rate of just a space counts as missing, not as text that is not a number.
        QTest::newRow("sin tasa") << 5 << true << " "
                                  << "0"
                                  << "" << 0.0 << 0.0 << false << "Debe Introducir un Tipo de Cambio";
        QTest::newRow("tasa no numérica")
            << 5 << true << "uno"
            << "0"
            << "" << 0.0 << 0.0 << false << "'uno' no es un valor numérico válido";
        QTest::newRow("tasa cero") << 5 << true << "0"
                                   << "0"
                                   << "" << 0.0 << 0.0 << false
                                   << "El Tipo de Cambio debe ser mayor o igual que cero";
        QTest::newRow("sin días") << 5 << true << "1"
                                  << ""
                                  << "" << 0.0 << 0.0 << false << "Debe introducir los días de pago";
        // With 0 days the sale is paid at once, and 60 + 30 does not reach the 100 of the total.
        QTest::newRow("contado sin cubrir") << 5 << true << "1"
                                            << "0"
                                            << "11=60;12=30" << 0.0 << 0.0 << false << sinCubrir;
        QTest::newRow("contado cubierto") << 5 << true << "1"
                                          << "0"
                                          << "12=100" << 0.0 << 0.0 << false << "";
        // 5000 − 4901 = 99 of credit is left, one short of the total of 100. The message gives
        // what is left, not the limit itself.
        QTest::newRow("crédito excede")
            << 5 << true << "1"
            << "30"
            << "" << 5000.0 << 4901.0 << false << "El límite de crédito es: $99.00";
        // 5000 − 4900 = 100, exactly the total: using up the whole credit is allowed.
        QTest::newRow("crédito justo") << 5 << true << "1"
                                       << "30"
                                       << "" << 5000.0 << 4900.0 << false << "";
        // From 1 day on it is a credit sale. The 500 typed in cash does not count, and the full
        // 100 is compared with the 50 left.
        QTest::newRow("crédito ignora pagos")
            << 5 << true << "1"
            << "1"
            << "12=500" << 5000.0 << 4950.0 << false << "El límite de crédito es: $50.00";
        // The block wins even with nothing owed and 5000 of credit free.
        QTest::newRow("crédito bloqueado sin saldo")
            << 5 << true << "1"
            << "30"
            << "" << 5000.0 << 0.0 << true << "El cliente tiene el crédito bloqueado";
    }
    void revisiones() {
        QFETCH(int, cliente);
        QFETCH(bool, moneda);
        QFETCH(QString, tasa);
        QFETCH(QString, plazo);
        QFETCH(QString, pasos);
        QFETCH_DINERO(limite);
        QFETCH_DINERO(saldo);
        QFETCH(bool, bloqueado);
        QFETCH(QString, mensaje);
        TCobroVenta c = Cobro(100);
        Teclea(c, pasos);
        // Counts how many times the balance reader is called, so the case can show that a cash
        // sale never asks for it.
        int lecturas = 0;
        // The days come in as text here and are not set on the checkout, so RevisaFinal() decides
        // from the text between cash and credit.
        const QString m = c.RevisaFinal({cliente, moneda, tasa, plazo, limite, {}}, [&] {
            ++lecturas;
            return TSaldoCliente{saldo, bloqueado};
        });
        QCOMPARE(m, mensaje);
        // The balance is read for a credit sale only.
        QCOMPARE(lecturas > 0, plazo.toInt() >= 1 && !m.startsWith("Debe") && m != sinCubrirTexto());
    }

    // The customer's standing read from the database: a blocked customer is blocked with or without
    // unpaid notes; paid, cancelled and other companies' notes do not count; the balance is in pesos.
    void saldoDelServidor() {
        // This case has a server of its own, so its customers and notes cannot mix with other
        // data.
        TEntornoPrueba e;
        QVERIFY2(e.Listo(), qPrintable(e.Error()));
        // Customer 11 is blocked without notes and 12 is blocked with one, so a block read by way
        // of the unpaid notes would miss 11.
        e.Sql("insert into Clientes (Id, empresaID, nombre, limiteCredito, bloquearCredito) values"
              " (10, 1, 'LIBRE', 5000, 0), (11, 1, 'BLOQUEADO', 5000, 1), (12, 1, 'BLOQUEADO CON NOTAS', "
              "5000, 1)");
        // For customer 10 just the first two notes count: note 3 is cancelled, 4 is paid and 5
        // belongs to company 2.
        e.Sql("insert into Remision (empresaID, folio, cliente, cancelada, pagada, saldoPendiente, "
              "tipoCambio) values"
              " (1, 1, 10, 0, 0, 100, 17), (1, 2, 10, 0, 0, 3100, 1), (1, 3, 10, 1, 0, 900, 1),"
              " (1, 4, 10, 0, 1, 0, 1), (2, 5, 10, 0, 0, 700, 1), (1, 6, 12, 0, 0, 10, 1)");
        const TSaldoCliente libre = LeeSaldoCliente(e.Conexion(), 1, 10);
        // 100 × 17 + 3100 × 1 = 4800.
        QCOMPARE(libre.Saldo, 4800.0);
        QVERIFY(!libre.BloquearCredito);
        // 5000 − 4800 leaves 200, so 300 is refused; the next check asks for exactly 200 and
        // passes.
        QCOMPARE(ReglaCredito(300, 5000, libre), QString("El límite de crédito es: $200.00"));
        QCOMPARE(ReglaCredito(200, 5000, libre), QString());
        for (int id : {11, 12}) {
            const TSaldoCliente b = LeeSaldoCliente(e.Conexion(), 1, id);
            QVERIFY(b.BloquearCredito);
            // A sale of 1 is far below the limit, so nothing but the block can refuse it.
            QCOMPARE(ReglaCredito(1, 5000, b), QString("El cliente tiene el crédito bloqueado"));
        }
        // Each note into pesos by its currency's rule, summed as whole millionths: 100 dollars of the
        // currencies editor at 17 (× 17), 5 of a multiplying currency at 0.05 (÷ 0.05), and 0.1 ten
        // times, which REAL would sum to 0.9999999999999999.
        e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
              "values (2, 1, 'DOLAR', 'USD', 17, 0), (3, 1, 'DOLAR POR PESO', 'USX', 0.05, 1)");
        e.Sql(
            "insert into Clientes (Id, empresaID, nombre, limiteCredito) values (13, 1, 'EN DOLARES', 5000)");
        // 100 × 17 = 1700 for the first note and 5 ÷ 0.05 = 100 for the second. The multiplica
        // flag of each currency decides between the two operations.
        e.Sql("insert into Remision (empresaID, folio, cliente, cancelada, pagada, saldoPendiente, moneda, "
              "tipoCambio) values (1, 7, 13, 0, 0, 100, 2, 17), (1, 8, 13, 0, 0, 5, 3, 0.05)");
        // The folios start at 20 to stay clear of the notes inserted before.
        for (int i = 0; i < 10; ++i)
            e.Sql("insert into Remision (empresaID, folio, cliente, cancelada, pagada, saldoPendiente, "
                  "tipoCambio) values (1, :f, 13, 0, 0, 0.1, 1)",
                  {{":f", 20 + i}});
        // 1700 + 100 + 10 × 0.1 = 1801. The comparison is with an exact money value, so a residue
        // in the sum would fail it.
        QCOMPARE(LeeSaldoCliente(e.Conexion(), 1, 13).Saldo, TDinero(1801));
        // A customer that does not exist reads as nothing owed and not blocked; this function does
        // not report the absence.
        const TSaldoCliente nadie = LeeSaldoCliente(e.Conexion(), 1, 99);
        QCOMPARE(nadie.Saldo, 0.0);
        QVERIFY(!nadie.BloquearCredito);
    }

private:
    // Has to match, letter by letter, the sinCubrir text in revisiones_data(), a local that
    // revisiones() cannot see. An uncovered sale is refused before the balance is read.
    static QString sinCubrirTexto() {
        return "No se cubre el Total de la Remisión con la(s) forma(s) de pago";
    }
};

QTEST_MAIN(TstCobro)
#include "tst_cobro.moc"
