/*
 * Makes slots throw from a button click or from a timer while a real TAplicacion runs the event
 * loop, then checks what the user is left with. TMensajes::Historial is the shared state through
 * which the outcome is seen: it is emptied before each run, filled when a failure is reported, and
 * counted by the checks. Each test builds its own TEntornoPrueba and must find it ready before it
 * opens a window. One test varies the exception and the kind of window, the other looks at the
 * database after a transaction breaks off.
 */
#include <QtTest>

#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "../catalogue/Ayudas.h"
#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "shell/TAplicacion.h"
#include "ui/TFormaBase.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TMensajes.h"

// A failure no screen step caught reaches the application object: the process goes on, the window that
// raised it stays open and says what happened, and a transaction it left open stores nothing.
namespace {
enum class Origen { Boton, Temporizador };
enum class Falla { BaseDeDatos, Otra, Desconocida };

// The three cases need three different handlers: one for ErrorBD, one for std::exception, and a
// catch-all for the int, which carries no text to show.
void Lanza(Falla f) {
    switch (f) {
    case Falla::BaseDeDatos:
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay comunicación con el servidor"));
    case Falla::Otra:
        throw std::runtime_error("vector::at");
    case Falla::Desconocida:
        throw 7;
    }
}
} // namespace

class TstExcepcionNoAtendida : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }
    // QtTest calls this before each data row too, so the counts of 1 and 2 in laVentanaSigue start
    // from zero every time.
    void init() { TMensajes::Historial.clear(); }

    void laVentanaSigue_data() {
        QTest::addColumn<int>("origen");
        QTest::addColumn<int>("falla");
        QTest::addColumn<bool>("pantalla"); // a screen with its own dialog, or a bare window
        QTest::addColumn<QString>("mensaje");
        const QString bd = QStringLiteral("No hay comunicación con el servidor");
        // Expected for both the runtime_error and the int, so the internal text "vector::at" must
        // not be what the user reads.
        const QString otra = QStringLiteral("Ocurrió un error inesperado, Intente de nuevo");
        QTest::newRow("botón, base de datos") << int(Origen::Boton) << int(Falla::BaseDeDatos) << true << bd;
        QTest::newRow("temporizador, base de datos")
            << int(Origen::Temporizador) << int(Falla::BaseDeDatos) << true << bd;
        QTest::newRow("botón, otra excepción") << int(Origen::Boton) << int(Falla::Otra) << true << otra;
        QTest::newRow("temporizador, sin tipo")
            << int(Origen::Temporizador) << int(Falla::Desconocida) << true << otra;
        QTest::newRow("ventana que no es pantalla")
            << int(Origen::Boton) << int(Falla::BaseDeDatos) << false << bd;
    }
    void laVentanaSigue() {
        QFETCH(int, origen);
        QFETCH(int, falla);
        QFETCH(bool, pantalla);
        QFETCH(QString, mensaje);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // QPointer turns null if the window is destroyed, which lets the later check notice a
        // closed and deleted window instead of reading freed memory.
        QPointer<QWidget> ventana =
            pantalla ? new TFormaBase(QStringLiteral("PruebaF"), QStringLiteral("Prueba")) : new QWidget;
        auto* boton = new QPushButton(QStringLiteral("Guardar"), ventana);
        auto* paso = new TTemporizador(ventana, QStringLiteral("Paso"));
        const auto f = Falla(falla);
        connect(boton, &QPushButton::clicked, ventana, [f] { Lanza(f); });
        connect(paso, &QTimer::timeout, ventana, [paso, f] {
            // Stopped before the throw because nothing after it runs; a timer still ticking could
            // add messages and upset the count of 1.
            paso->stop();
            Lanza(f);
        });
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        // In the timer rows the indicator is still up when the exception is thrown, so the check
        // further down shows that handling the failure took it away.
        TIndicadorOcupado::Muestra(QStringLiteral("Guardando"));

        if (Origen(origen) == Origen::Boton) {
            TIndicadorOcupado::Oculta(); // it would take the click
            QTest::mouseClick(boton, Qt::LeftButton);
        } else {
            paso->start();
        }
        QTRY_COMPARE(UltimoMensaje(), mensaje);
        QCOMPARE(TMensajes::Historial.size(), 1);
        QVERIFY(ventana && ventana->isVisible());
        QVERIFY(!TIndicadorOcupado::Visible());
        QVERIFY(Sonidos().contains("Error.mp3"));
        // The window still works: the next click is answered the same way.
        QTest::mouseClick(boton, Qt::LeftButton);
        // In the timer rows this is the button's first click, so a failure from a second source is
        // answered as well.
        QTRY_COMPARE(TMensajes::Historial.size(), 2);
        delete ventana;
    }

    // A step that fails halfway through its transaction leaves nothing of it in the database.
    void nadaAMedias() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TFormaBase ventana(QStringLiteral("PruebaF"), QStringLiteral("Prueba"));
        auto* paso = new TTemporizador(&ventana, QStringLiteral("Paso"));
        connect(paso, &QTimer::timeout, &ventana, [paso] {
            paso->stop();
            TConexionBD& c = *ModuloDeDatos->ConexionBD;
            // Lives on the stack, so the exception from the second insert destroys it before
            // Confirma is reached.
            TTransaccionBD t(c);
            c.Ejecuta("Insert Into UsuariosEmpresa (usuarioID, empresaID) Values (8, 8)");
            c.Ejecuta("Insert Into TablaQueNoExiste (a) Values (1)");
            t.Confirma();
        });
        ventana.show();
        paso->start();
        QTRY_VERIFY(!TMensajes::Historial.isEmpty());
        // The table name in the message shows that the second insert failed, so the first one had
        // already been accepted inside the transaction.
        QVERIFY2(UltimoMensaje().contains("TablaQueNoExiste"), qPrintable(UltimoMensaje()));
        QVERIFY(!ModuloDeDatos->ConexionBD->EnTransaccion());
        QCOMPARE(env.Valor("Select count(*) From UsuariosEmpresa Where usuarioID = 8").toInt(), 0);
        QVERIFY(ventana.isVisible());
    }
};

int main(int argc, char** argv) {
    // Built by hand instead of with QTEST_MAIN, which would create a stock Qt application object
    // without the handling under test.
    TAplicacion app(argc, argv);
    TstExcepcionNoAtendida prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_excepcion_no_atendida.moc"
