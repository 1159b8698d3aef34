#pragma once
#include <QFont>
#include <QImage>

#include "tickets/TTicketMedidor.h"

// Measures with the same font and wrapping rules QPainter uses when the ticket is drawn on a 72 dpi
// PDF page, so the measured boxes are the drawn ones.
class TTicketMedidorQt : public TTicketMedidor {
public:
    TTicketMedidorQt();
    QSizeF Linea(const TTicketEstilo& estilo, const QString& texto) override;
    QSizeF Envuelto(const TTicketEstilo& estilo, const QString& texto, double ancho,
                    Qt::Alignment alineacion) override;

    // "Lato" at the size in points (one point per device unit at 72 dpi), unhinted so that the
    // advances do not depend on the device, and unshaped.
    static QFont Fuente(const TTicketEstilo& estilo);
    static constexpr int Resolucion = 72;

private:
    QImage dispositivo_;
};
