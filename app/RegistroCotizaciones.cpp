#include "app/RegistroCotizaciones.h"

#include <QObject>
#include <QPointer>

#include "catalogue/IReceptorCliente.h"
#include "catalogue/TClientesF.h"
#include "quotes/TCotizacionesF.h"
#include "sales/TCotizacionesClonarF.h"
#include "sales/TVentasF.h"

namespace {

// The customer picker belongs to the catalogue; a quote window reaches it through this go-between, which
// lives and dies with the window (and so leaves the picker's opener field when it goes).
class TReceptorClienteCotizacion : public QObject, public IReceptorCliente {
public:
    explicit TReceptorClienteCotizacion(TCotizacionesF& ventana) : QObject(&ventana), ventana_(ventana) {
        setObjectName("ReceptorClienteCotizacion");
    }
    pDatosClientes DatosClienteSeleccionado() override { return &ventana_.DatosClienteSeleccionado; }
    void DevuelveSeleccionClientes() override { ventana_.DevuelveSeleccionClientes->Habilita(); }

private:
    TCotizacionesF& ventana_;
};

void MuestraClientes(TCotizacionesF* ventana) {
    if (ClientesF) {
        ClientesF->hide();
        ClientesF->show();
        return;
    }
    auto* receptor = ventana->findChild<TReceptorClienteCotizacion*>("ReceptorClienteCotizacion");
    if (!receptor)
        receptor = new TReceptorClienteCotizacion(*ventana);
    ClientesF = new TClientesF();
    ClientesF->ModoSeleccionCliente = true;
    ClientesF->ManejadorCotizaciones = receptor;
    ClientesF->show();
}

// The stored-quote picker is a single window: while it is open no quote window opens a second one.
bool AbreCotizaciones(TCotizacionesF* ventana) {
    if (CotizacionesClonarF)
        return false;
    CotizacionesClonarF = new TCotizacionesClonarF();
    QPointer<TCotizacionesF> destino = ventana;
    CotizacionesClonarF->ventanaCotizacion.Fija(ventana, [destino](const TEntregaDocumento& entrega) {
        if (destino)
            destino->EntregaDocumento(entrega);
    });
    CotizacionesClonarF->show();
    return true;
}

} // namespace

void RegistraPantallasCotizaciones() {
    // Row 0, "Cotización": every pick opens a further window numbered 1.
    TVentasF::RegistraOperacion(0, [] {
        auto* ventana = new TCotizacionesF(1);
        ventana->showMaximized();
        return static_cast<QWidget*>(ventana);
    });
    TCotizacionesF::AbreClientes = MuestraClientes;
    TCotizacionesF::AbreCotizaciones = AbreCotizaciones;
}
