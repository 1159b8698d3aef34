/*
 * Builds the fixed list of sales operations, then narrows it by the user's rights and the
 * company's restaurant control. The later steps address rows by position, so the order of the
 * table and the indexes below must change together.
 */
#include "sales/logic/OperacionesVentas.h"

namespace OperacionesVentas {

QVector<TFilaOperacion> Filas(const TDerechosVentas& d) {
    QVector<TFilaOperacion> f;
    const char* filas[][3] = {
        {"Cotización", "Seleccione esta opción para Cotizar", "Cotizacion"},
        {"Remisión y Punto de Venta", "Seleccione esta opción para Punto de Venta", "PuntoVenta"},
        {"Kiosko de Venta", "Remisiona tus Productos Visualmente", "Kiosko"},
        {"CFDI", "Seleccione esta opción para Facturación Electrónica", "CFDI"},
        {"Comandero", "Seleccione esta opción para Comandar", "Comandero"},
        {"Monitor de Preparación", "Seleccione esta opción para Monitorear Áreas", "MonitorPreparacion"},
        {"Verificador de Precios", "Muestra los Precios de Venta de tus Productos", "Verificador"},
    };
    // The limit must match the number of entries in the table above.
    for (int i = 0; i < 7; ++i) {
        TFilaOperacion o;
        o.Fila = i;
        o.Caption = QString::fromUtf8(filas[i][0]);
        o.Descripcion = QString::fromUtf8(filas[i][1]);
        o.Icono = QString::fromUtf8(filas[i][2]);
        f.append(o);
    }
    // An administrator skips this block, so those rows keep the Seleccionable that TFilaOperacion
    // starts with.
    if (!d.EsAdmin) {
        f[0].Seleccionable = d.PermisoCotizar;
        f[1].Seleccionable = d.PermisoRemisionar;
        f[2].Seleccionable = d.PermisoPuntoVenta;
        for (int i = 0; i < 3; ++i)
            if (!f[i].Seleccionable)
                f[i].Insignia = QStringLiteral("ND");
        f[4].Seleccionable = f[5].Seleccionable = d.PermisoComandero;
    }
    // Placed after the rights so that it holds for administrators too.
    f[3].Visible = false;
    f[3].Seleccionable = false;
    // Reads Seleccionable, so it must come after the rights have set it.
    f[4].Visible = f[4].Seleccionable && d.Restaurante;
    f[5].Visible = f[5].Seleccionable && d.Restaurante;
    return f;
}

} // namespace OperacionesVentas
