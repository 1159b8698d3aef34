#include "tickets/TTicketDatos.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"

QString TextoLineaProducto(double cantidad, int decimales, const QString& unidad, const QString& producto) {
    return Redondeo::TextoCantidad(cantidad, decimales) + ' ' + CapitalizaTexto(unidad) + ' ' +
           CapitalizaTexto(producto);
}

QStringList FilasTotales(double subtotal, double descuento, double iva, double ieps, double total) {
    QStringList r;
    if (descuento > 0 || iva > 0 || ieps > 0)
        r << QStringLiteral("Subtotal: ") + Redondeo::FormatoMoneda(subtotal);
    if (descuento > 0)
        r << QStringLiteral("Descuento: ") + Redondeo::FormatoMoneda(descuento);
    if (iva > 0)
        r << QStringLiteral("Iva: ") + Redondeo::FormatoMoneda(iva);
    if (ieps > 0)
        r << QStringLiteral("Ieps: ") + Redondeo::FormatoMoneda(ieps);
    r << QStringLiteral("Total: ") + Redondeo::FormatoMoneda(total);
    return r;
}
