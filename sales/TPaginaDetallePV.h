#pragma once
#include <QWidget>
#include <optional>

#include "sales/logic/EdicionLinea.h"

class IVentanaVenta;
class QListWidget;
class TEdicion;
class TFotosProducto;
class TTemporizador;
class TVistaRegistro;

// The product detail page of a sale window (ConsultaProductosDetalles): the product of one cart line
// with its data, prices and photos, and the line's editors: price level (or the typed price of an
// open-price product), quantity, note and discount. Every change goes at once into the cart through
// the sale engine, and the sale is totalled again.
class TPaginaDetallePV : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaDetallePV(IVentanaVenta& ventana, QWidget* parent = nullptr);

    // Rows of DatosGeneralesProducto.
    enum Fila { FClave, FDescripcion, FExistencia, FUnidad, FPrecio, FCantidad, FNota, FDescuento };

    TVistaRegistro* DatosGeneralesProducto;
    QListWidget* TablaPrecios;
    TEdicion* Cantidad;
    TEdicion* CantidadAbierta;
    TEdicion* Descuento;
    TEdicion* NotaProductoDetalle;
    TFotosProducto* PanelFoto;
    TTemporizador* CargaDetallesProducto;

    // Opens the page for the cart line of the product (the cart badge).
    void Abre(int productoID);
    int ProductoID() const;
    TDerechosLinea Derechos() const;

private:
    void CargaDetallesProductoTimer();
    void DatosGeneralesProductoItemClick(int fila);
    void TablaPreciosItemClick(int fila);
    void CantidadChange();
    void CantidadAbiertaChange();
    void DescuentoChange();
    void NotaProductoDetalleChange();
    void MuestraPrecios();
    // After an edit: the rows, the cart entries and the total; a refusal is said in the window's dialog.
    void Aplica(const TResultadoEdicion& e);

    IVentanaVenta& v_;
    std::optional<TDetalleProducto> detalle_;
};
