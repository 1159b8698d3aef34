#pragma once
#include "admin/logic/ConfiguracionBD.h"
#include "ui/TFormaEditor.h"

// "Configuración del Sistema": the selected company's Configura row and this device's switches in one
// table. Company settings are stored by the save button, device switches at the tap. Menu item 20.
class TConfiguracionF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TConfiguracionF(QWidget* parent = nullptr);
    ~TConfiguracionF() override;

    TVistaRegistro* TablaConfiguracion;
    TListaSeleccion* ListaMonedas;
    TListaSeleccion* ListaUnidades;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaTiposPagos;
    TListaSeleccion* ListaClientes;
    TTemporizador* CambiarConfiguracion;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void CantidadChange() override;
    void BotonSiguienteClick() override;

signals:
    // Saved: the restaurant control of the selected company as now stored (the menu shows or hides
    // "Áreas de Comida").
    void RestauranteCambiado(bool controlRestaurantes);

protected:
    void TemporizadorInicialTimer() override;

private:
    void ListaClientesItemClick(int indice);
    void CambiarConfiguracionTimer();
    QVector<TValorFila> Valores() const;
    void Escribe(int fila, const TValorFila& v);
    TListaSeleccion* ListaDe(TFilaConfiguracion::Tipo tipo) const;
    TListasConfiguracion listas_;
};

extern TConfiguracionF* ConfiguracionF;
