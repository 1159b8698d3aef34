#pragma once
#include <QDateTime>
#include <QString>

// One row of an in-memory cart table. The sale, the kiosk and the price checker call their table
// `RemisionDetalles`, quotes `CotizacionDetalles`, purchases `TransaccionDetalles` and kits `KitDetalles`;
// all of them hold rows of this one shape and leave unused fields at their defaults.
struct TRenglonDetalle {
    int ID = 0; // Productos.ID
    double Cantidad = 0;
    // Unit price as stored with the product: without the VAT that tax modes 2 and 3 add, with it in mode 1.
    double Precio = 0;
    double Descuento = 0; // percent
    // Line amount; only the line amount rule writes it, so a row priced in an unknown tax mode keeps it
    // empty.
    double Importe = 0;
    bool ImporteDefinido = false;
    double PCompra = 0; // purchase cost; the price of a purchase line
    QString Producto;
    QString Unidad;
    double porcentajeImpuesto = 0; // VAT %
    int posicion = 0;              // 1..n without gaps, kept by the table
    double ieps = 0;               // IEPS %
    QString clave;
    int precioAbierto = 0;
    int Moneda = 0;
    double Existencia = 0;       // stock when the line was added
    double TipoCambioVenta = 0;  // selling rate of the line's currency when it was added
    double TipoCambioCompra = 0; // purchase rate, for purchase lines
    QString AbreviacionPAC;
    double Precio1 = 0, Precio2 = 0, Precio3 = 0, Precio4 = 0, Precio5 = 0; // stored list prices
    bool ManejaInventarios = false;
    QString Nota;
    bool EsPaquete = false;
    int MesPagado = 0;
    int AutorizadorID = 0;
    bool RequiereAutorizacionVenta = false;
    int PLista = 0; // 1..5 the list price that priced the line, 0 a volume range
    QString NumeroSerie;
    bool ManejaSeries = false;
    bool Caduca = false;
    QString NumeroLote;
    QDateTime FechaCaducidad;
    int OrdenCompra = 0;
    bool bonificaPuntos = false;
    double porcentajeBonificacion = 0;
    // Kit rows only.
    bool compuestoBase = false;
    bool seleccionado = false;

    // Stored list price of a level; the level is clamped to 1..5.
    double PrecioNivel(int nivel) const;
};

// The record each cart list entry carries (sale, kiosk, quote, price checker and kit lines).
struct TCarritoVenta {
    int IDProducto = 0;
    QString ClaveProducto;
    QString NombreProducto; // upper case
    QString UnidadMedidaProducto;
    double PrecioVenta = 0;
    double CantidadAVender = 0;
    QString NotaProducto;
};

// The same record for purchase lines.
struct TCarritoCompra {
    int IDProducto = 0;
    QString ClaveProducto;
    QString NombreProducto;
    QString UnidadMedidaProducto;
    double PrecioCompra = 0;
    double CantidadAComprar = 0;
    QString NotaProducto;
};
