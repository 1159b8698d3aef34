#include "reader/TDecodificadorCodigos.h"

#include <ZXing/ReadBarcode.h>

QString TDecodificadorCodigos::Decodifica(const QImage& imagen) const {
    if (imagen.isNull() || imagen.width() == 0 || imagen.height() == 0)
        return QString();
    // The library works on luminance; converting here lets every camera pixel format through.
    const QImage gris = imagen.format() == QImage::Format_Grayscale8
                            ? imagen
                            : imagen.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                                 int(gris.bytesPerLine()));
    // No hints: every symbology, the library's automatic search.
    const ZXing::Result resultado = ZXing::ReadBarcode(vista);
    if (!resultado.isValid())
        return QString();
    return QString::fromStdString(resultado.text());
}
