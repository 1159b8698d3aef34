/*
 * Turns catalogue records into list row texts and a badge. The text functions only choose the two
 * values to show and leave the markup to RenglonLista::Texto, so a change to the row layout
 * belongs there.
 */
#include "admin/logic/FilasAdmin.h"

#include "admin/logic/EstadosBD.h"
#include "admin/logic/FormasPagoBD.h"
#include "admin/logic/MonedasBD.h"
#include "core/rules/RenglonLista.h"

namespace FilasAdmin {

// Both rates share one type, so swapped arguments compile and appear under the wrong labels.
QString TextoMoneda(const QString& descripcion, TDinero compra, TDinero venta) {
    return RenglonLista::Texto(descripcion,
                               "TC [Compra: " + compra.Moneda() + " - Venta: " + venta.Moneda() + "]");
}

QString TextoMoneda(const TMoneda& moneda) {
    return TextoMoneda(moneda.Descripcion, moneda.TipoCambioCompra, moneda.TipoCambioVenta);
}

QString TextoFormaPago(const TFormaPago& forma) {
    return RenglonLista::Texto(forma.Descripcion, forma.ClaveSAT);
}

QString InsigniaFormaPago(bool usaCuenta) {
    return usaCuenta ? QStringLiteral("PV") : QString();
}

QString TextoEstado(const TEstado& estado) {
    return RenglonLista::Texto(estado.Estado, estado.ClaveSAT);
}

} // namespace FilasAdmin
