#pragma once
#include "catalogue/IReceptorCliente.h"
#include "core/TConsultaBD.h"
#include "core/TFormaLista.h"

// The customers of the selected company: the catalogue (main menu item 1) and, with
// ModoSeleccionCliente set by a sale, kiosk or quote window, the picker that hands a customer back to it.
class TClientesF : public TFormaLista {
    Q_OBJECT
public:
    explicit TClientesF(QWidget* parent = nullptr);
    ~TClientesF() override;

    bool ModoSeleccionCliente = false;
    IReceptorCliente* ManejadorPuntoVenta = nullptr;
    IReceptorCliente* ManejadorKioskoVenta = nullptr;
    IReceptorCliente* ManejadorCotizaciones = nullptr;

    TConsultaBD* ConsultaClientes;
    TConsultaBD* ConsultaClientesRetornar;
    TTemporizador* CrearClientesEdita;
    TTemporizador* DevuelveSeleccionCliente; // Tag: the id of the customer to hand back

    void ItemClick(int indice) override;
    void ItemBitmapClick(int indice);

protected:
    void TemporizadorInicialTimer() override;
    void CrearEditaTimer() override;
    QString MotivoNoBorrar(int id) override;
    void BorraRegistro(int id) override;

private:
    void DevuelveSeleccionClienteTimer();
    int Cuenta(const QString& tabla, int id);
};

extern TClientesF* ClientesF;
