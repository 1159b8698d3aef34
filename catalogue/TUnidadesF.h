#pragma once
#include "core/TConsultaBD.h"
#include "core/TFormaLista.h"

// The units-of-measure catalogue of the selected company (main menu item 5).
class TUnidadesF : public TFormaLista {
    Q_OBJECT
public:
    explicit TUnidadesF(QWidget* parent = nullptr);
    ~TUnidadesF() override;

    TConsultaBD* ConsultaUnidadesMedida;
    TTemporizador* CrearUnidadesEdita; // the list's create-editor timer

    // The row text of a unit, as the list and its editor write it.
    static QString TextoFila(const QString& unidad, const QString& claveSAT);

protected:
    void TemporizadorInicialTimer() override;
    void CrearEditaTimer() override;
    QString MotivoNoBorrar(int id) override;
    void BorraRegistro(int id) override;
};

extern TUnidadesF* UnidadesF;
