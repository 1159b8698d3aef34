#pragma once
#include "admin/logic/MonedasBD.h"
#include "core/TFormaEditor.h"

// The editor of one currency of the selected company; id 0 opens it for a new currency.
class TMonedasEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TMonedasEditaF(int id = 0, QWidget* parent = nullptr);
    ~TMonedasEditaF() override;

    int IDMoneda() const { return id_; }
    TEdicion* TipoCambio; // the rate editor of rows 2 and 3
    TTemporizador* InsertarMoneda;
    TTemporizador* CambiarMoneda;

    void ItemClick(int fila) override;
    void CantidadChange() override;
    void BotonSiguienteClick() override;

signals:
    void MonedaInsertada(int id);
    // The stored values, and the SAT code as the editor showed it (the list's badge until a reload).
    void MonedaModificada(const TMoneda& moneda, const QString& insignia);

protected:
    void TemporizadorInicialTimer() override;

private:
    TMoneda Valores() const;
    void InsertarMonedaTimer();
    void CambiarMonedaTimer();
    int id_;
};

extern TMonedasEditaF* MonedasEditaF;
