#include "app/RegistroEstadisticas.h"

#include "core/session/TOpcionesMenuLateral.h"
#include "reports/TEstadisticasF.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TRegistroPantallas.h"

namespace {

// A user's bars follow the drawer items the main menu shows him, and the restaurant blocks the
// selected company's restaurant control; both are read each time the screen is brought up.
void FijaContexto(TEstadisticasF* f) {
    if (!MenuPrimarioF)
        return;
    TBarrasVisibles v;
    v.Ventas = MenuPrimarioF->OpcionVisible(OpcionMenu::BotonVentas);
    v.Compras = MenuPrimarioF->OpcionVisible(OpcionMenu::BotonCompras);
    v.CxC = MenuPrimarioF->OpcionVisible(OpcionMenu::BotonCxC);
    v.CxP = MenuPrimarioF->OpcionVisible(OpcionMenu::BotonCxP);
    f->FijaContexto(v, MenuPrimarioF->RestauranteSeleccionado());
}

} // namespace

void RegistraPantallasEstadisticas() {
    RegistroPantallas::Registra(17, RegistroPantallas::Entrada{[]() -> QWidget* {
                                                                   if (!EstadisticasF)
                                                                       EstadisticasF = new TEstadisticasF();
                                                                   FijaContexto(EstadisticasF);
                                                                   return EstadisticasF;
                                                               },
                                                               []() -> QWidget* {
                                                                   // The open screen is brought up again
                                                                   // through here: the company may have
                                                                   // changed since it was made.
                                                                   if (EstadisticasF)
                                                                       FijaContexto(EstadisticasF);
                                                                   return EstadisticasF;
                                                               }});
}
