#pragma once
#include "catalogue/logic/UnidadesBD.h"
#include "ui/TFormaEditor.h"

// The editor of one unit of measure: id is the unit's (0 = a new unit). It stores through UnidadesBD
// and announces the stored unit with Guardado.
class TUnidadesEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TUnidadesEditaF(int id = 0, QWidget* parent = nullptr);
    ~TUnidadesEditaF() override;

    TTemporizador* InsertarUnidad;
    TTemporizador* CambiarUnidad;

    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    UnidadesBD Datos() const;
    void InsertarUnidadTimer();
    void CambiarUnidadTimer();
};

extern TUnidadesEditaF* UnidadesEditaF;
