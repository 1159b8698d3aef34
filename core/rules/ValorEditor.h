#pragma once
#include <QString>
#include <climits>
#include <optional>

#include "core/rules/TDinero.h"

// What an editor opened on a stored value works with. The editor holds the exact value, whatever the
// row beside it shows (a rounded quantity, a money format), so that confirming it untouched gives back
// the value it was opened on; the handlers then compare what was typed with what is stored and change,
// re-price and read nothing when they are equal. A number that does not fit the column it goes to is
// refused with a message instead of being stored as 0 or cut down.
namespace ValorEditor {

// The text an editor opens with: the exact value, at least `minimo` decimals, more when the value has
// them (0.375 stays "0.375", 12345.67 stays "12345.67", 10.6667 stays "10.6667"); "." and no grouping.
QString Texto(TDinero valor, int minimo = 2);

// A whole number from 0 to `maximo` as typed (trimmed digits, no sign, no decimals); nothing for any
// other text, "2.5" and a number past `maximo` included.
std::optional<int> Entero(const QString& texto, int maximo = INT_MAX);
// The refusal of a text Entero() does not take.
QString MensajeEntero(int maximo = INT_MAX);

} // namespace ValorEditor
