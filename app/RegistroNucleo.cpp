/*
 * Keys the record viewer by the BotonVisor option rather than a literal number.
 */
#include "app/RegistroNucleo.h"

#include "core/session/TOpcionesMenuLateral.h"
#include "shell/TRegistroPantallas.h"
#include "ui/TVisorF.h"

void RegistraPantallasNucleo() {
    RegistroPantallas::Registra<TVisorF>(OpcionMenu::BotonVisor, VisorF);
}
