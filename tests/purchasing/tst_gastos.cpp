/*
 * Checks expenses at three levels: the rules that turn typed text into an amount or an error
 * message, the store that writes the row, its folio and its audit entry, and the window that
 * drives both. The two table-driven tests need no server; the others start their own
 * TEntornoPrueba and read the tables back with SQL. A token ties repeated sends to one expense, so
 * a second save with the same token answers the first folio. The last test puts a relay between
 * window and server to lose an answer on purpose.
 */
#include <QtTest>

#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "VentanaPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/TGastosF.h"
#include "purchasing/logic/GastosBD.h"
#include "ui/TVistaRegistro.h"

// Lets revisa_data hold whole captures in a column: QTest moves column values through the metatype
// system. The macro has to stand at namespace scope, outside the class.
Q_DECLARE_METATYPE(TGastoCaptura)

// The expense screen's rules and its store.
class TstGastos : public QObject {
    Q_OBJECT

    static TGastoCaptura Completo() {
        // A capture that passes all the checks of Revisa, so a case can spoil one field and know
        // which rule answered.
        TGastoCaptura g;
        g.Proveedor = QStringLiteral("DISTRIBUIDORA");
        g.ProveedorID = 9;
        g.Importe = QStringLiteral("1250.00");
        g.Moneda = QStringLiteral("PESO");
        g.MonedaID = 1;
        g.TipoCambio = 1;
        g.FormaPago = QStringLiteral("EFECTIVO");
        g.MetodoID = 1;
        g.Nota = QStringLiteral("Servicio de luz");
        return g;
    }

private slots:
    void valorImporte_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor"); // "-": the row keeps its value
        QTest::newRow("entero") << "1250"
                                << "1250.00";
        QTest::newRow("redondea") << "10.005"
                                  << "10.01";
        // Blank, zero, negative and non-numeric text give no value at all, not 0.00, so the caller
        // can tell "leave the row alone" from an amount.
        QTest::newRow("vacío") << "  "
                               << "-";
        QTest::newRow("cero") << "0"
                              << "-";
        QTest::newRow("negativo") << "-3"
                                  << "-";
        QTest::newRow("texto") << "abc"
                               << "-";
    }
    void valorImporte() {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        // A missing value becomes "-", which no formatted amount equals, so one comparison covers
        // both outcomes.
        QCOMPARE(Gastos::ValorImporte(texto).value_or("-"), valor);
    }

    void revisa_data() {
        QTest::addColumn<TGastoCaptura>("gasto");
        QTest::addColumn<QString>("error");
        QTest::newRow("completo") << Completo() << "";
        TGastoCaptura g = Completo();
        g.Proveedor.clear();
        QTest::newRow("sin proveedor") << g << "Debe Introducir un Proveedor";
        g = Completo();
        // The amount row still holds this text after a refused entry, as pantalla shows with -5,
        // so Revisa has to reject it instead of taking it for a typed amount.
        g.Importe = QStringLiteral("0.00");
        QTest::newRow("importe inicial") << g << "Debe Introducir un Importe superior a CERO";
        g = Completo();
        // One cent above 100,000,000,000.00. The expected text comes from MensajeTopeImporte(), so
        // a change of wording there does not break this case.
        g.Importe = QStringLiteral("100000000000.01");
        QTest::newRow("importe arriba del tope") << g << MensajeTopeImporte();
        g = Completo();
        // Spaces count as no currency chosen.
        g.Moneda = QStringLiteral("  ");
        QTest::newRow("sin moneda") << g << "Debe Seleccionar la Moneda del Importe del Gasto";
        g = Completo();
        g.FormaPago.clear();
        QTest::newRow("sin forma de pago") << g << "Debe Seleccionar la Forma de Pago del Gasto";
        g = Completo();
        // The note is optional; notaVaciaYSinConfiguracion shows how a blank one is stored.
        g.Nota.clear();
        QTest::newRow("sin nota") << g << "";
    }
    void revisa() {
        QFETCH(TGastoCaptura, gasto);
        QFETCH(QString, error);
        QCOMPARE(Gastos::Revisa(gasto), error);
    }

    // One expense whose answer was lost and that is sent again with its token is stored once.
    void reintentoGuardaUnaVez() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // A start other than 1 tells a folio read from the counter apart from a row count or a
        // default.
        env.Sql("Update Configura Set FolioGasto = 4");
        GastosBD bd(env.Conexion(), 1);
        // Both saves share this token; it is what marks the second as a repeat. A fresh one per
        // call would store two expenses.
        const QString token = TTokenDocumento::Genera();
        TGastoCaptura g = Completo();
        // The store gets the raw text, so the 10.01 read back below shows that Guarda rounds by
        // itself and does not rely on the screen.
        g.Importe = QStringLiteral("10.005");
        const TGastoGuardado a = bd.Guarda(1, g, token);
        const TGastoGuardado b = bd.Guarda(1, g, token);
        QCOMPARE(a.Folio, 4);
        QVERIFY(!a.YaEstaba);
        QVERIFY(b.YaEstaba);
        QCOMPARE(b.Folio, 4);
        QCOMPARE(env.Valor("Select Count(*) From Gastos").toInt(), 1);
        QCOMPARE(env.Valor("Select importe From Gastos").toDouble(), 10.01);
        // Folio 4 was handed out and 5 is next. A repeat that used up a folio would leave 6 here.
        QCOMPARE(env.Valor("Select FolioGasto From Configura").toInt(), 5);
        const TResultadoBD r = env.Sql("Select datoNuevo, comentarios, moduloSistema From AuditoriasSistema");
        // Two calls leave one audit row, so the repeat skips the audit as well as the expense.
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][0].toString(), QString("4"));
        QCOMPARE(r.Filas[0][2].toString(), QString("Compras -> Gastos"));
        // Another expense takes the next folio.
        QCOMPARE(bd.Guarda(1, Completo(), TTokenDocumento::Genera()).Folio, 5);
    }

    // A blank note stores no observations and an empty audit comment; a company without settings
    // stores nothing.
    void notaVaciaYSinConfiguracion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TGastoCaptura g = Completo();
        g.Nota = QStringLiteral("   ");
        GastosBD(env.Conexion(), 1).Guarda(1, g, TTokenDocumento::Genera());
        QCOMPARE(env.Valor("Select observaciones Is Null From Gastos").toInt(), 1);
        QCOMPARE(env.Valor("Select comentarios From AuditoriasSistema").toString(), QString());
        // The second constructor argument is the company. Company 2 has no counter to take a folio
        // from, so Guarda throws, and the count below still finds only the expense of company 1.
        QVERIFY_THROWS_EXCEPTION(ErrorBD,
                                 GastosBD(env.Conexion(), 2).Guarda(1, g, TTokenDocumento::Genera()));
        QCOMPARE(env.Valor("Select Count(*) From Gastos").toInt(), 1);
    }

    // The screen presets currency 1 at its purchase rate and stores what its rows hold.
    void pantalla() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // DOLAR has different purchase and sale rates, 18.5 and 19, so the stored rate reveals
        // which one the screen used.
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta) Values "
                "(1, 1, "
                "'PESO', 1, 1), (2, 1, 'DOLAR', 18.5, 19)");
        // Emptying the table first makes the inserted method row 0 of the list. Its id, 3, differs
        // from its position, so storing the position by mistake would show.
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (3, 1, 'EFECTIVO', "
                "'01')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (9, 1, 'DISTRIBUIDORA')");
        // The window destroys itself once the expense is stored, hence no delete here. The
        // QPointer turns null at that moment; f must not be used after it.
        auto* f = new TGastosF();
        QPointer<TGastosF> vivo(f);
        // Waits for the preset currency to appear, which means the lists are loaded; picking from
        // them earlier would have nothing to pick.
        QTRY_COMPARE(f->TablaGastos->Fila(2).Description, QString("PESO"));
        f->ListaItemClick(f->ListaProveedor, 0);
        f->ListaItemClick(f->ListaMoneda, 1);
        f->ListaItemClick(f->ListaFormaPago, 0);
        // A refused amount leaves the row as it was, at 0.00, although the edit box holds -5.
        f->Importe->setText("-5");
        f->ImporteChange();
        QCOMPARE(f->TablaGastos->Fila(1).Description, QString("0.00"));
        f->Importe->setText("99.5");
        f->ImporteChange();
        f->BotonSiguienteClick();
        QTRY_VERIFY(vivo.isNull()); // stored and closed
        const TResultadoBD r =
            env.Sql("Select proveedor, importe, moneda, tipoCambio, feMetodoID From Gastos");
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][0].toInt(), 9);
        QCOMPARE(r.Filas[0][1].toDouble(), 99.5);
        // Currency 2 replaced the preset 1 and brought its purchase rate along: 18.5, neither the
        // old 1 nor the sale rate 19.
        QCOMPARE(r.Filas[0][2].toInt(), 2);
        QCOMPARE(r.Filas[0][3].toDouble(), 18.5);
        QCOMPARE(r.Filas[0][4].toInt(), 3);
    }

    // An answer lost on the way: the screen says the outcome is unknown, and the next press stores nothing
    // twice but tells the folio the expense took.
    void respuestaPerdidaSeDiceDesconocida() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta) Values "
                "(1, 1, 'PESO', 1, 1)");
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (3, 1, 'EFECTIVO', "
                "'01')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (9, 1, 'DISTRIBUIDORA')");
        // A distinctive folio, so that the message after the second press can only have got its 7
        // from the stored expense.
        env.Sql("Update Configura Set FolioGasto = 7");
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD& conexion = *ModuloDeDatos->ConexionBD;
        // The application's shared connection is closed, pointed at the relay and opened again, so
        // that what the window sends passes through the relay.
        conexion.SetConnected(false);
        conexion.ServerUri =
            QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(relevo.Puerto());
        // Both limits stay well below the five seconds a QTRY macro waits by default; with longer
        // ones the wait for the message could give up first.
        conexion.TiempoConexionMs = 1000;
        conexion.TiempoRespuestaMs = 1000;
        conexion.SetConnected(true);
        // The history is shared by the whole program, and the wait below takes a non-empty history
        // as the sign that the screen has spoken.
        TMensajes::Historial.clear();
        auto* f = new TGastosF();
        QPointer<TGastosF> vivo(f);
        QTRY_COMPARE(f->TablaGastos->Fila(2).Description, QString("PESO"));
        f->ListaItemClick(f->ListaProveedor, 0);
        f->ListaItemClick(f->ListaFormaPago, 0);
        f->Importe->setText("150");
        f->ImporteChange();
        // Answers are held only now, with the lists loaded and the rows filled, so the save is the
        // request that loses its answer. The request itself still reaches the server.
        relevo.RetieneRespuestas(true);
        f->BotonSiguienteClick();
        QTRY_VERIFY(!TMensajes::Historial.isEmpty());
        // Answers must flow again before the second press, or that one would time out too.
        relevo.RetieneRespuestas(false);
        QCOMPARE(TMensajes::Historial.last(),
                 QStringLiteral("No se recibió respuesta del servidor: el gasto pudo quedar registrado. "
                                "Presione Siguiente para confirmarlo sin registrarlo dos veces"));
        // The server may finish after the client has given up, so the row is waited for.
        QTRY_COMPARE(env.Valor("Select Count(*) From Gastos").toInt(), 1);
        // After an unknown outcome the window stays open and keeps the capture, so the same
        // expense can be sent again. The final count of 1 shows that the second press was
        // recognised as a repeat.
        QVERIFY(!vivo.isNull());
        f->BotonSiguienteClick();
        QTRY_VERIFY(vivo.isNull());
        QCOMPARE(TMensajes::Historial.last(),
                 QStringLiteral("El gasto anterior sí quedó registrado con el folio 7"));
        QCOMPARE(env.Valor("Select Count(*) From Gastos").toInt(), 1);
    }
};

QTEST_MAIN(TstGastos)
#include "tst_gastos.moc"
