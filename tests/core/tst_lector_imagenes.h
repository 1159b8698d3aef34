#pragma once
// Pictures of barcodes for the reader's tests, drawn with zint the way a camera would see a printed
// label: dark bars on white paper with a margin around them, in the camera's 32-bit pixel format.
#include <QImage>
#include <QPainter>
#include <QString>
#include <zint.h>

inline QImage ImagenCodigo(int simbologia, const QString& texto, int escala = 3) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = simbologia;
    s->scale = escala;
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray datos = texto.toUtf8();
    QImage resultado;
    if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(datos.constData()),
                                   int(datos.size()), 0) < ZINT_ERROR) {
        const QImage codigo(s->bitmap, s->bitmap_width, s->bitmap_height, 3 * s->bitmap_width,
                            QImage::Format_RGB888);
        const int margen = 40;
        resultado = QImage(codigo.width() + 2 * margen, codigo.height() + 2 * margen, QImage::Format_RGB32);
        resultado.fill(Qt::white);
        QPainter p(&resultado);
        p.drawImage(margen, margen, codigo);
    }
    ZBarcode_Delete(s);
    return resultado;
}

inline QImage ImagenEnBlanco(int ancho = 640, int alto = 480) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    return imagen;
}
