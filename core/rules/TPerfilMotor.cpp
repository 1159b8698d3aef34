/*
 * Turns a kind of cart into the switches the sale engine reads. It starts from the defaults in the
 * struct, which are those of a plain sale, and each case sets only what differs, so a changed
 * default reaches every kind that does not override it.
 */
#include "core/rules/TPerfilMotor.h"

TPerfilMotor TPerfilMotor::Para(TipoCarrito tipo) {
    TPerfilMotor p;
    p.tipo = tipo;
    switch (tipo) {
    case TipoCarrito::Venta:
        break;
    case TipoCarrito::Kiosko:
        p.altaSaltaRangoCero = true;
        break;
    case TipoCarrito::Cotizacion:
        p.exentaPrecioAbierto = false;
        p.rangoCeroSalta = false;
        p.mensajeSinExistencias = QStringLiteral("No se permite cotizar SIN existencias");
        break;
    case TipoCarrito::Compra:
        p.usaNivelesYRangos = false;
        // Makes PrecioLinea and CambiaPrecio work on PCompra.
        p.precioEsCosto = true;
        p.revisaExistencias = false;
        p.copiaBonificacion = false;
        p.abreTecladoPorPeso = false;
        p.tasaCompra = true;
        p.notaEnMayusculas = false;
        break;
    case TipoCarrito::Kit:
        p.usaNivelesYRangos = false;
        p.revisaExistencias = false;
        p.modoDinero = false;
        p.abreTecladoPorPeso = false;
        p.decimalesCantidad = 3;
        break;
    case TipoCarrito::Verificador:
        p.revisaExistencias = false;
        p.exentaPrecioAbierto = false;
        p.convierteMoneda = false;
        p.usaDescuento = false;
        p.copiaBonificacion = false;
        p.abreTecladoPorPeso = false;
        // Above 0 this wins over the document's level in PrecioVentaDefault, and
        // CambiaNivelDocumento then refuses any change.
        p.nivelFijo = 1;
        p.decimalesCantidad = 0;
        p.codigoBarraPorId = QStringLiteral("-1");
        break;
    }
    return p;
}
