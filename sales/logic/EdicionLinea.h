#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/TMotorVenta.h"

class TConexionBD;

// What the signed-in user may do to a cart line (the sale window's sales profile). An administrator may
// do everything.
struct TDerechosLinea {
    bool esAdmin = false;
    bool aplicaDescuento = false;                          // the sales profile's "Descuento"
    bool niveles[5] = {false, false, false, false, false}; // the profile's "Precio1" .. "Precio5"

    bool PuedeNivel(int nivel) const;
    bool PuedeDescuento() const { return esAdmin || aplicaDescuento; }
};

// The outcome of a line edit.
struct TResultadoEdicion {
    enum class Tipo {
        SinCambio, // nothing to do (empty, not a number, not above 0, no such line): the editor closes
        Cambiado,  // the line changed: repaint its entry and total the sale
        Rechazado, // refused with `mensaje` (stock, a right, a discount outside 0..100)
    };
    Tipo tipo = Tipo::SinCambio;
    QString mensaje;
    bool Cambio() const { return tipo == Tipo::Cambiado; }
};

// The product of a cart line as the detail page shows it: one lookup with every photo thumbnail (by
// position) and its ranges (largest Rango first).
struct TDetalleProducto {
    TProductoVenta producto;
    QVector<QByteArray> fotos; // one per photo row with a thumbnail
    bool sinFoto = true;       // no photo row, or one without a thumbnail: the placeholder is shown
    QVector<TRangoPrecio> rangos;
};

// The prices the detail page shows for a line.
struct TPreciosDetalle {
    TDinero mostrado[5];      // level prices, with VAT in tax modes 2 and 3, 6 decimals
    TDinero almacenado[5];    // stored list prices
    int nivel = 1;            // the level the line shows (its PLista; 0 = a range price)
    TDinero precio;           // the line's price row: the number shown
    TDinero precioAlmacenado; // and the stored price behind it
    bool conRangos = false;   // the product has volume ranges
};

// The edits of a cart line on the detail page, applied through the sale engine. The rights to choose a
// price level and to give a discount are checked here, when the edit is applied, not only by which rows
// the page lets the user pick; a discount stays within 0 and 100 %.
namespace EdicionLinea {

TResultadoEdicion CambiaNivel(TMotorVenta& motor, int productoID, int nivel, const TDerechosLinea& derechos);
// Quantity as typed: refused above the line's stock for a stocked product when the sale does not allow
// selling without stock. The ranges are read through the engine's source.
TResultadoEdicion CambiaCantidad(TMotorVenta& motor, int productoID, const QString& texto);
// The price of an open-price line as typed; ignored for any other line.
TResultadoEdicion CambiaPrecioAbierto(TMotorVenta& motor, int productoID, const QString& texto);
TResultadoEdicion CambiaDescuento(TMotorVenta& motor, int productoID, const QString& texto,
                                  const TDerechosLinea& derechos);
// The note, upper case and trimmed; an unchanged note is no change.
TResultadoEdicion CambiaNota(TMotorVenta& motor, int productoID, const QString& texto);

// A typed number ("." decimals, no grouping): nothing when empty or not a number.
std::optional<TDinero> Numero(const QString& texto);

// The prices of the page for a line (nullptr: no line, quantity 1 and level 1).
TPreciosDetalle Precios(const TDetalleProducto& detalle, const TRenglonDetalle* linea, int manejoIVA,
                        bool rangoCeroSalta = true);
// The price row's text after a quantity edit: the line's new price, fixed with 2 decimals, when the
// product has ranges (the quantity may have moved it along them); nothing when it has none, and the row
// keeps what it showed.
std::optional<QString> PrecioTrasCantidad(bool conRangos, const TRenglonDetalle* linea);

// The product lookup of the detail page by id; nothing when the product is gone or inactive (raises
// ErrorBD).
std::optional<TDetalleProducto> LeeDetalle(TConexionBD& conexion, int empresaID, int productoID);
QString SentenciaDetalle();

} // namespace EdicionLinea
