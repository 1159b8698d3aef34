#include <QtTest>

#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "TCupsVirtual.h"
#include "TImpresorasArchivo.h"
#include "catalogue/logic/EtiquetaCodigoBarra.h"
#include "reader/TDecodificadorCodigos.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketRemision.h"
#include "ui/TImpresorasSistema.h"

// A sales-note ticket and three barcode labels printed the way the program prints them, and the
// printer's output read back: on CUPS's own queue writing PDF files (cups-pdf) where a CUPS server can
// run here, and always on a QPrinter writing a file, which draws through the same code.
namespace {

QImage Pagina(QPdfDocument& pdf, int pagina, double escala) {
    const QSizeF pt = pdf.pagePointSize(pagina);
    const QSize px(qRound(pt.width() * escala), qRound(pt.height() * escala));
    QImage blanca(px, QImage::Format_RGB32);
    blanca.fill(Qt::white);
    QPainter p(&blanca);
    p.drawImage(0, 0, pdf.render(pagina, px));
    p.end();
    return blanca;
}

// How far apart two renderings of a page look: both shrunk to the same small picture (which smooths the
// anti-aliasing and a point of rounding in the page size away), the mean difference of their greys.
double Diferencia(const QImage& a, const QImage& b) {
    const QSize chica(48, qMax(1, 48 * a.height() / qMax(1, a.width())));
    const QImage x = a.scaled(chica, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(chica, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double suma = 0;
    for (int j = 0; j < chica.height(); ++j)
        for (int i = 0; i < chica.width(); ++i)
            suma += qAbs(qGray(x.pixel(i, j)) - qGray(y.pixel(i, j)));
    return suma / (chica.width() * chica.height());
}

double Tinta(const QImage& a) {
    qint64 oscuros = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qGray(a.pixel(x, y)) < 128)
                ++oscuros;
    return double(oscuros) / (a.width() * a.height());
}

} // namespace

class TstImpresoraVirtual : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TCupsVirtual* cups_ = nullptr;
    QString ticket_, etiqueta_;

    // The printed file (one job) checked against the written one: its pages, copies times over, have the
    // written page's size and look the same; a label's symbol still reads as the product's key.
    void Compara(const QString& impreso, const QString& escrito, int copias, const QString& codigo) {
        QPdfDocument a, b;
        QCOMPARE(a.load(escrito), QPdfDocument::Error::None);
        QCOMPARE(b.load(impreso), QPdfDocument::Error::None);
        QCOMPARE(b.pageCount(), copias);
        const QImage original = Pagina(a, 0, 2);
        QVERIFY(Tinta(original) > 0.01);
        QImage blanca(original.size(), QImage::Format_RGB32);
        blanca.fill(Qt::white);
        QVERIFY(Diferencia(original, blanca) > 6); // a blank page would be told apart
        for (int i = 0; i < copias; ++i) {
            // The size to a point: CUPS keeps page sizes in whole points.
            const QSizeF d = b.pagePointSize(i) - a.pagePointSize(0);
            QVERIFY2(
                qAbs(d.width()) <= 1.5 && qAbs(d.height()) <= 1.5,
                qPrintable(
                    QString("%1 x %2").arg(b.pagePointSize(i).width()).arg(b.pagePointSize(i).height())));
            const QImage copia = Pagina(b, i, 2);
            QVERIFY2(Diferencia(original, copia) < 6,
                     qPrintable(QString::number(Diferencia(original, copia))));
            if (!codigo.isEmpty())
                QCOMPARE(TDecodificadorCodigos().Decodifica(Pagina(b, i, 4)), codigo);
        }
    }

private slots:
    void initTestCase() {
        // The CUPS server comes first: CUPS_SERVER must be set before anything asks for printers.
        cups_ = new TCupsVirtual;
        QVERIFY(dir_.isValid());
        qputenv("VELANTRO_DOCUMENTS", dir_.path().toUtf8());

        TTicketRemision r;
        r.Folio = "77";
        r.Cliente = "mostrador";
        r.Lineas = {{2, "pza", "refresco de cola 600 ml", "", 36}, {1, "kg", "azúcar", "", 21.50_d}};
        r.Total = 57.50_d;
        r.Pagos = {{"EFECTIVO", 100}};
        r.ImportePagado = 100;
        TTicketEntorno e;
        e.NombreDeUsuario = "Cajero";
        e.IDusuario = 2;
        e.NombreEmpresaLargo = "Abarrotes La Esperanza";
        ticket_ = dir_.filePath("ticket.pdf");
        TTicketPDF::Escribe(TTicketPDF::Escribe(r.Contenido(), e), ticket_);

        TTextosEtiqueta t{"CAF-500", "CAFE MOLIDO 500 G", 89.5};
        TAjustesEtiqueta a;
        etiqueta_ = dir_.filePath("etiqueta.pdf");
        QVERIFY(EtiquetaCodigoBarra::Genera(etiqueta_, t, a));
    }
    void cleanupTestCase() { delete cups_; }

    void archivo() {
        TImpresorasArchivo impresoras(dir_.path(), {"Archivo"});
        QCOMPARE(Impresoras::Imprime(ticket_, {QString(), 1}, "Remisión 77"), QString());
        QCOMPARE(Impresoras::Imprime(etiqueta_, {"Archivo", 3}, "Imprime Etiqueta CAF-500"), QString());
        QCOMPARE(impresoras.trabajos.size(), 2);
        Compara(impresoras.trabajos[0].Salida, ticket_, 1, QString());
        Compara(impresoras.trabajos[1].Salida, etiqueta_, 3, "CAF-500");
    }

    void cups() {
        if (!cups_->Listo())
            QSKIP(qPrintable("no virtual CUPS printer here: " + cups_->Motivo()));
        TImpresorasSistema sistema;
        IImpresoras* antes = Impresoras::Instala(&sistema);
        QVERIFY(Impresoras::Nombres().contains(TCupsVirtual::Impresora()));
        // Nothing picked: the queue is the only printer, so it is the one used.
        QCOMPARE(Impresoras::Elige("Otra"), TCupsVirtual::Impresora());
        // The jobs carry this run's mark, by which their files are told from any other run's.
        const QString marca = QStringLiteral("prueba%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(Impresoras::Imprime(ticket_, {QString(), 1}, "Remisión 77 " + marca), QString());
        const QStringList ticket = cups_->Impresos(marca, 1);
        QCOMPARE(Impresoras::Imprime(etiqueta_, {TCupsVirtual::Impresora(), 3},
                                     "Imprime Etiqueta CAF-500 " + marca),
                 QString());
        const QStringList etiquetas = cups_->Impresos(marca, 1);
        Impresoras::Instala(antes);
        QCOMPARE(ticket.size(), 1);
        QCOMPARE(etiquetas.size(), 1);
        Compara(ticket[0], ticket_, 1, QString());
        Compara(etiquetas[0], etiqueta_, 3, "CAF-500");
    }
};

QTEST_MAIN(TstImpresoraVirtual)
#include "tst_impresora_virtual.moc"
