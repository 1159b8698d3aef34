#include <QtTest>

#include <QCameraDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QPointer>
#include <QSettings>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "reader/IFuenteCuadros.h"
#include "reader/TPlanificadorCuadros.h"
#include "shell/TQuorvandelF.h"
#include "tst_lector_imagenes.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TReproductorAudio.h"

namespace {
// A camera the test holds in its hand: it shows whatever picture the test puts in front of it.
class FuenteGuionada : public IFuenteCuadros {
public:
    bool disponible = true;
    int inicios = 0;
    int paradas = 0;
    bool Disponible() const override { return disponible; }
    void Inicia() override { ++inicios; }
    void Detiene() override { ++paradas; }
    void Muestra(const QImage& cuadro) { emit CuadroListo(cuadro); }
};

// A screen that opened the reader, with the step timers the reader starts.
class AbridorPrueba : public QWidget, public IReceptorCodigoLeido {
public:
    AbridorPrueba() {
        for (const char* nombre : {"CargaProductosDetalle", "ReiniciarVentas", "CargaDocumentoClonar",
                                   "MostrarResultadoLectorCodigoBarras"}) {
            auto* t = new TTemporizador(this, nombre, 5);
            connect(t, &QTimer::timeout, this, [this, t] {
                // One entry per timeout, as name:Tag:TagString:TagFloat. A timer fired with Tag
                // 125, TagString "1" and TagFloat 0 is recorded as "CargaDocumentoClonar:125:1:0";
                // an empty TagString leaves two colons side by side.
                Eventos << QStringLiteral("%1:%2:%3:%4")
                               .arg(t->objectName())
                               .arg(t->Tag)
                               .arg(t->TagString)
                               .arg(t->TagFloat);
            });
        }
    }
    QWidget* VentanaReceptora() override { return this; }
    void EscribeCodigoLeido(const QString& codigo) override { Escrito = codigo; }
    QStringList Eventos;
    QString Escrito;
};

QStringList Sonidos() {
    return QuorvandelF->ReproductorAudio->Reproducidos;
}
} // namespace

class TstLectorVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ModuloDeDatos = new TModuloDeDatos();
        // The result is not kept, because the check below relies on the constructed window being
        // reachable through QuorvandelF.
        new TQuorvandelF(dir_.filePath("Quorvandel.ini"));
        QVERIFY(QuorvandelF);
        QuorvandelF->UtilizarSonidos = true;
        TMensajes::Automatico = true;
    }
    void cleanupTestCase() {
        // Reverse of the creation order: the data module outlives the window that was built after
        // it.
        delete QuorvandelF;
        delete ModuloDeDatos;
    }
    void init() {
        TMensajes::Historial.clear();
        QuorvandelF->ReproductorAudio->Reproducidos.clear();
        // The setting lives in the ini file that all these tests share, so a test that turned it
        // on would otherwise change the next one. Tests that need it on write it before Crea.
        QuorvandelF->EscribeBooleano("EscaneoContinuo", false);
    }
    void cleanup() {
        // The reader may already have closed itself; deleting null does nothing.
        delete LectorCodigosBarraF;
        QCOMPARE(LectorCodigosBarraF, nullptr);
    }

    void sinCamaraLoDiceYCierra() {
        auto* fuente = new FuenteGuionada;
        // Has to be set before Crea shows the reader, which then finds no camera.
        fuente->disponible = false;
        QPointer<TLectorCodigosBarraF> lector = Crea(fuente);
        QTRY_VERIFY_WITH_TIMEOUT(lector.isNull(), 3000);
        QCOMPARE(LectorCodigosBarraF, nullptr);
        QCOMPARE(TMensajes::Historial.size(), 1);
        QVERIFY(TMensajes::Historial.first().contains("cámara"));
    }

    void sinCamaraDelDispositivo() {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        // Built without a source, so it depends on the devices of the machine, hence the skip
        // above. The global is filled by hand because Crea passes a source.
        QPointer<TLectorCodigosBarraF> lector = LectorCodigosBarraF = new TLectorCodigosBarraF();
        lector->show();
        QTRY_VERIFY_WITH_TIMEOUT(lector.isNull(), 5000);
        QCOMPARE(TMensajes::Historial.size(), 1);
    }

    void cotizacionDesdePuntoDeVenta() {
        // Continuous scanning on: a quotation's QR text still empties the sale, loads it and closes.
        QuorvandelF->EscribeBooleano("EscaneoContinuo", true);
        AbridorPrueba venta;
        auto* fuente = new FuenteGuionada;
        QPointer<TLectorCodigosBarraF> lector = Crea(fuente);
        lector->ventanaPuntoVenta = &venta;
        QTRY_COMPARE(fuente->inicios, 1);
        QVERIFY(lector->BotonEscaneoContinuo->isChecked());
        Lee(lector, fuente, ImagenCodigo(BARCODE_QRCODE, "QVCotizacion@125"));
        QTRY_COMPARE(venta.Eventos.size(), 2);
        // The text "QVCotizacion@125" gives two steps in a fixed order: the sale is emptied first,
        // then the part after the @ arrives as Tag 125. In the other order the reset would wipe
        // the loaded quotation.
        QCOMPARE(venta.Eventos, QStringList({"ReiniciarVentas:0::0", "CargaDocumentoClonar:125:1:0"}));
        QTRY_VERIFY(lector.isNull());
        QVERIFY(!Sonidos().contains("Regresar.mp3"));
    }

    void continuoAlimentaCodigoTrasCodigo() {
        QuorvandelF->EscribeBooleano("EscaneoContinuo", true);
        AbridorPrueba kits;
        auto* fuente = new FuenteGuionada;
        QPointer<TLectorCodigosBarraF> lector = Crea(fuente);
        lector->ventanaKits = &kits;
        const QImage a = ImagenCodigo(BARCODE_CODE128, "A-100");
        const QImage b = ImagenCodigo(BARCODE_EANX, "4006381333931");
        // Five reads in the order A, A, A, B, A must give three events: a repeat of the code just
        // read is dropped, but A counts again once B has come between.
        for (const QImage* cuadro : {&a, &a, &a, &b, &a})
            Lee(lector, fuente, *cuadro);
        QTRY_COMPARE(kits.Eventos.size(), 3);
        // The wait above ends at the third event; this pause gives an unwanted fourth one time to
        // show up before the lists are compared.
        QTest::qWait(30);
        QCOMPARE(kits.Eventos,
                 QStringList({"CargaProductosDetalle:0:A-100:1", "CargaProductosDetalle:0:4006381333931:1",
                              "CargaProductosDetalle:0:A-100:1"}));
        QCOMPARE(lector->CodigoLeido->text(), QString("Código Leído: A-100"));
        QVERIFY(!lector.isNull());
        // Leaving by the back button sounds "Regresar.mp3" and frees the reader.
        lector->BotonAnterior->click();
        QVERIFY(Sonidos().contains("Regresar.mp3"));
        QTRY_VERIFY(lector.isNull());
    }

    void edicionDeProductoLlenaElCodigoYCierra() {
        AbridorPrueba editor;
        auto* fuente = new FuenteGuionada;
        QPointer<TLectorCodigosBarraF> lector = Crea(fuente);
        lector->ventanaEdicionProducto = &editor;
        Lee(lector, fuente, ImagenCodigo(BARCODE_EANX, "4006381333931"));
        // No wait is needed: the code has been written by the time Lee sees the scan finished.
        QCOMPARE(editor.Escrito, QString("4006381333931"));
        QVERIFY(Sonidos().contains("MostrarResultados.mp3"));
        QTRY_VERIFY(lector.isNull());
        QVERIFY(!Sonidos().contains("Regresar.mp3"));
        // This kind of opener receives the code through EscribeCodigoLeido, so none of its step
        // timers may fire.
        QVERIFY(editor.Eventos.isEmpty());
    }

    void preferenciaDeEscaneoContinuo() {
        const QString ruta = QuorvandelF->ArchivoINI->FileName();
        // The path was taken first because ArchivoINI is gone from here on. The old object is
        // released before the file is emptied, and a new one is opened on the emptied file, so the
        // reader meets a missing key.
        QuorvandelF->ArchivoINI.reset();
        QSettings(ruta, QSettings::IniFormat).clear();
        QuorvandelF->ArchivoINI = std::make_unique<TArchivoINI>(ruta);
        QPointer<TLectorCodigosBarraF> lector = Crea(new FuenteGuionada);
        QVERIFY(!lector->BotonEscaneoContinuo->isChecked());
        QVERIFY(!lector->BotonEscaneoContinuo->icon().isNull());
        QVERIFY(lector->Animacion->renderer()->isValid());
        QVERIFY(lector->Animacion->renderer()->animated());
        QCOMPARE(Disco("EscaneoContinuo"), QString("0")); // missing: written with its default and saved
        lector->BotonEscaneoContinuo->click();
        QCOMPARE(Disco("EscaneoContinuo"), QString("1"));
        QVERIFY(Sonidos().contains("Click.mp3"));
        // Crea overwrites the global without deleting what it pointed to, so the first reader must
        // go before the second is made. The second can then only know the choice from the saved
        // setting.
        delete lector;
        lector = Crea(new FuenteGuionada);
        QVERIFY(lector->BotonEscaneoContinuo->isChecked());
    }

    void unSegundoLectorNoSeAbre() {
        AbridorPrueba venta;
        TMensajes mensajesVenta;
        // The first argument is a pointer to member that selects which opener link gets filled;
        // the check below confirms it on the new reader.
        QVERIFY(TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaPuntoVenta, &venta, &mensajesVenta));
        QVERIFY(LectorCodigosBarraF->ventanaPuntoVenta.Asignado());
        TLectorCodigosBarraF* primero = LectorCodigosBarraF;
        QCOMPARE(TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaPuntoVenta, &venta, &mensajesVenta),
                 nullptr);
        QCOMPARE(LectorCodigosBarraF, primero);
        QVERIFY(TMensajes::Historial.contains("Hubo un problema al accesar a la cámara de su dispositivo"));
    }

    void abridorCerradoDetrasDelLector() {
        auto* venta = new AbridorPrueba;
        auto* fuente = new FuenteGuionada;
        QPointer<TLectorCodigosBarraF> lector = Crea(fuente);
        lector->ventanaPuntoVenta = venta;
        // Deleted between the assignment and the read, so the link has to notice the loss by
        // itself; a plain pointer would dangle when the code arrives.
        delete venta;
        Lee(lector, fuente, ImagenCodigo(BARCODE_CODE128, "B-200"));
        QVERIFY(!lector.isNull()); // nothing to hand the code to, and nothing touched
    }

private:
    TLectorCodigosBarraF* Crea(IFuenteCuadros* fuente) {
        LectorCodigosBarraF = new TLectorCodigosBarraF(fuente);
        LectorCodigosBarraF->show();
        return LectorCodigosBarraF;
    }
    // Holds the picture in front of the camera for the four frames that make one decode.
    void Lee(TLectorCodigosBarraF* lector, FuenteGuionada* fuente, const QImage& cuadro) {
        // A failed check returns from Lee only: the failure is recorded, but the calling test
        // carries on.
        QVERIFY(!cuadro.isNull());
        QPointer<TLectorCodigosBarraF> abierto(lector);
        for (int i = 0; i < 4; ++i)
            fuente->Muestra(cuadro);
        // A routed code may close the reader while the test waits.
        QTRY_VERIFY(!abierto || !abierto->Planificador()->fScanInProgress());
    }
    QString Disco(const QString& clave) {
        // Reads through a separate QSettings instead of ArchivoINI. The clave is the group, so
        // "EscaneoContinuo" is looked up as EscaneoContinuo/QuorvandelVelantro; a missing key
        // gives an empty string.
        return QSettings(QuorvandelF->ArchivoINI->FileName(), QSettings::IniFormat)
            .value(clave + "/QuorvandelVelantro")
            .toString();
    }
    QTemporaryDir dir_;
};

QTEST_MAIN(TstLectorVentana)
#include "tst_lector_ventana.moc"
