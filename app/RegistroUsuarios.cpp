/*
 * Pairs menu numbers 23 to 25 with a window class and its matching global through the registry's
 * template.
 */
#include "app/RegistroUsuarios.h"

#include "admin/TAuditoriasF.h"
#include "admin/TPerfilesF.h"
#include "admin/TUsuariosF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasUsuarios() {
    RegistroPantallas::Registra<TPerfilesF>(23, PerfilesF);
    RegistroPantallas::Registra<TUsuariosF>(24, UsuariosF);
    RegistroPantallas::Registra<TAuditoriasF>(25, AuditoriasF);
}
