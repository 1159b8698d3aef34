/*
 * Runs the subsystems' registration functions one after another; main calls it once, after
 * creating the application object and before creating the login window.
 */
#include "app/RegistroTodas.h"

#include "app/RegistroAdmin.h"
#include "app/RegistroCatalogo.h"
#include "app/RegistroCompras.h"
#include "app/RegistroCotizaciones.h"
#include "app/RegistroCuentas.h"
#include "app/RegistroEmpresa.h"
#include "app/RegistroEstadisticas.h"
#include "app/RegistroNucleo.h"
#include "app/RegistroReimpresiones.h"
#include "app/RegistroReportes.h"
#include "app/RegistroRestaurante.h"
#include "app/RegistroUsuarios.h"
#include "app/RegistroVentas.h"

void RegistraTodasLasPantallas() {
    RegistraPantallasNucleo();
    RegistraReimpresionesVisor();
    RegistraPantallasCatalogo();
    // Covers the kiosk too: RegistraPantallasVentas ends by calling RegistraPantallasKiosko, so a
    // separate call here would register it twice.
    RegistraPantallasVentas();
    RegistraPantallasCompras();
    RegistraPantallasCotizaciones();
    RegistraPantallasRestaurante();
    RegistraPantallasAdmin();
    RegistraPantallasEmpresa();
    RegistraPantallasUsuarios();
    RegistraPantallasEstadisticas();
    RegistraPantallasCuentas();
    RegistraPantallasReportes();
}
