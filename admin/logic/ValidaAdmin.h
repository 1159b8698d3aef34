#pragma once
#include <QString>
#include <optional>

#include "core/rules/TDinero.h"

// The checks of the currency, payment-method and state editors: the message for the first empty
// required value in row order, or the empty text.
namespace ValidaAdmin {

QString Moneda(const QString& descripcion, const QString& abreviacionPAC);
QString FormaPago(const QString& descripcion, const QString& claveSAT);
QString Estado(const QString& estado, const QString& claveSAT);

// A typed exchange rate ("." as the decimal separator): the number when it is above 0, else none
// (an empty text, a zero, a negative rate or a text that is not a number).
std::optional<TDinero> TipoCambio(const QString& texto);

} // namespace ValidaAdmin
