/*
 * Builds the text pieces that several ticket kinds share: product descriptions and the totals
 * block. Amounts are printed as received; nothing here checks that they add up.
 */
#include "tickets/TTicketDatos.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"

QString TextoLineaProducto(double cantidad, int decimales, const QString& unidad, const QString& producto) {
    return Redondeo::TextoCantidad(cantidad, decimales) + ' ' + CapitalizaTexto(unidad) + ' ' +
           CapitalizaTexto(producto);
}

QString TextoLineaProducto(TDinero cantidad, int decimales, const QString& unidad, const QString& producto) {
    return Redondeo::TextoCantidad(cantidad, decimales) + ' ' + CapitalizaTexto(unidad) + ' ' +
           CapitalizaTexto(producto);
}

QStringList FilasTotales(TDinero subtotal, TDinero descuento, TDinero iva, TDinero ieps, TDinero total) {
    QStringList r;
    // Only amounts above zero count. A subtotal of 100 with 16 of Iva gives Subtotal, Iva and
    // Total rows; without discount or taxes only Total is left.
    if (descuento > TDinero() || iva > TDinero() || ieps > TDinero())
        r << QStringLiteral("Subtotal: ") + subtotal.Moneda();
    if (descuento > TDinero())
        r << QStringLiteral("Descuento: ") + descuento.Moneda();
    if (iva > TDinero())
        r << QStringLiteral("Iva: ") + iva.Moneda();
    if (ieps > TDinero())
        r << QStringLiteral("Ieps: ") + ieps.Moneda();
    r << QStringLiteral("Total: ") + total.Moneda();
    return r;
}
