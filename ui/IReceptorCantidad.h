#pragma once

class QWidget;

// What a screen that holds a cart offers the quantity keypad it opens (the sale, kiosk, quote, purchase
// and kit screens). After a line was written the keypad finds the line's list entry, has the opener
// rewrite it from its cart row and re-total the document, then closes.
class IReceptorCantidad {
public:
    virtual ~IReceptorCantidad() = default;

    // The opener's window; the keypad is its child, so it never outlives the opener.
    virtual QWidget* VentanaReceptora() = 0;
    // Index of the first cart list entry whose tag is the product, or -1.
    virtual int RegresaPosicionProducto(int productoID) const = 0;
    // Rewrites the entry's text, badge and record from its cart row.
    virtual void EscribeElementoCantidad(int indice) = 0;
    virtual void TotalizaVentaActual() = 0;
};
