#pragma once
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/TPerfilMotor.h"
#include "core/rules/TRenglonDetalle.h"

// The document's currency: the selected row of the currency list and the rate typed for it.
struct TMonedaDocumento {
    bool Seleccionada = false; // without a currency every line counts as it is
    int ID = 0;
    bool Multiplica = true;
    TDinero TipoCambio = 1;
};

// The six accumulators of a document, in its currency, rounded to 2 decimals.
struct TTotalesDocumento {
    TDinero ImporteDocumento; // gross, before discount
    TDinero DescuentoDocumento;
    TDinero SubtotalDocumento; // = ImporteDocumento
    TDinero IepsDocumento;
    TDinero IvaDocumento; // VAT plus VAT on IEPS
    TDinero TotalDocumento;
    // Some foreign line could not be converted (its currency unknown, or a rate of 0 or less) and counts
    // at its own price number; checkout should not go on. `MonedaSinConversion` names that currency.
    bool ConversionIncompleta = false;
    QString MonedaSinConversion;
    // A line's figures or a total passed the document bound (TopeDocumento): the figures are not to be
    // trusted and the document is not to be stored.
    bool FueraDeTope = false;

    TDinero SubtotalNeto() const { return SubtotalDocumento - DescuentoDocumento; }
};

// How an amount passes from one currency into another through the base currency, kept as the exact
// factors and divisors of the rates so that a value is rounded once. Into a currency whose `multiplica`
// is set an amount of the base currency goes × r2(rate), into one without it ÷ rate: a currency made in
// the currencies editor (rate 18 = pesos per dollar, `multiplica` 0) thus takes 180 pesos to 10 dollars.
// Out of a currency into the base is the inverse of the same rule.
struct TConversionMoneda {
    std::vector<TDinero> factores;
    std::vector<TDinero> divisores;

    // Each answers false, adding nothing, when the rate is 0 or less.
    bool DesdeMoneda(TDinero tasa, bool multiplica);
    bool HaciaMoneda(TDinero tasa, bool multiplica);
    // The exact product of `f` and the conversion's factors over `d` and its divisors, rounded once to
    // 6 decimals.
    TDinero Aplica(std::vector<TDinero> f, std::vector<TDinero> d = {}) const;
    TDinero Convierte(TDinero importe) const { return Aplica({importe}); }
};

namespace TotalesDocumento {

// The effective rate of a currency: multiplying currencies use it rounded to 2 decimals, dividing
// currencies as typed.
TDinero TasaEfectiva(TDinero tasa, bool multiplica);

// An amount in a currency taken into the base currency, and one of the base currency taken into a
// currency, rounded to 6 decimals; nothing when the rate is 0 or less.
std::optional<TDinero> ABase(TDinero importe, TDinero tasa, bool multiplica);
std::optional<TDinero> DeBase(TDinero importe, TDinero tasa, bool multiplica);

// The same as a statement expression over columns (for sums the server makes): the amount of the
// currency `multiplica` names at `tasa` taken into the base currency. Null when the rate is 0.
QString ABaseSql(const QString& importe, const QString& tasa, const QString& multiplica);
// A sum of money taken exactly: each amount as whole millionths, summed as integers (read back with
// TDinero::DeMillonesimas). A Sum() of REAL columns drifts in binary; this one cannot.
QString SumaMillonesimasSql(const QString& expresion);

// Totals of the cart by the tax mode (1 prices include VAT, 2 and 3 VAT added, 4 no VAT on the line;
// another mode prices every line at 0). VAT on the IEPS is added whenever the line's VAT percent is above
// 0, mode 4 included. A line in another currency goes into the base currency by its own rate (the rate
// kept on the line, the currency's multiply flag from `monedas`), then into the document's currency by
// the document's rate, both as TConversionMoneda says.
TTotalesDocumento Totaliza(const QVector<TRenglonDetalle>& renglones, int manejoIVA,
                           const TMonedaDocumento& moneda, const QVector<TMoneda>& monedas,
                           const TPerfilMotor& perfil);

// The refusal a checkout gives for such totals, or "" when the document may be stored.
QString RevisaTotales(const TTotalesDocumento& totales);
// The total as the cart and the checkout show it ("Total= $1,234.50"), or the refusal when the figures
// passed the bound.
QString TextoTotal(const TTotalesDocumento& totales);

} // namespace TotalesDocumento
