#pragma once
#include "core/TConsultaRegistro.h"
#include "core/TFormaEditor.h"

// The editor of one unit of measure, opened by the units list with ConsultarUnidad.Tag = the unit's id
// (0 = a new unit).
class TUnidadesEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TUnidadesEditaF(QWidget* parent = nullptr);
    ~TUnidadesEditaF() override;

    TConsultaRegistro* ConsultarUnidad;
    TConsultaBD* RegistrarUnidad;
    TConsultaBD* ModificarUnidad;
    TTemporizador* InsertarUnidad;
    TTemporizador* CambiarUnidad;

    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    void InsertarUnidadTimer();
    void CambiarUnidadTimer();
};

extern TUnidadesEditaF* UnidadesEditaF;
