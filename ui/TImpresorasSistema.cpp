#include "ui/TImpresorasSistema.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVector>
#include <algorithm>

namespace {
// Rendering finer than this only makes the job larger: roll and label printers print at 203 or 300 dpi.
constexpr int ResolucionMaxima = 300;
} // namespace

QStringList TImpresorasSistema::Nombres() const {
    return QPrinterInfo::availablePrinterNames();
}

QString TImpresorasSistema::Predeterminada() const {
    return QPrinterInfo::defaultPrinterName();
}

QString TImpresorasSistema::ImprimePDF(const QString& rutaPDF, const QString& impresora, int copias,
                                       const QString& trabajo) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(impresora);
    if (info.isNull())
        return QStringLiteral("La impresora %1 no está instalada").arg(impresora);
    QPrinter printer(info, QPrinter::HighResolution);
    return ImprimeEn(printer, rutaPDF, copias, trabajo);
}

QString TImpresorasSistema::ImprimeEn(QPrinter& printer, const QString& rutaPDF, int copias,
                                      const QString& trabajo) {
    QPdfDocument pdf;
    if (pdf.load(rutaPDF) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return QStringLiteral("No se pudo leer el documento %1 para imprimirlo").arg(rutaPDF);
    const QSizeF puntos = pdf.pagePointSize(0);
    printer.setDocName(trabajo);
    printer.setFullPage(true);
    // The copies are drawn here, one after the other, so every driver prints the same number of pages.
    printer.setCopyCount(1);
    printer.setPageLayout(QPageLayout(QPageSize(puntos, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    const QString fallo =
        QStringLiteral("No se pudo imprimir en %1")
            .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName());
    QPainter p;
    if (!p.begin(&printer))
        return fallo;
    const int dpi = std::min(printer.resolution(), ResolucionMaxima);
    const QRectF hoja = printer.paperRect(QPrinter::DevicePixel);
    bool primera = true;
    // Each page is rendered once, for the first copy; the others print the same image.
    QVector<QImage> paginas(pdf.pageCount());
    for (int c = 0; c < copias; ++c) {
        for (int i = 0; i < pdf.pageCount(); ++i) {
            if (!primera && !printer.newPage()) {
                p.end();
                return fallo;
            }
            primera = false;
            const QSizeF tam = pdf.pagePointSize(i);
            QImage& blanca = paginas[i];
            if (blanca.isNull()) {
                const QImage imagen =
                    pdf.render(i, QSize(qRound(tam.width() * dpi / 72.0), qRound(tam.height() * dpi / 72.0)));
                if (imagen.isNull()) {
                    p.end();
                    return fallo;
                }
                // A rendered page is transparent where nothing is drawn; paper is white.
                blanca = QImage(imagen.size(), QImage::Format_RGB32);
                blanca.fill(Qt::white);
                QPainter(&blanca).drawImage(0, 0, imagen);
            }
            // Each page at its own size from the top-left corner (pages after the first keep the first's
            // paper).
            const QRectF destino(hoja.topLeft(), QSizeF(hoja.width() * tam.width() / puntos.width(),
                                                        hoja.height() * tam.height() / puntos.height()));
            p.drawImage(destino, blanca);
        }
    }
    if (!p.end())
        return fallo;
    return QString();
}
