#pragma once
#include <memory>

#include "core/rules/ITecladoCantidad.h"
#include "ui/IReceptorCantidad.h"
#include "ui/TFormaBase.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

// The quantity keypad: a full-screen window over its opener for one cart line. It draws the entry rules
// it is given and, once a line was written, calls the opener back through IReceptorCantidad; it knows
// nothing of the cart or of prices.
//
// Opening it (every opener): Abre() with the keypad rules of the line (for the engine's carts a
// TTecladoCantidad over the screen's engine and the product) and the opener; it shows itself and fills
// the entry.
class TCantidadManualF : public TFormaBase {
    Q_OBJECT
public:
    TCantidadManualF(std::unique_ptr<ITecladoCantidad> teclado, IReceptorCantidad* receptor,
                     QWidget* parent = nullptr);
    ~TCantidadManualF() override;

    static TCantidadManualF* Abre(std::unique_ptr<ITecladoCantidad> teclado, IReceptorCantidad* receptor);

    QLineEdit* Cantidad;
    QWidget* Teclado;
    QCheckBox* EsDinero;
    QToolButton* GrupoBotonSiguiente;
    QFrame* GrupoResumen;
    QLabel* ValorCantidad;
    QLabel* ValorDinero;
    QFrame* GrupoKits;
    QCheckBox* ValorComponenteBase;
    QCheckBox* ValorSeleccionado;

    int ProductoID() const { return teclado_->ProductoID(); }
    bool MostrandoCantidad = false;

    void MuestraCantidad();
    // A keypad button released, with its caption.
    void TecladoButtonUpChanged(const QString& tecla);
    void GrupoBotonSiguienteClick();
    void EsDineroChange();

private:
    void Refresca();
    std::unique_ptr<ITecladoCantidad> teclado_;
    IReceptorCantidad* receptor_;
};

extern TCantidadManualF* CantidadManualF;
