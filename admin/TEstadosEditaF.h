#pragma once
#include "admin/logic/EstadosBD.h"
#include "core/TFormaEditor.h"

// The editor of one state; id 0 opens it for a new state.
class TEstadosEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TEstadosEditaF(int id = 0, QWidget* parent = nullptr);
    ~TEstadosEditaF() override;

    int IDEstado() const { return id_; }
    TTemporizador* InsertarEstado;
    TTemporizador* CambiarEstado;

    void BotonSiguienteClick() override;

signals:
    void EstadoInsertado(int id);
    void EstadoModificado(const TEstado& estado); // the values as stored

protected:
    void TemporizadorInicialTimer() override;

private:
    TEstado Valores() const;
    void InsertarEstadoTimer();
    void CambiarEstadoTimer();
    int id_;
};

extern TEstadosEditaF* EstadosEditaF;
