#pragma once
#include "catalogue/logic/RangosBD.h"
#include "ui/TFormaEditor.h"

// The editor of one volume price range of a product: `rango` is the stored quantity of the range to
// change, or nothing for a new range (a stored quantity of 0 also opens as a new range).
class TRangosEditaF : public TFormaEditor {
    Q_OBJECT
public:
    TRangosEditaF(int productoID, std::optional<double> rango, QWidget* parent = nullptr);
    ~TRangosEditaF() override;

    TTemporizador* InsertarRango;
    TTemporizador* CambiarRango;

    void BotonSiguienteClick() override;
    void CantidadChange() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    RangosBD Datos() const;
    bool EsRangoNuevo() const { return rango_ == 0; }
    // Shows the refusal when the quantity is another range's of the product.
    bool Duplicado(double rango);
    void InsertarRangoTimer();
    void CambiarRangoTimer();
    int productoID_;
    double rango_;
};

extern TRangosEditaF* RangosEditaF;
