#include "app/RegistroKiosko.h"

#include <QObject>
#include <QPointer>

#include "catalogue/IReceptorCliente.h"
#include "catalogue/TClientesF.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "sales/TCajaChicaF.h"
#include "sales/TComandasPagarF.h"
#include "sales/TCotizacionesClonarF.h"
#include "sales/TVentasF.h"
#include "shell/TMenuPrimarioF.h"

namespace {

// The customer picker belongs to the catalogue; a kiosk window reaches it through this go-between, which
// lives and dies with the window (and so leaves the picker's opener field when it goes).
class TReceptorClienteKiosko : public QObject, public IReceptorCliente {
public:
    explicit TReceptorClienteKiosko(TPuntoVentaKioskoF& ventana) : QObject(&ventana), ventana_(ventana) {
        setObjectName("ReceptorClienteKiosko");
    }
    pDatosClientes DatosClienteSeleccionado() override { return &ventana_.DatosClienteSeleccionado; }
    void DevuelveSeleccionClientes() override { ventana_.DevuelveSeleccionClientes->Habilita(); }

private:
    TPuntoVentaKioskoF& ventana_;
};

void MuestraClientes(TPuntoVentaKioskoF* ventana) {
    if (ClientesF) {
        ClientesF->hide();
        ClientesF->show();
        return;
    }
    auto* receptor = ventana->findChild<TReceptorClienteKiosko*>("ReceptorClienteKiosko");
    if (!receptor)
        receptor = new TReceptorClienteKiosko(*ventana);
    ClientesF = new TClientesF();
    ClientesF->ModoSeleccionCliente = true;
    ClientesF->ManejadorKioskoVenta = receptor;
    ClientesF->show();
}

// The pickers of closed orders and of quotes are single windows: while one is open no window opens a
// second one. The chosen document reaches the kiosk through its CargaDocumentoClonar step.
template <typename Selector> bool AbreSelector(Selector*& global, TPuntoVentaKioskoF* ventana) {
    if (global)
        return false;
    global = new Selector();
    QPointer<TPuntoVentaKioskoF> destino = ventana;
    global->ventanaKioskoVenta.Fija(ventana, [destino](const TEntregaDocumento& entrega) {
        if (destino)
            destino->EntregaDocumento(entrega);
    });
    global->show();
    return true;
}

} // namespace

void RegistraPantallasKiosko() {
    // Row 2, "Kiosko de Venta": every pick opens a further window numbered 1.
    TVentasF::RegistraOperacion(2, [] {
        auto* ventana = new TPuntoVentaKioskoF(1);
        ventana->show();
        return static_cast<QWidget*>(ventana);
    });
    TPuntoVentaKioskoF::ControlRestaurantes = [] {
        return MenuPrimarioF && MenuPrimarioF->RestauranteSeleccionado();
    };
    TPuntoVentaKioskoF::AbreClientes = MuestraClientes;
    TPuntoVentaKioskoF::AbreCajaChica = [](TPuntoVentaKioskoF*) { (new TCajaChicaF())->show(); };
    TPuntoVentaKioskoF::AbreComandas = [](TPuntoVentaKioskoF* v) { return AbreSelector(ComandasPagarF, v); };
    TPuntoVentaKioskoF::AbreCotizaciones = [](TPuntoVentaKioskoF* v) {
        return AbreSelector(CotizacionesClonarF, v);
    };
}
