/*
 * Keeps the fixed table that ties the stored menu keys to session flags and finds an entry by its
 * number. Claves builds the table on its first call and hands out the same one by reference
 * afterwards. Clave indexes straight into it, so the pointers it returns stay good for as long as
 * the table does, and callers must not delete them.
 */
#include "core/session/TContratoPermisos.h"

const QVector<TClaveContrato>& ContratoPermisos::Claves() {
    using C = TContextoSesion;
    // With I4 a flag needs a stored 4 exactly; with M2 anything above 2 will do. A stored 3
    // therefore turns on Graficas and the four Visor rows but none of the others.
    constexpr auto I4 = TReglaAcceso::Igual4;
    constexpr auto M2 = TReglaAcceso::Mayor2;
    // Rows must stay in number order without gaps, because Clave takes the position from the
    // number. Members repeat their group's number: 10 to 16 carry 9, the number of Ventas. The
    // part in parentheses is what tells the four Visor keys apart, and TPermisosMenu::Aplica
    // forgives only a difference in case, so a changed accent or blank would stop a stored row
    // from matching.
    static const QVector<TClaveContrato> claves = {
        {1, QStringLiteral("Catálogos (TabCatalogos)"), true, 1, &C::PermisoCatalogos, I4},
        {2, QStringLiteral("Clientes (BarManagerBar3)"), false, 1, &C::PermisoClientes, I4},
        {3, QStringLiteral("Productos (BarManagerBar1)"), false, 1, &C::PermisoProductos, I4},
        {4, QStringLiteral("Proveedores (BarManagerBar19)"), false, 1, &C::PermisoProveedores, I4},
        {5, QStringLiteral("Unidades (BarManagerBar4)"), false, 1, &C::PermisoUnidades, I4},
        {6, QStringLiteral("Formas de Pago (BotonFE1)"), false, 1, &C::PermisoFomasPago, I4},
        {7, QStringLiteral("Monedas (BarManagerBar31)"), false, 1, &C::PermisoMonedas, I4},
        {8, QStringLiteral("Estados (BarManagerBar49)"), false, 1, &C::PermisoEstados, I4},
        {9, QStringLiteral("Ventas (TabVentas)"), true, 9, &C::PermisoVentas, I4},
        {10, QStringLiteral("Cotización (BarManagerBar27)"), false, 9, &C::PermisoCotizar, I4},
        {11, QStringLiteral("Remisión (BarManagerBar11)"), false, 9, &C::PermisoRemisionar, I4},
        {12, QStringLiteral("Captura Manual (BotonFactura)"), false, 9, &C::PermisoFacturar, I4},
        {13, QStringLiteral("Punto Venta (BarManagerBar41)"), false, 9, &C::PermisoPuntoVenta, I4},
        {14, QStringLiteral("Comandero (BarManagerBar54)"), false, 9, &C::PermisoComandero, I4},
        {15, QStringLiteral("Graficas (BarManagerBar14)"), false, 9, &C::PermisoGraficas, M2},
        {16, QStringLiteral("Visor (BarManagerBar13)"), false, 9, &C::PermisoVisorVentas, M2},
        {17, QStringLiteral("Compras (TabCompras)"), true, 17, &C::PermisoCompras, I4},
        {18, QStringLiteral("Orden Compra (BarManagerBar40)"), false, 17, &C::PermisoOrdenCompra, I4},
        {19, QStringLiteral("Recibir Mercancía (BarManagerBar20)"), false, 17, &C::PermisoRecepcionMercancia,
         I4},
        {20, QStringLiteral("Dev. Mercancía (BarManagerBar48)"), false, 17, &C::PermisoDevolucionMercancia,
         I4},
        {21, QStringLiteral("Ajustes (BarManagerBar35)"), false, 17, &C::PermisoAjustes, I4},
        {22, QStringLiteral("Transferencias (BarManagerBar46)"), false, 17, &C::PermisoTransferencias, I4},
        {23, QStringLiteral("Gastos (BarManagerBar53)"), false, 17, &C::PermisoGastos, I4},
        {24, QStringLiteral("Visor (BarManagerBar21)"), false, 17, &C::PermisoVisorCompras, M2},
        {25, QStringLiteral("CxC (TabCxC)"), true, 25, &C::PermisoCxC, I4},
        {26, QStringLiteral("Cartera (BarManagerBar16)"), false, 25, &C::PermisoCarteraCxC, I4},
        {27, QStringLiteral("Visor (BarManagerBar15)"), false, 25, &C::PermisoVisorCxC, M2},
        {28, QStringLiteral("CxP (TabCxP)"), true, 28, &C::PermisoCxP, I4},
        {29, QStringLiteral("Cartera (BarManagerBar25)"), false, 28, &C::PermisoCarteraCxP, I4},
        {30, QStringLiteral("Visor (BarManagerBar24)"), false, 28, &C::PermisoVisorCxP, M2},
    };
    return claves;
}

const TClaveContrato* ContratoPermisos::Clave(int numero) {
    const QVector<TClaveContrato>& c = Claves();
    // Numbers start at 1 and positions at 0: 1 gives the first row, 30 the last, while 0 and 31
    // give nullptr.
    return numero >= 1 && numero <= c.size() ? &c[numero - 1] : nullptr;
}
