#include "admin/logic/FilasAdmin.h"

#include "admin/logic/EstadosBD.h"
#include "admin/logic/FormasPagoBD.h"
#include "admin/logic/MonedasBD.h"
#include "core/Redondeo.h"

namespace {
QString DosLineas(const QString& principal, const QString& segunda) {
    return "<b>" + principal.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" + segunda.toHtmlEscaped() +
           "</font></b>";
}
} // namespace

namespace FilasAdmin {

QString TextoMoneda(const QString& descripcion, double compra, double venta) {
    return DosLineas(descripcion, "TC [Compra: " + Redondeo::FormatoMoneda(compra) +
                                      " - Venta: " + Redondeo::FormatoMoneda(venta) + "]");
}

QString TextoMoneda(const TMoneda& moneda) {
    return TextoMoneda(moneda.Descripcion, moneda.TipoCambioCompra, moneda.TipoCambioVenta);
}

QString TextoFormaPago(const TFormaPago& forma) {
    return DosLineas(forma.Descripcion, forma.ClaveSAT);
}

QString InsigniaFormaPago(bool usaCuenta) {
    return usaCuenta ? QStringLiteral("PV") : QString();
}

QString TextoEstado(const TEstado& estado) {
    return DosLineas(estado.Estado, estado.ClaveSAT);
}

} // namespace FilasAdmin
