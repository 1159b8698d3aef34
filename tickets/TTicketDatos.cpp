#include "tickets/TTicketDatos.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"

QString TextoLineaProducto(double cantidad, int decimales, const QString& unidad, const QString& producto) {
    return Redondeo::TextoCantidad(cantidad, decimales) + ' ' + CapitalizaTexto(unidad) + ' ' +
           CapitalizaTexto(producto);
}
