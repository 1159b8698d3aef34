#pragma once
#include <QString>

#include "core/rules/TDinero.h"

struct TMoneda;
struct TFormaPago;
struct TEstado;

// What a list row of the currency, payment-method and state catalogues shows: its text in the list's
// markup (every value escaped), its badge and its icon.
namespace FilasAdmin {

QString TextoMoneda(const QString& descripcion, TDinero compra, TDinero venta);
QString TextoMoneda(const TMoneda& moneda);
inline const QString IconoMoneda = QStringLiteral("Moneda");

QString TextoFormaPago(const TFormaPago& forma);
// "PV" for a method offered at the checkout of the point of sale and the kiosk, else none.
QString InsigniaFormaPago(bool usaCuenta);
inline const QString IconoFormaPago = QStringLiteral("MetodoPago");

QString TextoEstado(const TEstado& estado);
inline const QString IconoEstado = QStringLiteral("Estados");

} // namespace FilasAdmin
