#include "app/RegistroCatalogo.h"

#include "catalogue/TClientesF.h"
#include "catalogue/TUnidadesF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCatalogo() {
    RegistroPantallas::Registra<TClientesF>(1, ClientesF);
    RegistroPantallas::Registra<TUnidadesF>(5, UnidadesF);
}
