/*
 * Checks logo file names by their ending and encodes a picture into two PNGs, the full one and a
 * centred square copy.
 */
#include "admin/logic/LogotipoEmpresa.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QByteArray Png(const QImage& imagen) {
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG", 60);
    return b;
}

} // namespace

bool LogotipoEmpresa::NombreValido(const QString& archivo) {
    const QString n = archivo.toLower();
    return n.endsWith("jpg") || n.endsWith("jpeg") || n.endsWith("bmp") || n.endsWith("png");
}

bool LogotipoEmpresa::Codifica(const QImage& imagen, QByteArray& png, QByteArray& miniatura) {
    if (imagen.isNull())
        return false;
    png = Png(imagen);
    // A 600 x 200 picture scales to 300 x 100 and is drawn at (0, 100). The fill comes first
    // because a new QImage holds undefined pixels.
    QImage copia(300, 300, QImage::Format_ARGB32);
    copia.fill(Qt::transparent);
    const QImage ajustada = imagen.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&copia);
    p.drawImage((300 - ajustada.width()) / 2, (300 - ajustada.height()) / 2, ajustada);
    p.end();
    miniatura = Png(copia);
    return true;
}
