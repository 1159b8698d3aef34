/*
 * Registers three screens whose creation needs an extra step: RegistraCon builds each one on
 * demand and connects its signals, so that changes saved there show in the open main menu.
 */
#include "app/RegistroEmpresa.h"

#include "admin/TConfiguracionF.h"
#include "admin/TEmpresaF.h"
#include "admin/TImpresionesF.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TRegistroPantallas.h"

namespace {

// Creates the screen on first use and wires what it stores back into the main menu.
template <class T> void RegistraCon(int indice, T*& global, void (*conecta)(T*)) {
    // The address is kept, not the current value, because the global is still to be filled when
    // the screen is first opened.
    T** g = &global;
    RegistroPantallas::Registra(indice, RegistroPantallas::Entrada{[g, conecta]() -> QWidget* {
                                                                       // Connections are made only on creation; reopening
                                                                       // an existing screen must not add them again, or
                                                                       // each signal would be handled twice.
                                                                       if (!*g) {
                                                                           *g = new T();
                                                                           if (conecta)
                                                                               conecta(*g);
                                                                       }
                                                                       return *g;
                                                                   },
                                                                   [g]() -> QWidget* { return *g; }});
}

} // namespace

void RegistraPantallasEmpresa() {
    RegistraCon<TEmpresaF>(19, EmpresaF, [](TEmpresaF* f) {
        // Using f as the context ends the connection with the screen. The menu pointer is tested
        // when the signal arrives, as the menu may not exist then.
        QObject::connect(f, &TEmpresaF::LogotipoCambiado, f, [](const QByteArray& png) {
            if (MenuPrimarioF)
                MenuPrimarioF->MuestraLogotipo(png);
        });
        QObject::connect(f, &TEmpresaF::NombreCambiado, f, [](const QString& nombre) {
            if (MenuPrimarioF)
                MenuPrimarioF->RenombraEmpresaSeleccionada(nombre);
        });
    });
    RegistraCon<TConfiguracionF>(20, ConfiguracionF, [](TConfiguracionF* f) {
        QObject::connect(f, &TConfiguracionF::RestauranteCambiado, f, [](bool restaurante) {
            if (!MenuPrimarioF)
                return;
            MenuPrimarioF->EstableceRestauranteSeleccionado(restaurante);
        });
    });
    // This screen has nothing to report to the menu, so no connecting function is given.
    RegistraCon<TImpresionesF>(21, ImpresionesF, nullptr);
}
