/*
 * Opens real PDF files in the viewer and checks paging, pinch zoom and what happens when a file
 * can't be opened. The documents are written into a temporary directory that lives as long as the
 * test object, either by the ticket code or by TresPaginas(). There is one viewer at a time,
 * reached through the global VisorPDFF, so each test closes its own and waits for that pointer to
 * clear.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketRemision.h"
#include "ui/TVisorPDFF.h"

class TstVisorPDF : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Writes the same file anew on each call. QPdfWriter starts with a page already open, so
    // newPage() comes only before pages 2 and 3.
    QString TresPaginas() {
        const QString ruta = dir_.filePath("tres.pdf");
        QPdfWriter w(ruta);
        QPainter p(&w);
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                w.newPage();
            p.drawText(QPointF(500, 500), QString("Página %1").arg(i));
        }
        // Ending the painter completes the PDF; until then the viewer would find an unfinished
        // file.
        p.end();
        return ruta;
    }
    // The order is first, previous, next, last, so on page 1 of 3 the list reads false, false,
    // true, true.
    static QVector<bool> Botones(TVisorPDFF* v) {
        return {v->PrimeraPagina->isEnabled(), v->AnteriorPagina->isEnabled(),
                v->SiguientePagina->isEnabled(), v->UltimaPagina->isEnabled()};
    }
    void Cierra(TVisorPDFF* v) {
        v->close();
        QTRY_VERIFY(VisorPDFF == nullptr);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set before any ticket is written, so that the ticket and the viewer, which is given only
        // a file name, use the same directory.
        qputenv("VELANTRO_DOCUMENTS", dir_.path().toUtf8());
    }

    void ticketDeUnaPagina() {
        TTicketRemision r;
        r.Folio = "15";
        r.Lineas = {{1, "pza", "pan", "", 9}};
        r.Total = 9;
        TTicketPDF::Escribe(r.Contenido(), TTicketEntorno());

        TVisorPDFF* v = TVisorPDFF::Abre("Remisión_15.pdf");
        QCOMPARE(VisorPDFF, v);
        QCOMPARE(v->windowTitle(), QString("Visor PDF"));
        QCOMPARE(v->NombreArchivoPDF, QString("Remisión_15.pdf"));
        QCOMPARE(v->findChild<QLabel*>("NumeroPagina")->text(), QString("1 de 1"));
        QCOMPARE(Botones(v), (QVector<bool>{false, false, false, false}));
        // Fitted to the width of the scroll box, the page rendered on white.
        QVERIFY(qAbs(v->VisorPDF->width() - v->CajaVisorPDF->viewport()->width()) <= 1);
        // The pixel is taken near the bottom left corner, where the ticket prints nothing, so it
        // shows the page background.
        const QImage pagina = v->VisorPDF->pixmap().toImage();
        QVERIFY(!pagina.isNull());
        QCOMPARE(pagina.pixelColor(1, pagina.height() - 2), QColor(Qt::white));
        Cierra(v);
    }

    void paginacion() {
        TVisorPDFF* v = TVisorPDFF::Abre("tres.pdf", TresPaginas());
        QCOMPARE(v->NumeroPagina->text(), QString("1 de 3"));
        QCOMPARE(Botones(v), (QVector<bool>{false, false, true, true}));
        v->UltimaPagina->click();
        QCOMPARE(v->PaginaActual(), 3);
        QCOMPARE(v->NumeroPagina->text(), QString("3 de 3"));
        QCOMPARE(Botones(v), (QVector<bool>{true, true, false, false}));
        v->AnteriorPagina->click();
        QCOMPARE(v->NumeroPagina->text(), QString("2 de 3"));
        QCOMPARE(Botones(v), (QVector<bool>{true, true, true, true}));
        v->PrimeraPagina->click();
        QCOMPARE(v->PaginaActual(), 1);
        v->SiguientePagina->click();
        QCOMPARE(v->PaginaActual(), 2);

        // On page 2 of 3 all four buttons would be enabled. With the viewer switched off,
        // reloading the page must leave them disabled and the page label empty.
        v->ActivaVisor(false);
        v->RecargaPagina();
        QCOMPARE(Botones(v), (QVector<bool>{false, false, false, false}));
        QCOMPARE(v->NumeroPagina->text(), QString());
        Cierra(v);
    }

    // Only the events between the first and the last of a pinch change the zoom, in proportion to
    // the change of finger distance.
    void pellizco() {
        TVisorPDFF* v = TVisorPDFF::Abre("tres.pdf", TresPaginas());
        const double z = v->ZoomSize;
        const int ancho = v->VisorPDF->width();
        // The arguments are finger distance, first event and last event. The first only records
        // 100; 150 then gives 150 / 100 = 1.5 times the zoom, and 75 gives 75 / 150 = 0.5 of that,
        // so 0.75 of the start. The last event records 300 and leaves the zoom alone.
        v->CajaVisorPDFGesture(100, true, false);
        QCOMPARE(v->ZoomSize, z);
        QCOMPARE(v->LastDistance, 100);
        v->CajaVisorPDFGesture(150, false, false);
        QCOMPARE(v->ZoomSize, z * 1.5);
        // Two pixels are allowed because the width is a whole number while the zoom is not.
        QVERIFY(qAbs(v->VisorPDF->width() - ancho * 1.5) <= 2);
        v->CajaVisorPDFGesture(75, false, false);
        QCOMPARE(v->ZoomSize, z * 0.75);
        v->CajaVisorPDFGesture(300, false, true);
        QCOMPARE(v->ZoomSize, z * 0.75);
        QCOMPARE(v->LastDistance, 300);
        Cierra(v);
    }

    // A file that does not open leaves no viewer on screen, whether the viewer was new or showed
    // another document, so the opener's message is the window in front.
    void archivoInexistente_data() {
        QTest::addColumn<bool>("abierto");
        QTest::newRow("visor nuevo") << false;
        QTest::newRow("visor ya abierto") << true;
    }
    void archivoInexistente() {
        QFETCH(bool, abierto);
        // QPointer turns null when the viewer is deleted, so its end can be awaited without
        // touching freed memory.
        QPointer<TVisorPDFF> previo;
        if (abierto) {
            previo = TVisorPDFF::Abre("tres.pdf", TresPaginas());
            QVERIFY(previo->isVisible());
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TVisorPDFF::Abre("x.pdf", dir_.filePath("no-existe.pdf")));
        // The global pointer must be clear as soon as the exception arrives, while the earlier
        // viewer itself may be deleted a little later, hence the wait below.
        QVERIFY(VisorPDFF == nullptr);
        if (abierto)
            QTRY_VERIFY(previo.isNull());
        // The cast gives null for other kinds of window, so only PDF viewers are required to be
        // hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TVisorPDFF*>(w) || !w->isVisible());
        // The next document opens a viewer of its own.
        TVisorPDFF* v = TVisorPDFF::Abre("tres.pdf", TresPaginas());
        QVERIFY(v->isVisible());
        Cierra(v);
    }
};

QTEST_MAIN(TstVisorPDF)
#include "tst_visor_pdf.moc"
