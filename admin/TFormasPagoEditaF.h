#pragma once
#include "admin/logic/FormasPagoBD.h"
#include "ui/TFormaEditor.h"

// The editor of one payment method of the selected company; id 0 opens it for a new method.
class TFormasPagoEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TFormasPagoEditaF(int id = 0, QWidget* parent = nullptr);
    ~TFormasPagoEditaF() override;

    TTemporizador* InsertarFormaPago;
    TTemporizador* CambiarFormaPago;

    void ItemClick(int fila) override;
    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    void EstableceMostrar(bool si);
    TFormaPago Valores() const;
    void InsertarFormaPagoTimer();
    void CambiarFormaPagoTimer();
};

extern TFormasPagoEditaF* FormasPagoEditaF;
