/*
 * Links the catalogue screens to their menu numbers and gives the product list a way to open its
 * editor.
 */
#include "app/RegistroCatalogo.h"

#include "catalogue/TClientesF.h"
#include "catalogue/TKitsF.h"
#include "catalogue/TProductosEditaF.h"
#include "catalogue/TProductosF.h"
#include "catalogue/TUnidadesF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCatalogo() {
    RegistroPantallas::Registra<TClientesF>(1, ClientesF);
    RegistroPantallas::Registra<TProductosF>(2, ProductosF);
    // Each call builds a new editor and points the global at it, replacing the previous pointer.
    TProductosF::RegistraEditor([](int productoID, int lineaID) -> TFormaEditor* {
        ProductosEditaF = new TProductosEditaF(productoID, lineaID);
        return ProductosEditaF;
    });
    RegistroPantallas::Registra<TKitsF>(3, KitsF);
    RegistroPantallas::Registra<TUnidadesF>(5, UnidadesF);
}
