// Windows on a desktop: the wait card over the window that waits, a question brought forward by a click
// on a window it blocks, and message dialogs that open at one place with their whole title.
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include "ui/TDialogoAlFrente.h"
#include "ui/TDialogoTarea.h"
#include "ui/TFormaBase.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"

class TstVentanas : public QObject {
    Q_OBJECT
private slots:
    void init() {
        TIndicadorOcupado::Oculta();
        QTRY_VERIFY(!TIndicadorOcupado::Visible());
    }

    // The screen that starts a step is the one covered, whichever window the system calls active.
    void tarjetaSobreLaVentanaQueEspera() {
        TFormaBase menu("Menu", "Menu Principal");
        TFormaBase editor("Editor", "Compras");
        menu.show();
        editor.show();
        menu.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &menu);
        editor.CrearHiloProgreso(QStringLiteral("Registrando Transacción."));
        QVERIFY(TIndicadorOcupado::Visible());
        QCOMPARE(TIndicadorOcupado::Actual()->parentWidget(), &editor);
        QCOMPARE(TIndicadorOcupado::Texto(), QStringLiteral("Registrando Transacción."));
        TFormaBase::TerminarHiloProgreso();
    }

    void clicEnVentanaBloqueadaTraeLaPregunta_data() {
        QTest::addColumn<int>("modalidad");
        QTest::addColumn<bool>("otraVentana"); // the click is on a window that is not the dialog's
        QTest::addColumn<bool>("alFrente");
        QTest::newRow("modal de la aplicación, su ventana") << int(Qt::ApplicationModal) << false << true;
        QTest::newRow("modal de la aplicación, otra ventana") << int(Qt::ApplicationModal) << true << true;
        QTest::newRow("modal de su ventana, su ventana") << int(Qt::WindowModal) << false << true;
        // Another window is not blocked by it: the click is that window's.
        QTest::newRow("modal de su ventana, otra ventana") << int(Qt::WindowModal) << true << false;
    }
    void clicEnVentanaBloqueadaTraeLaPregunta() {
        QFETCH(int, modalidad);
        QFETCH(bool, otraVentana);
        QFETCH(bool, alFrente);
        TFormaBase duena("Duena", "Cuentas x Cobrar");
        TFormaBase otra("Otra", "Visor PDF");
        duena.show();
        otra.show();
        QDialog pregunta(&duena);
        pregunta.setWindowModality(Qt::WindowModality(modalidad));
        pregunta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pregunta));
        QCOMPARE(TDialogoAlFrente::TraeAlFrente((otraVentana ? otra : duena).winId()), alFrente);
        if (alFrente)
            QTRY_COMPARE(QApplication::activeWindow(), &pregunta);
        // A click on the dialog itself is the dialog's.
        QVERIFY(!TDialogoAlFrente::TraeAlFrente(pregunta.winId()));
    }

    // Shown again and again, a dialog opens over the middle of its window, wide enough for its title.
    void dialogoEnUnSoloLugar() {
        TFormaBase ventana("Ventana", "Punto de Venta 1");
        ventana.move(40, 30);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        TDialogoTarea d("Dialogo", QStringLiteral("Seleccione"), {QStringLiteral("Aceptar")}, &ventana);
        QPoint primera;
        for (int vez = 0; vez < 3; ++vez) {
            d.Muestra();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            if (vez == 0)
                primera = d.pos();
            QCOMPARE(d.pos(), primera);
            d.Pulsa(100);
        }
        QVERIFY(qAbs(QRect(primera, d.size()).center().x() - ventana.frameGeometry().center().x()) <= 1);
        QFont titulo = d.font();
        titulo.setBold(true);
        QVERIFY(d.width() > QFontMetrics(titulo).horizontalAdvance(QStringLiteral("Centro de Mensajes")));
        QVERIFY(d.width() <= ventana.width());
    }
    // A list's rows follow its width: shown wide with a scroll bar, then narrowed, every row (and the badge
    // at its trailing edge) stays within what the list shows, with no sideways scrolling.
    void renglonesDentroDelAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::newRow("ancho de la ventana") << 420;
        QTest::newRow("ventana angosta") << 300;
    }
    void renglonesDentroDelAncho() {
        QFETCH(int, ancho);
        // The same rows shown at once at the final width: what the narrowed list must come to.
        const auto llena = [](TListaVista& lista, int inicial) {
            lista.BeginUpdate();
            for (int i = 0; i < 40; ++i)
                lista.Agrega(QStringLiteral("<b>ABARROTES LA ESPERANZA (3331234567)</b><br>AV. HIDALGO 880"),
                             i, QStringLiteral("Producto"), QStringLiteral("120.00"));
            lista.EndUpdate();
            lista.resize(inicial, 600);
            lista.show();
            return QTest::qWaitForWindowExposed(&lista);
        };
        TListaVista lista(QStringLiteral("Productos"));
        TListaVista referencia(QStringLiteral("Referencia"));
        QVERIFY(llena(lista, 420));
        auto* vista = lista.findChild<QListWidget*>();
        QVERIFY(vista);
        QTRY_VERIFY(vista->verticalScrollBar()->isVisible()); // laid out at the first width
        QTest::qWait(200);
        lista.resize(ancho, 600);
        QVERIFY(llena(referencia, ancho));
        auto* otra = referencia.findChild<QListWidget*>();
        QVERIFY(otra);
        QTRY_VERIFY(vista->visualItemRect(vista->item(1)).right() < vista->viewport()->width());
        QTRY_COMPARE(vista->visualItemRect(vista->item(1)).height(),
                     otra->visualItemRect(otra->item(1)).height());
        QVERIFY(!vista->horizontalScrollBar()->isVisible());
    }

    // A screen shown where part of it would fall off the screen is brought within the available area,
    // moved no further than needed; one that fits stays where it was put.
    void dentroDelAreaDisponible_data() {
        QTest::addColumn<QPoint>("donde");
        QTest::addColumn<bool>("cabe");
        QTest::newRow("dentro") << QPoint(10, 10) << true;
        QTest::newRow("abajo del borde") << QPoint(40, 100000) << false;
        QTest::newRow("a la derecha del borde") << QPoint(100000, 40) << false;
        QTest::newRow("arriba del borde") << QPoint(40, -500) << false;
    }
    void dentroDelAreaDisponible() {
        QFETCH(QPoint, donde);
        QFETCH(bool, cabe);
        TFormaBase ventana("Ventana", "Ventas");
        ventana.setMinimumSize(0, 0);
        ventana.resize(200, 150);
        ventana.move(donde);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QRect disponible = ventana.screen()->availableGeometry();
        QTRY_VERIFY(disponible.contains(ventana.frameGeometry()));
        if (cabe)
            QCOMPARE(ventana.pos(), donde);
        else // against the edge it went past
            QVERIFY(ventana.frameGeometry().bottom() == disponible.bottom() ||
                    ventana.frameGeometry().right() == disponible.right() ||
                    ventana.frameGeometry().top() == disponible.top());
    }

    // A screen that closes hands the user back to the window it was opened from, not to whichever
    // other window of the program the system would pick.
    void alCerrarVuelveALaQueLaAbrio() {
        TFormaBase venta("Venta", "Punto de Venta 1");
        TFormaBase visor("Visor", "Visor de Registros");
        venta.show();
        visor.show();
        venta.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &venta);
        auto* selector = new TFormaBase("Selector", "Catálogo de Clientes");
        selector->show();
        QTRY_COMPARE(QApplication::activeWindow(), selector);
        selector->close();
        QTRY_COMPARE(QApplication::activeWindow(), &venta);
        // One closed while the user works in another window leaves the user there.
        auto* otro = new TFormaBase("Otro", "Cantidad Manual");
        otro->show();
        QTRY_COMPARE(QApplication::activeWindow(), otro);
        visor.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &visor);
        otro->close();
        QTest::qWait(20);
        QCOMPARE(QApplication::activeWindow(), &visor);
    }
};

QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
