#pragma once
#include "admin/logic/MonedasBD.h"
#include "ui/TFormaLista.h"

// The currency catalogue of the selected company (main menu item 8).
class TMonedasF : public TFormaLista {
    Q_OBJECT
public:
    explicit TMonedasF(QWidget* parent = nullptr);
    ~TMonedasF() override;

    TTemporizador* CrearMonedasEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;
};

extern TMonedasF* MonedasF;
