#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/rules/TDinero.h"

// One row of an in-memory cart table. The sale, the kiosk and the price checker call their table
// `RemisionDetalles`, quotes `CotizacionDetalles`, purchases `TransaccionDetalles` and kits `KitDetalles`;
// all of them hold rows of this one shape and leave unused fields at their defaults.
struct TRenglonDetalle {
    int ID = 0; // Productos.ID
    TDinero Cantidad;
    // Unit price as stored with the product: without the VAT that tax modes 2 and 3 add, with it in mode 1.
    TDinero Precio;
    TDinero Descuento; // percent
    // Line amount; only the line amount rule writes it, so a row priced in an unknown tax mode keeps it
    // empty.
    TDinero Importe;
    bool ImporteDefinido = false;
    TDinero PCompra; // purchase cost; the price of a purchase line
    QString Producto;
    QString Unidad;
    TDinero porcentajeImpuesto; // VAT %
    int posicion = 0;           // 1..n without gaps, kept by the table
    TDinero ieps;               // IEPS %
    QString clave;
    int precioAbierto = 0;
    int Moneda = 0;
    TDinero Existencia;       // stock when the line was added
    TDinero TipoCambioVenta;  // selling rate of the line's currency when it was added
    TDinero TipoCambioCompra; // purchase rate, for purchase lines
    QString AbreviacionPAC;
    TDinero Precio1, Precio2, Precio3, Precio4, Precio5; // stored list prices
    bool ManejaInventarios = false;
    QString Nota;
    bool EsPaquete = false;
    int MesPagado = 0;
    int AutorizadorID = 0;
    bool RequiereAutorizacionVenta = false;
    int PLista = 0; // 1..5 the list price that priced the line, 0 a volume range
    // A price kept from a loaded quote ("No" to today's prices): the document's level, a customer's
    // level or a quantity's range never re-price the line; only the user's own level or price does.
    bool PrecioConservado = false;
    QString NumeroSerie;
    bool ManejaSeries = false;
    bool Caduca = false;
    QString NumeroLote;
    QDateTime FechaCaducidad;
    int OrdenCompra = 0;
    bool bonificaPuntos = false;
    TDinero porcentajeBonificacion;
    QByteArray Foto; // the product's thumbnail, for the cart list's picture (empty: none)
    // Kit rows only.
    bool compuestoBase = false;
    bool seleccionado = false;

    // Stored list price of a level; the level is clamped to 1..5.
    TDinero PrecioNivel(int nivel) const;
};

// The record each cart list entry carries (sale, kiosk, quote, price checker and kit lines).
struct TCarritoVenta {
    int IDProducto = 0;
    QString ClaveProducto;
    QString NombreProducto; // upper case
    QString UnidadMedidaProducto;
    TDinero PrecioVenta;
    TDinero CantidadAVender;
    QString NotaProducto;
};

// The same record for purchase lines.
struct TCarritoCompra {
    int IDProducto = 0;
    QString ClaveProducto;
    QString NombreProducto;
    QString UnidadMedidaProducto;
    TDinero PrecioCompra;
    TDinero CantidadAComprar;
    QString NotaProducto;
};
