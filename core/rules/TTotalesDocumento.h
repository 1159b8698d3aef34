#pragma once
#include <QVector>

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
    // at its own price number; checkout should not go on.
    bool ConversionIncompleta = false;

    TDinero SubtotalNeto() const { return SubtotalDocumento - DescuentoDocumento; }
};

namespace TotalesDocumento {

// The effective rate of a currency: multiplying currencies use it rounded to 2 decimals, dividing
// currencies as typed.
TDinero TasaEfectiva(TDinero tasa, bool multiplica);

// Totals of the cart by the tax mode (1 prices include VAT, 2 and 3 VAT added, 4 no VAT; another mode
// prices every line at 0). A line in another currency goes into the base currency by its own rate (the
// rate kept on the line, the currency's multiply flag from `monedas`), then into the document's currency
// by the document's rate.
TTotalesDocumento Totaliza(const QVector<TRenglonDetalle>& renglones, int manejoIVA,
                           const TMonedaDocumento& moneda, const QVector<TMoneda>& monedas,
                           const TPerfilMotor& perfil);

} // namespace TotalesDocumento
