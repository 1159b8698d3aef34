#pragma once
#include <QVector>

#include "core/rules/TFilaOperacion.h"

// The user's rights the picker looks at.
struct TDerechosVentas {
    bool EsAdmin = false;
    bool PermisoCotizar = false;
    bool PermisoRemisionar = false;
    bool PermisoPuntoVenta = false;
    bool PermisoComandero = false;
    bool Restaurante = false; // the selected company has restaurant control
};

namespace OperacionesVentas {

// Rows 0 to 6 in order: quotes, sale, kiosk, CFDI (never shown), order taking, preparation monitor,
// price checker; selectable and shown by the rights and the company's restaurant control.
QVector<TFilaOperacion> Filas(const TDerechosVentas& d);

} // namespace OperacionesVentas
