/*
 * Tests how a payment on a customer's or a supplier's document is checked, converted to the
 * document's currency, stored and cancelled. ReglasPagoCuenta::Revisa turns a capture into a
 * checked payment, Pago wraps that in a request with a fresh token, and TGuardaPagoCuenta::Guarda
 * writes it. The tests of the rules alone work on values in memory. Those that store set up their
 * own TEntornoPrueba, fill it through Catalogos and Documento, and read the tables back with SQL
 * to see what really changed.
 */
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPagoCuenta.h"
#include "core/rules/TCancelaDocumento.h"
#include "core/rules/TGuardaPagoCuenta.h"
#include "core/rules/TTokenDocumento.h"

// Qt Test keeps column values in its meta-type system, so both types must be declared before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(TTipoCuenta)
Q_DECLARE_METATYPE(TCapturaPago)

// The payment rules of receivables and payables, once for both: the page's checks and conversion, and
// the store against a real server, every case run on a sales note and on a goods receipt.
class TstPagosCuenta : public QObject {
    Q_OBJECT

    // Currencies of company 1: 1 the peso; 2 the dollar at 20 pesos as the currencies editor makes it
    // (`multiplica` 0); 3 a dollar that multiplies (0.05 of it per peso).
    static void Catalogos(TEntornoPrueba& env) {
        env.Sql(
            "Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta, multiplica) Values (1, 1, 'PESO', 'MXN', 1, 1, 1), (2, 1, 'DOLAR', 'USD', 19, "
            "20, 0), (3, 1, 'DOLAR POR PESO', 'USX', 0.05, 0.05, 1)");
        // Emptied first so that id 1 is free and EFECTIVO is the only method left; Pago refers to
        // it by that id.
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (1, 1, 'EFECTIVO', "
                "'01')");
        env.Sql("Insert Into Clientes (Id, empresaID, nombre) Values (7, 1, 'ANA')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (7, 1, 'PROVEEDOR')");
        // These are the next payment numbers. They differ, 5 for notes and 8 for receipts, so a
        // store that read the wrong counter would show up in the folio.
        env.Sql("Update Configura Set folioPagosRemision = 5, folioPagosOC = 8 Where empresaID = 1");
    }

    // An open document of 60.00 in pesos, id 1, folio 3, of party 7.
    static void Documento(TEntornoPrueba& env, TTipoCuenta t, double saldo = 60, double tipoCambio = 1) {
        // The total is 90 and the balance 60 by default, so a rule that measured a payment against
        // the total instead of the balance would give different results.
        if (t == TTipoCuenta::PorCobrar)
            env.Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, cancelada, pagada, "
                    "totalRemision, "
                    "moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, '2026-01-10 10:00:00', "
                    "7, 0, "
                    "0, 90, 1, :t, :s, 30)",
                    {{":t", tipoCambio}, {":s", saldo}});
        else
            env.Sql("Insert Into OrdenCompra (id, empresaID, folio, fecha, proveedor, cancelada, pagada, "
                    "totalOrdenCompra, moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, "
                    "'2026-01-10 10:00:00', 7, 0, 0, 90, 1, :t, :s, 30)",
                    {{":t", tipoCambio}, {":s", saldo}});
    }

    // Names the table for use inside SQL text. It can be concatenated because it is one of two
    // fixed words and never comes from data.
    static QString Doc(TTipoCuenta t) { return t == TTipoCuenta::PorCobrar ? "Remision" : "OrdenCompra"; }
    static QString Pagos(TTipoCuenta t) {
        return t == TTipoCuenta::PorCobrar ? "PagosRemision" : "PagosOrdenCompra";
    }

    // Builds the request for document 1 from an already checked payment. Currency and rate are not
    // part of TPagoRevisado, so the caller must pass the same ones the capture had; otherwise the
    // amounts and the rate stored beside them would disagree.
    static TPagoPorGuardar Pago(TTipoCuenta t, const TPagoRevisado& r, int moneda = 1,
                                double tipoCambio = 1) {
        TPagoPorGuardar p;
        p.Tipo = t;
        p.EmpresaID = 1;
        p.UsuarioID = 1;
        p.DocumentoID = 1;
        p.FolioDocumento = 3;
        p.ParteID = 7;
        p.MetodoID = 1;
        p.MonedaID = moneda;
        p.TipoCambio = TDinero::DeDouble(tipoCambio);
        // Importe is in the currency paid and Aplicado in the document's: 2.5 dollars at 20 carry
        // 2.5 and 50, with a factor of 20.
        p.Importe = r.Importe;
        p.Aplicado = r.Aplicado;
        p.Factor = r.Factor;
        // The blanks around the word are deliberate input: guarda expects them kept in the payment
        // row and trimmed in the audit row.
        p.Observaciones = QStringLiteral("  abono  ");
        // Each call makes a new token and therefore a new payment. A test that wants a resend must
        // keep the request and pass it twice.
        p.Token = TTokenDocumento::Genera();
        return p;
    }

    // A capture that passes the checks of method and currency, on a document in pesos. The tests
    // then spoil one thing at a time, so the error they get can only come from that.
    static TCapturaPago Captura(const QString& importe, double saldo, int moneda = 1, double tipoCambio = 1,
                                bool multiplica = false) {
        TCapturaPago c;
        c.HayMetodo = true;
        c.HayMoneda = true;
        c.ImporteTexto = importe;
        c.MonedaPago = moneda;
        c.TipoCambioPago = TDinero::DeDouble(tipoCambio);
        c.MultiplicaPago = multiplica;
        c.MonedaDocumento = 1;
        c.TipoCambioDocumento = 1;
        c.Saldo = TDinero::DeDouble(saldo);
        return c;
    }
    // The same on a document in another currency.
    static TCapturaPago EnDocumento(TCapturaPago c, int moneda, double tipoCambio, bool multiplica) {
        c.MonedaDocumento = moneda;
        c.TipoCambioDocumento = TDinero::DeDouble(tipoCambio);
        c.MultiplicaDocumento = multiplica;
        return c;
    }

private slots:
    // When an error is expected the other columns are left blank, because revisa stops after
    // comparing the message.
    void revisa_data() {
        QTest::addColumn<TCapturaPago>("captura");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("aplicado");
        QTest::addColumn<QString>("resto");
        QTest::addColumn<bool>("liquida");
        TCapturaPago sinMetodo = Captura("10", 60);
        sinMetodo.HayMetodo = false;
        QTest::newRow("sin método") << sinMetodo << QString::fromUtf8("Debe seleccionar un Método de Pago")
                                    << ""
                                    << "" << false;
        // Empty, not a number, zero and negative all end in the same message, so text that cannot
        // be read is treated like an amount of zero.
        for (const char* importe : {"", "abc", "0", "-5"})
            QTest::addRow("importe '%s'", importe)
                << Captura(importe, 60) << "El Importe del Pago debe ser mayor de cero"
                << ""
                << "" << false;
        // One cent over the balance is already too much.
        QTest::newRow("arriba del adeudo")
            << Captura("60.01", 60)
            << QString::fromUtf8("El Importe del Pago debe ser menor ó igual al Adeudo") << ""
            << "" << false;
        TCapturaPago sinMoneda = Captura("10", 60);
        sinMoneda.HayMoneda = false;
        QTest::newRow("sin moneda") << sinMoneda << "Debe Seleccionar una Moneda"
                                    << ""
                                    << "" << false;
        QTest::newRow("parcial") << Captura("40", 60) << ""
                                 << "40.00"
                                 << "20.00" << false;
        QTest::newRow("total") << Captura("60", 60) << ""
                               << "60.00"
                               << "0.00" << true;
        // 60 - 59.99 leaves 0.01, which still counts as settled. The next row leaves 0.02 and does
        // not, so the limit lies between them.
        QTest::newRow("resto de un centavo") << Captura("59.99", 60) << ""
                                             << "59.99"
                                             << "0.01" << true;
        QTest::newRow("resto de dos centavos") << Captura("59.98", 60) << ""
                                               << "59.98"
                                               << "0.02" << false;
        // Both are 100.00 at two decimals; the rest below 0 settles the note.
        QTest::newRow("99.996 acepta 100") << Captura("100.00", 99.996) << ""
                                           << "100.00"
                                           << "-0.004" << true;
        // 2.5 dollars at 20 apply 50.00 pesos, and 60 - 50 leaves 10.00.
        QTest::newRow("dólares a pesos") << Captura("2.5", 60, 2, 20) << ""
                                         << "50.00"
                                         << "10.00" << false;
        // The limit holds for the converted amount: 3.01 is far below 60 as typed, but 3.01 x 20 =
        // 60.20 is above it.
        QTest::newRow("dólares sobre el adeudo")
            << Captura("3.01", 60, 2, 20)
            << QString::fromUtf8("El Importe del Pago debe ser menor ó igual al Adeudo") << ""
            << "" << false;
        // Out of a currency into the document's: the inverse of the documents' rule, then the rule.
        QTest::newRow("dólares del editor sobre una nota en pesos") << Captura("10", 200, 2, 18) << ""
                                                                    << "180.00"
                                                                    << "20.00" << false;
        // With a rate that multiplies, going back to pesos divides: 1 / 0.05 = 20.00. Multiplying
        // here would apply 0.05.
        QTest::newRow("dólares que multiplican sobre una nota en pesos")
            << Captura("1", 60, 3, 0.05, true) << ""
            << "20.00"
            << "40.00" << false;
        // A receipt of 100 USD at 20 paid in full, in its own currency or in pesos.
        QTest::newRow("dólares sobre un recibo en dólares")
            << EnDocumento(Captura("100", 100, 2, 20), 2, 20, false) << ""
            << "100.00"
            << "0.00" << true;
        // Into a currency that does not multiply, the pesos are divided by its rate: 2000 / 20 =
        // 100.00.
        QTest::newRow("pesos sobre un recibo en dólares del editor")
            << EnDocumento(Captura("2000", 100), 2, 20, false) << ""
            << "100.00"
            << "0.00" << true;
        // The same debt under the other rule: 2000 x 0.05 = 100.00. Both ways of writing the rate
        // must settle the receipt equally.
        QTest::newRow("pesos sobre un recibo en dólares que multiplican")
            << EnDocumento(Captura("2000", 100), 3, 0.05, true) << ""
            << "100.00"
            << "0.00" << true;
        QTest::newRow("pesos de menos sobre un recibo en dólares")
            << EnDocumento(Captura("1000", 100), 2, 20, false) << ""
            << "50.00"
            << "50.00" << false;
        // The amount is also far above the balance of 60, so the expected message shows that the
        // upper limit is tested before the balance.
        QTest::newRow("importe arriba del tope")
            << Captura("100000000000.01", 60) << "El importe no puede ser mayor de $100,000,000,000.00"
            << ""
            << "" << false;
        // A rate of 0 would mean a conversion without a result, so the payment is refused with its
        // own message instead of being applied as nothing.
        QTest::newRow("sin tipo de cambio")
            << Captura("1", 60, 2, 0)
            << "No es posible convertir el pago a la moneda del documento: revise el tipo "
               "de cambio"
            << ""
            << "" << false;
        // The document's own currency never converts, whatever its rates say.
        QTest::newRow("misma moneda sin tipo de cambio") << Captura("10", 60, 1, 0) << ""
                                                         << "10.00"
                                                         << "50.00" << false;
    }
    void revisa() {
        QFETCH(TCapturaPago, captura);
        QFETCH(QString, error);
        QFETCH(QString, aplicado);
        QFETCH(QString, resto);
        QFETCH(bool, liquida);
        const TPagoRevisado r = ReglasPagoCuenta::Revisa(captura);
        QCOMPARE(r.Error, error);
        // A refused capture has no amounts worth comparing.
        if (!error.isEmpty())
            return;
        QCOMPARE(r.Aplicado.Texto(2), aplicado);
        // Compared as exact text, since two decimals would hide the -0.004 of the 99.996 row. The
        // expected value goes through DeTexto so that both sides are written in the same form.
        QCOMPARE(r.Resto.Literal(), TDinero::DeTexto(resto).Literal());
        QCOMPARE(r.Liquida, liquida);
    }

    // The balance prefilled in the chosen currency, and what the page says it will apply.
    void prellenado_data() {
        QTest::addColumn<TCapturaPago>("captura");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("aplicado");
        QTest::newRow("misma moneda") << Captura("60", 60) << "60.00"
                                      << "";
        QTest::newRow("recibo en dólares, pago en pesos")
            << EnDocumento(Captura("2000.00", 100), 2, 20, false) << "2000.00"
            << QString::fromUtf8("Se aplicarán $100.00 USD al documento");
        // 60 / 18 = 3.333…: 3.33 dollars, which apply 59.94, never more than is owed.
        QTest::newRow("nota en pesos, pago en dólares")
            << Captura("3.33", 60, 2, 18) << "3.33"
            << QString::fromUtf8("Se aplicarán $59.94 MXN al documento");
        // 1712.345 rounds up to 1712.35, which applies 100.000292 and so 100.00.
        QTest::newRow("tasa de cinco decimales")
            << EnDocumento(Captura("1712.35", 100), 2, 17.12345, false) << "1712.35"
            << QString::fromUtf8("Se aplicarán $100.00 USD al documento");
        // Without a rate there is no prefill at all, and the notice says why.
        QTest::newRow("sin tipo de cambio") << Captura("1", 60, 2, 0) << ""
                                            << "No es posible convertir el pago a la moneda del documento";
    }
    // The prefill has to be payable as it stands, which is why its rounding matters: for 60 pesos
    // at 18, 3.34 dollars would apply 60.12 and be refused, so 3.33 is offered.
    void prellenado() {
        QFETCH(TCapturaPago, captura);
        QFETCH(QString, importe);
        QFETCH(QString, aplicado);
        const std::optional<TDinero> s = ReglasPagoCuenta::SaldoEnMonedaPago(captura);
        // A missing value becomes a null QString, which Qt compares as equal to the empty text in
        // the data row.
        QCOMPARE(s ? s->Texto(2) : QString(), importe);
        // The document's currency is named from its id, 1 being the peso. The other rows use
        // currency 2, the dollar.
        QCOMPARE(ReglasPagoCuenta::TextoAplicado(captura, captura.MonedaDocumento == 1 ? "MXN" : "USD"),
                 aplicado);
        if (s) {
            // The amount prefilled passes the page's checks.
            TCapturaPago c = captura;
            c.ImporteTexto = s->Texto(2);
            QVERIFY(ReglasPagoCuenta::Revisa(c).Correcto());
        }
    }

    // Each case on a sales note and on a goods receipt, through the one store.
    void guarda_data() {
        QTest::addColumn<TTipoCuenta>("tipo");
        QTest::addColumn<TCapturaPago>("captura");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("fechaPago");
        QTest::addColumn<double>("aplicado");
        QTest::addColumn<double>("factor");
        for (TTipoCuenta t : {TTipoCuenta::PorCobrar, TTipoCuenta::PorPagar}) {
            const char* k = t == TTipoCuenta::PorCobrar ? "CxC" : "CxP";
            QTest::addRow("%s parcial", k) << t << Captura("40", 60) << 20.0 << false << 40.0 << 1.0;
            QTest::addRow("%s total", k) << t << Captura("60", 60) << 0.0 << true << 60.0 << 1.0;
            // Only 59.99 is recorded as applied, yet the balance must end at 0: the last cent is
            // dropped on the document and not added to the payment.
            QTest::addRow("%s resto de un centavo", k)
                << t << Captura("59.99", 60) << 0.0 << true << 59.99 << 1.0;
            QTest::addRow("%s otra moneda", k)
                << t << Captura("2.5", 60, 2, 20) << 10.0 << false << 50.0 << 20.0;
        }
    }
    void guarda() {
        QFETCH(TTipoCuenta, tipo);
        QFETCH(TCapturaPago, captura);
        QFETCH(double, saldo);
        QFETCH(bool, fechaPago);
        QFETCH(double, aplicado);
        QFETCH(double, factor);
        // A new environment per row keeps folios, audits and tokens of one case out of the counts
        // of the next.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        Documento(env, tipo);
        const TPagoRevisado r = ReglasPagoCuenta::Revisa(captura);
        // Pago copies the amounts without looking at the error, so a refused capture must stop the
        // test here.
        QVERIFY(r.Correcto());
        const TPagoPorGuardar p = Pago(tipo, r, captura.MonedaPago, captura.TipoCambioPago.ADouble());
        const TPagoGuardado g = TGuardaPagoCuenta::Guarda(env.Conexion(), p);
        const bool cxc = tipo == TTipoCuenta::PorCobrar;
        QVERIFY(!g.YaEstaba && !g.Rechazado);
        QCOMPARE(g.Folio, cxc ? 5 : 8);
        // The returned balance and the stored one are checked separately. QCOMPARE on doubles
        // works with a relative tolerance, so an expected 0.0 is met only by an exact zero, not by
        // a leftover fraction.
        QCOMPARE(g.Saldo.ADouble(), saldo);
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), saldo);
        // Settling is marked by the payment date alone: pagada stays 0 even in the rows that bring
        // the balance to 0.
        QCOMPARE(env.Valor("Select fechaPago Is Not Null From " + Doc(tipo)).toInt(), fechaPago ? 1 : 0);
        QCOMPARE(env.Valor("Select pagada From " + Doc(tipo)).toInt(), 0);
        const TResultadoBD f =
            env.Sql("Select folio, importe, importeAplicado, factorAplicado, moneda, tipoCambio, "
                    "descripcion, observaciones, cancelada From " +
                    Pagos(tipo));
        QCOMPARE(f.Filas.size(), 1);
        // The indexes follow the column order of the Select above; a column added in the middle
        // shifts all those after it.
        const QVector<QVariant>& v = f.Filas.first();
        QCOMPARE(v[0].toInt(), cxc ? 5 : 8);
        QCOMPARE(v[1].toDouble(), r.Importe.ADouble()); // in the payment's currency
        QCOMPARE(v[2].toDouble(), aplicado);            // in the document's
        QCOMPARE(v[3].toDouble(), factor);
        QCOMPARE(v[4].toInt(), captura.MonedaPago);
        QCOMPARE(v[5].toDouble(), captura.TipoCambioPago.ADouble());
        QCOMPARE(v[6].toString(),
                 cxc ? QString::fromUtf8("Pago a remisión 3") : QString("Pago a Orden de Compra3"));
        QCOMPARE(v[7].toString(), QString("  abono  "));
        QCOMPARE(v[8].toInt(), 0);
        // One payment leaves exactly one audit row, whose new value is the payment's folio and
        // whose module text depends on the kind of account.
        const TResultadoBD a = env.Sql(
            "Select tipoAuditoria, datoNuevo, comentarios, moduloSistema, usuarioID From AuditoriasSistema");
        QCOMPARE(a.Filas.size(), 1);
        QCOMPARE(a.Filas[0][0].toString(), QString::fromUtf8("Inserción"));
        QCOMPARE(a.Filas[0][1].toString(), cxc ? QString("5") : QString("8"));
        QCOMPARE(a.Filas[0][2].toString(), QString("abono"));
        QCOMPARE(a.Filas[0][3].toString(), cxc ? QString::fromUtf8("CxC -> Pagos Remisión")
                                               : QString::fromUtf8("CxP -> Pago a Recepción de Mercancía"));
        // The counter moves on by one in the same store, from 5 to 6 or from 8 to 9, ready for the
        // next payment.
        QCOMPARE(
            env.Valor(cxc ? "Select folioPagosRemision From Configura" : "Select folioPagosOC From Configura")
                .toInt(),
            cxc ? 6 : 9);
        QCOMPARE(env.Valor("Select tipoDocumento From TokensDocumentos").toString(),
                 TGuardaPagoCuenta::TipoToken(tipo));
    }

    // Shared rows for the tests that differ only in the kind of account. Qt Test never runs a slot
    // ending in _data as a test, so this one serves only through the functions that call it.
    void porTipo_data() {
        QTest::addColumn<TTipoCuenta>("tipo");
        QTest::newRow("CxC") << TTipoCuenta::PorCobrar;
        QTest::newRow("CxP") << TTipoCuenta::PorPagar;
    }

    // A store whose answer was lost, sent again with its token, stores nothing the second time.
    void reintento_data() { porTipo_data(); }
    void reintento() {
        QFETCH(TTipoCuenta, tipo);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        Documento(env, tipo);
        // The request is built once and sent twice, so both calls carry the same token. Building
        // it again would make the second an ordinary payment of 40 against a balance of 20, and
        // the refusal would hide what is being tested.
        const TPagoPorGuardar p = Pago(tipo, ReglasPagoCuenta::Revisa(Captura("40", 60)));
        const TPagoGuardado primero = TGuardaPagoCuenta::Guarda(env.Conexion(), p);
        const TPagoGuardado segundo = TGuardaPagoCuenta::Guarda(env.Conexion(), p);
        QVERIFY(!primero.YaEstaba);
        QVERIFY(segundo.YaEstaba);
        // The repeated call answers with the first folio and the balance of 20, so a till that
        // lost the first answer still gets what it needs.
        QCOMPARE(segundo.Folio, primero.Folio);
        QCOMPARE(segundo.Saldo.ADouble(), 20.0);
        QCOMPARE(env.Valor("Select Count(*) From " + Pagos(tipo)).toInt(), 1);
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), 20.0);
        QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema").toInt(), 1);
    }

    // Two tills pay 40 each on one document of 60 at the same moment: one payment goes in, the other is
    // refused on the balance it finds, and the balance never goes below 0.
    void dosCajas_data() { porTipo_data(); }
    void dosCajas() {
        QFETCH(TTipoCuenta, tipo);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        Documento(env, tipo);
        const TPagoRevisado r = ReglasPagoCuenta::Revisa(Captura("40", 60));
        // These are shared by both threads: the counters are atomic, while fallas and saldoVisto
        // are written under m.
        std::atomic<int> listas{0}, guardados{0}, rechazados{0};
        QStringList fallas;
        TDinero saldoVisto;
        std::mutex m;
        std::vector<std::thread> cajas;
        for (int i = 0; i < 2; ++i)
            cajas.emplace_back([&] {
                try {
                    // Each till opens its own connection within its own thread, so the two
                    // payments meet on the server and not in a shared client object.
                    TConexionBD c;
                    c.ServerUri =
                        QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
                    c.UserName = env.UsuarioServicio();
                    c.Password = env.ContrasenaServicio();
                    c.SetConnected(true);
                    // Raised only once the connection is open. Each thread then waits until the
                    // count is 2, so that both start storing together and neither is delayed by
                    // connecting.
                    ++listas;
                    while (listas.load() < 2)
                        std::this_thread::yield();
                    // Pago runs inside the thread, giving each till its own token. With a shared
                    // one the second payment would pass for a resend and not for a rival.
                    const TPagoGuardado g = TGuardaPagoCuenta::Guarda(c, Pago(tipo, r));
                    if (g.Rechazado) {
                        ++rechazados;
                        std::lock_guard<std::mutex> l(m);
                        saldoVisto = g.Saldo;
                    } else {
                        ++guardados;
                    }
                } catch (const ErrorBD& e) {
                    // The error is kept as text for the main thread, because an exception that
                    // leaves a thread's function ends the whole program.
                    std::lock_guard<std::mutex> l(m);
                    fallas << e.mensaje();
                }
            });
        // Both threads are joined before anything is checked: they use this function's locals by
        // reference, and a failed check returns from the function, which must not happen while a
        // thread is still joinable.
        for (auto& c : cajas)
            c.join();
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join("; ")));
        QCOMPARE(guardados.load(), 1);
        QCOMPARE(rechazados.load(), 1);
        // The refused till is told 60 - 40 = 20, the balance the other one left, and not the 60 it
        // started from.
        QCOMPARE(saldoVisto, TDinero(20));
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), 20.0);
        QCOMPARE(env.Valor("Select Count(*) From " + Pagos(tipo)).toInt(), 1);
        // A single token row shows that the refused payment left none behind.
        QCOMPARE(env.Valor("Select Count(*) From TokensDocumentos").toInt(), 1);
    }

    // Cancelling a payment made in dollars gives the document back the pesos it took off.
    void cancelaConvertido_data() { porTipo_data(); }
    void cancelaConvertido() {
        QFETCH(TTipoCuenta, tipo);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        Documento(env, tipo);
        // 2.5 dollars at 20 take 50 pesos off, leaving 10. Currency 2 and rate 20 are given twice,
        // once to the capture and once to Pago, and must agree.
        const TPagoGuardado g = TGuardaPagoCuenta::Guarda(
            env.Conexion(), Pago(tipo, ReglasPagoCuenta::Revisa(Captura("2.5", 60, 2, 20)), 2, 20));
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), 10.0);
        const TDocumentoVisor& d = TDocumentosVisor::Documento(tipo == TTipoCuenta::PorCobrar ? 2 : 3, 0);
        // The payment is found by the folio that the store returned.
        const TCancelaDocumento::Resultado c =
            TCancelaDocumento::Cancela(env.Conexion(), d, 1, g.Folio, 1, QStringLiteral("error de captura"));
        QVERIFY2(c.Exito, qPrintable(c.Mensaje));
        // 10 + 50 = 60. Giving back the amount as paid, 2.5, would leave 12.5 instead.
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), 60.0);
        // The payment row stays in its table, marked as cancelled.
        QCOMPARE(env.Valor("Select cancelada From " + Pagos(tipo)).toInt(), 1);
    }

    // Cancelling a payment gives back what it took off the balance: the cent a settling payment wrote
    // off too, and no more than the balance it found.
    void cancelaDevuelveLoDescontado_data() {
        QTest::addColumn<TTipoCuenta>("tipo");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<double>("despues");
        for (TTipoCuenta t : {TTipoCuenta::PorCobrar, TTipoCuenta::PorPagar}) {
            const QString n = t == TTipoCuenta::PorCobrar ? "cobrar" : "pagar";
            QTest::newRow(qPrintable(n + ": abono")) << t << 60.0 << "40" << 20.0;
            // 60 on 60.004 leaves 0.004, less than a cent, so the document is settled at 0.
            // Cancelling must restore 60.004, although the payment itself was only 60.
            QTest::newRow(qPrintable(n + ": liquida y descarta el centavo")) << t << 60.004 << "60" << 0.0;
            // 60 on 59.996 pays a little more than is owed, and the balance stops at 0. Cancelling
            // must give back 59.996, not the 60 applied.
            QTest::newRow(qPrintable(n + ": liquida un saldo menor")) << t << 59.996 << "60" << 0.0;
        }
    }
    void cancelaDevuelveLoDescontado() {
        QFETCH(TTipoCuenta, tipo);
        QFETCH(double, saldo);
        QFETCH(QString, importe);
        QFETCH(double, despues);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        // The same balance goes to the document and to the capture below, so the check and the
        // store judge the payment by the same figure.
        Documento(env, tipo, saldo);
        const TPagoGuardado g = TGuardaPagoCuenta::Guarda(
            env.Conexion(), Pago(tipo, ReglasPagoCuenta::Revisa(Captura(importe, saldo))));
        QVERIFY(!g.Rechazado);
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), despues);
        const TDocumentoVisor& d = TDocumentosVisor::Documento(tipo == TTipoCuenta::PorCobrar ? 2 : 3, 0);
        const TCancelaDocumento::Resultado c =
            TCancelaDocumento::Cancela(env.Conexion(), d, 1, g.Folio, 1, QStringLiteral("error de captura"));
        QVERIFY2(c.Exito, qPrintable(c.Mensaje));
        QCOMPARE(env.Valor("Select saldoPendiente From " + Doc(tipo)).toDouble(), saldo);
        // A cancelled payment must not leave the document dated as paid. In the partial case the
        // date was not set in the first place.
        QVERIFY(env.Valor("Select fechaPago From " + Doc(tipo)).isNull());
    }

    // A document whose balance is below the payment when it is stored (paid from another till since
    // the page was filled) stores nothing and tells the balance it has.
    void saldoCambiado() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Catalogos(env);
        Documento(env, TTipoCuenta::PorCobrar, 30);
        // The page still believes in a balance of 60, so 40 passes Revisa; the store has to
        // compare with the 30 it finds in the table.
        const TPagoGuardado g = TGuardaPagoCuenta::Guarda(
            env.Conexion(), Pago(TTipoCuenta::PorCobrar, ReglasPagoCuenta::Revisa(Captura("40", 60))));
        QVERIFY(g.Rechazado);
        QCOMPARE(g.Saldo, TDinero(30));
        QCOMPARE(env.Valor("Select Count(*) From PagosRemision").toInt(), 0);
        // The counter is still at 5, so a refused payment uses up no number and leaves no gap in
        // the folios.
        QCOMPARE(env.Valor("Select folioPagosRemision From Configura").toInt(), 5);
    }
};

QTEST_MAIN(TstPagosCuenta)
#include "tst_pagoscuenta.moc"
