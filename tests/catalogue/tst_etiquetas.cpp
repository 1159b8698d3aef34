// Barcode labels: the symbology list against the installed zint, the remembered settings, and labels
// written as PDF, rasterised and read back with the camera's decoder.
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "catalogue/logic/EtiquetaCodigoBarra.h"
#include "core/session/Rutas.h"
#include "core/session/TArchivoINI.h"
#include "core/session/TContextoSesion.h"
#include "reader/TDecodificadorCodigos.h"
#include "ui/TVisorPDFF.h"

// The label tests are round trips: Genera() writes a PDF, QPdfDocument turns the page into an
// image, and the decoder must return the expected text. Only the tests that use the session, for
// the settings or the document path, build a TEntornoPrueba; the others need no server.
class TstEtiquetas : public QObject {
    Q_OBJECT
private slots:
    void simbologias();
    void ajustes();
    void ajustesDeUnDispositivoUsado();
    void etiqueta_data();
    void etiqueta();
    void simbologiaSinSimbolo();
    void enElVisor();
};

void TstEtiquetas::simbologias() {
    const QStringList& n = EtiquetaCodigoBarra::Simbologias();
    QCOMPARE(n.size(), 99);
    QCOMPARE(n.first(), QStringLiteral("Code 11"));
    QCOMPARE(n.last(), QStringLiteral("IBM BC412 (SEMI T1-95)"));
    // A set drops duplicates, so 99 distinct entries mean that no name appears twice in the list.
    QCOMPARE(QSet<QString>(n.begin(), n.end()).size(), 99);
    // Only the two newest postal symbologies may be missing from an older zint.
    const QStringList faltan = EtiquetaCodigoBarra::SimbologiasFaltantes();
    // Written to the log so that a run shows which names this machine's zint lacks, even when the
    // test passes.
    qInfo() << "missing in the installed zint:" << faltan;
    for (const QString& f : faltan)
        QVERIFY2(f == QStringLiteral("Royal Mail 2D Mailmark") ||
                     f == QStringLiteral("Universal Postal Union S10"),
                 qPrintable(f));
    // 0 is the answer for a name that is not in the list.
    QCOMPARE(EtiquetaCodigoBarra::SimbologiaZint(QStringLiteral("No existe")), 0);
}

// On a device without settings the first Lee() both returns the defaults and writes them to the
// preferences file.
void TstEtiquetas::ajustes() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const TAjustesEtiqueta a = TAjustesEtiqueta::Lee();
    QCOMPARE(a.TipoCampo, QStringLiteral("Clave"));
    QCOMPARE(a.Simbologia, QStringLiteral("QR Code"));
    QCOMPARE(a.BordeCB, 8.0);
    QCOMPARE(a.EspaciadoCB, 4.0);
    QCOMPARE(a.EscalaCB, 2.0);
    QCOMPARE(a.AlturaCB, 50.0);
    QCOMPARE(a.RotacionCB, 0.0);
    QCOMPARE(a.AnchuraCB, 58.0);
    QCOMPARE(a.TamanoLetraCB, 6.0);
    QCOMPARE(a.PrecioVentaCB, 1.0);
    // All eleven keys are in the file now, the dot size among them.
    QCOMPARE(Sesion()->LeeTexto(QStringLiteral("TamanoPuntoCB"), QStringLiteral("x")), QStringLiteral("0"));
    // A whole number is written without decimals, "50", and a fraction only with the digits it
    // needs, "70.5" below.
    QCOMPARE(Sesion()->LeeTexto(QStringLiteral("AlturaCB"), QStringLiteral("x")), QStringLiteral("50"));
    TAjustesEtiqueta::EscribeNumero(QStringLiteral("AnchuraCB"), 70.5);
    QCOMPARE(Sesion()->LeeTexto(QStringLiteral("AnchuraCB"), QStringLiteral("x")), QStringLiteral("70.5"));
    // A fresh read must pick up the new value, not the default of 58.
    QCOMPARE(TAjustesEtiqueta::Lee().AnchuraCB, 70.5);
}

// Once the device has its settings, a key that went missing takes its default and is not written back.
void TstEtiquetas::ajustesDeUnDispositivoUsado() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The values go straight into the file, past TAjustesEtiqueta, to set up a device that already
    // has some settings. The key name comes first and the device's identifier second.
    TArchivoINI& ini = *Sesion()->ArchivoINI;
    const QString id = Sesion()->NombreIdentificadorINI;
    // With these two values in place before the first Lee(), the device no longer counts as new,
    // which is what keeps the defaults from being written.
    ini.WriteString(QStringLiteral("TipoCampoCB"), id, QStringLiteral("Código de Barra"));
    ini.WriteString(QStringLiteral("EscalaCB"), id, QStringLiteral("3.5"));
    const TAjustesEtiqueta a = TAjustesEtiqueta::Lee();
    QCOMPARE(a.TipoCampo, QStringLiteral("Código de Barra"));
    QCOMPARE(a.EscalaCB, 3.5);
    // The symbology and the width are not in the file, so their defaults have to come from the
    // code.
    QCOMPARE(a.Simbologia, QStringLiteral("QR Code"));
    QCOMPARE(a.AnchuraCB, 58.0);
    // A sample of the keys left out; if Lee() had filled the file as it does on a new device, they
    // would exist now.
    for (const char* clave : {"SimbologiaCB", "AnchuraCB", "TamanoPuntoCB"})
        QVERIFY2(!ini.ValueExists(QString::fromLatin1(clave), id), clave);
}

// The expected reading has its own column because it can differ from the text encoded: some
// symbologies add a check digit, and the reader strips characters from others.
void TstEtiquetas::etiqueta_data() {
    QTest::addColumn<QString>("simbologia");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("rotacion");
    QTest::addColumn<QString>("leido");
    QTest::newRow("QR Code") << "QR Code"
                             << "P-001" << 0.0 << "P-001";
    QTest::newRow("Data Matrix") << "Data Matrix (ECC200)"
                                 << "CAFE-500G" << 0.0 << "CAFE-500G";
    QTest::newRow("Aztec") << "Aztec Code"
                           << "ABC123" << 0.0 << "ABC123";
    QTest::newRow("PDF417") << "PDF417"
                            << "ABC123" << 0.0 << "ABC123";
    QTest::newRow("Code 128") << "Code 128"
                              << "ABC-123" << 0.0 << "ABC-123";
    // The same text as the row before, turned a quarter, so a failure here alone points to the
    // rotation.
    QTest::newRow("Code 128 turned") << "Code 128"
                                     << "ABC-123" << 90.0 << "ABC-123";
    QTest::newRow("Code 39") << "Code 39"
                             << "ABC123" << 0.0 << "ABC123";
    // Twelve digits go in and the symbol adds the thirteenth. With weights 1 and 3 in turn the
    // digits add up to 117, and 3 more are needed to reach 120, so the reading ends in 3.
    QTest::newRow("EAN-13") << "EAN (European Article Number)"
                            << "750123456789" << 0.0 << "7501234567893";
    QTest::newRow("EAN-13 turned") << "EAN (European Article Number)"
                                   << "750123456789" << 270.0 << "7501234567893";
    // Eleven digits go in. Those in odd places add up to 14, times 3 is 42; the others add 16,
    // giving 58, so the check digit is 2.
    QTest::newRow("UPC-A") << "UPC-A"
                           << "03600029145" << 0.0 << "036000291452";
    QTest::newRow("Code 93") << "Code 93"
                             << "CAF500" << 0.0 << "CAF500";
    QTest::newRow("Codabar") << "Codabar"
                             << "A40156B" << 0.0 << "40156"; // the reader drops the start and stop characters
    // This symbology encodes digits in pairs, so the text has an even number of them.
    QTest::newRow("2 of 5 Interleaved") << "2 of 5 Interleaved"
                                        << "12345670" << 0.0 << "12345670";
    QTest::newRow("Micro QR") << "Micro QR Code"
                              << "P0001" << 0.0 << "P0001";
    // The Ñ checks that a letter outside ASCII survives the encoding, the PDF's metadata and the
    // decoder.
    QTest::newRow("QR Code upside down") << "QR Code"
                                         << "PAN DULCE Ñ" << 180.0 << "PAN DULCE Ñ";
}

// Writes one label for each data row and checks the page size, the metadata, the printed text and
// finally the symbol.
void TstEtiquetas::etiqueta() {
    QFETCH(QString, simbologia);
    QFETCH(QString, texto);
    QFETCH(double, rotacion);
    QFETCH(QString, leido);
    // Removed with its contents when the test ends. The document and the file opened on the label
    // are declared later, so they are closed before the directory goes.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("ArchivoQuorvandelLocal.pdf"));
    TAjustesEtiqueta a; // the defaults: 58 x 50 mm
    a.Simbologia = simbologia;
    a.RotacionCB = rotacion;
    QVERIFY(EtiquetaCodigoBarra::Genera(ruta, {texto, QStringLiteral("CAFE MOLIDO 500 G"), 1234.5}, a));

    QPdfDocument doc;
    QCOMPARE(doc.load(ruta), QPdfDocument::Error::None);
    QCOMPARE(doc.pageCount(), 1);
    const QSizeF pagina = doc.pagePointSize(0);
    // PDF pages are measured in points, 72 to the inch of 25.4 mm: 58 mm are about 164.4 points
    // and 50 mm about 141.7. Half a point is allowed for rounding.
    QVERIFY(qAbs(pagina.width() - 58 * 72 / 25.4) < 0.5);
    QVERIFY(qAbs(pagina.height() - 50 * 72 / 25.4) < 0.5);
    QCOMPARE(doc.metaData(QPdfDocument::MetaDataField::Title).toString(),
             QStringLiteral("Imprime Etiqueta ") + texto);
    // Subject and author travel in the document's XMP packet, which the writer stores uncompressed.
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    // The packet is searched in the raw bytes, so the expected fragments must match the writer's
    // output exactly, tags included.
    const QByteArray bytes = archivo.readAll();
    const QByteArray asunto = "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Imprime Etiqueta " +
                              texto.toHtmlEscaped().toUtf8() + "</rdf:li>";
    QVERIFY2(bytes.contains(asunto), asunto.constData());
    QVERIFY(bytes.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Quorvandel®</rdf:li>").toUtf8()));
    // The product name and the price are real text in the page, not part of the symbol's picture;
    // 1234.5 is printed as $1,234.50.
    const QString contenido = doc.getAllText(0).text();
    QVERIFY2(contenido.contains(QStringLiteral("CAFE MOLIDO 500 G")), qPrintable(contenido));
    QVERIFY2(contenido.contains(QStringLiteral("$1,234.50")), qPrintable(contenido));

    // Six pixels to the point give an image of about 986 x 850, enough for the decoder to tell the
    // narrow bars apart.
    const QImage pdf = doc.render(0, (pagina * 6).toSize());
    // The page is painted over white so that parts the render leaves transparent become a light
    // background; the decoder needs the contrast.
    QImage blanca(pdf.size(), QImage::Format_RGB32);
    blanca.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the image is free when the
    // decoder reads it.
    QPainter(&blanca).drawImage(0, 0, pdf);
    QCOMPARE(TDecodificadorCodigos().Decodifica(blanca), leido);
}

// A name the installed zint does not know, or text the symbology cannot carry, gives no symbol: the
// screen answers with its error message.
void TstEtiquetas::simbologiaSinSimbolo() {
    QTemporaryDir dir;
    TAjustesEtiqueta a;
    a.Simbologia = QStringLiteral("EAN (European Article Number)");
    // An EAN carries digits only, so letters give a null symbol.
    QVERIFY(EtiquetaCodigoBarra::Simbolo(QStringLiteral("ABC"), a).isNull());
    // Genera() reports the same failure by returning false, so a caller need not ask for the
    // symbol first.
    QVERIFY(!EtiquetaCodigoBarra::Genera(dir.filePath("a.pdf"), {QStringLiteral("ABC"), {}, 0}, a));
    a.Simbologia = QStringLiteral("No existe");
    QVERIFY(EtiquetaCodigoBarra::Simbolo(QStringLiteral("ABC"), a).isNull());
    QCOMPARE(EtiquetaCodigoBarra::MensajeError, QStringLiteral("Error al mostrar el código de barra"));
}

// A demo product's label with the default settings, written to the output file and opened in the PDF
// viewer: the page it shows carries a QR code that reads back as the product's code.
void TstEtiquetas::enElVisor() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const QString ruta = RutaDocumento(QStringLiteral("ArchivoQuorvandelLocal.pdf"));
    QVERIFY(EtiquetaCodigoBarra::Genera(
        ruta, {QStringLiteral("CAF-500"), QStringLiteral("CAFE MOLIDO 500 G"), 89.9},
        TAjustesEtiqueta::Lee()));
    TVisorPDFF* visor = TVisorPDFF::Abre(QStringLiteral("Etiqueta.pdf"), ruta);
    QVERIFY(visor);
    // The viewer may draw its page after Abre() has returned, so the pixmap is awaited.
    QTRY_VERIFY(!visor->VisorPDF->pixmap().isNull());
    QCOMPARE(TDecodificadorCodigos().Decodifica(visor->VisorPDF->pixmap().toImage()),
             QStringLiteral("CAF-500"));
    // Saves a screenshot only when the variable names a directory. The result of the test does not
    // depend on it.
    if (!qEnvironmentVariableIsEmpty("VELANTRO_CAPTURAS"))
        visor->grab().save(qEnvironmentVariable("VELANTRO_CAPTURAS") + QStringLiteral("/etiqueta.png"));
    visor->close();
}

QTEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
