#pragma once
#include <QRect>
#include <QSize>
#include <QString>

// Where a picture of size `origen` is drawn when fitted into `destino`: scaled with its proportions
// kept, as large as fits, centred (3000 x 4000 into 128 x 128 gives 96 x 128 at x 16). An empty
// source gives an empty rectangle.
QRect AjusteFoto(const QSize& origen, const QSize& destino);

// A file the photo pipeline takes: its name ends in jpg, jpeg, bmp or png, letter case ignored. Only the
// ending is looked at, as the open dialog's filter offers exactly those.
bool EsArchivoImagen(const QString& nombreArchivo);
