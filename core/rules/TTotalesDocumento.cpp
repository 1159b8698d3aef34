#include "core/rules/TTotalesDocumento.h"

#include <vector>

namespace TotalesDocumento {

TDinero TasaEfectiva(TDinero tasa, bool multiplica) {
    return multiplica ? tasa.R2() : tasa;
}

namespace {
const TMoneda* BuscaMoneda(const QVector<TMoneda>& monedas, int id) {
    for (const auto& m : monedas)
        if (m.ID == id)
            return &m;
    return nullptr;
}

// A line value taken into the document's currency: the exact product of its factors and the
// conversion's rates, rounded once.
struct Conversion {
    std::vector<TDinero> factores;
    std::vector<TDinero> divisores;

    TDinero Aplica(std::vector<TDinero> f, std::vector<TDinero> d = {}) const {
        f.insert(f.end(), factores.begin(), factores.end());
        d.insert(d.end(), divisores.begin(), divisores.end());
        return TDinero::Producto(f, d);
    }
};
} // namespace

TTotalesDocumento Totaliza(const QVector<TRenglonDetalle>& renglones, int manejoIVA,
                           const TMonedaDocumento& moneda, const QVector<TMoneda>& monedas,
                           const TPerfilMotor& perfil) {
    TTotalesDocumento t;
    TDinero importe, descuento, ieps, iva;
    const TDinero cien(100);
    const TDinero tasaDoc = TasaEfectiva(moneda.TipoCambio, moneda.Multiplica);
    for (const auto& r : renglones) {
        const TDinero q = r.Cantidad.R6();
        const TDinero precio = perfil.precioEsCosto ? r.PCompra : r.Precio;
        const TDinero i = r.porcentajeImpuesto;
        TDinero p;
        if (manejoIVA == 1)
            p = TDinero::Producto({precio, cien}, {cien + i});
        else if (manejoIVA >= 2 && manejoIVA <= 4)
            p = precio.R6();
        const TDinero d = perfil.usaDescuento ? r.Descuento.R2() : TDinero();
        // n = q·p·(100 − d)/100 stays exact: each figure below rounds it once.
        const TDinero neto = cien - d;
        const TDinero e = TDinero::Producto({r.ieps, q, p, neto}, {cien, cien});
        // No VAT at all in mode 4, on the IEPS either.
        const bool conIva = i > 0 && manejoIVA != 4;
        TDinero v = conIva ? TDinero::Producto({i, r.ieps, q, p, neto}, {cien, cien, cien}) : TDinero();
        const bool ivaLinea = manejoIVA >= 1 && manejoIVA <= 3;
        const TDinero n6 = TDinero::Producto({q, p, neto}, {cien});

        Conversion conv;
        bool convierte = false;
        if (perfil.convierteMoneda && moneda.Seleccionada && r.Moneda != moneda.ID) {
            const TMoneda* propia = BuscaMoneda(monedas, r.Moneda);
            const TDinero tasaPropia =
                propia ? TasaEfectiva(perfil.tasaCompra ? r.TipoCambioCompra : r.TipoCambioVenta,
                                      propia->multiplica)
                       : TDinero();
            if (!propia || !(tasaPropia > 0) || !(tasaDoc > 0)) {
                t.ConversionIncompleta = true;
            } else {
                convierte = true;
                (propia->multiplica ? conv.factores : conv.divisores).push_back(tasaPropia);
                (moneda.Multiplica ? conv.divisores : conv.factores).push_back(tasaDoc);
            }
        }
        importe += conv.Aplica({q, p});
        descuento += conv.Aplica({d, q, p}, {cien});
        ieps += convierte ? conv.Aplica({e}) : e;
        if (convierte && i > 0)
            v = conv.Aplica({v});
        if (ivaLinea)
            iva += conv.Aplica({n6, i}, {cien});
        if (v > 0)
            iva += v;
    }
    t.DescuentoDocumento = descuento.R2();
    t.ImporteDocumento = importe.R2();
    t.SubtotalDocumento = t.ImporteDocumento.R2();
    t.IepsDocumento = ieps.R2();
    t.IvaDocumento = iva.R2();
    t.TotalDocumento = (t.SubtotalDocumento - t.DescuentoDocumento + t.IepsDocumento + t.IvaDocumento).R2();
    return t;
}

} // namespace TotalesDocumento
