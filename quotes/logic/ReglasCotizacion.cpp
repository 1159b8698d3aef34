/*
 * Holds the quote window's decisions as plain functions: window titles and numbers, which controls
 * show, and the checks before storing. They work from values passed in and keep no state, so the
 * window asks again whenever its state changes. RevisaCobro relies on both Numero functions to
 * read what was typed.
 */
#include "quotes/logic/ReglasCotizacion.h"

#include <cmath>

namespace ReglasCotizacion {

namespace {
// Titles and the list of windows on hold share this prefix, so that a title built by Titulo
// matches the one being left out.
const QString kPrefijo = QStringLiteral("Cotización ");
}

QString Titulo(int numero) {
    return kPrefijo + QString::number(numero);
}

// With windows 1 and 3 open the next is 4: gaps are not filled.
int SiguienteNumero(const QVector<int>& abiertas) {
    return ReglasVentanaVenta::NumeroMasAlto(abiertas) + 1;
}

QStringList Opciones(const QVector<int>& abiertas, const QString& tituloPropio) {
    return ReglasVentanaVenta::OpcionesEnEspera(kPrefijo, abiertas, tituloPropio);
}

TVisibilidadCotizacion Visibilidad(const TEstadoCotizacion& e) {
    TVisibilidadCotizacion v;
    const bool carrito = e.Pagina == PaginaVenta::Carrito;
    // In the checkout the button is hidden while an editor is open there, so the window cannot
    // move on halfway through typing.
    v.Siguiente = e.HayLineas && (carrito || (e.Pagina == PaginaVenta::Cobro && !e.EditorCobroAbierto));
    v.CancelarCotizacion = e.HayLineas && carrito;
    v.CotizacionEnEspera = carrito;
    v.DescuentoGlobal = (e.EsAdmin || e.AplicaDescuento) && carrito && e.HayLineas;
    v.EditarCotizacion = (e.EsAdmin || e.modificarCotizacion) && carrito;
    v.NombreCliente = carrito;
    v.MenuLateral = carrito;
    return v;
}

bool Numero(const QString& texto, double* valor) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (valor)
        *valor = v;
    return true;
}

bool Numero(const QString& texto, TDinero* valor) {
    double v = 0;
    if (!Numero(texto, &v))
        return false;
    if (valor)
        *valor = TDinero::DeDouble(v);
    return true;
}

QString RevisaCobro(const TCobroCotizacion& c) {
    if (c.ClienteID <= 0)
        return QStringLiteral("Debe Seleccionar un Cliente por Default");
    if (!c.HayMoneda)
        return QStringLiteral("Debe Seleccionar una Moneda");
    if (c.TipoCambio.trimmed().isEmpty())
        return QStringLiteral("Debe Introducir un Tipo de Cambio");
    TDinero tasa;
    // A rate that is not a number is refused as a rate of 0: nothing is stored from it.
    if (!Numero(c.TipoCambio, &tasa) || tasa <= 0)
        return QStringLiteral("El Tipo de Cambio debe ser mayor o igual que cero");
    if (!c.RechazoTotales.isEmpty())
        return c.RechazoTotales;
    double dias = 0;
    // A validity of 0 days passes; an empty, unreadable or negative one does not.
    if (c.Vigencia.trimmed().isEmpty() || !Numero(c.Vigencia, &dias) || dias < 0)
        return QStringLiteral("Debe introducir la vigencia");
    return {};
}

} // namespace ReglasCotizacion
