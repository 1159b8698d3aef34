#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QString>

// QR codes through zint, as vector modules: a PDF keeps them sharp (an RGB image would be stored as
// lossy JPEG and stop scanning).
class TTicketQR {
public:
    // The dark modules of the symbol, quiet zone included, scaled into the square centred in the box.
    // Empty when zint refuses the data.
    static QPainterPath Trazo(const QString& datos, const QRectF& caja);
};
