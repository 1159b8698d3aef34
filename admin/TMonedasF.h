#pragma once
#include "admin/logic/MonedasBD.h"
#include "core/TFormaLista.h"

// The currency catalogue of the selected company (main menu item 8).
class TMonedasF : public TFormaLista {
    Q_OBJECT
public:
    explicit TMonedasF(QWidget* parent = nullptr);
    ~TMonedasF() override;

    TTemporizador* CrearMonedasEdita; // the list's create-editor timer

protected:
    void TemporizadorInicialTimer() override;
    void CrearEditaTimer() override;
    QString MotivoNoBorrar(int) override { return QString(); }
    void BorraRegistro(int) override {}

private:
    // The editor stored a change: the row is rewritten in place, the list is not reloaded.
    void MonedaModificada(const TMoneda& moneda, const QString& insignia);
};

extern TMonedasF* MonedasF;
