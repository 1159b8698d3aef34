#pragma once
#include <QVector>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

// Purchase documents: purchase order ("OC"), goods receipt ("RM"), return to supplier ("DM") and
// inventory adjustments (no settings of their own: no logo, e-mail or texts).
class TTicketDocumentoCompra {
public:
    enum Clase { OrdenCompra, RecepcionMercancia, DevolucionMercancia, AjusteEntrada, AjusteSalida };
    struct Linea {
        double Cantidad = 0;
        QString Unidad, Producto;
        TDinero Importe;
    };

    Clase Tipo = OrdenCompra;
    QString Folio;
    QString Proveedor;
    QString Observaciones;
    int DecimalesCantidad = 2; // NumeroDecimalesCompras of the signed-in context
    QVector<Linea> Lineas;
    // Subtotal is before the discount; the total is after it.
    TDinero Subtotal, Descuento, Iva, Ieps, Total;
    TTicketImpresion Impresion; // ignored for adjustments
    // An adjustment stores its lines' quantities only: it prints them without amounts or totals, since
    // no figure it could print was stored with it.
    bool SinImportes = false;

    // "OC", "RM", "DM"; empty for adjustments.
    static QString Sufijo(Clase tipo);

    TTicketDatos Contenido() const;
};
