/*
 * Ties the TVisorF screen and VisorF to the menu option BotonVisor.
 */
#include "core/RegistroNucleo.h"

#include "core/TOpcionesMenuLateral.h"
#include "core/TRegistroPantallas.h"
#include "core/TVisorF.h"

void RegistraPantallasNucleo() {
    RegistroPantallas::Registra<TVisorF>(OpcionMenu::BotonVisor, VisorF);
}
