/*
 * Holds one picture and derives the two PNG encodings from it. Establece and Rota change the
 * picture and then run Codifica, which works from the current picture and the sizes in `m_`, so
 * the picture has to be set first. The mark is separate state, changed by choosing, removing and
 * resetting.
 */
#include "catalogue/logic/TCanalFoto.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include "catalogue/logic/FotoCatalogo.h"

TCanalFoto::Resultado TCanalFoto::CargaArchivo(const QString& ruta) {
    Elige();
    if (!EsArchivoImagen(ruta))
        return Resultado::NoEsImagen;
    QImageReader lector(ruta);
    // Applies the orientation recorded in the file, so a photo taken with the camera on its side
    // is read upright.
    lector.setAutoTransform(true);
    const QImage leida = lector.read();
    if (leida.isNull())
        return Resultado::Ilegible;
    Establece(leida);
    return Resultado::Cargada;
}

void TCanalFoto::Establece(const QImage& imagen, bool codifica) {
    imagen_ = imagen;
    enviar_.clear();
    miniatura_.clear();
    if (codifica)
        Codifica();
}

bool TCanalFoto::Rota() {
    if (imagen_.isNull())
        return false;
    // Qt counts positive angles clockwise on screen, so -90 turns the picture counter-clockwise.
    imagen_ = imagen_.transformed(QTransform().rotate(-90));
    Codifica();
    return true;
}

void TCanalFoto::Quita() {
    Marca = m_.MarcaBorrado;
    imagen_ = QImage();
    if (m_.QuitaVaciaFoto)
        enviar_.clear();
}

void TCanalFoto::Reinicia() {
    imagen_ = QImage();
    enviar_.clear();
    miniatura_.clear();
    Marca = 0;
}

void TCanalFoto::Codifica() {
    enviar_ = CodificaPNG(m_.Foto.isEmpty() ? imagen_ : Ajusta(imagen_, m_.Foto));
    miniatura_ = CodificaPNG(Ajusta(imagen_, m_.Miniatura));
}

QImage TCanalFoto::Ajusta(const QImage& imagen, const QSize& tamano) {
    QImage destino(tamano, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels; without the fill the margins around the picture
    // would show garbage.
    destino.fill(Qt::transparent);
    const QRect r = AjusteFoto(imagen.size(), tamano);
    if (r.isEmpty())
        return destino;
    QPainter p(&destino);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, imagen);
    return destino;
}

QByteArray TCanalFoto::CodificaPNG(const QImage& imagen) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG", 60);
    return bytes;
}
