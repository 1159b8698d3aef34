/*
 * Builds the product line of a ticket as quantity, unit and product with single blanks between
 * them; a unit "PZA" is printed as "Pza".
 */
#include "core/TTicketDatos.h"

#include "core/Redondeo.h"
#include "core/Utilerias.h"

QString TextoLineaProducto(double cantidad, int decimales, const QString& unidad, const QString& producto) {
    return Redondeo::FormatoCantidad(cantidad, decimales) + ' ' + CapitalizaTexto(unidad) + ' ' +
           CapitalizaTexto(producto);
}
