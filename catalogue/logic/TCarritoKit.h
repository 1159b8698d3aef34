#pragma once
#include <QString>
#include <QVector>

#include "core/rules/TMotorVenta.h"

// A stored component of a kit as the editor reads it back (its product joined by company and clave).
struct TComponenteKit {
    int ID = 0; // the component's Productos.ID
    TDinero Cantidad;
    QString producto;
    QString clave;
    QString unidad;
    TDinero Existencia;
    bool esPaquete = false;
    bool manejaInventarios = false;
    TDinero pCompra;
    bool caduca = false;
    bool compuestoBase = false;
    bool seleccionado = false;
};

// The outcome of picking a component.
struct TAltaKit {
    QString Rechazo; // not empty: the pick was refused with this message
    int Indice = -1; // the row, which is also the cart list entry
    bool Nueva = false;
};

// The kit being edited: the engine's cart table in its kit profile (`KitDetalles`), one row per
// component product, `posicion` 1..n without gaps. The keypad edits its rows through `Motor()`.
class TCarritoKit {
public:
    TCarritoKit();

    TMotorVenta& Motor() { return motor_; }
    const TTablaDetalles& Detalles() const { return motor_.Detalles(); }
    int KitID() const { return kitID_; }

    // A kit was chosen: an empty cart for it.
    void Elige(int kitID);
    // ReiniciarVenta: no kit, no rows.
    void Reinicia();

    // The stored components, in their order. A product already in the cart gains 1; the kit itself,
    // should a stored row name it, is left out so that the next save drops it.
    int CargaComponentes(const QVector<TComponenteKit>& componentes);
    // A product picked from the tiles, the search or the camera: a repeat gains 1, a new one comes in
    // with quantity 1, "¿Componente Base?" on and "¿Seleccionado?" off.
    TAltaKit Agrega(const TProductoVenta& producto);
    // Deletes the row and renumbers the rest.
    bool Borra(int indice);

    // The cart list entry of a row: text and badge (quantity with 3 decimals, no grouping).
    QString Texto(int indice) const { return motor_.TextoNuevo(indice); }
    QString Insignia(int indice) const;
    // "Número Productos= " and the sum of the quantities with 2 decimals.
    QString Pie() const;
    static QString PieVacio() { return QStringLiteral("Número Productos= 0"); }

    static const QString MensajeMismoKit;

private:
    TMotorVenta motor_;
    int kitID_ = 0;
};
