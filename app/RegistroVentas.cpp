#include "app/RegistroVentas.h"

#include "app/RegistroKiosko.h"

#include <QObject>

#include "catalogue/IReceptorCliente.h"
#include "catalogue/TClientesF.h"
#include "sales/TPuntoVentaF.h"
#include "sales/TVentasF.h"
#include "sales/TVerificadorPreciosF.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TRegistroPantallas.h"

namespace {

// The customer picker belongs to the catalogue; a sale window reaches it through this go-between,
// which lives and dies with the window (and so leaves the picker's opener field when it goes).
class TReceptorClienteVenta : public QObject, public IReceptorCliente {
public:
    explicit TReceptorClienteVenta(TPuntoVentaF& ventana) : QObject(&ventana), ventana_(ventana) {
        setObjectName("ReceptorClienteVenta");
    }
    pDatosClientes DatosClienteSeleccionado() override { return &ventana_.Cliente(); }
    void DevuelveSeleccionClientes() override { ventana_.DevuelveSeleccionClientes(); }

private:
    TPuntoVentaF& ventana_;
};

void MuestraClientes(TPuntoVentaF& ventana) {
    if (ClientesF) {
        ClientesF->hide();
        ClientesF->show();
        return;
    }
    auto* receptor = ventana.findChild<TReceptorClienteVenta*>("ReceptorClienteVenta");
    if (!receptor)
        receptor = new TReceptorClienteVenta(ventana);
    ClientesF = new TClientesF();
    ClientesF->ModoSeleccionCliente = true;
    ClientesF->ManejadorPuntoVenta = receptor;
    ClientesF->show();
}

} // namespace

void RegistraPantallasVentas() {
    RegistroPantallas::Registra<TVentasF>(11, VentasF);
    TPuntoVentaF::ControlRestaurantes = [] {
        return MenuPrimarioF && MenuPrimarioF->RestauranteSeleccionado();
    };
    TPuntoVentaF::MuestraSelectorClientes = MuestraClientes;
    // Rows of the sales operation picker that other screens open register here, one line each.
    TVentasF::RegistraOperacion(6, [] { return static_cast<QWidget*>(TVerificadorPreciosF::Abre()); });
    RegistraPantallasKiosko();
}
