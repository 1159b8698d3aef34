#pragma once
#include <QString>
#include <optional>

#include "core/rules/TDinero.h"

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
    TDinero TipoCambioDocumento; // the document's rate as stored with it
    TDinero Saldo;               // the document's balance as the screen holds it, in its own currency
};

// A capture checked: the first failing check's message, or the payment as it will be stored.
struct TPagoRevisado {
    QString Error;
    bool EnfocaImporte = false; // the amount edit takes the focus with the message
    TDinero Importe;            // as typed, in the payment's currency
    TDinero Factor = 1;         // document units per payment unit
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

// Document units one payment unit is worth: 1 in the document's own currency; otherwise the payment
// taken to the base currency (times its rate, or divided by it when the currency does not multiply)
// and divided by the document's rate. Nothing when a rate needed is 0 or less.
std::optional<TDinero> Factor(int monedaPago, TDinero tipoCambioPago, bool multiplica, int monedaDocumento,
                              TDinero tipoCambioDocumento);

// The checks in the order the page makes them, each with its message.
TPagoRevisado Revisa(const TCapturaPago& captura);

// A balance that keeps no more than a cent is settled.
inline bool Liquida(TDinero resto) {
    return resto <= UnCentavo;
}

} // namespace ReglasPagoCuenta
