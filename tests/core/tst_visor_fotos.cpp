/*
 * Opens the photo viewer on a product with two photos, one with none and one whose photo can't be
 * decoded, and checks the image, the messages and the download buttons. Each test has its own
 * environment and closes the viewer through Cierra() before that environment is destroyed.
 */
#include <QtTest>

#include <QBuffer>
#include <QLabel>

#include "TEntornoPrueba.h"
#include "ui/TMensajes.h"
#include "ui/TReproductorAudio.h"
#include "ui/TVisorFotosF.h"

namespace {
// Encodes a plain 64 x 48 image in memory. PNG loses nothing, so a pixel read back has exactly
// this colour.
QByteArray Png(const QColor& color) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}
// The global pointer may be reset only once events are processed, so this waits for it; the next
// test then starts without a viewer.
void Cierra() {
    VisorFotosF->close();
    QTRY_VERIFY(VisorFotosF == nullptr);
}
} // namespace

class TstVisorFotos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }
    void init() { TMensajes::Historial.clear(); }

    void muestraLaFotoDePosicionUno() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Position 2 is stored first, so a viewer that simply took the first row would show blue.
        env.Sql("insert into ProductosFotos (ID, Posicion, Foto) values (7, 2, :f)", {{"f", Png(Qt::blue)}});
        env.Sql("insert into ProductosFotos (ID, Posicion, Foto) values (7, 1, :f)", {{"f", Png(Qt::red)}});

        TVisorFotosF* v = TVisorFotosF::Abre(7);
        QCOMPARE(v->windowTitle(), QString("Visor de Fotos"));
        QCOMPARE(v->findChild<QLabel*>("EtiquetaSubPanelTituloForma")->text(), QString("Visor Fotos"));
        QCOMPARE(v->ProductoID(), 7); // given when it is made, no wait for it
        // The photo is loaded after Abre() returns, hence the wait before its size and colour are
        // read.
        QTRY_VERIFY(!v->Foto().isNull());
        QCOMPARE(v->Foto().size(), QSize(64, 48));
        QCOMPARE(v->Foto().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(!v->ImagenProducto->pixmap().isNull());
        QVERIFY(TMensajes::Historial.isEmpty());
        QVERIFY(v->GrupoBotonDescarga->isVisibleTo(v));
        Cierra();
    }

    void sinFoto() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TVisorFotosF* v = TVisorFotosF::Abre(99);
        QTRY_COMPARE(TMensajes::Historial, QStringList{"No hay foto por desplegar"});
        QVERIFY(!v->GrupoBotonDescarga->isVisibleTo(v));
        QVERIFY(v->Foto().isNull());
        Cierra();
    }

    void fotoIlegible() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The row exists but its bytes are no image, which must give a different message from a
        // missing photo.
        env.Sql("insert into ProductosFotos (ID, Posicion, Foto) values (3, 1, :f)",
                {{"f", QByteArray("no es png")}});
        TVisorFotosF::Abre(3);
        QTRY_COMPARE(TMensajes::Historial, QStringList{"Error al obtener los datos, Intente de nuevo"});
        Cierra();
    }
};

QTEST_MAIN(TstVisorFotos)
#include "tst_visor_fotos.moc"
