#pragma once
#include "admin/logic/EstadosBD.h"
#include "ui/TFormaEditor.h"

// The editor of one state; id 0 opens it for a new state.
class TEstadosEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TEstadosEditaF(int id = 0, QWidget* parent = nullptr);
    ~TEstadosEditaF() override;

    TTemporizador* InsertarEstado;
    TTemporizador* CambiarEstado;

    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    TEstado Valores() const;
    void InsertarEstadoTimer();
    void CambiarEstadoTimer();
};

extern TEstadosEditaF* EstadosEditaF;
