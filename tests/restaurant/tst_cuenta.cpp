// Closing and reopening an account, each one transaction, and the table bill from what is stored.
#include <QtTest>

#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketMedidorQt.h"

#include "ConexionRelevo.h"
#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "restaurant/logic/ComandasBD.h"
#include "restaurant/logic/EstadosRestaurante.h"

// Each test builds its own TEntornoPrueba, checks Listo, and seeds one table and one order through
// Orden before acting through ComandasBD. The close and reopen tests judge the outcome twice: by
// the bool returned and by the stored rows that Estado reads back.
class TstCuenta : public QObject {
    Q_OBJECT
private slots:
    void cierreYReapertura();
    void cierreQueNoCoincideDejaLaMesa_data();
    void cierreQueNoCoincideDejaLaMesa();
    void cuentaPorComensalSinLineasCanceladas();
    void cambioTrasRespuestaPerdida_data();
    void cambioTrasRespuestaPerdida();

private:
    static ComandasBD Bd() { return ComandasBD(ModuloDeDatos->ConexionBD, 1); }
    // Leaves table 4 at status 1 and order 9 on it, taken by waiter 1, neither cancelled nor
    // closed. The calls below pass these ids, so changing them here breaks the arguments 1, 9, 4.
    static void Orden(TEntornoPrueba& env) {
        env.Sql("insert into NodosComida (id, empresaID, area, clave, activo, status) values (4, 1, 1, 'M4', "
                "1, 1)");
        env.Sql(
            "insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, cancelada) values "
            "(9, 1, 9, 4, 1, 1, 0)");
    }
    // Joins the table's status and whether the order has a closing date, so one comparison covers
    // both rows: "1/0" is an open order and "2/1" a closed one. A change that reached only one of
    // them would show as "2/0" or "1/1".
    static QString Estado(TEntornoPrueba& env) {
        return env
            .Valor("select (select status from NodosComida where id = 4) || '/' || (fechaCierre is not null) "
                   "from Comanda where id = 9")
            .toString();
    }
};

void TstCuenta::cierreYReapertura() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Orden(env);
    QVERIFY(Bd().CierraCuenta(1, 9, 4));
    QCOMPARE(Estado(env), QStringLiteral("2/1"));
    QVERIFY(!Bd().CierraCuenta(1, 9, 4)); // closed already
    QCOMPARE(Estado(env), QStringLiteral("2/1"));
    QVERIFY(Bd().ReabreCuenta(1, 4));
    QCOMPARE(Estado(env), QStringLiteral("1/0"));
    QVERIFY(Bd().ComandaAbierta(1, 4));
}

void TstCuenta::cierreQueNoCoincideDejaLaMesa_data() {
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("cerrar"); // close, or reopen after the change
    QTest::newRow("de otro mesero") << "update Comanda set vendedor = 2" << true;
    QTest::newRow("pagada") << "update Comanda set fechaPago = datetime('now'), remision = 3" << true;
    QTest::newRow("cancelada") << "update Comanda set cancelada = 1" << true;
    // Only the order gets dates here and the table keeps status 1, so the state that must survive
    // is "1/1", not the "2/1" of a normal close.
    QTest::newRow("reabrir una pagada")
        << "update Comanda set fechaCierre = datetime('now'), fechaPago = datetime('now')" << false;
}

void TstCuenta::cierreQueNoCoincideDejaLaMesa() {
    QFETCH(QString, cambio);
    QFETCH(bool, cerrar);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Orden(env);
    env.Sql(cambio);
    // Read after the row's change, because the starting state differs between rows; the refused
    // call must leave exactly this.
    const QString antes = Estado(env);
    QVERIFY(!(cerrar ? Bd().CierraCuenta(1, 9, 4) : Bd().ReabreCuenta(1, 4)));
    QCOMPARE(Estado(env), antes);
}

void TstCuenta::cuentaPorComensalSinLineasCanceladas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Orden(env);
    env.Sql("insert into Productos (id, empresaID, clave, producto, precio) values (1, 1, 'T', 'TACOS AL "
            "PASTOR', 35), "
            "(2, 1, 'A', 'AGUA DE JAMAICA', 18.5)");
    // Two of product 1 at 35 for diner 1 give the $70.00 expected below.
    env.Sql("insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, "
            "numerocomensal, seccion, "
            "cancelada) values (9, 9, 1, 1, 2, 1, 1, 1, 0)");
    TTicketCuenta uno = Bd().Cuenta(9);
    QCOMPARE(uno.Folio, QStringLiteral("9"));
    QStringList textos;
    for (const TTicketLinea& l : uno.Contenido().Lineas)
        textos << l.Descripcion + QLatin1Char('|') + l.Importe;
    QCOMPARE(textos, (QStringList{"Comensal 1|", "2.00 Tacos al pastor|$70.00"})); // one diner: no subtotal
    QCOMPARE(uno.Contenido().Totales, QStringList{"Total: $70.00"});

    // Adds a drink for diner 2, five cancelled tacos for diner 2 and a drink for diner 1 in
    // section 2. The cancelled 175.00 must appear nowhere: 18.50 + 70.00 = 88.50 for diner 1,
    // 18.50 for diner 2, 107.00 in all. Diner 1's drink has position 4 yet is expected before the
    // tacos at position 1, so lines are not in position order.
    env.Sql("insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, "
            "numerocomensal, seccion, "
            "cancelada) values (9, 9, 1, 2, 1, 2, 2, 1, 0), (9, 9, 1, 1, 5, 3, 2, 2, 1), (9, 9, 1, 2, 1, 4, "
            "1, 2, 0)");
    textos.clear();
    const TTicketCuenta dos = Bd().Cuenta(9);
    for (const TTicketLinea& l : dos.Contenido().Lineas)
        textos << l.Descripcion + QLatin1Char('|') + l.Importe;
    QCOMPARE(textos, (QStringList{"Comensal 1|", "1.00 Agua de jamaica|$18.50", "2.00 Tacos al pastor|$70.00",
                                  "SubTotal: $88.50|", "Comensal 2|", "1.00 Agua de jamaica|$18.50",
                                  "SubTotal: $18.50|"}));
    QCOMPARE(dos.Contenido().Totales, QStringList{"Total: $107.00"});
    // The bill is black throughout; the sales note's brown and black lines are not its own.
    TTicketEntorno entorno;
    entorno.AnchoImpresionMM = 80;
    entorno.NombreEmpresaLargo = QStringLiteral("La Fonda");
    TTicketMedidorQt medidor;
    for (const TTicketOperacion& o : TTicketDiseno(entorno, medidor).Compone(dos.Contenido()).Operaciones)
        QCOMPARE(o.Color, QColor(Qt::black));
}

void TstCuenta::cambioTrasRespuestaPerdida_data() {
    QTest::addColumn<bool>("cerrar");
    QTest::addColumn<QString>("despues");
    QTest::newRow("cierre") << true << "2/1";
    QTest::newRow("reapertura") << false << "1/0";
}

// The server closed (or reopened) the account but its answer was lost: the retry with the same token
// recognises it was done and answers so, changing nothing more; another token finds it done already.
void TstCuenta::cambioTrasRespuestaPerdida() {
    QFETCH(bool, cerrar);
    QFETCH(QString, despues);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Orden(env);
    // Reopening needs a closed account to start from, so both rows are set by hand to "2/1".
    if (!cerrar) {
        env.Sql("update Comanda set fechaCierre = datetime('now')");
        env.Sql("update NodosComida set status = 2");
    }
    // Only connection c goes through the relay. env keeps its own path to the database, so Estado
    // can read the rows whatever the relay holds back.
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    TConexionBD c;
    ApuntaAlRelevo(c, env, relevo);
    const ComandasBD bd(&c, 1);
    const QString token = TTokenDocumento::Genera();
    auto cambia = [&](const QString& t) {
        return cerrar ? bd.CierraCuenta(1, 9, 4, t) : bd.ReabreCuenta(1, 4, t);
    };
    relevo.RetieneRespuestas(true);
    // Stays false if the call returns normally or fails with a definite error, so the check after
    // the catch demands an exception that reports an uncertain outcome.
    bool incierto = false;
    try {
        cambia(token);
    } catch (const ErrorBD& e) {
        incierto = e.ResultadoIncierto();
    }
    QVERIFY(incierto);
    relevo.RetieneRespuestas(false);
    // The client may give up before the server has finished, so the state is polled until the
    // change appears; retrying earlier could test a first execution instead of a repeat.
    QTRY_COMPARE(Estado(env), despues);
    QVERIFY(cambia(token));
    QCOMPARE(Estado(env), despues);
    QVERIFY(!cambia(TTokenDocumento::Genera()));
    // One row after three calls: the retry reused the first token's record and the refused call
    // left none of its own.
    QCOMPARE(env.Valor("select count(*) from TokensDocumentos").toInt(), 1);
}

QTEST_MAIN(TstCuenta)
#include "tst_cuenta.moc"
