/*
 * Links the names of device preferences to fields of the session context. Two lookups, one for
 * switches and one for whole numbers, return the address of the matching field. The two writers
 * use them to change the field in memory, then record the same value under the same name and save
 * the preferences, so that the running session and the stored preferences agree.
 */
#include "admin/logic/CamposContexto.h"

#include <utility>

#include "core/session/TContextoSesion.h"

// The table holds addresses inside the given context, so it is built on each call; a static one
// would keep pointing into the first context passed. The returned pointer is valid only as long as
// that context.
bool* InterruptorContexto(TContextoSesion& c, const QString& clave) {
    const std::pair<const char*, bool*> campos[] = {
        {"UtilizarSonidos", &c.UtilizarSonidos},
        {"UtilizarBiometricos", &c.UtilizarBiometricos},
        {"MostrarClavesIdentificacion", &c.MostrarClavesIdentificacion},
        {"MostrarHTMLCatalogoProductos", &c.MostrarHTMLCatalogoProductos},
        {"MostrarHTMLCatalogoClientes", &c.MostrarHTMLCatalogoClientes},
        {"PermiteCotizarSinExistencia", &c.PermiteCotizarSinExistencia},
        {"PermiteCotizarBajoCosto", &c.PermiteCotizarBajoCosto},
        {"UtilizaCamaraComoEscanerCotizaciones", &c.UtilizaCamaraComoEscanerCotizaciones},
        {"MostrarFotografiaEnCotizaciones", &c.MostrarFotografiaEnCotizaciones},
        {"SolicitarCantidadAlElegirProductoCotizaciones", &c.SolicitarCantidadAlElegirProductoCotizaciones},
        {"UtilizaCamaraComoEscanerVentas", &c.UtilizaCamaraComoEscanerVentas},
        {"MostrarFotografiaEnVentas", &c.MostrarFotografiaEnVentas},
        {"SolicitarCantidadAlElegirProductoPV", &c.SolicitarCantidadAlElegirProductoPV},
        {"OcultarCotizacionesRemisionadas", &c.OcultarCotizacionesRemisionadas},
        {"UtilizaCamaraComoEscanerCompras", &c.UtilizaCamaraComoEscanerCompras},
        {"MostrarFotografiaEnCompras", &c.MostrarFotografiaEnCompras},
        {"SolicitarCantidadAlElegirCompras", &c.SolicitarCantidadAlElegirCompras},
        {"CxCProrrateo", &c.CxCProrrateo},
    };
    for (const auto& [nombre, campo] : campos)
        if (clave == QLatin1String(nombre))
            return campo;
    return nullptr;
}

// Works like the switch lookup, but over a separate table: the name of a switch is not found here,
// which keeps each pointer's type right.
int* EnteroContexto(TContextoSesion& c, const QString& clave) {
    const std::pair<const char*, int*> campos[] = {
        {"AnchoImpresionMM", &c.AnchoImpresionMM},
        {"TamanoFuenteDatosEmpresa", &c.TamanoFuenteDatosEmpresa},
        {"TamanoFuenteCabecera", &c.TamanoFuenteCabecera},
        {"TamanoFuenteDatosDetalle", &c.TamanoFuenteDatosDetalle},
        {"TamanoFuentePiePagina", &c.TamanoFuentePiePagina},
        {"NumeroDecimalesCotizacion", &c.NumeroDecimalesCotizacion},
        {"NumeroDecimalesCompras", &c.NumeroDecimalesCompras},
    };
    for (const auto& [nombre, campo] : campos)
        if (clave == QLatin1String(nombre))
            return campo;
    return nullptr;
}

void EscribeInterruptorDispositivo(TContextoSesion& ctx, const QString& clave, bool valor) {
    // A name without a field is still written to the preferences; only the update in memory is
    // skipped.
    if (bool* campo = InterruptorContexto(ctx, clave))
        *campo = valor;
    ctx.EscribeBooleano(clave, valor);
    ctx.GuardaPreferencias();
}

void EscribeEnteroDispositivo(TContextoSesion& ctx, const QString& clave, int valor) {
    if (int* campo = EnteroContexto(ctx, clave))
        *campo = valor;
    ctx.EscribeEntero(clave, valor);
    // Saving comes last, since it must include the value written just before.
    ctx.GuardaPreferencias();
}
