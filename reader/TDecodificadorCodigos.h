#pragma once
#include <QImage>
#include <QString>

// Reads one barcode or QR code of any symbology from a picture. The decoder keeps no state between
// calls, so one instance serves the background task while the window keeps showing frames.
class TDecodificadorCodigos {
public:
    TDecodificadorCodigos() = default;

    // The decoded text, or an empty text when the picture holds no readable code. A failure of the
    // decoding library itself is raised to the caller.
    QString Decodifica(const QImage& imagen) const;
};
