/*
 * Drives the record viewer through its own widgets and handlers against a test database seeded
 * once, then checks the labels, the rows, the printed PDF and the stored values. A typical test
 * opens a viewer with Abre, runs a query for today with Consulta, picks a row with EligeResultado
 * and waits with QTRY checks, because the viewer finishes its steps after the call returns. The
 * tests share that database and run in declaration order, so a cancelled note stays cancelled for
 * those that follow, and tests that add notes delete them before ending.
 */
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "TEntornoPrueba.h"
#include "shell/TQuorvandelF.h"
#include "tickets/TTicketPDF.h"
#include "ui/TMensajes.h"
#include "ui/TVisorF.h"

// The record viewer on screen (offscreen): consult today's sales, cancel a note, reprint.
class TstVisor : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;

    // Reads the stock of the single seeded product straight from the database, so a check on it
    // does not depend on what the viewer shows.
    double Existencia() { return env->Valor("Select Existencia From Productos Where id = 1").toDouble(); }
    // Opens a viewer and waits until its initial timer is disabled, so tests start on a loaded
    // screen. The caller owns the result and deletes it, except where the viewer closes itself.
    TVisorF* Abre() {
        auto* v = new TVisorF();
        // The QTRY macros leave the enclosing function with a plain return when they fail, which
        // does not compile in a function that returns a value. The lambda takes that return; the
        // failure is recorded and execution goes on below.
        [&] { QTRY_VERIFY(!v->TemporizadorInicial->Habilitado()); }();
        return v;
    }
    // Runs a query of one category over today alone and waits for the result page. A failed wait
    // only leaves the lambda, so the page is compared again and returned, and the caller's QVERIFY
    // can stop the test.
    static bool Consulta(TVisorF* v, int categoria) {
        v->EligeCategoria(categoria);
        v->EstableceFechas(QDate::currentDate(), QDate::currentDate());
        v->BotonConsultaClick();
        [&] { QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaResultado); }();
        return v->PaginadorDatos->currentWidget() == v->PaginaResultado;
    }

    // The result row of the folio, -1 when none.
    static int FilaDeFolio(TVisorF* v, int folio) {
        // The index returned is the one EligeResultado takes. Tests that add a note look it up
        // here instead of assuming where the viewer's order puts it.
        for (int i = 0; i < v->Lista().Filas.size(); ++i)
            if (v->Lista().Filas[i].Folio == folio)
                return i;
        return -1;
    }

private slots:
    // Seeds the rows the expected figures rest on: stock of 10, note 1 for 36 paid in full, and
    // note 2 for 54 with 24 still owed. When a check fails here, Qt Test runs none of the test
    // functions.
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
        env->Sql("Create Table If Not Exists Monedas (ID INTEGER PRIMARY KEY, empresaID INTEGER, descripcion "
                 "TEXT, "
                 "AbreviacionPAC TEXT)");
        env->Sql(
            "Insert Into Monedas (ID, empresaID, descripcion, AbreviacionPAC) Values (1, 1, 'PESO', 'MXN')");
        // The markup in the name is deliberate data: ventasDelDia checks that it reaches the
        // result row escaped.
        env->Sql("Insert Into Clientes (Id, empresaID, nombre) Values (1, 1, 'JUAN <b>PÉREZ</b>')");
        env->Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA')");
        env->Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, precio, Existencia, "
                 "manejaInventarios) Values (1, 1, 'A1', 'REFRESCO DE COLA', 1, 1, 18, 10, 1)");
        // SQLite's now is UTC; localtime turns it into the local date that Consulta asks for,
        // otherwise the notes could fall on another day near midnight. The remarks mostrador and
        // crédito differ so that a search can tell the two notes apart.
        env->Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, moneda, totalRemision, pagada, "
                 "plazoPago, saldoPendiente, usuarioID, observaciones) Values "
                 "(1, 1, 1, datetime('now', 'localtime'), 1, 1, 36, 1, 0, 0, 1, 'mostrador'), "
                 "(2, 1, 2, datetime('now', 'localtime'), 1, 1, 54, 0, 30, 24, 1, 'crédito')");
        // Lines agree with their notes: 2 x 18 = 36 and 3 x 18 = 54. The 2 units of note 1 are
        // what its cancellation returns to stock.
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
                 "clave, "
                 "posicion, moneda) Values (1, 1, 1, 1, 2, 18, 36, 'A1', 1, 1), (2, 2, 1, 1, 3, 18, 54, "
                 "'A1', 1, 1)");
        // This payment of 30 is the part of note 2 already covered: 54 - 30 = 24, its seeded
        // balance.
        env->Sql("Insert Into PagosRemision (empresaID, folio, importe, folioRemision, cliente, moneda, "
                 "usuarioID, "
                 "fecha) Values (1, 7, 30, 2, 1, 1, 1, datetime('now', 'localtime'))");
    }
    void cleanupTestCase() {
        // A test that stops at a failed check never reaches its own delete, so a viewer left
        // behind goes here, before the environment is torn down. Deleting a null pointer does
        // nothing.
        delete VisorF;
        env.reset();
    }

    // The category rows draw their descriptions bold in #1E90FF, and white on the selected row.
    void descripcionesEnAzul() {
        TVisorF* v = Abre();
        v->resize(480, 640);
        QListWidget* t = v->TablaTipoConsulta;
        // Paints one row into an image and counts the pixels of exactly this colour. Blended edge
        // pixels of the letters do not match, so the checks ask for more than 20 pixels and not
        // for an exact count.
        auto azules = [t](int fila) {
            const QImage imagen = t->viewport()->grab(t->visualItemRect(t->item(fila))).toImage();
            int n = 0;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x)
                    n += imagen.pixelColor(x, y) == QColor(0x1E, 0x90, 0xFF);
            return n;
        };
        QVERIFY(azules(0) > 20);
        QVERIFY(azules(1) > 20);
        QCOMPARE(t->item(0)->text(),
                 QString("Ventas\nCotización, Remisión, Punto y Kiosko de Venta, Comandero"));
        delete v;
    }

    // Both seeded notes must come back under one group whose heading adds them up, 36 + 54 = 90.
    // It runs before any test cancels or adds a note, and its counts rely on that.
    void ventasDelDia() {
        TVisorF* v = Abre();
        QCOMPARE(v->EtiquetaSubPanelTituloForma->text(), QString("Consultas"));
        QVERIFY(!v->TablaTipoConsulta->item(3)->isHidden());
        QVERIFY(Consulta(v, 0));
        QCOMPARE(v->EtiquetaSubPanelTituloForma->text(), QString("Resultados de Ventas"));
        QCOMPARE(v->ResultadosVisibles(), 2);
        QCOMPARE(v->PieResultados(), QString::fromUtf8("Número de Registros: 2"));
        const auto* grupo = v->Resultados->itemWidget(v->Resultados->topLevelItem(0), 0);
        QVERIFY(qobject_cast<const QLabel*>(grupo)->text().startsWith("Remisiones $90.00"));
        QVERIFY(v->Lista().Filas[0].Texto.contains("&lt;b&gt;"));
        if (qEnvironmentVariableIsSet("VISOR_PRUEBA_PNG"))
            v->grab().save(qEnvironmentVariable("VISOR_PRUEBA_PNG"));

        // Only note 2 has this word in its remarks, so one of the two rows stays and the footer
        // changes to its filtered wording.
        v->BuscarTexto->setText(QString::fromUtf8("crédito"));
        QTest::keyClick(v->BuscarTexto, Qt::Key_Return);
        QTRY_COMPARE(v->ResultadosVisibles(), 1);
        QCOMPARE(v->PieResultados(), QString("Registros Filtrados: 1"));
        v->BuscarTexto->clear();
        // QLineEdit emits textEdited only for edits by the user, not for clear(), so the signal is
        // sent by hand to act as someone emptying the box.
        emit v->BuscarTexto->textEdited(QString());
        QTRY_COMPARE(v->ResultadosVisibles(), 2);
        delete v;
    }

    // Each search narrows what the searches before it left, by Enter or by the find button; clearing
    // brings every row back and the next search starts afresh.
    void filtroAcumulado_data() {
        QTest::addColumn<QStringList>("busquedas");
        QTest::addColumn<bool>("boton");
        QTest::addColumn<int>("visibles");
        QTest::newRow("una búsqueda") << QStringList{QString::fromUtf8("crédito")} << false << 1;
        // Note 1 alone has mostrador, and crédito is then sought only within that row, leaving 0.
        // A search over all rows would have left 1.
        QTest::newRow("la segunda acota la primera")
            << QStringList{"mostrador", QString::fromUtf8("crédito")} << false << 0;
        // Both notes belong to the client JUAN, so juan keeps 2 rows whatever the case, and
        // crédito then leaves 1.
        QTest::newRow("la segunda dentro de la primera")
            << QStringList{"juan", QString::fromUtf8("crédito")} << false << 1;
        QTest::newRow("con el botón de buscar") << QStringList{"juan", "mostrador"} << true << 1;
        // Three spaces are neither a search nor a clearing: the single row left by mostrador
        // stays.
        QTest::newRow("una búsqueda en blanco no cuenta") << QStringList{"mostrador", "   "} << true << 1;
    }
    void filtroAcumulado() {
        QFETCH(QStringList, busquedas);
        QFETCH(bool, boton);
        QFETCH(int, visibles);
        TVisorF* v = Abre();
        QVERIFY(Consulta(v, 0));
        auto* buscar = v->BuscarTexto->findChild<QAction*>("BuscarTextoFind");
        QVERIFY(buscar);
        for (const QString& b : busquedas) {
            v->BuscarTexto->setText(b);
            if (boton)
                buscar->trigger();
            else
                QTest::keyClick(v->BuscarTexto, Qt::Key_Return);
            // Each search must have finished before the next is typed, since the next one works on
            // the rows this one leaves.
            QTRY_VERIFY(!v->FiltrarTexto->Habilitado());
        }
        QCOMPARE(v->ResultadosVisibles(), visibles);
        QCOMPARE(v->PieResultados(), QString("Registros Filtrados: %1").arg(visibles));
        v->BuscarTexto->clear();
        emit v->BuscarTexto->textEdited(QString());
        QTRY_COMPARE(v->ResultadosVisibles(), 2);
        QCOMPARE(v->PieResultados(), QString::fromUtf8("Número de Registros: 2"));
        // Shows that clearing forgot the earlier searches: after the mostrador cases, a filter
        // still in force would leave 0 rows here, not 1.
        v->BuscarTexto->setText(QString::fromUtf8("crédito"));
        QTest::keyClick(v->BuscarTexto, Qt::Key_Return);
        QTRY_COMPARE(v->ResultadosVisibles(), 1);
        delete v;
    }

    // Row 0 is note 1, as the title check confirms. The old PDF is removed before printing so that
    // finding the file proves this reprint wrote it.
    void reimprimeYCancelaRemision() {
        TVisorF* v = Abre();
        QVERIFY(Consulta(v, 0));
        QVERIFY(v->EligeResultado(0));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        QCOMPARE(v->EtiquetaSubPanelTituloForma->text(), QString::fromUtf8("Remisión 1"));
        QCOMPARE(v->ResultadosDetalles->count(), 1);
        QVERIFY(!v->GrupoCancelar->isHidden());
        QVERIFY(!v->GrupoVerPDF->isHidden());

        // The reprint, written without opening the viewer, read back.
        QFile::remove(TTicketPDF::RutaArchivo());
        v->GrupoImprimir->click();
        QTRY_VERIFY(QFile::exists(TTicketPDF::RutaArchivo()));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
                 QString::fromUtf8("Remisión 1"));
        // Collapses line breaks and runs of spaces, so the phrases below match however the page
        // spaces them.
        const QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t :
             {"Remisión: 1", "Reimpreso por:", "2.000 Refresco de cola", "$36.00", "Total $36.00"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));

        // Cancel with a reason: stock back once, the row turns cancelled, the button goes.
        v->GrupoCancelar->click();
        QTRY_VERIFY(v->CancelaDocumento->isVisible());
        v->MotivoCancelacion->setText("error de captura");
        v->CancelaDocumento->accept();
        // The 2 units of the note go back on top of the 10 in stock. The wait is needed because
        // accepting the dialog does not finish the cancellation at once.
        QTRY_COMPARE(Existencia(), 12.0);
        QTRY_VERIFY(v->GrupoCancelar->isHidden());
        QVERIFY(v->FilaElegida()->Cancelada);
        QCOMPARE(TMensajes::Historial.last(), QString("Remision: 1 Cancelad(o)a Exitosamente"));
        // A second attempt (another device's stale list) is refused and moves nothing.
        v->MotivoCancelacion->setText("otra vez");
        // The cancel button is hidden by now, so the dialog's handler is called directly.
        v->CancelaDocumentoDialogButtonClick(100);
        // Waits for the attempt to end before reading the stock; compared too early, 12 would
        // prove nothing. A second return of the 2 units would give 14.
        QTRY_VERIFY(!v->CancelandoDocumento->Habilitado());
        QCOMPARE(Existencia(), 12.0);

        // Back to the list and into the cancelled note: neither button is offered.
        v->BotonAnterior->click();
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaResultado);
        QVERIFY(v->EligeResultado(0));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        QVERIFY(v->GrupoCancelar->isHidden());
        QVERIFY(v->GrupoVerPDF->isHidden());
        delete v;
    }

    // A note of prices with VAT (mode 1) stores its lines without it: the reprint's total is the stored
    // total of the note, the same as on the original ticket, not the sum of the lines.
    void reimpresionConIVATotalDelDocumento() {
        // The figures tell the two totals apart: the line is 1.5 x 77.724138 = 116.586207, and
        // with 18.6538 of tax the note comes to 135.24. A reprint that summed its lines would show
        // about 116.59.
        env->Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, moneda, subtotalRemision, "
                 "ivaRemision, totalRemision, pagada, plazoPago, saldoPendiente, usuarioID) Values "
                 "(3, 1, 3, datetime('now', 'localtime'), 1, 1, 116.5862, 18.6538, 135.24, 1, 0, 0, 1)");
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
                 "porcentajeImpuesto, clave, posicion, moneda) Values (3, 3, 1, 1, 1.5, 77.724138, "
                 "116.586207, 16, 'A1', 1, 1)");
        TVisorF* v = Abre();
        QVERIFY(Consulta(v, 0));
        const int fila = FilaDeFolio(v, 3);
        QVERIFY(fila >= 0);
        QVERIFY(v->EligeResultado(fila));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        QFile::remove(TTicketPDF::RutaArchivo());
        v->GrupoImprimir->click();
        QTRY_VERIFY(QFile::exists(TTicketPDF::RutaArchivo()));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        const QString texto = pdf.getAllText(0).text().simplified();
        QVERIFY2(texto.contains("Total $135.24"), qPrintable(texto));
        QVERIFY2(texto.contains("1.500 Refresco de cola"), qPrintable(texto));
        // Leaves the database with the seeded notes alone, so later tests do not find this one
        // among today's sales.
        env->Sql("Delete From RemisionDetalle Where id = 3");
        env->Sql("Delete From Remision Where id = 3");
        delete v;
    }

    // Cancelling a payment gives the note its balance back; its reprint totals the payment.
    void pagoDeRemision() {
        TVisorF* v = Abre();
        QVERIFY(Consulta(v, 2));
        QVERIFY(v->EligeResultado(0));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        v->GrupoImprimir->click();
        // Waits for the print step itself and not for the file, because a PDF from an earlier test
        // may still be at that path and would satisfy an existence check at once.
        QTRY_VERIFY(!v->CargarPDF->Habilitado());
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QVERIFY(pdf.getAllText(0).text().simplified().contains("Total $30.00"));

        v->MotivoCancelacion->setText("pago duplicado");
        v->CancelaDocumentoDialogButtonClick(100);
        // The balance of 24 plus the cancelled 30 gives 54, the whole note again. The payment row
        // is kept and marked cancelled, as the next check reads.
        QTRY_COMPARE(env->Valor("Select saldoPendiente From Remision Where folio = 2").toDouble(), 54.0);
        QCOMPARE(env->Valor("Select cancelada From PagosRemision Where folio = 7").toInt(), 1);
        delete v;
    }

    // Walks the refusals in turn: no category chosen, a range that starts after it ends, and a
    // valid range with no records. The first two are answered within the click; the third needs a
    // wait because the query runs first.
    void entradasIncorrectas() {
        TVisorF* v = Abre();
        v->BotonConsultaClick();
        QCOMPARE(TMensajes::Historial.last(), QString("Debe seleccionar un tipo de consulta"));
        v->EligeCategoria(1);
        v->EstableceFechas(QDate::currentDate().addDays(1), QDate::currentDate());
        v->BotonConsultaClick();
        QCOMPARE(TMensajes::Historial.last(),
                 QString("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        // Every seeded record is dated today, so a range nine days back is valid but empty, and
        // the viewer stays on the dates page.
        v->EstableceFechas(QDate::currentDate().addDays(-9), QDate::currentDate().addDays(-9));
        v->BotonConsultaClick();
        QTRY_COMPARE(TMensajes::Historial.last(),
                     QString::fromUtf8("No hubo resultados con esa información"));
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->PaginaRangoFechas);
        QCOMPARE(v->PieResultados(), QString::fromUtf8("Número de Registros: 0"));
        // Back, page by page, then closed.
        v->BotonAnterior->click();
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->TipoConsulta);
        // Going back from the first page closes the viewer and destroys it. QPointer turns null
        // when that happens, so the test can watch for it, and there is no delete here.
        QPointer<TVisorF> p(v);
        v->BotonAnterior->click();
        QTRY_VERIFY(p.isNull());
        QVERIFY(!VisorF);
    }

    // A user without the viewer's right on a category sees it marked and cannot choose it.
    void categoriaSinDerecho() {
        // The rights are set before the viewer opens, because the category rows are checked as
        // soon as it has loaded. A refused choice leaves the selection at -1; the permitted
        // category 0 is then accepted.
        QuorvandelF->EsAdmin = 0;
        QuorvandelF->PermisoVisorVentas = true;
        QuorvandelF->PermisoVisorCompras = false;
        TVisorF* v = Abre();
        QVERIFY(v->TablaTipoConsulta->item(1)->text().endsWith("ND"));
        v->EligeCategoria(1);
        QCOMPARE(v->CategoriaSeleccionada(), -1);
        v->EligeCategoria(0);
        QCOMPARE(v->CategoriaSeleccionada(), 0);
        delete v;
        // Restored because QuorvandelF is shared and the tests after this one expect an
        // administrator.
        QuorvandelF->EsAdmin = 1;
    }

    // A line's quantity in the detail keeps up to 15 significant digits, never an exponent.
    void cantidadDelDetalle_data() {
        // Each row guards one formatting slip: six significant digits would turn 12345.125 into
        // 12345.1 and 1234567 into 1.23457e+06, while seventeen would show 0.1 as
        // 0.10000000000000001. The last value uses all fifteen, nine before the point and six
        // after.
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("three decimals past five digits") << 12345.125 << "12345.125";
        QTest::newRow("seven whole digits") << 1234567.0 << "1234567";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("fifteen digits") << 123456789.123456 << "123456789.123456";
    }
    void cantidadDelDetalle() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        env->Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, moneda, totalRemision, pagada, "
                 "plazoPago, saldoPendiente, usuarioID) Values (40, 1, 40, datetime('now', 'localtime'), 1, "
                 "1, 1, 1, 0, 0, 1)");
        // The quantity is bound as a double instead of being written into the SQL, so no text
        // formatting in the test can alter its digits.
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
                 "clave, posicion, moneda) Values (40, 40, 1, 1, :c, 1, 1, 'A1', 1, 1)",
                 {{":c", cantidad}});
        TVisorF* v = Abre();
        QVERIFY(Consulta(v, 0));
        const int fila = FilaDeFolio(v, 40);
        QVERIFY(fila >= 0);
        QVERIFY(v->EligeResultado(fila));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        const auto* linea =
            qobject_cast<const QLabel*>(v->ResultadosDetalles->itemWidget(v->ResultadosDetalles->item(0)));
        QVERIFY(linea);
        // Including the unit after the number makes the match exact: extra digits or trailing
        // zeros would come before PIEZA and fail it.
        QVERIFY2(linea->text().startsWith("<b>" + texto + " PIEZA "), qPrintable(linea->text()));
        // The test runs once per data row and inserts the same ids each time, so they must be gone
        // before the next run.
        env->Sql("Delete From RemisionDetalle Where id = 40");
        env->Sql("Delete From Remision Where id = 40");
        delete v;
    }
};

// Supplies the main function, which creates the application object widgets need and runs the
// private slots. The moc include below is required because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TstVisor)
#include "tst_visor.moc"
