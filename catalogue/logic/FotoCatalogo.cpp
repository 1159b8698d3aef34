/*
 * Two stateless helpers for pictures: one computes where a picture is drawn, the other accepts or
 * rejects a file name by its ending.
 */
#include "catalogue/logic/FotoCatalogo.h"

#include <QtMath>

QRect AjusteFoto(const QSize& origen, const QSize& destino) {
    if (origen.isEmpty() || destino.isEmpty())
        return QRect();
    const double escala =
        qMin(double(destino.width()) / origen.width(), double(destino.height()) / origen.height());
    // A thin picture keeps at least one pixel: 4000 x 10 into 128 x 128 scales by 0.032, and a
    // height of 0.32 would round to 0.
    const int w = qMax(1, qRound(origen.width() * escala));
    const int h = qMax(1, qRound(origen.height() * escala));
    return QRect((destino.width() - w) / 2, (destino.height() - h) / 2, w, h);
}

bool EsArchivoImagen(const QString& nombreArchivo) {
    for (const char* fin : {"jpg", "jpeg", "bmp", "png"})
        if (nombreArchivo.endsWith(QLatin1String(fin), Qt::CaseInsensitive))
            return true;
    return false;
}
