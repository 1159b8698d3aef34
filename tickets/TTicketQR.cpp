/*
 * Encodes a text as a QR symbol with zint and turns its dark modules into one painter path, scaled
 * and centred in the caller's box.
 */
#include "tickets/TTicketQR.h"

#include <algorithm>
#include <memory>
#include <zint.h>

QPainterPath TTicketQR::Trazo(const QString& datos, const QRectF& caja) {
    QPainterPath trazo;
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    if (!s)
        return trazo;
    s->symbology = BARCODE_QRCODE;
    s->input_mode = UNICODE_MODE;
    s->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray utf8 = datos.toUtf8();
    const int r = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size(), 0);
    // zint's warnings lie below ZINT_ERROR, so a symbol it merely warned about is still drawn. The
    // size checks keep the scale below from dividing by zero.
    if (r >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0)
        return trazo;
    const zint_vector* v = s->vector;
    // The smaller ratio keeps the modules square: a symbol 58 by 58 in a box 116 by 174 gets scale
    // 2, and y0 then moves it down by 29.
    const double escala = std::min(caja.width() / v->width, caja.height() / v->height);
    const double x0 = caja.x() + (caja.width() - v->width * escala) / 2;
    const double y0 = caja.y() + (caja.height() - v->height * escala) / 2;
    for (const zint_vector_rect* m = v->rectangles; m; m = m->next)
        trazo.addRect(x0 + m->x * escala, y0 + m->y * escala, m->width * escala, m->height * escala);
    // One filled path: touching modules merge, so no hairline seams appear between them.
    trazo.setFillRule(Qt::WindingFill);
    return trazo;
}
