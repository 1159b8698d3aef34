#pragma once
#include "sales/logic/OperacionesVentas.h"
#include "ui/TFormaOperaciones.h"

// The sales operation picker (main menu item 11, "Seleccione Operación"): one row per sales screen,
// greyed out ("ND") without the right, the restaurant rows only for a company with restaurant control.
// It stays open underneath the screen it opened. Screens of later subsystems (quotes, the kiosk, the
// restaurant, the price checker) register their opener by row at start-up; the sale window is its own.
class TVentasF : public TFormaOperaciones, public TRegistroOperaciones<TVentasF> {
    Q_OBJECT
public:
    explicit TVentasF(QWidget* parent = nullptr);
    ~TVentasF() override;

protected:
    QVector<TFilaOperacion> FilasDelUsuario() const override;
    void AlElegir() override;
    void Abre(int fila) override;
};

extern TVentasF* VentasF;
