/*
 * Draws barcodes with zint and checks that TDecodificadorCodigos reads back the same text, so no
 * camera or stored picture is needed. Pictures without a code must give an empty string. A last
 * case places a small label inside a large frame, where the code has to be found first.
 */
#include <QtTest>

#include "reader/TDecodificadorCodigos.h"
#include "tst_lector_imagenes.h"

class TstLectorDecodificador : public QObject {
    Q_OBJECT
private slots:
    void leeElTextoDelCodigo_data() {
        QTest::addColumn<int>("simbologia");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("gris");
        QTest::newRow("Code 128") << BARCODE_CODE128 << "ABC-12345" << false;
        // The final 1 is the check digit: the weighted sum of the first twelve digits is 89, and 1
        // brings it to 90.
        QTest::newRow("EAN-13") << BARCODE_EANX << "4006381333931" << false;
        QTest::newRow("QR de cotización") << BARCODE_QRCODE << "QVCotizacion@123" << false;
        QTest::newRow("QR con acentos") << BARCODE_QRCODE << "Jalapeño en rajas, 1 kg ámbar" << false;
        QTest::newRow("QR en escala de grises") << BARCODE_QRCODE << "QVCotizacion@7" << true;
    }
    void leeElTextoDelCodigo() {
        QFETCH(int, simbologia);
        QFETCH(QString, texto);
        QFETCH(bool, gris);
        QImage imagen = ImagenCodigo(simbologia, texto);
        // ImagenCodigo returns a null image when zint cannot encode the text, so a drawing failure
        // stops here and is not mistaken for a decoding one.
        QVERIFY(!imagen.isNull());
        if (gris)
            imagen = imagen.convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(TDecodificadorCodigos().Decodifica(imagen), texto);
    }

    void sinCodigoNoLeeNada_data() {
        QTest::addColumn<QImage>("imagen");
        QTest::newRow("cuadro en blanco") << ImagenEnBlanco();
        QTest::newRow("cuadro negro") << [] {
            QImage i = ImagenEnBlanco();
            i.fill(Qt::black);
            return i;
        }();
        QTest::newRow("imagen nula") << QImage();
    }
    void sinCodigoNoLeeNada() {
        QFETCH(QImage, imagen);
        QVERIFY(TDecodificadorCodigos().Decodifica(imagen).isEmpty());
    }

    void codigoEnUnCuadroGrandeDeCamara() {
        // A label that fills only part of a 1280 x 720 frame, off-centre, as the camera sees it.
        QImage cuadro(1280, 720, QImage::Format_ARGB32);
        cuadro.fill(QColor(200, 200, 190));
        QPainter p(&cuadro);
        // Scale 2 makes the bars thinner than in the other tests. The white margin drawn by
        // ImagenCodigo keeps them apart from the grey background.
        p.drawImage(700, 300, ImagenCodigo(BARCODE_CODE128, "7501234567890", 2));
        p.end();
        QCOMPARE(TDecodificadorCodigos().Decodifica(cuadro), QString("7501234567890"));
    }
};

QTEST_MAIN(TstLectorDecodificador)
#include "tst_lector_decodificador.moc"
