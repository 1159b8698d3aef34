/*
 * Builds the five rows of the purchase operation picker from a fixed table of texts and marks as
 * not selectable those whose right the user lacks.
 */
#include "purchasing/logic/OperacionesCompras.h"

namespace OperacionesCompras {

QVector<TFilaOperacion> Filas(const TDerechosCompras& d) {
    const char* filas[][3] = {
        {"Orden de Compra", "Seleccione esta opción para generar una Orden de Compra a Proveedor",
         "OrdenCompra"},
        {"Recepción de Mercancía", "Seleccione esta opción para Recibir Mercancía de un Proveedor",
         "RecepcionMercancia"},
        {"Devolución de Mercancía", "Seleccione esta opción para Devolver Mercancía a Proveedor",
         "DevolucionMercancia"},
        {"Ajustes", "Realiza cambios en tu Inventario de forma Manual", "Ajustes"},
        {"Gastos", "Registra Gastos de Operación de tu Negocio", "Gastos"},
    };
    // Kept in the order of the table above, since the index i pairs each right with its row. A row
    // added or moved in one has to be added or moved in the other, and the loop's bound of 5
    // follows both.
    const bool derechos[] = {d.PermisoOrdenCompra, d.PermisoRecepcionMercancia, d.PermisoDevolucionMercancia,
                             d.PermisoAjustes, d.PermisoGastos};
    // For an administrator, or with IDusuario 0, the rights are not looked at and no row gets
    // "ND".
    const bool revisa = !d.EsAdmin && d.IDusuario > 0;
    QVector<TFilaOperacion> f;
    for (int i = 0; i < 5; ++i) {
        TFilaOperacion o;
        o.Fila = i;
        o.Caption = QString::fromUtf8(filas[i][0]);
        o.Descripcion = QString::fromUtf8(filas[i][1]);
        o.Icono = QString::fromUtf8(filas[i][2]);
        if (revisa && !derechos[i]) {
            o.Seleccionable = false;
            o.Insignia = QStringLiteral("ND");
        }
        f.append(o);
    }
    return f;
}

} // namespace OperacionesCompras
