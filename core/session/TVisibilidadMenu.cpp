/*
 * Works out which drawer options a session sees, as one array of booleans indexed by the
 * OpcionMenu constants. The administrator's set starts with everything on and then settles two
 * entries. The set for any other user starts from SoloSesion, where everything is off but the way
 * out and possibly the company selector, and switches entries on from the permission flags. Group
 * headings are computed after their entries, because they read those results back from the same
 * array.
 */
#include "core/session/TVisibilidadMenu.h"

using namespace OpcionMenu;

TVisibilidadOpciones TVisibilidadMenu::Administrador(bool restaurante, bool cambiaEmpresa) {
    TVisibilidadOpciones v;
    v.fill(true);
    v[BotonAreasComida] = restaurante;
    v[BotonSelectorEmpresas] = cambiaEmpresa;
    return v;
}

TVisibilidadOpciones TVisibilidadMenu::SoloSesion(bool cambiaEmpresa) {
    TVisibilidadOpciones v;
    v.fill(false);
    v[BotonSelectorEmpresas] = cambiaEmpresa;
    v[SesionSistema] = true;
    v[BotonFinalizarSesion] = true;
    return v;
}

TVisibilidadOpciones TVisibilidadMenu::Usuario(const TContextoSesion& c, bool cambiaEmpresa) {
    // Kits, food areas, the system parameters, security and utilities are administrators' business:
    // they start hidden here and no right shows them.
    TVisibilidadOpciones v = SoloSesion(cambiaEmpresa);

    v[BotonClientes] = c.PermisoClientes;
    v[BotonProductosYServicios] = c.PermisoProductos;
    v[BotonProveedores] = c.PermisoProveedores;
    v[BotonUnidades] = c.PermisoUnidades;
    v[BotonFormasPago] = c.PermisoFomasPago;
    v[BotonMonedas] = c.PermisoMonedas;
    v[BotonEstados] = c.PermisoEstados;
    // The heading needs its own permission and at least one visible entry: PermisoCatalogos with
    // PermisoClientes shows it, PermisoCatalogos alone does not. The entries keep their own value
    // even when the heading is off.
    v[Catalogos] =
        c.PermisoCatalogos && (v[BotonClientes] || v[BotonProductosYServicios] || v[BotonProveedores] ||
                               v[BotonUnidades] || v[BotonFormasPago] || v[BotonMonedas] || v[BotonEstados]);

    // A module's header key alone opens an empty picker, so the module needs one of its operations too.
    v[BotonVentas] = c.PermisoVentas && (c.PermisoCotizar || c.PermisoRemisionar || c.PermisoPuntoVenta ||
                                         c.PermisoFacturar || c.PermisoComandero);
    v[BotonCompras] = c.PermisoCompras &&
                      (c.PermisoOrdenCompra || c.PermisoRecepcionMercancia || c.PermisoDevolucionMercancia ||
                       c.PermisoAjustes || c.PermisoTransferencias || c.PermisoGastos);
    v[BotonCxC] = c.PermisoCxC && c.PermisoCarteraCxC;
    v[BotonCxP] = c.PermisoCxP && c.PermisoCarteraCxP;
    v[Modulos] = v[BotonVentas] || v[BotonCompras] || v[BotonCxC] || v[BotonCxP];

    v[BotonVisor] = c.PermisoVisorVentas || c.PermisoVisorCompras || c.PermisoVisorCxC || c.PermisoVisorCxP;
    v[BotonGraficas] = c.PermisoGraficas;
    v[Consultas] = v[BotonVisor] || v[BotonGraficas];
    return v;
}
