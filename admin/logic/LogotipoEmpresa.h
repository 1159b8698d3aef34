#pragma once
#include <QByteArray>
#include <QString>

class QImage;

// The company logo as the database keeps it: the picture as PNG of quality 60, and a 300 x 300 copy
// (the picture fitted inside, proportions kept) that the tickets print.
namespace LogotipoEmpresa {

// A name ending, in any letter case, in "jpg", "jpeg", "bmp" or "png".
bool NombreValido(const QString& archivo);
// false for a null picture.
bool Codifica(const QImage& imagen, QByteArray& png, QByteArray& miniatura);

} // namespace LogotipoEmpresa
