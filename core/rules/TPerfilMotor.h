#pragma once
#include <QString>

// What the engine does differently for each kind of screen that holds a cart.
enum class TipoCarrito { Venta, Kiosko, Cotizacion, Compra, Kit, Verificador };

struct TPerfilMotor {
    TipoCarrito tipo = TipoCarrito::Venta;
    bool usaNivelesYRangos = true;   // price levels and volume ranges (not purchases, not kits)
    bool precioEsCosto = false;      // lines are valued at `PCompra` (purchases)
    bool revisaExistencias = true;   // stock checks unless the document allows selling without stock
    bool exentaPrecioAbierto = true; // the price ≤ 0 refusal of a pick spares open-price products
    bool convierteMoneda = true;     // the price checker counts every line in the document's currency
    bool usaDescuento = true;        // the price checker has no discounts
    bool copiaBonificacion = true;   // loyalty fields copied into new lines
    bool modoDinero = true;          // the keypad may take an amount of money (not kits)
    bool abreTecladoPorPeso = true;  // a product sold by weight opens the keypad after being added
    bool tasaCompra = false;         // a line's own rate is its purchase rate (purchases)
    bool altaSaltaRangoCero = false; // a new line passes over ranges priced 0 to a smaller one (kiosk)
    // A quantity that reaches a range priced 0 passes to a smaller range; off (quotes), that range stands
    // and the line takes its level price.
    bool rangoCeroSalta = true;
    bool notaEnMayusculas = true; // a typed line note is kept in capitals; purchases keep it as typed
    int nivelFijo = 0;            // the price checker always prices at level 1; 0 = the document's level
    int decimalesCantidad = 2;    // quantities in line texts; the screen sets its setting
    QString codigoBarraPorId = QStringLiteral("0"); // barcode passed when looking a product up by id
    QString mensajeSinExistencias = QStringLiteral("No se permite vender SIN existencias");

    static TPerfilMotor Para(TipoCarrito tipo);
};
