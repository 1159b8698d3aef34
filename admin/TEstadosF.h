#pragma once
#include "admin/logic/EstadosBD.h"
#include "core/TFormaLista.h"

// The states of the republic, one list for every company (main menu item 9).
class TEstadosF : public TFormaLista {
    Q_OBJECT
public:
    explicit TEstadosF(QWidget* parent = nullptr);
    ~TEstadosF() override;

    TTemporizador* CrearEstadosEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    void CrearEditaTimer() override;
    QString MotivoNoBorrar(int id) override;
    void BorraRegistro(int id) override;

private:
    void EstadoModificado(const TEstado& estado);
};

extern TEstadosF* EstadosF;
