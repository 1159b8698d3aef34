#pragma once
#include <QString>

#include "sales/logic/TMotorVenta.h"

// What a key or "Enter" asks the keypad window to do.
struct TRespuestaTeclado {
    enum Accion {
        Nada,      // an empty entry at "Enter"
        Actualiza, // redraw the entry and the summary
        Rechaza,   // play "Error.mp3" and show `Mensaje`; the keypad stays open
        Cierra     // the line was written: refresh the entry `Indice` (-1: none), total, "Click.mp3", close
    };
    Accion accion = Nada;
    QString Mensaje;
    int Indice = -1;
    bool DineroApagado = false; // a stock refusal put a quantity into the entry: untick "¿Es Dinero?"
};

// The entry rules of the quantity keypad for one cart line, apart from its window: the first key replaces
// what was shown, one "." at most, the preview of quantity and money, and the commit that re-prices the
// line by its ranges, checks stock and writes quantity, price and amount through the engine.
class TTecladoCantidad {
public:
    TTecladoCantidad(TMotorVenta& motor, int productoID);

    // Fills the entry: "1", or the stock with six decimals when it is below 1 and the document may not
    // go without stock; a kit line shows its quantity.
    void MuestraCantidad();
    // A released keypad button, by its caption: a digit, "." or "Enter".
    TRespuestaTeclado Tecla(const QString& tecla);
    // The button at the right of the title: empties the entry and the summary.
    void Limpia();
    // "¿Es Dinero?" switched: clears as above (not for kits).
    void FijaDinero(bool esDinero);

    bool EsDinero() const { return esDinero_; }
    QString Entrada() const { return entrada_; }
    QString ValorCantidad() const { return valorCantidad_; }
    QString ValorDinero() const { return valorDinero_; }
    bool PrimeraVez() const { return primeraVez_; }

    // Kit lines: the two check boxes, written at "Enter".
    bool ComponenteBase = false;
    bool Seleccionado = false;

    static const QString MensajeCantidad;    // "Debe introducir una cantidad mayor a cero"
    static const QString MensajeExistencias; // "No se permite vender SIN existencias"
    static const QString MensajePrecioCero;

private:
    TRespuestaTeclado Confirma();
    void VistaPrevia();
    // Taxed unit price less the line discount; nothing for a tax mode outside 1..4.
    std::optional<double> PrecioNeto(const TRenglonDetalle& r, double precio) const;

    TMotorVenta& motor_;
    int productoID_;
    QString entrada_;
    QString valorCantidad_ = QStringLiteral("0.00");
    QString valorDinero_ = QStringLiteral("$0.00");
    bool primeraVez_ = true;
    bool esDinero_ = false;
};
