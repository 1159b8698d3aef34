#pragma once
#include "catalogue/IReceptorCliente.h"
#include "catalogue/logic/ClientesBD.h"
#include "ui/TFormaLista.h"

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
    // An opener that goes away is forgotten, so a late pick reaches no freed screen.
    void OlvidaReceptor(const IReceptorCliente* receptor);

    TTemporizador* CrearClientesEdita;
    TTemporizador* DevuelveSeleccionCliente; // Tag: the id of the customer to hand back

    void ItemClick(int indice) override;
    void ItemBitmapClick(int indice);

    // A customer's list row as the list draws it.
    static TElementoLista Elemento(const TRenglonCliente& c, bool html);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    // In picker mode a stored customer is handed straight to the window that asked for one.
    void RegistroGuardado(int id, bool nuevo) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;

private:
    ClientesBD Datos() const;
    bool Html() const;
    void DevuelveSeleccionClienteTimer();
};

extern TClientesF* ClientesF;
