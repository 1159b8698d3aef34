// Petty cash: what the amount and reason editors leave in their rows, the next button's checks in their
// order, and the stored movement with its audit row.
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "sales/TCajaChicaF.h"
#include "sales/logic/CajaChicaBD.h"
#include "ui/TMensajes.h"

// The tests share one environment. registra, falloNoDejaMovimiento and ventana leave movements in
// FlujoEfectivo, so the ones that count rows take the number beforehand and expect it plus one
// instead of a fixed total.
class TstCajaChica : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void valorCantidad_data();
    void valorCantidad();
    void revisa_data();
    void revisa();
    void registra_data();
    void registra();
    void falloNoDejaMovimiento();
    void ventana();

private:
    // Owned by hand: created in initTestCase and freed in cleanupTestCase, which Qt Test runs
    // after the last test.
    TEntornoPrueba* env_ = nullptr;
};

void TstCajaChica::initTestCase() {
    env_ = new TEntornoPrueba();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
}

void TstCajaChica::cleanupTestCase() {
    delete env_;
}

// "-" for a text that leaves the row as it was.
void TstCajaChica::valorCantidad_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    QTest::newRow("entero") << "10"
                            << "10.00";
    QTest::newRow("decimales") << "10.5"
                               << "10.50";
    // The binary double closest to 1.005 lies just below it, so rounding that value directly would
    // give 1.00; expecting 1.01 holds the function to decimal rounding, half up.
    QTest::newRow("redondeo a centavos, mitad hacia arriba") << "1.005"
                                                             << "1.01";
    // A positive text that rounds to nothing is still accepted as 0.00, unlike a typed 0, which
    // leaves the row alone. Revisa is the one that later refuses 0.00, with its own message.
    QTest::newRow("debajo de medio centavo") << "0.004"
                                             << "0.00";
    QTest::newRow("miles sin separador") << "12345.678"
                                         << "12345.68";
    QTest::newRow("con blancos") << "  7 "
                                 << "7.00";
    QTest::newRow("cero") << "0"
                          << "-";
    QTest::newRow("negativo") << "-5"
                              << "-";
    QTest::newRow("vacio") << "   "
                           << "-";
    QTest::newRow("no es numero") << "abc"
                                  << "-";
}

void TstCajaChica::valorCantidad() {
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QCOMPARE(CajaChica::ValorCantidad(texto).value_or("-"), valor);
    // A blank reason yields no value, and a real one keeps its leading blanks. These two checks do
    // not depend on the row's data and simply repeat with it.
    QCOMPARE(CajaChica::ValorNota("   ").has_value(), false);
    QCOMPARE(CajaChica::ValorNota("  cambio").value_or("-"), QString("  cambio"));
}

void TstCajaChica::revisa_data() {
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("mensaje");
    const QString sinMonto = "Debe Introducir un Monto para el Ingreso/Retiro de Efectivo";
    const QString cero = "Debe Introducir un Monto superior a CERO";
    const QString sinMotivo = "Debe Introducir un Motivo para el Ingreso/Retiro de Efectivo";
    // With both fields empty the message is about the amount, so the amount is checked before the
    // reason. An empty amount and 0.00 get different messages: the first was never entered, the
    // second was entered but is not above zero.
    QTest::newRow("nada") << ""
                          << "" << sinMonto;
    QTest::newRow("sin monto, con motivo") << ""
                                           << "cambio" << sinMonto;
    QTest::newRow("monto 0.00") << "0.00"
                                << "cambio" << cero;
    QTest::newRow("sin motivo") << "10.50"
                                << "" << sinMotivo;
    QTest::newRow("motivo de blancos") << "10.50"
                                       << "   " << sinMotivo;
    QTest::newRow("monto arriba del tope") << "100000000000.01"
                                           << "cambio" << MensajeTopeImporte();
    QTest::newRow("correcto") << "10.50"
                              << "cambio"
                              << "";
}

void TstCajaChica::revisa() {
    QFETCH(QString, cantidad);
    QFETCH(QString, nota);
    QFETCH(QString, mensaje);
    // An empty message means the movement may be stored; registra relies on the same convention
    // before saving.
    QCOMPARE(CajaChica::Revisa({cantidad, nota, false}), mensaje);
}

void TstCajaChica::registra_data() {
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<bool>("retiro");
    QTest::newRow("retiro") << "10.50" << true;
    QTest::newRow("ingreso") << "200.00" << false;
}

// The reason is stored as typed and audited trimmed; the audit names the new movement's id.
void TstCajaChica::registra() {
    QFETCH(QString, cantidad);
    QFETCH(bool, retiro);
    TEntornoPrueba& e = *env_;
    const TMovimientoCajaChica m{cantidad, "  pago de garrafones", retiro};
    QCOMPARE(CajaChica::Revisa(m), QString());
    const int id = CajaChicaBD(&e.Conexion(), 1).Registra(1, m);
    QVERIFY(id > 0);
    const TResultadoBD r = e.Sql(
        "select tipoFlujo, usuarioID, empresaID, importe, comentarios, fechaOperacion from FlujoEfectivo"
        " where id = :id",
        {{"id", id}});
    QCOMPARE(r.Filas.size(), 1);
    // The direction is kept in tipoFlujo alone, 1 for a withdrawal and 0 for a deposit; importe
    // stays positive in both, so 10.50 withdrawn is stored as 10.5 and not as -10.5.
    QCOMPARE(r.Filas[0][0].toInt(), retiro ? 1 : 0);
    QCOMPARE(r.Filas[0][1].toInt(), 1);
    QCOMPARE(r.Filas[0][2].toInt(), 1);
    QCOMPARE(r.Filas[0][3].toDouble(), cantidad.toDouble());
    QCOMPARE(r.Filas[0][4].toString(), QString("  pago de garrafones"));
    QVERIFY(!r.Filas[0][5].toString().isEmpty());
    // The audit row is found by the new id held as text in datoNuevo. Other modules could audit
    // the same number, so the module filter keeps the match to petty cash.
    const TResultadoBD a = e.Sql("select tipoAuditoria, comentarios, datoAnterior, moduloSistema from"
                                 " AuditoriasSistema where datoNuevo = :id and moduloSistema like '%Caja%'",
                                 {{"id", QString::number(id)}});
    QCOMPARE(a.Filas.size(), 1);
    QCOMPARE(a.Filas[0][0].toString(), QString("Inserción"));
    QCOMPARE(a.Filas[0][1].toString(), QString("pago de garrafones"));
    QCOMPARE(a.Filas[0][2].toString(), QString());
    QCOMPARE(a.Filas[0][3].toString(), QString("Ventas -> Caja Chica"));
}

// When the audit row cannot be written the movement is not kept either, so pressing the button again
// stores it once.
void TstCajaChica::falloNoDejaMovimiento() {
    TEntornoPrueba& e = *env_;
    const int antes = e.Valor("select count(*) from FlujoEfectivo").toInt();
    // The trigger makes any insert into AuditoriasSistema fail, which has to surface as ErrorBD
    // and take the movement with it: the count must equal antes.
    e.Sql("create trigger sin_auditoria before insert on AuditoriasSistema"
          " begin select raise(abort, 'sin auditoria'); end");
    QVERIFY_THROWS_EXCEPTION(ErrorBD, CajaChicaBD(&e.Conexion(), 1).Registra(1, {"5.00", "x", false}));
    QCOMPARE(e.Valor("select count(*) from FlujoEfectivo").toInt(), antes);
    // The environment is shared, so the trigger has to go before ventana saves through the same
    // tables. The retry also shows that the connection can still store after the failure.
    e.Sql("drop trigger sin_auditoria");
    QVERIFY(CajaChicaBD(&e.Conexion(), 1).Registra(1, {"5.00", "x", false}) > 0);
    QCOMPARE(e.Valor("select count(*) from FlujoEfectivo").toInt(), antes + 1);
}

// The window as a cashier uses it: a refused amount leaves the row as it was, back with an editor open
// only returns to the rows, and a withdrawal is stored and closes the window.
void TstCajaChica::ventana() {
    TMensajes::Automatico = true;
    TMensajes::Historial.clear();
    TEntornoPrueba& e = *env_;
    const int antes = e.Valor("select count(*) from FlujoEfectivo").toInt();
    // The test does not delete the window: a successful save closes it, and CajaChicaF turning
    // null marks that, so f is not used after that point.
    auto* f = new TCajaChicaF();
    f->show();
    QCOMPARE(f->Movimiento().Cantidad, QString());
    QCOMPARE(f->TablaCajaChica->Fila(2).Description, QString("NO"));
    // Rows are addressed by position: 0 is the amount, 1 the reason and 2 the withdrawal switch,
    // which starts at NO.
    f->TablaCajaChica->PulsaFila(0);
    QVERIFY(f->TablaCajaChica->EnDetalle());
    f->CantidadCajaChica->setText("-3");
    f->CantidadCajaChicaChange();
    QCOMPARE(f->Movimiento().Cantidad, QString());
    f->BotonSiguienteClick();
    QCOMPARE(TMensajes::Historial.last(),
             QString("Debe Introducir un Monto para el Ingreso/Retiro de Efectivo"));
    f->TablaCajaChica->PulsaFila(0);
    f->CantidadCajaChica->setText("10.5");
    f->CantidadCajaChicaChange();
    QVERIFY(!f->TablaCajaChica->EnDetalle());
    QCOMPARE(f->Movimiento().Cantidad, QString("10.50"));
    f->TablaCajaChica->PulsaFila(1);
    QVERIFY(f->TablaCajaChica->EnDetalle());
    f->BotonAnterior->click();
    QVERIFY(!f->TablaCajaChica->EnDetalle());
    QVERIFY(CajaChicaF == f);
    f->TablaCajaChica->PulsaFila(1);
    f->NotaCajaChica->setText("morralla");
    f->NotaCajaChicaChange();
    f->TablaCajaChicaItemClick(2);
    QCOMPARE(f->TablaCajaChica->Fila(2).Description, QString("SÍ"));
    f->BotonSiguienteClick();
    QTRY_VERIFY(!CajaChicaF);
    QCOMPARE(e.Valor("select count(*) from FlujoEfectivo").toInt(), antes + 1);
    // Earlier tests left rows here too, so the highest id picks the movement just stored.
    const TResultadoBD r =
        e.Sql("select tipoFlujo, importe, comentarios from FlujoEfectivo order by id desc limit 1");
    QCOMPARE(r.Filas[0][0].toInt(), 1);
    QCOMPARE(r.Filas[0][1].toDouble(), 10.5);
    QCOMPARE(r.Filas[0][2].toString(), QString("morralla"));
}

QTEST_MAIN(TstCajaChica)
#include "tst_cajachica.moc"
