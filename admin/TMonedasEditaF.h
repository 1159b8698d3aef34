#pragma once
#include "admin/logic/MonedasBD.h"
#include "ui/TFormaEditor.h"

// The editor of one currency of the selected company; id 0 opens it for a new currency.
class TMonedasEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TMonedasEditaF(int id = 0, QWidget* parent = nullptr);
    ~TMonedasEditaF() override;

    TEdicion* TipoCambio; // the rate editor of rows 2 and 3
    TTemporizador* InsertarMoneda;
    TTemporizador* CambiarMoneda;

    void ItemClick(int fila) override;
    void CantidadChange() override;
    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    TMoneda Valores() const;
    void InsertarMonedaTimer();
    void CambiarMonedaTimer();
};

extern TMonedasEditaF* MonedasEditaF;
