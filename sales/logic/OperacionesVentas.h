#pragma once
#include <QString>
#include <QVector>

// One row of the sales operation picker.
struct TFilaOperacion {
    int Fila = 0;
    QString Caption;
    QString Descripcion;
    QString Icono;
    bool Seleccionable = true;
    bool Visible = true;
    QString Insignia; // "ND" on a row the user may not choose
};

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
