#pragma once
#include <QString>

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

// The quantity keypad's entry rules for one cart line, as its window drives them. The window knows no
// cart and no prices: the sale engine's keypad rules implement this for every kind of cart.
class ITecladoCantidad {
public:
    virtual ~ITecladoCantidad() = default;

    virtual int ProductoID() const = 0;
    // A kit line: the two check boxes instead of money mode and the summary.
    virtual bool ModoKit() const = 0;
    virtual bool PermiteDinero() const = 0;

    virtual void MuestraCantidad() = 0;
    // A released keypad button, by its caption: a digit, "." or "Enter".
    virtual TRespuestaTeclado Tecla(const QString& tecla) = 0;
    virtual void Limpia() = 0;
    virtual void FijaDinero(bool esDinero) = 0;

    virtual bool EsDinero() const = 0;
    virtual QString Entrada() const = 0;
    virtual QString ValorCantidad() const = 0;
    virtual QString ValorDinero() const = 0;

    // Kit lines: "¿Componente Base?" and "¿Seleccionado?", shown from the row, written at "Enter".
    virtual bool EsComponenteBase() const = 0;
    virtual bool EsSeleccionado() const = 0;
    virtual void FijaMarcas(bool componenteBase, bool seleccionado) = 0;
};
