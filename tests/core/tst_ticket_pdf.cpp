/*
 * Writes real PDF tickets to a temporary folder and reads them back to check page size, metadata,
 * text and QR code. TTicketPDF::Escribe takes content and environment and returns the composed
 * document, whose height is then compared with the page found in the file. Both tickets go to the
 * one path given by RutaArchivo(), so the second also proves that nothing of the first remains.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <cmath>

#include "tickets/TTicketCotizacion.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketRemision.h"

// Real tickets written with Lato and read back with Qt Pdf.
namespace {

TTicketEntorno Entorno() {
    TTicketEntorno e;
    e.NombreDeUsuario = "Administrador";
    e.IDusuario = 1;
    e.NombreEmpresaLargo = "Abarrotes La Esperanza";
    e.CalleDomicilio = "Av. Hidalgo";
    e.NumeroExterior = "12";
    e.Municipio = "Oaxaca";
    e.Estado = "Oaxaca";
    e.Telefono = "951 000 0000";
    e.Email = "ventas@esperanza.mx";
    e.Fecha = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
    // A 300 x 300 logo as the company set-up stores it.
    QImage logo(300, 300, QImage::Format_RGB32);
    logo.fill(QColor("#1E90FF"));
    // Painting is ended before the image is saved, so that the white square is surely part of the
    // PNG.
    QPainter p(&logo);
    p.fillRect(60, 60, 180, 180, Qt::white);
    p.end();
    // The buffer writes straight into the environment's logo field, so no copy is needed
    // afterwards.
    QBuffer b(&e.Logotipo2);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    return e;
}

// The figures agree with each other: 36 + 42.75 + 1234.50 = 1313.25, and so does 1136.42 + 176.83.
// All the print switches are on, so one file covers logo, email, both texts and the QR code.
TTicketCotizacion Cotizacion() {
    TTicketCotizacion c;
    c.Folio = "42";
    c.Cliente = "juan PÉREZ";
    c.Vigencia = "21/03/2025";
    c.Lineas = {{2, "pza", "REFRESCO DE COLA 600 ML", 36, {}},
                {1.5, "kg", "azúcar estándar", 42.75_d, {}},
                {1, "pza", "galletas de avena con chispas de chocolate", 1234.5_d, {}}};
    c.Subtotal = 1136.42_d;
    c.Iva = 176.83_d;
    c.Total = 1313.25_d;
    c.Impresion = {true, true, "gracias por su preferencia", "precios sujetos a cambio", true};
    return c;
}

// The page on white: Qt Pdf renders a transparent background.
QImage Pagina(QPdfDocument& pdf, double escala) {
    const QSizeF pt = pdf.pagePointSize(0);
    const QSize px(qRound(pt.width() * escala), qRound(pt.height() * escala));
    QImage blanca(px, QImage::Format_RGB32);
    blanca.fill(Qt::white);
    QPainter p(&blanca);
    p.drawImage(0, 0, pdf.render(0, px));
    p.end();
    return blanca;
}

} // namespace

class TstTicketPDF : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
private slots:
    // Runs once before the tests. The variable must be set before the first Escribe, because it
    // decides the folder that RutaArchivo() answers with.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("VELANTRO_DOCUMENTS", dir_.path().toUtf8());
    }

    void cotizacionConQR() {
        const TTicketDocumento d = TTicketPDF::Escribe(Cotizacion().Contenido(), Entorno());
        QCOMPARE(TTicketPDF::RutaArchivo(), QDir(dir_.path()).filePath("ArchivoQuorvandelLocal.pdf"));

        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // Whole points, the roll width rounded up (161.57 -> 162).
        QCOMPARE(pdf.pagePointSize(0), QSizeF(162, std::ceil(d.Alto)));
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QString("Cotización 42"));
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), QString("Quorvandel®"));

        // Extracted text comes with line breaks from the layout; simplified() turns each run of
        // white space into one blank so that phrases can be searched.
        const QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t :
             {"Abarrotes La Esperanza", "ventas@esperanza.mx", "Gracias por su preferencia",
              "Fecha: 07/mar/2025 14:05:09", "Cotización: 42", "Cliente: Juan pérez",
              "Atendió: Administrador (1)", "Vigencia: 21/03/2025", "Cantidad / Producto", "Importe",
              "$1,234.50", "Total: $1,313.25", "Precios sujetos a cambio", "Emitido desde Quorvandel"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));

        // Four pixels per point make the 162-point page 648 pixels wide, enough for the modules of
        // the QR code to be told apart.
        const QImage pagina = Pagina(pdf, 4);
        if (qEnvironmentVariableIsSet("TICKET_PRUEBA_PNG"))
            pagina.save(qEnvironmentVariable("TICKET_PRUEBA_PNG"));
        const QImage gris = pagina.convertToFormat(QImage::Format_Grayscale8);
        // The view only points at the grey image's pixels, so gris must stay alive until the
        // reading is done. The row stride is passed because QImage pads its rows to multiples of
        // four bytes.
        const ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                                     int(gris.bytesPerLine()));
        ZXing::DecodeHints h;
        h.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result r = ZXing::ReadBarcode(vista, h);
        QVERIFY(r.isValid());
        QCOMPARE(QString::fromStdString(r.text()), QString("QVCotizacion@42"));
    }

    // The next document replaces the file completely; an 80 mm roll gives a 227-point page.
    void segundoDocumentoReemplaza() {
        TTicketEntorno e = Entorno();
        e.AnchoImpresionMM = 80;
        TTicketRemision r;
        r.Folio = "7";
        r.Lineas = {{1, "pza", "pan", "", 9}};
        r.Total = 9;
        r.Pagos = {{"EFECTIVO", 10}};
        r.ImportePagado = 10;
        const TTicketDocumento d = TTicketPDF::Escribe(r.Contenido(), e);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        QCOMPARE(pdf.pagePointSize(0), QSizeF(227, std::ceil(d.Alto)));
        const QString texto = pdf.getAllText(0).text().simplified();
        QVERIFY(texto.contains("Remisión: 7"));
        QVERIFY(texto.contains("Cambio: $1.00"));
        QVERIFY(texto.contains("Emitido desde Quorvandel®"));
        // This word was in the quote that the test above wrote to the same path.
        QVERIFY(!texto.contains("Cotización"));
    }

    void rutaInvalida() {
        // An empty document with a size is enough, as the failure has to come from the folder that
        // does not exist.
        TTicketDocumento d;
        d.Ancho = 100;
        d.Alto = 100;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TTicketPDF::Escribe(d, dir_.path() + "/no/existe/ArchivoQuorvandelLocal.pdf"));
    }
};

QTEST_MAIN(TstTicketPDF)
#include "tst_ticket_pdf.moc"
