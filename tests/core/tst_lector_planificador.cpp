#include <QtTest>

#include <QSemaphore>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "reader/TPlanificadorCuadros.h"
#include "tst_lector_imagenes.h"

// Decodes on command: each decode waits until the test lets it go, so the test can look at the
// scheduler while a decode is running.
struct DecodificadorControlado {
    QSemaphore permiso;
    std::atomic<int> llamadas{0};
    std::atomic<int> terminadas{0};
    std::atomic<bool> falla{false};
    const uchar* ultimosBits = nullptr;

    TPlanificadorCuadros::FuncionDecodifica Funcion() {
        return [this](const QImage& imagen) {
            ++llamadas;
            ultimosBits = imagen.constBits();
            permiso.acquire();
            ++terminadas;
            if (falla)
                throw std::runtime_error("imagen ilegible");
            return QStringLiteral("75010");
        };
    }
};

// Lets every pending decode go when a test ends early, so the scheduler's destructor cannot wait forever.
struct Suelta {
    QSemaphore& permiso;
    ~Suelta() { permiso.release(1000); }
};

class TstLectorPlanificador : public QObject {
    Q_OBJECT
private slots:
    void soloCadaCuartoCuadroLibre() {
        DecodificadorControlado d;
        d.permiso.release(1000);
        TPlanificadorCuadros p(d.Funcion());
        const QImage cuadro = ImagenEnBlanco(64, 48);
        for (int i = 1; i <= 12; ++i) {
            QCOMPARE(p.CuadroRecibido(cuadro), i % 4 == 0);
            QCOMPARE(p.fFrameTake(), i);
            QTRY_VERIFY(!p.fScanInProgress());
        }
        QCOMPARE(d.llamadas.load(), 3);
        // The decoder read its own copy, not the picture the window keeps drawing.
        QVERIFY(d.ultimosBits != cuadro.constBits());
    }

    void ningunaSegundaDecodificacionMientrasCorre() {
        DecodificadorControlado d;
        TPlanificadorCuadros p(d.Funcion());
        Suelta alSalir{d.permiso};
        QSignalSpy leidos(&p, &TPlanificadorCuadros::CodigoDecodificado);
        const QImage cuadro = ImagenEnBlanco(64, 48);
        for (int i = 0; i < 4; ++i)
            p.CuadroRecibido(cuadro);
        QVERIFY(p.fScanInProgress());
        // Frames during the decode are shown but neither counted nor decoded.
        for (int i = 0; i < 20; ++i)
            QVERIFY(!p.CuadroRecibido(cuadro));
        QCOMPARE(p.fFrameTake(), 4);
        QTRY_COMPARE(d.llamadas.load(), 1);
        QTest::qWait(20);
        QCOMPARE(d.llamadas.load(), 1);

        d.permiso.release();
        QTRY_COMPARE(leidos.count(), 1);
        QCOMPARE(leidos.at(0).at(0).toString(), QString("75010"));
        QVERIFY(!p.fScanInProgress());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!p.CuadroRecibido(cuadro));
        QVERIFY(p.CuadroRecibido(cuadro));
        QCOMPARE(p.fFrameTake(), 8);
        d.permiso.release();
        QTRY_COMPARE(leidos.count(), 2);
    }

    void unaRachaDeFallasAvisaUnaVez() {
        DecodificadorControlado d;
        d.permiso.release(1000);
        d.falla = true;
        TPlanificadorCuadros p(d.Funcion());
        QSignalSpy errores(&p, &TPlanificadorCuadros::ErrorDecodificacion);
        QSignalSpy leidos(&p, &TPlanificadorCuadros::CodigoDecodificado);
        const QImage cuadro = ImagenEnBlanco(64, 48);
        auto decodificaUno = [&] {
            for (int i = 0; i < 4; ++i)
                p.CuadroRecibido(cuadro);
            QTRY_VERIFY(!p.fScanInProgress());
        };
        for (int i = 0; i < 3; ++i)
            decodificaUno();
        QCOMPARE(d.terminadas.load(), 3);
        QCOMPARE(errores.count(), 1);
        QCOMPARE(errores.at(0).at(0).toString(), QString("imagen ilegible"));
        QCOMPARE(leidos.count(), 0);
        // Scanning goes on, and a failure after a good frame is told again.
        d.falla = false;
        decodificaUno();
        QCOMPARE(leidos.count(), 1);
        d.falla = true;
        decodificaUno();
        QCOMPARE(errores.count(), 2);
    }

    void destruirEsperaLaDecodificacionEnCurso() {
        DecodificadorControlado d;
        std::atomic<bool> terminadaAlDestruir{false};
        auto* p = new TPlanificadorCuadros(d.Funcion());
        for (int i = 0; i < 4; ++i)
            p->CuadroRecibido(ImagenEnBlanco(64, 48));
        QTRY_COMPARE(d.llamadas.load(), 1);
        std::thread soltar([&d] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            d.permiso.release();
        });
        delete p;
        terminadaAlDestruir = d.terminadas.load() == 1;
        soltar.join();
        QVERIFY(terminadaAlDestruir);
        // The result posted by the finished task must not reach the freed scheduler.
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TstLectorPlanificador)
#include "tst_lector_planificador.moc"
