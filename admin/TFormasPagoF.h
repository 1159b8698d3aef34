#pragma once
#include "admin/logic/FormasPagoBD.h"
#include "core/TFormaLista.h"

// The payment-method catalogue of the selected company (main menu item 7).
class TFormasPagoF : public TFormaLista {
    Q_OBJECT
public:
    explicit TFormasPagoF(QWidget* parent = nullptr);
    ~TFormasPagoF() override;

    TTemporizador* CrearFormasEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    void CrearEditaTimer() override;
    QString MotivoNoBorrar(int) override { return QString(); }
    void BorraRegistro(int) override {}

private:
    void FormaPagoModificada(const TFormaPago& forma);
};

extern TFormasPagoF* FormasPagoF;
