/*
 * Runs the receivables window against a test database that each test sets up for itself, calling
 * the window's own click handlers and then checking both what the widgets show and what the tables
 * hold. Most tests seed the shop first and open the window afterwards, since the window loads its
 * customers on opening. The path is customers, notes of one customer, one note's detail, payment
 * page and finish question, and the payment helper walks it whole. Page changes and loaded lists
 * are mostly awaited with the QTRY macros, because they arrive through the event loop. The message
 * history is shared by all tests, so it is emptied before each one.
 */
#include <QtTest>

#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "quotes/TCxCF.h"
#include "shell/TQuorvandelF.h"
#include "tickets/TTicketPDF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TListaVista.h"
#include "ui/TVisorPDFF.h"
#include "ui/TVistaRegistro.h"

// The receivables screen over a small shop: one customer owing 60.00 on note 3 (90.00 with 30.00
// already paid), paid off in two parts, the receipt read back, and the credit block.
class TstCxC : public QObject {
    Q_OBJECT

    static void Datos(TEntornoPrueba& env) {
        // The peso has rate 1, so a note's amounts and the portfolio totals are the same figures
        // until a test adds a second currency.
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
                "tipoCambioVenta, multiplica) Values (1, 1, 'PESO MEXICANO', 'MXN', 1, 1, 1)");
        // Emptied first so that the table holds just the two methods below and their rows on the
        // payment page are known: id 1 in row 0, id 2 in row 1.
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (1, 1, 'EFECTIVO', "
                "'01'), "
                "(2, 1, 'TRANSFERENCIA', '03')");
        // Method 2 becomes the preselected one, and the next payment folio is 5. The payments a
        // test stores are therefore 5 and then 6, well apart from the seeded payment with folio 1.
        env.Sql("Update Configura Set feMetodoIDCxCRem = 2, folioPagosRemision = 5 Where empresaID = 1");
        // The credit starts unblocked, which the blocking test needs as its starting point.
        env.Sql("Insert Into Clientes (Id, empresaID, nombre, rfc, esHombre, limiteCredito, bloquearCredito) "
                "Values "
                "(7, 1, 'ANA LOPEZ', 'LOA800101AB1', 0, 5000, 0)");
        env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA')");
        env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda) Values (9, 1, 'P9', "
                "'GALLETAS', 1, 1)");
        // The balance is stored, not worked out here: 90 less the payment of 30 seeded below gives
        // 60. The due date follows from the date and the term: 10 January 2026 plus 30 days is 9
        // February 2026.
        env.Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, cancelada, pagada, "
                "totalRemision, moneda, "
                "tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, '2026-01-10 10:00:00', 7, 0, 0, 90, "
                "1, 1, 60, "
                "30)");
        // A line whose product row is gone still shows.
        env.Sql(
            "Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, descuento, "
            "importe, clave, posicion, moneda) Values (1, 3, 9, 1, 4, 22.5, 0, 90, 'P9', 1, 1), (1, 3, 99, "
            "1, 1, "
            "0, 0, 0, 'P99', 2, 1)");
        // This payment refers to the note twice, by id 1 and by folio 3. It adds the third entry
        // to the note's detail and the $30.00 in that list's footer.
        env.Sql("Insert Into PagosRemision (empresaID, folio, importe, idRemision, folioRemision, cliente, "
                "feMetodoID, usuarioID, moneda, tipoCambio, importeAplicado, factorAplicado) Values (1, 1, "
                "30, 1, 3, "
                "7, 1, 1, 1, 1, 30, 1)");
    }

    // Pays `importe` on the first note of the first customer and finishes with the given radio of the
    // finish question (200 receipt, 201 receipt shown, 202 store only).
    static void Paga(TCxCF& f, const QString& importe, int opcion) {
        // A finished payment leaves the window on the customer's notes, so a second call starts
        // there and has to step back to the customers first.
        if (f.PaginadorDatos->currentWidget() == f.ConsultaParte) {
            f.BotonAnterior->click();
            QTRY_COMPARE(f.PaginadorDatos->currentWidget(), f.ConsultaResumen);
        }
        // Row 0 is enough in both lists because the seed has one customer with one note.
        f.ListaResumenItemClick(0);
        QTRY_COMPARE(f.PaginadorDatos->currentWidget(), f.ConsultaParte);
        f.ListaDocumentosItemClick(0);
        QTRY_COMPARE(f.PaginadorDatos->currentWidget(), f.ConsultaDetalles);
        f.BotonPagarClick();
        QCOMPARE(f.PaginadorDatos->currentWidget(), f.Pagar);
        f.ImportePagar->setText(importe);
        f.ImportePagarChange();
        f.BotonEnviarPagoClick();
        QTRY_VERIFY(f.FinalizarOperacion->isVisible());
        QCOMPARE(f.FinalizarOperacion->RadioButton(), -1); // each payment asks afresh
        f.FinalizarOperacion->EstableceRadio(opcion);
        // Button 100 is "Aceptar". The return to the notes is awaited before the caller reads the
        // tables, so that the payment is stored by then.
        f.FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(f.PaginadorDatos->currentWidget(), f.ConsultaParte);
    }

private slots:
    // The history is static and outlives a test. A message left by an earlier one could otherwise
    // satisfy a check on the last message or on the joined text.
    void init() { TMensajes::Historial.clear(); }

    // Walks the pages forward and back without paying, checking each text, then pays the 60.00 as
    // 25 and 35 and follows the balance through 35 to 0 in the tables and on both lists.
    void pagoEnDosPartes() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The rows go in before the window is made: nothing later in the test asks it to load the
        // customers again.
        Datos(env);
        auto* f = new TCxCF();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        QCOMPARE(f->ListaResumen->Elemento(0).Icono, QString("Empresa")); // a 12-character RFC
        QCOMPARE(f->ListaResumen->Elemento(0).Insignia, QString("60.00"));
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $60.00"));

        f->ListaResumenItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        QVERIFY(f->ListaDocumentos->Elemento(0).Texto.contains("3 - ANA LOPEZ"));
        QVERIFY(f->ListaDocumentos->Elemento(0).Texto.contains("Vence: 09/02/2026 Adeuda: 60.00"));
        QCOMPARE(f->ListaDocumentos->TextoPie(), QString("Total Adeudado: $60.00"));
        f->ListaDocumentosItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaDetalles);
        QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString::fromUtf8("Remisión 3"));
        QCOMPARE(f->Productos->Cuenta(), 3); // two lines, one payment
        // The entry joins the line's quantity, unit, product name and key. In the next one the
        // product is missing, so the key can only come from the line itself.
        QVERIFY(f->Productos->Elemento(0).Texto.contains("4 PIEZA GALLETAS(P9)"));
        QVERIFY(f->Productos->Elemento(1).Texto.contains("(P99)"));
        QCOMPARE(f->Productos->TextoPie(), QString("Total Pagos: $30.00"));
        QCOMPARE(f->ListaDocumentos->TextoEncabezado(), QString("Clientes con Saldo"));
        f->BotonPagarClick();
        QCOMPARE(f->ImportePagar->text(), QString("60.00"));
        QCOMPARE(f->TablaPago->TextoPie(), QString("Adeuda: $60.00"));
        // This is a row of the list, not an id: row 1 holds method 2, set as `feMetodoIDCxCRem`.
        QCOMPARE(f->MetodoSeleccionado(), 1); // the company's method of payments on account
        QCOMPARE(f->MonedaSeleccionada(), 0);
        // Each press goes back one page: payment, detail, notes, customers. Ending on the
        // customers lets the first payment start without the extra step back.
        f->BotonAnterior->click();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaDetalles);
        f->BotonAnterior->click();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        f->BotonAnterior->click();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaResumen);

        // First part, with its receipt shown.
        Paga(*f, "25", 201);
        QCOMPARE(TMensajes::Historial.last(), QString("El Pago ha quedado registrado exitosamente"));
        // 60 less 25 leaves 35, and the same figure must reach the note's entry, the customer's
        // badge and both footers.
        QCOMPARE(env.Valor("Select saldoPendiente From Remision").toDouble(), 35.0);
        // After a payment the entry's text carries a `$` before the amount, which the first load's
        // text does not.
        QVERIFY(f->ListaDocumentos->Elemento(0).Texto.contains("Adeuda: $35.00"));
        QCOMPARE(f->ListaDocumentos->TextoPie(), QString("Total Adeudado: $35.00"));
        QCOMPARE(f->ListaResumen->Elemento(0).Insignia, QString("35.00"));
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $35.00"));
        QVERIFY(VisorPDFF);
        // The 5 in the name, in the title and in the text is the payment's folio, not the note's.
        QCOMPARE(VisorPDFF->NombreArchivoPDF, QString::fromUtf8("PagoRemisión_5.pdf"));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QString("Pago 5"));
        // `simplified()` turns line breaks and runs of blanks into single blanks, so a label and
        // its value match even when the page lays them out apart. The names are expected in the
        // receipt's own capitals: ANA LOPEZ prints as "Ana lopez".
        const QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t : {"Pago: 5", "Cliente: Ana lopez", "Atendió: ADMINISTRADOR (1)",
                              "Folio de Remisión", "Total de Pago $25.00", "Forma de Pago", "Transferencia",
                              "Saldo Pendiente $35.00", "Adeudo Total $35.00", "Emitido desde Quorvandel"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
        delete VisorPDFF;

        // The rest, stored only: the balance reaches 0 and the note answers that nothing is owed.
        Paga(*f, "35", 202);
        QCOMPARE(env.Valor("Select saldoPendiente From Remision").toDouble(), 0.0);
        // Settling the note dates its payment but leaves `pagada` at 0, so code that looks for
        // settled notes can't go by that column alone.
        QCOMPARE(env.Valor("Select fechaPago Is Not Null and pagada = 0 From Remision").toInt(), 1);
        // `folio > 1` leaves out the seeded payment. The two new ones took consecutive folios from
        // 5.
        QCOMPARE(env.Valor("Select Group_Concat(folio || ':' || importe) From PagosRemision Where folio > 1")
                     .toString(),
                 QString("5:25.0,6:35.0"));
        // Each payment writes one audit row, whichever way its receipt was chosen.
        QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema Where moduloSistema = :m",
                           {{":m", QString::fromUtf8("CxC -> Pagos Remisión")}})
                     .toInt(),
                 2);
        // The settled note stays in the list at $0.00, which is why it can still be touched and
        // has to answer with a message.
        QVERIFY(f->ListaDocumentos->Elemento(0).Texto.contains("Adeuda: $0.00"));
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $0.00"));
        f->ListaDocumentosItemClick(0);
        QCOMPARE(TMensajes::Historial.last(), QString("No existen adeudos pendientes de este documento"));
        f->close();
    }

    // The finish question: its three radios under "Aceptar" and "Cancelar", no wider than the window;
    // "Aceptar" without a choice is refused and stores nothing, "Cancelar" stores nothing either.
    void preguntaFinal() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Datos(env);
        auto* f = new TCxCF();
        // The size is fixed because the dialog's width is measured against the window's further
        // down.
        f->resize(420, 748);
        f->show();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        f->ListaResumenItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        f->ListaDocumentosItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaDetalles);
        f->BotonPagarClick();
        f->ImportePagar->setText("10");
        f->ImportePagarChange();
        f->BotonEnviarPagoClick();
        QTRY_VERIFY(f->FinalizarOperacion->isVisible());
        QCOMPARE(f->FinalizarOperacion->TextosOpciones(),
                 (QStringList{QString::fromUtf8("Almacenar y Enviar Impresión"), "Almacenar y Visualizar PDF",
                              QString::fromUtf8("Almacenar Únicamente")}));
        // The buttons are found by object name, "Boton" plus the number that `Pulsa` takes: 100
        // accepts, 101 cancels, and there must be no third.
        QVERIFY(f->FinalizarOperacion->findChild<QPushButton*>("Boton100"));
        QCOMPARE(f->FinalizarOperacion->findChild<QPushButton*>("Boton101")->text(), QString("Cancelar"));
        QVERIFY(!f->FinalizarOperacion->findChild<QPushButton*>("Boton102"));
        QVERIFY2(f->FinalizarOperacion->width() <= f->width(),
                 qPrintable(QString::number(f->FinalizarOperacion->width())));
        f->FinalizarOperacion->Pulsa(100);
        QCOMPARE(TMensajes::Historial.last(), QString::fromUtf8("Debe seleccionar una Opción"));
        // An idle `AlmacenaDatos` shows that no storing has been set going, which the tables alone
        // could not yet tell at this moment.
        QVERIFY(!f->AlmacenaDatos->isActive());
        // A valid choice is made before cancelling, so that it is "Cancelar" that stops the
        // payment and not the missing choice.
        f->FinalizarOperacion->EstableceRadio(202);
        f->FinalizarOperacion->Pulsa(101);
        QVERIFY(!f->AlmacenaDatos->isActive());
        QCOMPARE(f->PaginadorDatos->currentWidget(), f->Pagar);
        // The one row is the seeded payment.
        QCOMPARE(env.Valor("Select Count(*) From PagosRemision").toInt(), 1);
        QCOMPARE(env.Valor("Select saldoPendiente From Remision").toDouble(), 60.0);
        f->close();
    }

    // A note of 100 dollars at 20 (a dollar as the currencies editor makes it, `multiplica` 0): the page
    // preselects the note's currency and prefills its balance; choosing pesos prefills the balance in
    // pesos and says what it applies. Paid in full either way, the balance reaches 0.
    void pagoEnOtraMoneda_data() {
        // `moneda` is a row of the currency list, while `monedaPago` is the currency's id as
        // stored: row 0 is the peso, id 1.
        QTest::addColumn<int>("moneda"); // the row picked, -1 for the one preselected
        QTest::addColumn<QString>("importe");
        QTest::addColumn<int>("monedaPago");
        QTest::newRow("la moneda del documento") << -1 << "100.00" << 2;
        // 100 dollars at 20 make 2,000 pesos.
        QTest::newRow("pesos") << 0 << "2000.00" << 1;
    }
    void pagoEnOtraMoneda() {
        QFETCH(int, moneda);
        QFETCH(QString, importe);
        QFETCH(int, monedaPago);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Datos(env);
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
                "tipoCambioVenta, multiplica) Values (2, 1, 'DOLAR AMERICANO', 'USD', 20, 20, 0)");
        // The seeded note is turned into a dollar note. Its balance of 100 is in dollars, while
        // the portfolio total is in pesos: 100 × 20 = 2,000.
        env.Sql("Update Remision Set moneda = 2, tipoCambio = 20, saldoPendiente = 100");
        auto* f = new TCxCF();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $2,000.00"));
        f->ListaResumenItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        f->ListaDocumentosItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaDetalles);
        f->BotonPagarClick();
        QCOMPARE(f->MonedaSeleccionada(), 1);
        QCOMPARE(f->ImportePagar->text(), QString("100.00"));
        // With -1 the page is paid just as it opened, which puts the preselected currency and
        // amount to the test.
        if (moneda >= 0) {
            f->TablaMonedasItemClick(moneda);
            QCOMPARE(f->ImportePagar->text(), importe);
            QVERIFY2(f->TablaPago->Fila(1).Description.contains(
                         QString::fromUtf8("Se aplicarán $100.00 USD al documento")),
                     qPrintable(f->TablaPago->Fila(1).Description));
        }
        // No amount is typed in either case, so what gets paid is the prefilled one.
        f->BotonEnviarPagoClick();
        QTRY_VERIFY(f->FinalizarOperacion->isVisible());
        f->FinalizarOperacion->EstableceRadio(202);
        f->FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        QCOMPARE(TMensajes::Historial.last(), QString("El Pago ha quedado registrado exitosamente"));
        QCOMPARE(env.Valor("Select saldoPendiente From Remision").toDouble(), 0.0);
        // The payment keeps the amount in the currency it was made in, "2:100.0" or "1:2000.0",
        // while the note's balance falls by 100 dollars in both cases.
        QCOMPARE(env.Valor("Select moneda || ':' || importe From PagosRemision Where folio = 5").toString(),
                 QString::number(monedaPago) + ":" + QString::number(importe.toDouble(), 'f', 1));
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $0.00"));
        f->close();
    }

    // Who may block: an administrator both ways; a user by his profile's row, none without one.
    void derechos_data() {
        // The text is pasted into the insert as the values of `bloquearCredito` and
        // `desbloquearCredito`, in that order.
        QTest::addColumn<QString>("perfil"); // "": no row
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("sin renglón") << "" << QStringList();
        QTest::newRow("sólo bloquear") << "1, 0" << QStringList{"Bloquear"};
        QTest::newRow("ambos") << "1, 1" << QStringList{"Bloquear", "Desbloquear"};
    }
    void derechos() {
        QFETCH(QString, perfil);
        QFETCH(QStringList, opciones);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Datos(env);
        env.Sql("Update Usuarios Set perfilID = 4");
        if (!perfil.isEmpty())
            env.Sql("Insert Into PerfilesUsuariosCxC (perfilID, bloquearCredito, desbloquearCredito) Values "
                    "(4, " +
                    perfil + ")");
        // Set before the window is made, since the options it offers depend on it and are read
        // right after the customers load.
        QuorvandelF->EsAdmin = 0;
        auto* f = new TCxCF();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        QStringList vistas;
        for (const auto& o : f->ListaResumen->OpcionesMas)
            vistas << o.Caption;
        QCOMPARE(vistas, opciones);
        f->close();
    }

    // No customer owes anything: the screen says so, and that is no failure, so it may write its receipts.
    void carteraVacia() {
        // The seed is left out on purpose: without it there is no customer with a balance.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Starts as false so that the true checked at the end can only come from the window's own
        // loading.
        Sesion()->PermiteAlmacenarPDF = false;
        auto* f = new TCxCF();
        QTRY_VERIFY(TMensajes::Historial.join('|').contains("No hay datos por mostrar"));
        QCOMPARE(f->ListaResumen->Cuenta(), 0);
        QVERIFY(Sesion()->PermiteAlmacenarPDF);
        f->close();
    }

    // Blocking shows the blocked badge and keeps the real balance for the totals; a user who lost the
    // right since the screen opened gets his message and the row's colour back.
    void bloqueo() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Datos(env);
        env.Sql("Update Usuarios Set perfilID = 4");
        env.Sql("Insert Into PerfilesUsuariosCxC (perfilID, bloquearCredito, desbloquearCredito) Values (4, "
                "1, 1)");
        QuorvandelF->EsAdmin = 0;
        auto* f = new TCxCF();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        // The second argument picks the option: 0 blocks and 1 unblocks, in the order of the menu.
        f->ListaResumenOpcion(0, 0);
        // The colour is checked without waiting because it changes at once, while the badge and
        // the table are checked after the wait.
        QVERIFY(f->ListaResumen->Elemento(0).Texto.contains("#F54927"));
        QTRY_COMPARE(f->ListaResumen->Elemento(0).Insignia, QString("999,999,999,999.00"));
        QCOMPARE(env.Valor("Select bloquearCredito From Clientes").toInt(), 1);
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $60.00"));
        // The badge shows a fixed large amount for a blocked customer. Totals are added from this
        // balance, so reading the badge back would ruin them.
        QCOMPARE(f->Partes().first().Saldo, TDinero(60));

        // The right is withdrawn in the table only. The open window still offers the option, so
        // the refusal proves that the right is looked up again when it is used.
        env.Sql("Update PerfilesUsuariosCxC Set desbloquearCredito = 0");
        f->ListaResumenOpcion(0, 1);
        // The size is tested first because `last()` must not be called on an empty list, and the
        // condition is evaluated repeatedly while waiting.
        QTRY_VERIFY(TMensajes::Historial.size() > 0 &&
                    TMensajes::Historial.last().contains("No cuenta con el permiso para desbloquear"));
        // The colour is again the blocked one and the table is unchanged, so screen and data agree
        // after the refusal.
        QVERIFY(f->ListaResumen->Elemento(0).Texto.contains("#F54927"));
        QCOMPARE(env.Valor("Select bloquearCredito From Clientes").toInt(), 1);
        f->close();
    }
};

// The class with `Q_OBJECT` is declared in a .cpp, so its moc output has to be included after it
// for the program to link.
QTEST_MAIN(TstCxC)
#include "tst_cxc.moc"
