#include "tickets/TTicketMedidorQt.h"

#include <QFontMetricsF>

TTicketMedidorQt::TTicketMedidorQt() : dispositivo_(1, 1, QImage::Format_RGB32) {
    // 72 dots per inch, as the PDF writer is set up.
    const int puntosPorMetro = qRound(Resolucion / 0.0254);
    dispositivo_.setDotsPerMeterX(puntosPorMetro);
    dispositivo_.setDotsPerMeterY(puntosPorMetro);
}

QFont TTicketMedidorQt::Fuente(const TTicketEstilo& estilo) {
    QFont f(QStringLiteral("Lato"));
    f.setPointSizeF(estilo.Tamano > 0 ? estilo.Tamano : 12);
    f.setBold(estilo.Negrita);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping Lato's "ti" and "fi" ligatures stay letters, so the PDF's text can be searched
    // and copied ("Emitido", "Cotización").
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QSizeF TTicketMedidorQt::Linea(const TTicketEstilo& estilo, const QString& texto) {
    QFontMetricsF m(Fuente(estilo), &dispositivo_);
    return QSizeF(m.horizontalAdvance(texto), m.height());
}

QSizeF TTicketMedidorQt::Envuelto(const TTicketEstilo& estilo, const QString& texto, double ancho,
                                  Qt::Alignment alineacion) {
    QFontMetricsF m(Fuente(estilo), &dispositivo_);
    const QRectF r =
        m.boundingRect(QRectF(0, 0, ancho, 500), int(alineacion | Qt::AlignTop | Qt::TextWordWrap), texto);
    return r.size();
}
