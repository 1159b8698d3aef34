#pragma once
#include "sales/logic/OperacionesVentas.h"

// The user's rights the purchase operation picker looks at.
struct TDerechosCompras {
    bool EsAdmin = false;
    int IDusuario = 0;
    bool PermisoOrdenCompra = false;
    bool PermisoRecepcionMercancia = false;
    bool PermisoDevolucionMercancia = false;
    bool PermisoAjustes = false;
    bool PermisoGastos = false;
};

namespace OperacionesCompras {

// Rows 0 to 4: purchase order, goods receipt, return, adjustments, expenses. A signed-in user who is not
// an administrator may choose only the rows of the rights held; the others show "ND".
QVector<TFilaOperacion> Filas(const TDerechosCompras& d);

} // namespace OperacionesCompras
