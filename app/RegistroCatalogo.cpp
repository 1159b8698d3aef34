#include "app/RegistroCatalogo.h"

#include "catalogue/TClientesF.h"
#include "catalogue/TKitsF.h"
#include "catalogue/TProductosF.h"
#include "catalogue/TUnidadesF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCatalogo() {
    RegistroPantallas::Registra<TClientesF>(1, ClientesF);
    RegistroPantallas::Registra<TProductosF>(2, ProductosF);
    RegistroPantallas::Registra<TKitsF>(3, KitsF);
    RegistroPantallas::Registra<TUnidadesF>(5, UnidadesF);
}
