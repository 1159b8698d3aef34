#pragma once
#include "sales/logic/CajaChicaBD.h"
#include "ui/TEdicion.h"
#include "ui/TFormaBase.h"
#include "ui/TVistaRegistro.h"

// Petty cash: one cash movement into or out of the till that belongs to no sale. Each choice of the side
// menu item of a sale or kiosk window makes a new window; it stores one FlujoEfectivo row and closes.
class TCajaChicaF : public TFormaBase {
    Q_OBJECT
public:
    explicit TCajaChicaF(QWidget* parent = nullptr);
    ~TCajaChicaF() override;

    TVistaRegistro* TablaCajaChica;
    TEdicion* CantidadCajaChica;
    TEdicion* NotaCajaChica;
    QToolButton* BotonSiguiente;
    TTemporizador* AlmacenaCajaChica;

    // The rows as the store reads them.
    TMovimientoCajaChica Movimiento() const;

    void TablaCajaChicaItemClick(int fila);
    void CantidadCajaChicaChange();
    void NotaCajaChicaChange();
    void BotonSiguienteClick();

protected:
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonSiguienteClick(); }

private:
    void AlmacenaCajaChicaTimer();
    bool LiquidaPendiente();
    QString token_;
    TDocumentoIncierto<TMovimientoCajaChica> incierta_; // a movement whose answer was lost, as it was sent
};

// The newest petty-cash window (several may be open at once).
extern TCajaChicaF* CajaChicaF;
