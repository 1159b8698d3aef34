#pragma once
#include "catalogue/logic/UnidadesBD.h"
#include "ui/TFormaLista.h"

// The units-of-measure catalogue of the selected company (main menu item 5).
class TUnidadesF : public TFormaLista {
    Q_OBJECT
public:
    explicit TUnidadesF(QWidget* parent = nullptr);
    ~TUnidadesF() override;

    TTemporizador* CrearUnidadesEdita; // the list's create-editor timer

    // The row text of a unit, as the list writes it.
    static QString TextoFila(const QString& unidad, const QString& claveSAT);
    static TElementoLista Elemento(const TUnidad& u);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;

private:
    UnidadesBD Datos() const;
};

extern TUnidadesF* UnidadesF;
