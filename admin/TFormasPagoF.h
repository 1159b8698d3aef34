#pragma once
#include "admin/logic/FormasPagoBD.h"
#include "ui/TFormaLista.h"

// The payment-method catalogue of the selected company (main menu item 7).
class TFormasPagoF : public TFormaLista {
    Q_OBJECT
public:
    explicit TFormasPagoF(QWidget* parent = nullptr);
    ~TFormasPagoF() override;

    TTemporizador* CrearFormasEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;
};

extern TFormasPagoF* FormasPagoF;
