/*
 * Holds the checkout's payment arithmetic as plain functions with no state of their own. Asigna
 * has to run before RevisaContado on the same rows, because wallet rows are counted there by the
 * Aplicado it writes. The checks answer with an empty text when the sale may go on.
 */
#include "kiosk/logic/CobroKiosko.h"

#include <algorithm>
#include <cmath>

#include "core/rules/Redondeo.h"

using Redondeo::Redondea2;

namespace CobroKiosko {

double ImporteMonedero(double tecleado, double puntos) {
    return std::max(0.0, std::min(tecleado, puntos));
}

TCambioCobro Asigna(QVector<TRenglonPago>& pagos, double total) {
    const double t2 = Redondea2(total);
    double aplicado = 0;
    bool cubierto = false;
    for (TRenglonPago& p : pagos) {
        const double t = Redondea2(p.Entregado);
        if (t == 0) {
            p.Aplicado = 0;
        } else if (cubierto) {
            p.Entregado = 0;
            p.Aplicado = 0;
        } else {
            // With a total of 100 and rows of 60, 70 and 20, the first applies 60, the second the
            // remaining 40, and the third is cleared; the change is 130 - 100 = 30.
            p.Aplicado = Redondea2(aplicado) + t <= t2 ? t : t2 - aplicado;
            aplicado += Redondea2(p.Aplicado);
            cubierto = Redondea2(aplicado) >= t2;
        }
    }
    TCambioCobro c;
    double entregado = 0;
    for (const TRenglonPago& p : pagos)
        entregado += p.EsMonedero() ? p.Aplicado : p.Entregado;
    if (total > 0 && entregado > 0) {
        const double cambio = Redondea2(Redondea2(entregado) - t2);
        c.Falta = cambio < 0;
        c.Texto = (c.Falta ? QStringLiteral("Falta= $") : QStringLiteral("Cambio= $")) +
                  Redondeo::FormatoMoneda(std::fabs(cambio)).mid(1);
    }
    return c;
}

QString RevisaContado(const QVector<TRenglonPago>& pagos, double total) {
    double suma = 0;
    for (const TRenglonPago& p : pagos)
        if (p.Entregado > 0)
            suma += p.EsMonedero() ? p.Aplicado : p.Entregado;
    return Redondea2(suma) >= Redondea2(total)
               ? QString()
               : QStringLiteral("No se cubre el Total de la Remisión con la(s) forma(s) de pago");
}

QString RevisaCredito(double total, double limiteCredito, double saldoPendiente, bool bloqueado) {
    // A blocked customer gets a balance far above ordinary limits, so the test below refuses.
    // Otherwise a limit of 5000 with 4200 open leaves 800, and a total of 900 is refused.
    const double saldo = bloqueado ? 999999999999.0 : saldoPendiente;
    if (total > limiteCredito - saldo)
        return QStringLiteral("El límite de crédito es: ") + Redondeo::FormatoMoneda(limiteCredito - saldo);
    return {};
}

} // namespace CobroKiosko
