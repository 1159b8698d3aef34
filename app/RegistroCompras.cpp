#include "app/RegistroCompras.h"

#include "purchasing/TComprasF.h"
#include "purchasing/TProveedoresF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCompras() {
    RegistroPantallas::Registra<TProveedoresF>(4, ProveedoresF);
    RegistroPantallas::Registra<TComprasF>(12, ComprasF);
}
