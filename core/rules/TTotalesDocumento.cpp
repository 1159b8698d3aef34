/*
 * Adds up the lines of a document into rounded totals and converts amounts between currencies by
 * way of a base currency. Totaliza works out price, discount, IEPS and VAT for a line, passes them
 * through a TConversionMoneda holding the line's and the document's rates, and rounds the sums to
 * 2 decimals after the last line. Failures do not stop the loop but travel as flags in the result,
 * which RevisaTotales turns into a message for the user. The SQL builders express the same
 * conversion, and an integer sum, inside a statement.
 */
#include "core/rules/TTotalesDocumento.h"

bool TConversionMoneda::DesdeMoneda(TDinero tasa, bool multiplica) {
    const TDinero t = TotalesDocumento::TasaEfectiva(tasa, multiplica);
    // The test is made on the effective rate, so 0.004 in a multiplying currency rounds to 0 and
    // is refused before it can become a divisor.
    if (!(t > 0))
        return false;
    (multiplica ? divisores : factores).push_back(t);
    return true;
}

// Mirror of DesdeMoneda: the rate lands in the opposite list. With rates 18 and then 20, neither
// multiplying, 10 becomes 10 × 18 / 20 = 9.
bool TConversionMoneda::HaciaMoneda(TDinero tasa, bool multiplica) {
    const TDinero t = TotalesDocumento::TasaEfectiva(tasa, multiplica);
    if (!(t > 0))
        return false;
    (multiplica ? factores : divisores).push_back(t);
    return true;
}

TDinero TConversionMoneda::Aplica(std::vector<TDinero> f, std::vector<TDinero> d) const {
    f.insert(f.end(), factores.begin(), factores.end());
    d.insert(d.end(), divisores.begin(), divisores.end());
    return TDinero::Producto(f, d);
}

namespace TotalesDocumento {

TDinero TasaEfectiva(TDinero tasa, bool multiplica) {
    return multiplica ? tasa.R2() : tasa;
}

std::optional<TDinero> ABase(TDinero importe, TDinero tasa, bool multiplica) {
    TConversionMoneda c;
    if (!c.DesdeMoneda(tasa, multiplica))
        return std::nullopt;
    return c.Convierte(importe);
}

std::optional<TDinero> DeBase(TDinero importe, TDinero tasa, bool multiplica) {
    TConversionMoneda c;
    if (!c.HaciaMoneda(tasa, multiplica))
        return std::nullopt;
    return c.Convierte(importe);
}

// The three-argument arg() fills the places in one pass, so a percent mark inside one of the
// expressions is not taken for another place.
QString ABaseSql(const QString& importe, const QString& tasa, const QString& multiplica) {
    // A rate of 0 divides to null (left out of a sum) on the one side and is refused on the other, as
    // TConversionMoneda refuses it.
    return QStringLiteral("(Case When ifnull(%3, 0) = 1 Then (%1) / nullif(Round(%2, 2), 0) "
                          "When ifnull(%2, 0) > 0 Then (%1) * (%2) End)")
        .arg(importe, tasa, multiplica);
}

// Round comes before Cast because Cast drops the fraction: a product that lands just under a whole
// number in binary would lose a millionth.
QString SumaMillonesimasSql(const QString& expresion) {
    return QStringLiteral("Sum(Cast(Round((%1) * 1000000) As Integer))").arg(expresion);
}

namespace {
// The pointer refers into `monedas`, so it is good only while that vector lives unchanged; null
// when no currency has the id.
const TMoneda* BuscaMoneda(const QVector<TMoneda>& monedas, int id) {
    for (const auto& m : monedas)
        if (m.ID == id)
            return &m;
    return nullptr;
}

QString NombreMoneda(const TMoneda* m, int id) {
    return m ? m->descripcion : QStringLiteral("clave %1").arg(id);
}
} // namespace

TTotalesDocumento Totaliza(const QVector<TRenglonDetalle>& renglones, int manejoIVA,
                           const TMonedaDocumento& moneda, const QVector<TMoneda>& monedas,
                           const TPerfilMotor& perfil) {
    TTotalesDocumento t;
    TDinero importe, descuento, ieps, iva, costo;
    const TDinero cien(100);
    // Each figure is kept inside the bound before the next is added, so no sum can leave the type's range.
    const auto suma = [&t](TDinero& acumulado, TDinero valor) {
        if (!DentroDeTope(valor) || !DentroDeTope(acumulado + valor))
            t.FueraDeTope = true;
        else
            acumulado += valor;
    };
    for (const auto& r : renglones) {
        const TDinero q = r.Cantidad.R6();
        const TDinero precio = perfil.precioEsCosto ? r.PCompra : r.Precio;
        const TDinero i = r.porcentajeImpuesto;
        if (!DentroDeTope(q) || !DentroDeTope(precio))
            t.FueraDeTope = true;
        TDinero p;
        // Mode 1 takes the VAT out of the price: 116 at 16 % gives 116 × 100 / 116 = 100. A mode
        // outside 1 to 4 leaves p at its initial value.
        if (manejoIVA == 1)
            p = TDinero::Producto({precio, cien}, {cien + i});
        else if (manejoIVA >= 2 && manejoIVA <= 4)
            p = precio.R6();
        const TDinero d = perfil.usaDescuento ? r.Descuento.R2() : TDinero();
        // n = q·p·(100 − d)/100 stays exact: each figure below rounds it once.
        const TDinero neto = cien - d;
        // Both the IEPS and the discount are percentages, hence the two hundreds: 8 % on 2 × 50
        // less 10 % is 8 × 2 × 50 × 90 / 10000 = 7.20.
        const TDinero e = TDinero::Producto({r.ieps, q, p, neto}, {cien, cien});
        // The VAT on the IEPS counts in every mode, mode 4 included; the line's own VAT only in 1 to 3.
        TDinero v = i > 0 ? TDinero::Producto({i, r.ieps, q, p, neto}, {cien, cien, cien}) : TDinero();
        const bool ivaLinea = manejoIVA >= 1 && manejoIVA <= 3;
        const TDinero n6 = TDinero::Producto({q, p, neto}, {cien});
        // The line's amount and cost are stored in its own currency: a line inside the bound only once
        // converted still does not fit.
        if (!DentroDeTope(n6) || !DentroDeTope(TDinero::Producto({q, r.PCompra}, {})))
            t.FueraDeTope = true;
        // The cost sum reaches no field of the result; it is kept so that a cost past the bound
        // also sets FueraDeTope.
        suma(costo, TDinero::Producto({q, r.PCompra}, {}));

        TConversionMoneda conv;
        bool convierte = false;
        // When no conversion applies, `conv` stays empty and Aplica gives the plain product.
        if (perfil.convierteMoneda && moneda.Seleccionada && r.Moneda != moneda.ID) {
            const TMoneda* propia = BuscaMoneda(monedas, r.Moneda);
            const TDinero tasaPropia = perfil.tasaCompra ? r.TipoCambioCompra : r.TipoCambioVenta;
            // The null test must come first, since the second operand reads the currency's flag.
            // Only the first currency that fails is named.
            if (!propia || !conv.DesdeMoneda(tasaPropia, propia->multiplica)) {
                if (!t.ConversionIncompleta)
                    t.MonedaSinConversion = NombreMoneda(propia, r.Moneda);
                t.ConversionIncompleta = true;
                conv = {};
            } else if (!conv.HaciaMoneda(moneda.TipoCambio, moneda.Multiplica)) {
                if (!t.ConversionIncompleta)
                    t.MonedaSinConversion = NombreMoneda(BuscaMoneda(monedas, moneda.ID), moneda.ID);
                t.ConversionIncompleta = true;
                // The line's own rate is already in `conv` here; without the reset the line would
                // be counted in the base currency instead of at its own number.
                conv = {};
            } else {
                convierte = true;
            }
        }
        suma(importe, conv.Aplica({q, p}));
        suma(descuento, conv.Aplica({d, q, p}, {cien}));
        suma(ieps, convierte ? conv.Aplica({e}) : e);
        if (convierte && i > 0)
            v = conv.Aplica({v});
        // The line's VAT is taken on the net amount after discount: 90 at 16 % is 14.40, to which
        // the VAT on the IEPS is added below.
        if (ivaLinea)
            suma(iva, conv.Aplica({n6, i}, {cien}));
        if (v > 0)
            suma(iva, v);
    }
    t.DescuentoDocumento = descuento.R2();
    t.ImporteDocumento = importe.R2();
    t.SubtotalDocumento = t.ImporteDocumento.R2();
    t.IepsDocumento = ieps.R2();
    t.IvaDocumento = iva.R2();
    // The total is built from the rounded figures, so it agrees with them to the cent: 100 − 10 +
    // 7.20 + 15.55 = 112.75.
    t.TotalDocumento = (t.SubtotalDocumento - t.DescuentoDocumento + t.IepsDocumento + t.IvaDocumento).R2();
    if (!DentroDeTope(t.TotalDocumento))
        t.FueraDeTope = true;
    // Sums that left figures out are no figures to show: the screens show the refusal instead.
    if (t.FueraDeTope) {
        TTotalesDocumento fuera;
        fuera.FueraDeTope = true;
        fuera.ConversionIncompleta = t.ConversionIncompleta;
        fuera.MonedaSinConversion = t.MonedaSinConversion;
        return fuera;
    }
    return t;
}

QString TextoTotal(const TTotalesDocumento& t) {
    return t.FueraDeTope ? MensajeTopeTotal() : QStringLiteral("Total= ") + t.TotalDocumento.Moneda();
}

// The bound is checked first because both flags can be set at once, and totals past the bound hold
// no figures.
QString RevisaTotales(const TTotalesDocumento& t) {
    if (t.FueraDeTope)
        return MensajeTopeTotal();
    if (t.ConversionIncompleta)
        return QStringLiteral("No es posible convertir a la moneda del documento los productos en %1: "
                              "revise su tipo de cambio")
            .arg(t.MonedaSinConversion);
    return QString();
}

} // namespace TotalesDocumento
