#pragma once
#include "admin/logic/EstadosBD.h"
#include "ui/TFormaLista.h"

// The states of the republic, one list for every company (main menu item 9).
class TEstadosF : public TFormaLista {
    Q_OBJECT
public:
    explicit TEstadosF(QWidget* parent = nullptr);
    ~TEstadosF() override;

    TTemporizador* CrearEstadosEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;
};

extern TEstadosF* EstadosF;
