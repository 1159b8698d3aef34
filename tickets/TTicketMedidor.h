#pragma once
#include <QSizeF>
#include <QString>

#include "tickets/TTicketOperacion.h"

// How the layout measures text. The PDF uses TTicketMedidorQt; a test may give fixed metrics.
class TTicketMedidor {
public:
    virtual ~TTicketMedidor() = default;
    // The text on one line.
    virtual QSizeF Linea(const TTicketEstilo& estilo, const QString& texto) = 0;
    // The box the text needs when wrapped at word boundaries into the given width.
    virtual QSizeF Envuelto(const TTicketEstilo& estilo, const QString& texto, double ancho,
                            Qt::Alignment alineacion) = 0;
};
