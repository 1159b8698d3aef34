/*
 * Links each screen type to its menu number and to the global pointer that holds its open
 * instance.
 */
#include "app/RegistroAdmin.h"

#include "admin/TEstadosF.h"
#include "admin/TFormasPagoF.h"
#include "admin/TMonedasF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasAdmin() {
    RegistroPantallas::Registra<TFormasPagoF>(7, FormasPagoF);
    RegistroPantallas::Registra<TMonedasF>(8, MonedasF);
    RegistroPantallas::Registra<TEstadosF>(9, EstadosF);
}
