#include "core/rules/TTotalesDocumento.h"

#include <cmath>
#include <functional>

#include "core/rules/Redondeo.h"

namespace TotalesDocumento {

using Redondeo::Redondea2;
using Redondeo::Redondea6;

double TasaEfectiva(double tasa, bool multiplica) {
    return multiplica ? Redondea2(tasa) : tasa;
}

namespace {
const TMoneda* BuscaMoneda(const QVector<TMoneda>& monedas, int id) {
    for (const auto& m : monedas)
        if (m.ID == id)
            return &m;
    return nullptr;
}

double R6(long double x) {
    return Redondea6(static_cast<double>(x));
}
} // namespace

TTotalesDocumento Totaliza(const QVector<TRenglonDetalle>& renglones, int manejoIVA,
                           const TMonedaDocumento& moneda, const QVector<TMoneda>& monedas,
                           const TPerfilMotor& perfil) {
    TTotalesDocumento t;
    long double importe = 0, descuento = 0, ieps = 0, iva = 0;
    const double tasaDoc = TasaEfectiva(moneda.TipoCambio, moneda.Multiplica);
    for (const auto& r : renglones) {
        const double q = Redondea6(r.Cantidad);
        const double precio = perfil.precioEsCosto ? r.PCompra : r.Precio;
        const double i = r.porcentajeImpuesto;
        double p = 0;
        if (manejoIVA == 1)
            p = R6(static_cast<long double>(precio) / (1 + i / 100.0L));
        else if (manejoIVA >= 2 && manejoIVA <= 4)
            p = Redondea6(precio);
        const double d = perfil.usaDescuento ? Redondea2(r.Descuento) : 0;
        const long double bruto = static_cast<long double>(q) * p;
        const long double n = bruto - bruto * d / 100;
        const double e = R6(r.ieps / 100.0L * n);
        // No VAT at all in mode 4, on the IEPS either.
        double v = (i > 0 && manejoIVA != 4) ? R6(i / 100.0L * r.ieps / 100.0L * n) : 0;
        long double iv =
            (manejoIVA >= 1 && manejoIVA <= 3) ? Redondea6(static_cast<double>(n)) * (i / 100.0L) : 0;

        std::function<long double(long double)> convierte;
        if (perfil.convierteMoneda && moneda.Seleccionada && r.Moneda != moneda.ID) {
            const TMoneda* propia = BuscaMoneda(monedas, r.Moneda);
            const double tasaPropia =
                propia ? TasaEfectiva(perfil.tasaCompra ? r.TipoCambioCompra : r.TipoCambioVenta,
                                      propia->multiplica)
                       : 0;
            if (!propia || !(tasaPropia > 0) || !(tasaDoc > 0) || !std::isfinite(tasaPropia) ||
                !std::isfinite(tasaDoc)) {
                t.ConversionIncompleta = true;
            } else {
                const bool multPropia = propia->multiplica;
                const bool multDoc = moneda.Multiplica;
                convierte = [=](long double x) {
                    const long double base = multPropia ? x * tasaPropia : x / tasaPropia;
                    return multDoc ? base / tasaDoc : base * tasaDoc;
                };
            }
        }
        if (convierte) {
            importe += R6(convierte(bruto));
            descuento += R6(convierte(d / 100.0L * bruto));
            ieps += R6(convierte(e));
            if (i > 0)
                v = R6(convierte(v));
            iv = convierte(iv);
        } else {
            importe += R6(bruto);
            descuento += R6(d / 100.0L * bruto);
            ieps += e;
        }
        iva += R6(iv);
        if (v > 0)
            iva += v;
    }
    t.DescuentoDocumento = Redondea2(static_cast<double>(descuento));
    t.ImporteDocumento = Redondea2(static_cast<double>(importe));
    t.SubtotalDocumento = Redondea2(t.ImporteDocumento);
    t.IepsDocumento = Redondea2(static_cast<double>(ieps));
    t.IvaDocumento = Redondea2(static_cast<double>(iva));
    t.TotalDocumento =
        Redondea2(t.SubtotalDocumento - t.DescuentoDocumento + t.IepsDocumento + t.IvaDocumento);
    return t;
}

} // namespace TotalesDocumento
