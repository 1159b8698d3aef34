#pragma once
#include "admin/logic/FormasPagoBD.h"
#include "core/TFormaEditor.h"

// The editor of one payment method of the selected company; id 0 opens it for a new method.
class TFormasPagoEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TFormasPagoEditaF(int id = 0, QWidget* parent = nullptr);
    ~TFormasPagoEditaF() override;

    int IDFormaPago() const { return id_; }
    TTemporizador* InsertarFormaPago;
    TTemporizador* CambiarFormaPago;

    void ItemClick(int fila) override;
    void BotonSiguienteClick() override;

signals:
    void FormaPagoInsertada(int id);
    void FormaPagoModificada(const TFormaPago& forma); // the values as stored

protected:
    void TemporizadorInicialTimer() override;

private:
    void EstableceMostrar(bool si);
    TFormaPago Valores() const;
    void InsertarFormaPagoTimer();
    void CambiarFormaPagoTimer();
    int id_;
};

extern TFormasPagoEditaF* FormasPagoEditaF;
