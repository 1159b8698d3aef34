/*
 * Cancels documents against one shared test database and checks both the returned result and the
 * rows left behind. The environment is built once for the class, while init() empties the document
 * tables and stores the same product and sales note again, so no test sees another's
 * cancellations. Cancela() works through the global ModuloDeDatos connection and the checks read
 * back through env. The tests of permitida() and listaDeResultados() need no stored rows: they
 * pass hand-made values to the rules and compare what comes out.
 */
#include <QtTest>
#include <memory>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TCancelaDocumento.h"
#include "core/rules/TResultadosVisor.h"
#include "core/session/TContextoSesion.h"

// Cancelling from the record viewer, against a migrated database through the server.
class TstVisorCancelacion : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;

    // The document kind is looked up from categoria and tipo. The two fixed 1s match the company
    // of the rows that init() stores and the user later expected in usuarioIDCancelacion.
    TCancelaDocumento::Resultado Cancela(int categoria, int tipo, qint64 folio, const QString& motivo) {
        return TCancelaDocumento::Cancela(*ModuloDeDatos->ConexionBD,
                                          TDocumentosVisor::Documento(categoria, tipo), 1, folio, 1, motivo);
    }
    // Reads the stock from the database on each call, so a value kept in memory can't hide a wrong
    // update. init() leaves it at 10.
    double Existencia() { return env->Valor("Select Existencia From Productos Where id = 1").toDouble(); }
    // Counts only the rows whose moduloSistema equals the given text exactly, accents included.
    // The count starts at 0 in each test because init() empties the table.
    int Auditorias(const QString& modulo) {
        return env->Valor("Select Count(*) From AuditoriasSistema Where moduloSistema = :m", {{":m", modulo}})
            .toInt();
    }

private slots:
    // When this check fails, QtTest runs none of the tests, so they may use env without testing it
    // again.
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
    }
    void cleanupTestCase() { env.reset(); }
    // QtTest calls this before each test function and before each data row, which is why both rows
    // of pagosRestauranSaldo can reuse folios 3, 4 and 6. Usuarios and PerfilesUsuariosVentas are
    // not in the list, so what derechosDelPerfil() stores there stays for the rest of the run.
    void init() {
        for (const char* t : {"Productos", "Remision", "RemisionDetalle", "PagosRemision", "OrdenCompra",
                              "PagosOrdenCompra", "Comanda", "NodosComida", "AuditoriasSistema", "Gastos"})
            env->Sql(QStringLiteral("Delete From ") + t);
        // The stock of 10 is the figure after the sale: inserting the note and its line below does
        // not lower it, so giving back the 3 units sold must end at 13.
        env->Sql("Insert Into Productos (id, empresaID, clave, producto, Existencia, manejaInventarios) "
                 "Values (1, 1, 'A1', 'REFRESCO', 10, 1)");
        env->Sql(
            "Insert Into Remision (empresaID, folio, fecha, cliente, totalRemision, descontoExistencias, "
            "usuarioID) Values (1, 5, '2025-03-07 10:00:00', 0, 37.5, 1, 1)");
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, clave, posicion) "
                 "Values (1, 5, 1, 1, 3, 'A1', 1)");
    }

    // The sale's stock comes back once; a second cancel is refused and moves nothing.
    void remisionUnaVez() {
        // The quote and the SQL after it are part of the reason on purpose. If the text were
        // spliced into the statement, the update would break or the product row would vanish; as a
        // bound value it comes back letter for letter.
        const QString motivo = QStringLiteral("O'Brien'); Delete From Productos; --");
        // Two spaces are added on each side, yet the stored reason is compared with the bare text
        // below, so Cancela() has to trim it.
        auto r = Cancela(0, 1, 5, "  " + motivo + "  ");
        QVERIFY2(r.Exito, qPrintable(r.Mensaje));
        QCOMPARE(r.Mensaje, QString("Remision: 5 Cancelad(o)a Exitosamente"));
        QCOMPARE(Existencia(), 13.0);
        // The cancellation time is read as "is not null", which gives 1 or 0, because the exact
        // moment depends on when the test runs.
        const TResultadoBD fila = env->Sql("Select cancelada, motivoCancelacion, usuarioIDCancelacion, "
                                           "fechaCancelacion is not null From Remision Where folio = 5");
        QCOMPARE(fila.Filas[0][0].toInt(), 1);
        QCOMPARE(fila.Filas[0][1].toString(), motivo);
        QCOMPARE(fila.Filas[0][2].toInt(), 1);
        QCOMPARE(fila.Filas[0][3].toInt(), 1);
        QCOMPARE(Auditorias(QString::fromUtf8("Ventas -> Remisión")), 1);

        // A refused call must leave no trace: stock stays at 13 rather than 16, the audit count
        // stays at 1, and the first reason is not overwritten by this one.
        r = Cancela(0, 1, 5, "otra vez");
        QVERIFY(!r.Exito);
        QCOMPARE(Existencia(), 13.0);
        QCOMPARE(Auditorias(QString::fromUtf8("Ventas -> Remisión")), 1);
        QCOMPARE(env->Valor("Select motivoCancelacion From Remision Where folio = 5").toString(), motivo);
    }

    void motivoVacioOLargo() {
        // Three spaces count as no reason. The refusal comes without any change to the note, so
        // the same folio 5 can still be cancelled a few lines further on.
        auto r = Cancela(0, 1, 5, "   ");
        QVERIFY(!r.Exito);
        QCOMPARE(r.Mensaje, QString::fromUtf8("Debe introducir un motivo de cancelación"));
        QCOMPARE(env->Valor("Select cancelada From Remision Where folio = 5").toInt(), 0);
        QCOMPARE(Existencia(), 10.0);
        // A reason that is too long is cut, not refused: of 300 letters, 255 are stored.
        QVERIFY(Cancela(0, 1, 5, QString(300, 'x')).Exito);
        QCOMPARE(env->Valor("Select length(motivoCancelacion) From Remision Where folio = 5").toInt(), 255);
        // A document that does not exist is not reported as cancelled.
        QVERIFY(!Cancela(0, 1, 77, "no existe").Exito);
        // Category 0 with kind 0 is a quotation, a kind that permitida() also expects to be
        // refused even to an administrator.
        QVERIFY(!Cancela(0, 0, 5, "una cotización no se cancela").Exito);
    }

    // Cancelling a payment gives the paid document its balance back.
    void pagosRestauranSaldo_data() {
        // Customer and supplier payments follow the same rule and differ here only in their table
        // names and in the column that points to the paid document, so one test body serves both.
        QTest::addColumn<int>("categoria");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("columna");
        QTest::newRow("remisión") << 2 << "Remision"
                                  << "PagosRemision"
                                  << "folioRemision";
        QTest::newRow("recepción") << 3 << "OrdenCompra"
                                   << "PagosOrdenCompra"
                                   << "folioOrdenCompra";
    }
    void pagosRestauranSaldo() {
        QFETCH(int, categoria);
        QFETCH(QString, documento);
        QFETCH(QString, pago);
        QFETCH(QString, columna);
        // Document 6 starts fully paid, with balance 0 and a payment date. Both must change once
        // one of its payments is cancelled.
        env->Sql("Insert Into " + documento +
                 " (empresaID, folio, saldoPendiente, fechaPago) "
                 "Values (1, 6, 0, '2025-03-07 11:00:00')");
        // Two payments of 30 and 70 belong to the same document, so the test can tell cancelling
        // one payment from cancelling all of them.
        env->Sql("Insert Into " + pago + " (empresaID, folio, importe, " + columna +
                 ") Values (1, 3, 30, 6), "
                 "(1, 4, 70, 6)");
        const auto r = Cancela(categoria, 0, 3, "pago duplicado");
        QVERIFY2(r.Exito, qPrintable(r.Mensaje));
        // Only the cancelled amount returns: 0 + 30 = 30, not 100. With money owed again the
        // document is no longer paid, so its payment date has to be cleared.
        QCOMPARE(env->Valor("Select saldoPendiente From " + documento + " Where folio = 6").toDouble(), 30.0);
        QVERIFY(env->Valor("Select fechaPago From " + documento + " Where folio = 6").isNull());
        QCOMPARE(env->Valor("Select cancelada From " + pago + " Where folio = 3").toInt(), 1);
        QCOMPARE(env->Valor("Select cancelada From " + pago + " Where folio = 4").toInt(), 0);
        // Once only.
        QVERIFY(!Cancela(categoria, 0, 3, "otra vez").Exito);
        // Giving the amount back a second time would show here as 60.
        QCOMPARE(env->Valor("Select saldoPendiente From " + documento + " Where folio = 6").toDouble(), 30.0);
    }

    // An order frees its table only while it is the table's open one, and leaves an audit row; a failing
    // step undoes the whole cancellation.
    void comandaYFallo() {
        // Table 4 starts with status 2, and orders 9 and 10 are both open on it because neither
        // has a payment date.
        env->Sql("Insert Into NodosComida (id, empresaID, clave, status) Values (4, 1, 'M4', 2)");
        env->Sql("Insert Into Comanda (id, empresaID, folio, nodoComida, usuarioID) Values (9, 1, 9, 4, 1), "
                 "(10, 1, 10, 4, 1)");
        // Another waiter's order is still open on the table: it stays taken.
        QVERIFY(Cancela(0, 4, 9, "cliente se fue").Exito);
        QCOMPARE(env->Valor("Select status From NodosComida Where id = 4").toInt(), 2);
        QCOMPARE(Auditorias("Ventas -> Comanda"), 1);
        QCOMPARE(env->Valor("Select comentarios From AuditoriasSistema").toString(),
                 QString("cliente se fue"));

        env->Sql("Update NodosComida Set status = 1");
        // With the table renamed, the step that updates NodosComida has nothing to write to and
        // fails in the middle of the cancellation.
        env->Sql("Alter Table NodosComida Rename To NodosComidaFuera");
        const auto r = Cancela(0, 4, 10, "falla");
        // The name is restored before the checks, since a failing QVERIFY or QCOMPARE leaves the
        // function at once and later tests would then find no NodosComida.
        env->Sql("Alter Table NodosComidaFuera Rename To NodosComida");
        QVERIFY(!r.Exito);
        // Whatever was written before the failing step has to be rolled back: order 10 is still
        // not cancelled, and the one audit row is that of order 9.
        QCOMPARE(env->Valor("Select cancelada From Comanda Where folio = 10").toInt(), 0);
        QCOMPARE(Auditorias("Ventas -> Comanda"), 1);

        // The table's open order now: cancelling it frees the table.
        QVERIFY(Cancela(0, 4, 10, "cliente se fue").Exito);
        // Order 9 was cancelled earlier and 10 was the last open one, so the status drops from 1
        // to 0.
        QCOMPARE(env->Valor("Select status From NodosComida Where id = 4").toInt(), 0);

        // A paid order cancelled afterwards leaves the table to whoever has it now.
        env->Sql("Update NodosComida Set status = 1");
        // The payment date makes order 11 a closed one. Status 1, set just before, stands for a
        // later use of the table and must survive the cancellation.
        env->Sql(
            "Insert Into Comanda (id, empresaID, folio, nodoComida, usuarioID, fechaPago, remision) Values "
            "(11, 1, 11, 4, 1, '2025-03-07 12:00:00', 3)");
        QVERIFY(Cancela(0, 4, 11, "error de cobro").Exito);
        QCOMPARE(env->Valor("Select status From NodosComida Where id = 4").toInt(), 1);
    }

    // The rows follow one rule: the kind must be cancellable, the document still active, and the
    // user either an administrator or holder of the right. An administrator passes without the
    // right, but is still refused a quotation or a document already cancelled.
    void permitida_data() {
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<int>("esAdmin");
        QTest::addColumn<bool>("derecho");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("cotización, administrador") << 0 << 0 << true << 1 << true << false;
        QTest::newRow("orden de compra, administrador") << 1 << 0 << true << 1 << true << false;
        QTest::newRow("remisión cancelada") << 0 << 1 << false << 1 << true << false;
        QTest::newRow("remisión, administrador") << 0 << 1 << true << 1 << false << true;
        QTest::newRow("remisión sin derecho") << 0 << 1 << true << 0 << false << false;
        QTest::newRow("remisión con derecho") << 0 << 1 << true << 0 << true << true;
        QTest::newRow("pago a proveedor con derecho") << 3 << 0 << true << 0 << true << true;
    }
    void permitida() {
        QFETCH(int, categoria);
        QFETCH(int, tipo);
        QFETCH(bool, activa);
        QFETCH(int, esAdmin);
        QFETCH(bool, derecho);
        QFETCH(bool, esperado);
        TContextoSesion s;
        s.EsAdmin = esAdmin;
        // Only these two rights are set by the test, and the supplier payment row must be allowed
        // with them as well.
        s.PermisoCancelarRemision = derecho;
        s.PermisoCancelarPagoRemision = derecho;
        QCOMPARE(TCancelaDocumento::Permitida(TDocumentosVisor::Documento(categoria, tipo), activa, s),
                 esperado);
    }

    // Rights come from the signed-in user's profile; a missing profile table or row grants nothing.
    void derechosDelPerfil() {
        env->Sql(
            "Create Table If Not Exists PerfilesUsuariosVentas (perfilID INTEGER, cancelarRemision INTEGER, "
            "cancelarCFDI INTEGER, cancelarNC INTEGER, cancelarComanda INTEGER)");
        // Profile 7 covers the three values a right can have in the table: 1, 0 and null. Only 1
        // grants it.
        env->Sql("Insert Into PerfilesUsuariosVentas (perfilID, cancelarRemision, cancelarCFDI, cancelarNC, "
                 "cancelarComanda) Values (7, 1, 0, null, 1)");
        // User 3 points to profile 8, for which no row is stored.
        env->Sql("Insert Into Usuarios (usuarioID, nombre, nUsuario, esAdmin, perfilID) Values "
                 "(2, 'CAJERO', 'cajero', 0, 7), (3, 'OTRO', 'otro', 0, 8)");
        TContextoSesion s;
        s.IDusuario = 2;
        // The profile table created above has no column for these two rights, so nothing read from
        // it could overwrite them. CargaDerechos() has to clear them itself.
        s.PermisoCancelarRM = s.PermisoCancelarPagoRemision = true; // left over from someone else
        TCancelaDocumento::CargaDerechos(*ModuloDeDatos->ConexionBD, s);
        QVERIFY(s.PermisoCancelarRemision);
        QVERIFY(s.PermisoCancelarComanda);
        QVERIFY(!s.PermisoCancelarCFDI);
        QVERIFY(!s.PermisoCancelarNC);
        QVERIFY(!s.PermisoCancelarRM);
        QVERIFY(!s.PermisoCancelarPagoRemision);
        s.IDusuario = 3;
        // The same session still holds the rights of user 2. A missing profile row counts as a
        // successful read, so the call returns true, but the old rights must be gone.
        QVERIFY(TCancelaDocumento::CargaDerechos(*ModuloDeDatos->ConexionBD, s));
        QVERIFY(!s.PermisoCancelarRemision);
        QVERIFY(!s.PermisoCancelarComanda);

        // A server that does not answer is a read that failed, not a right refused.
        TConexionBD sinServidor;
        // Nothing is expected to answer at this port, so the request fails. The false return tells
        // the caller so, and user 2 gets no right although his profile would grant it.
        sinServidor.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
        s.IDusuario = 2;
        QVERIFY(!TCancelaDocumento::CargaDerechos(sinServidor, s));
        QVERIFY(!s.PermisoCancelarRemision);
    }

    // Group totals skip cancelled documents; sales notes split into credit and cash; user text escaped.
    void listaDeResultados() {
        TResultadoBD r;
        r.Columnas = QStringList{"TipoDocumento", "Folio",     "NombreCliente", "Observaciones", "Total",
                                 "Cancelado",     "plazoPago", "PacUUID",       "cliente"};
        // Values follow the order of Columnas above. Of the three sales notes, the one for 1,000
        // has 30 in plazoPago and counts as credit, the one for 100 has 0 and counts as cash, and
        // the one for 7 is cancelled.
        r.Filas = {{0, 1, "ANA", "", 50.0, 0, 0, "", 1},
                   {1, 2, "<b>BETO</b>", "a & b", 100.0, 0, 0, "1", 1},
                   {1, 3, "CARLA", "", 1000.0, 0, 30, "0", 1},
                   {1, 4, "DORA", "", 7.0, 1, 0, "1", 1},
                   {4, 5, "VENTA", "", 20.0, 1, 0, "", 6}};
        TResultadosVisor v;
        v.Llena(0, r);
        // Five rows give three groups, as only kinds 0, 1 and 4 occur; a kind without rows gets no
        // group.
        QCOMPARE(v.Grupos.size(), 3);
        QCOMPARE(v.Grupos[0].Titulo, QString("Cotizaciones $50.00"));
        // 100 + 1,000 = 1,100; the cancelled 7 is in neither the total nor the two parts.
        QCOMPARE(v.Grupos[1].Titulo,
                 QString::fromUtf8("Remisiones $1,100.00\r<font color=\"#800080\">[Crédito: $1,000.00]</font>"
                                   "<font color=\"#008000\"> [Contado: $100.00]</font>"));
        // The group stays although its only order is cancelled; just the amount falls to zero.
        QCOMPARE(v.Grupos[2].Titulo, QString("Comandas $0.00"));
        QCOMPARE(v.Filas[1].Texto,
                 QString("<b>2 - &lt;b&gt;BETO&lt;/b&gt;  a &amp; b<br><font color=\"#1E90FF\">"
                         "Total: </font><font color=\"#008000\">100.00</font></b>"));
        QVERIFY(v.Filas[2].Texto.contains(" <font color=\"#800080\">1,000.00"));
        // Dato carries the "cliente" column, not the folio: the order with folio 5 gives 6.
        QCOMPARE(v.Filas[4].Dato, 6);
        QCOMPARE(v.Filas[1].Dato, 1);
        // Grupo is an index into Grupos, not the document kind, so kind 4 lands in group 2.
        QCOMPARE(v.Filas[4].Grupo, 2);
        QVERIFY(v.Filas[3].Cancelada);
        // The footer counts every row, the two cancelled ones included.
        QCOMPARE(v.Pie(), QString::fromUtf8("Número de Registros: 5"));
        // Filling the same object again with no rows must drop the groups of the previous result.
        v.Llena(3, TResultadoBD{r.Columnas, {}, 0, {}});
        QVERIFY(v.Grupos.isEmpty());
    }
};

QTEST_MAIN(TstVisorCancelacion)
#include "tst_visor_cancelacion.moc"
