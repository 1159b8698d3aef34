/*
 * Links both account screens to their menu numbers and global pointers.
 */
#include "app/RegistroCuentas.h"

#include "purchasing/TCxPF.h"
#include "quotes/TCxCF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCuentas() {
    RegistroPantallas::Registra<TCxCF>(13, CxCF);
    RegistroPantallas::Registra<TCxPF>(14, CxPF);
}
