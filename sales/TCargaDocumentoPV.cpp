/*
 * Runs the loader against the window's engine and turns each outcome into what the window shows;
 * the new link is written only when the document loaded.
 */
#include "sales/TCargaDocumentoPV.h"

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TResultadoCarga CargaDocumentoEnVenta(IVentanaVenta& v, const TEntregaDocumento& entrega,
                                      const std::function<void()>& devuelveCliente) {
    const int empresa = Sesion() ? Sesion()->EmpresaIDSeleccionada.toInt() : 0;
    const TResultadoCarga r =
        CargaDocumentoVenta(ModuloDeDatos->ConexionBD, empresa).Carga(v.Motor(), entrega);
    // The old link goes before the outcome is looked at, so none of the early returns below can
    // leave the sale tied to an earlier document.
    v.Vinculo().Limpia();
    switch (r.Estado) {
    case TEstadoCarga::Remisionada:
        v.MuestraError(r.Mensaje);
        v.LimpiaBusqueda();
        return r;
    case TEstadoCarga::SinRenglones:
        v.LimpiaBusqueda();
        v.MuestraPagina(PaginaVenta::Carrito);
        return r;
    case TEstadoCarga::Fallo:
        // Lines put into the cart before the failure stay, without the link.
        if (!r.Cambios.isEmpty())
            v.RefrescaCarrito();
        v.MuestraError(r.Mensaje);
        return r;
    case TEstadoCarga::Cargado:
        break;
    }
    v.LimpiaBusqueda();
    v.Vinculo().comandaID = r.ComandaID;
    v.Vinculo().cotizacionID = r.CotizacionFolio;
    v.RefrescaCarrito();
    if (r.HayObservaciones)
        v.EntregaObservaciones(r.Observaciones);
    ReproduceSonido("MostrarResultados.mp3");
    // The customer is put into the window before the hand-back runs: that step takes no argument
    // and has to find the new customer there.
    if (r.Cliente) {
        v.Cliente() = *r.Cliente;
        if (devuelveCliente)
            devuelveCliente();
    }
    v.MuestraPagina(PaginaVenta::Carrito);
    return r;
}
