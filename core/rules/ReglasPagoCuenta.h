#pragma once
#include <QString>
#include <optional>

#include "core/rules/TDinero.h"
#include "core/rules/TTotalesDocumento.h"

// What the payment page of an account holds when its next button is pressed: the choices made, the
// amount as typed and the open document it pays.
struct TCapturaPago {
    bool HayMetodo = false;
    QString ImporteTexto;
    bool HayMoneda = false;
    int MonedaPago = 0;
    // The chosen currency's rate: the sale rate for a customer's payment, the purchase rate for a
    // payment to a supplier.
    TDinero TipoCambioPago;
    bool MultiplicaPago = true;
    int MonedaDocumento = 0;
    TDinero TipoCambioDocumento;      // the document's rate as stored with it
    bool MultiplicaDocumento = false; // the flag of the document's currency
    TDinero Saldo;                    // the document's balance as the screen holds it, in its own currency
};

// A capture checked: the first failing check's message, or the payment as it will be stored.
struct TPagoRevisado {
    QString Error;
    bool EnfocaImporte = false; // the amount edit takes the focus with the message
    TDinero Importe;            // as typed, in the payment's currency
    TDinero Factor = 1;         // document units per payment unit, to 6 decimals (kept with the row)
    TDinero Aplicado;           // what the balance goes down by, in the document's currency
    TDinero Resto;              // the balance less what is applied (not rounded, may be below 0)
    bool Liquida = false;       // no more than a cent is left: the balance becomes 0
    bool Correcto() const { return Error.isEmpty(); }
};

// The payment rules of accounts receivable and payable alike: the checks of the next button, the
// conversion of a payment in another currency into the document's, and the balance rule.
namespace ReglasPagoCuenta {

// The amount edit's text as money, nothing when it is blank or not a number.
std::optional<TDinero> LeeImporte(const QString& texto);

// How a payment passes into the document's currency: nothing to do in the document's own currency;
// otherwise out of the payment's currency into the base and into the document's, each by its rate and
// flag as the documents convert (TConversionMoneda). Nothing when a rate needed is 0 or less.
std::optional<TConversionMoneda> Conversion(const TCapturaPago& captura);

// The checks in the order the page makes them, each with its message.
TPagoRevisado Revisa(const TCapturaPago& captura);

// The document's balance as an amount of the payment's currency, for the page to prefill: rounded to
// cents so that it applies no more than is owed. Nothing when a rate needed is 0 or less.
std::optional<TDinero> SaldoEnMonedaPago(const TCapturaPago& captura);

// What the amount typed will take off the document, for the page to show before sending: "" in the
// document's own currency, "Se aplicarán $100.00 USD al documento" in another.
QString TextoAplicado(const TCapturaPago& captura, const QString& abreviacionDocumento);

// A balance that keeps no more than a cent is settled.
inline bool Liquida(TDinero resto) {
    return resto <= UnCentavo;
}

} // namespace ReglasPagoCuenta
