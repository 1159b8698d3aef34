#pragma once
#include <QVector>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The quote ticket (switches of suffix "Cotizacion"); with imprimeQRCotizacion a QR code of
// "QVCotizacion@" + folio under the closing line, which the camera reader turns back into the quote.
class TTicketCotizacion {
public:
    struct Linea {
        double Cantidad = 0;
        QString Unidad, Producto;
        TDinero Importe;
        QString Nota;
    };

    QString Folio;
    QString Cliente;
    QString Observaciones;
    QString Vigencia;          // expiry date as printed
    int DecimalesCantidad = 2; // NumeroDecimalesCotizacion of the signed-in context
    QVector<Linea> Lineas;
    TDinero Subtotal, Descuento, Iva, Ieps, Total;
    TTicketImpresion Impresion;

    static constexpr double EspacioQR = 50 * 72 / 25.4; // 50 mm

    TTicketDatos Contenido() const;
};

double CalculaAltoTicketCotizacion(const TTicketCotizacion& ticket, const TTicketEntorno& entorno,
                                   TTicketMedidor& medidor, double& anchoImporte);
