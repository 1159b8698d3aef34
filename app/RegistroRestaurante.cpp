#include "app/RegistroRestaurante.h"

#include "restaurant/TAreasComidaF.h"
#include "restaurant/TComandasF.h"
#include "restaurant/TMonitorPreparacionF.h"
#include "sales/TVentasF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasRestaurante() {
    RegistroPantallas::Registra<TAreasComidaF>(6, AreasComidaF);
    TVentasF::RegistraOperacion(4, [] { return static_cast<QWidget*>(TComandasF::Abre()); });
    // The kitchen and the bar each keep a monitor of their own: a new window every time.
    TVentasF::RegistraOperacion(5, [] {
        auto* monitor = new TMonitorPreparacionF();
        monitor->showMaximized();
        return static_cast<QWidget*>(monitor);
    });
}
