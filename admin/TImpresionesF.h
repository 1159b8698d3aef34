#pragma once
#include "admin/logic/ValorFila.h"
#include "ui/TFormaEditor.h"

// "Configuración Impresiones": what each kind of document of the selected company prints, and this
// device's ticket width and font sizes. Menu item 21.
class TImpresionesF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TImpresionesF(QWidget* parent = nullptr);
    ~TImpresionesF() override;

    TVistaRegistro* TablaConfiguracion; // the editor's record view
    TTemporizador* CambiarConfiguracion;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void CantidadSinDecimalChange() override;
    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    void CambiarConfiguracionTimer();
    QVector<TValorFila> Valores() const;
};

extern TImpresionesF* ImpresionesF;
