/*
 * Keeps the lines of one cart priced and answers the totals and texts its screen shows. An add
 * reads the product and its ranges through the source, then either raises the line the product
 * already has or builds a new one; the editors find their line by product id. The profile given at
 * construction decides which rules apply on that path. A change of quantity, price, level or
 * discount made here ends in RecalculaImporte with the current ManejoIVA, so that setting has to
 * be loaded before lines are priced.
 */
#include "core/rules/TMotorVenta.h"

#include "core/rules/ReglasPrecio.h"

using namespace ReglasPrecio;

// The source is held as a plain pointer and never deleted here, so it must stay alive while the
// engine uses it. With null, the lookups answer empty results.
TMotorVenta::TMotorVenta(TPerfilMotor perfil, IFuenteProductosVenta* fuente)
    : perfil_(std::move(perfil)), fuente_(fuente) {}

bool TMotorVenta::CambiaNivelDocumento(int nivel) {
    // Clamped before the comparison: with the document at level 5, a 9 becomes 5 and counts as no
    // change.
    nivel = NivelPrecio(nivel);
    if (perfil_.nivelFijo > 0 || nivel == nivel_)
        return false;
    nivel_ = nivel;
    // Purchases and kits keep the new level but have no level prices, so their lines stay
    // untouched.
    if (!perfil_.usaNivelesYRangos)
        return true;
    for (int i = 0; i < detalles_.RecordCount(); ++i) {
        auto& r = detalles_.Renglon(i);
        // A line marked PrecioConservado keeps its price through a level change, until CambiaNivel
        // clears the mark.
        if (r.PrecioConservado)
            continue;
        r.Precio = r.PrecioNivel(nivel_);
        r.PLista = nivel_;
        RecalculaImporte(r, ManejoIVA, perfil_.precioEsCosto);
    }
    return true;
}

QString TMotorVenta::RevisaSeleccion(int productoID, TDinero precioNivel, bool precioAbierto,
                                     TDinero existencia, bool manejaInventarios) const {
    // An open-price product at 0 passes only where the profile spares it: a sale accepts it, a
    // quote refuses it.
    if (precioNivel <= 0 && perfil_.usaNivelesYRangos && !(perfil_.exentaPrecioAbierto && precioAbierto))
        return QStringLiteral("No se permite introducir Productos con Precio <= 0");
    if (!perfil_.revisaExistencias || PermiteSinExistencias || !manejaInventarios)
        return {};
    // No stock refuses the pick even with the quantity prompt on. Otherwise one more unit has to
    // fit: with a stock of 3, a cart holding 2 passes (3 > 3 is false) and one holding 3 is
    // refused (4 > 3).
    if (existencia <= 0)
        return perfil_.mensajeSinExistencias;
    // With the quantity prompt on, the keypad checks the quantity typed instead.
    if (!SolicitarCantidad && detalles_.CantidadTotalProducto(productoID) + 1 > existencia)
        return perfil_.mensajeSinExistencias;
    return {};
}

QVector<TRangoPrecio> TMotorVenta::Rangos(int productoID) const {
    if (!fuente_ || !perfil_.usaNivelesYRangos)
        return {};
    return fuente_->RangosPrecios(productoID);
}

// An empty code, no source and an unknown product all answer the default result, Encontrado false
// and Indice -1, with the cart unchanged.
TResultadoAlta TMotorVenta::AgregaPorCodigo(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty() || !fuente_)
        return {};
    const auto producto = fuente_->DetalleProducto(0, c);
    if (!producto)
        return {};
    return AgregaProducto(*producto, Rangos(producto->ID));
}

TResultadoAlta TMotorVenta::AgregaPorId(int productoID) {
    if (productoID <= 0 || !fuente_)
        return {};
    const auto producto = fuente_->DetalleProducto(productoID, perfil_.codigoBarraPorId);
    if (!producto)
        return {};
    return AgregaProducto(*producto, Rangos(producto->ID));
}

// Does no stock or price check of its own; RevisaSeleccion answers those before the add. A product
// has one line here, so adding it again raises that line by 1.
TResultadoAlta TMotorVenta::AgregaProducto(const TProductoVenta& p, const QVector<TRangoPrecio>& rangos) {
    TResultadoAlta res;
    res.Encontrado = true;
    res.Foto = p.Foto;
    const int nivel = PrecioVentaDefault();
    const int indice = detalles_.RegresaPosicionProducto(p.ID);
    if (indice >= 0) {
        auto& r = detalles_.Renglon(indice);
        r.Cantidad += 1;
        // Comes after the quantity was raised, because the range depends on the new quantity, and
        // before the amount is worked out from the resulting price.
        if (perfil_.usaNivelesYRangos)
            AplicaRango(r, rangos, nivel, perfil_.rangoCeroSalta);
        RecalculaImporte(r, ManejoIVA, perfil_.precioEsCosto);
        res.Indice = indice;
    } else {
        TRenglonDetalle r;
        r.ID = p.ID;
        r.Unidad = p.Unidad;
        r.Producto = p.producto;
        r.clave = p.Clave;
        r.Cantidad = 1;
        r.AbreviacionPAC = p.abreviacionPAC;
        r.Moneda = p.Moneda;
        r.TipoCambioVenta = p.tipoCambioVenta;
        r.TipoCambioCompra = p.tipoCambioCompra;
        r.Precio1 = p.VPrecioVenta[0];
        r.Precio2 = p.VPrecioVenta[1];
        r.Precio3 = p.VPrecioVenta[2];
        r.Precio4 = p.VPrecioVenta[3];
        r.Precio5 = p.VPrecioVenta[4];
        // Starts from the level price and lets a range replace it. Purchases skip this, as their
        // lines are valued at PCompra.
        if (perfil_.usaNivelesYRangos)
            r.Precio = PrecioAlta(r.PrecioNivel(nivel), rangos, perfil_.altaSaltaRangoCero);
        r.Existencia = p.Existencia;
        // Only 1 turns one of these flags on; another number counts as off.
        r.ManejaSeries = p.manejaSeries == 1;
        r.Caduca = p.caduca == 1;
        r.PCompra = p.pCompra;
        r.precioAbierto = p.precioAbierto;
        r.porcentajeImpuesto = p.porcentajeImpuesto;
        r.ieps = p.ieps;
        r.ManejaInventarios = p.manejaInventarios == 1;
        r.EsPaquete = p.esPaquete == 1;
        r.RequiereAutorizacionVenta = p.requiereAutorizacionVenta == 1;
        r.Foto = p.Foto;
        if (perfil_.copiaBonificacion) {
            r.bonificaPuntos = p.bonificaPuntos == 1;
            r.porcentajeBonificacion = p.porcentajeBonificacion;
        }
        // From here the changes go to the line the cart answers, since the local r is no longer
        // the one shown.
        auto& nuevo = detalles_.Agrega(r);
        // The level, also when a range priced the first unit.
        if (perfil_.usaNivelesYRangos)
            nuevo.PLista = nivel;
        RecalculaImporte(nuevo, ManejoIVA, perfil_.precioEsCosto);
        res.Nueva = true;
        res.Indice = detalles_.RecordCount() - 1;
    }
    res.AbreTeclado = SolicitarCantidad || (perfil_.abreTecladoPorPeso && p.utilizaBascula == 1);
    // Placed last so that it also overrides SolicitarCantidad.
    if (perfil_.tipo == TipoCarrito::Verificador)
        res.AbreTeclado = false;
    return res;
}

TResultadoCambio TMotorVenta::CambiaCantidad(int productoID, TDinero cantidad) {
    // The quantity the line already has is no change: its ranges are not read and it is not re-priced.
    const auto* r = detalles_.BuscaProducto(productoID);
    if (!r || r->Cantidad == cantidad)
        return TResultadoCambio::SinCambio;
    return CambiaCantidad(productoID, cantidad, Rangos(productoID));
}

TResultadoCambio TMotorVenta::CambiaCantidad(int productoID, TDinero cantidad,
                                             const QVector<TRangoPrecio>& rangos) {
    auto* r = detalles_.BuscaProducto(productoID);
    // Zero is refused rather than taken as a removal, which is BorraProducto's work.
    if (!r || !(cantidad > 0) || r->Cantidad == cantidad)
        return TResultadoCambio::SinCambio;
    // Compares with the stock figure held in the line, without reading it again. With 5 in stock,
    // 5 passes and 6 answers SinExistencias, leaving the old quantity.
    if (perfil_.revisaExistencias && !PermiteSinExistencias && r->ManejaInventarios &&
        cantidad > r->Existencia)
        return TResultadoCambio::SinExistencias;
    r->Cantidad = cantidad;
    // Needs the quantity already set above. A conserved price is not re-ranged, but its amount is
    // still recalculated below.
    if (perfil_.usaNivelesYRangos && !r->PrecioConservado)
        AplicaRango(*r, rangos, PrecioVentaDefault(), perfil_.rangoCeroSalta);
    RecalculaImporte(*r, ManejoIVA, perfil_.precioEsCosto);
    return TResultadoCambio::Cambiado;
}

bool TMotorVenta::CambiaNivel(int productoID, int nivel) {
    auto* r = detalles_.BuscaProducto(productoID);
    if (!r || !perfil_.usaNivelesYRangos)
        return false;
    // Changes this line alone; the document's level stays as it is.
    nivel = NivelPrecio(nivel);
    r->Precio = r->PrecioNivel(nivel);
    r->PLista = nivel;
    r->PrecioConservado = false; // the user's own choice
    RecalculaImporte(*r, ManejoIVA, perfil_.precioEsCosto);
    return true;
}

bool TMotorVenta::CambiaPrecio(int productoID, TDinero precio) {
    auto* r = detalles_.BuscaProducto(productoID);
    if (!r || !(precio > 0))
        return false;
    // A reference, so the comparison and the write reach the same field: the cost in a purchase,
    // the sale price elsewhere.
    TDinero& actual = perfil_.precioEsCosto ? r->PCompra : r->Precio;
    if (actual == precio)
        return false;
    actual = precio;
    RecalculaImporte(*r, ManejoIVA, perfil_.precioEsCosto);
    return true;
}

bool TMotorVenta::CambiaDescuento(int productoID, TDinero descuento) {
    auto* r = detalles_.BuscaProducto(productoID);
    // Zero is accepted, since it takes a discount off.
    if (!r || !(descuento >= 0) || !perfil_.usaDescuento || r->Descuento == descuento)
        return false;
    r->Descuento = descuento;
    RecalculaImporte(*r, ManejoIVA, perfil_.precioEsCosto);
    return true;
}

bool TMotorVenta::CambiaNota(int productoID, const QString& texto) {
    auto* r = detalles_.BuscaProducto(productoID);
    if (!r)
        return false;
    r->Nota = perfil_.notaEnMayusculas ? NotaNormalizada(texto) : texto.trimmed();
    return true;
}

bool TMotorVenta::DescuentoGlobal(TDinero descuento) {
    if (!perfil_.usaDescuento || !(descuento >= 0 && descuento <= 100))
        return false;
    for (int i = 0; i < detalles_.RecordCount(); ++i) {
        auto& r = detalles_.Renglon(i);
        r.Descuento = descuento;
        RecalculaImporte(r, ManejoIVA, perfil_.precioEsCosto);
    }
    // True means the percentage was accepted, even if the cart was empty or the lines already had
    // it.
    return true;
}

// The profile, the source, the currencies and the public settings survive; only the lines and the
// level go back.
void TMotorVenta::Reinicia() {
    detalles_.Vacia();
    nivel_ = 1;
}

// Reads the price through PrecioLinea, so a purchase is judged by its cost. An empty cart answers
// false.
bool TMotorVenta::HayPreciosCero() const {
    for (const auto& r : detalles_.Renglones())
        if (PrecioLinea(r) <= 0 && r.precioAbierto == 0)
            return true;
    return false;
}

TTotalesDocumento TMotorVenta::TotalizaVentaActual() const {
    return TotalesDocumento::Totaliza(detalles_.Renglones(), ManejoIVA, moneda_, monedas_, perfil_);
}

// The index goes straight to Renglon, so it must be a row of the cart; the same holds for the
// other texts below.
QString TMotorVenta::TextoNuevo(int indice) const {
    const auto& r = detalles_.Renglon(indice);
    return TextoLineaNueva(MayusculasASCII(r.Producto), r.Cantidad, perfil_.decimalesCantidad, r.Unidad);
}

QString TMotorVenta::TextoExistente(int indice) const {
    const auto& r = detalles_.Renglon(indice);
    return TextoLineaExistente(MayusculasASCII(r.Producto), r.Nota, r.Cantidad, perfil_.decimalesCantidad,
                               r.Unidad);
}

// Differs from TextoExistente in normalizing the note for display only; the note stored in the
// line is not changed.
QString TMotorVenta::TextoCargado(int indice) const {
    const auto& r = detalles_.Renglon(indice);
    return TextoLineaExistente(MayusculasASCII(r.Producto), NotaNormalizada(r.Nota), r.Cantidad,
                               perfil_.decimalesCantidad, r.Unidad);
}

QString TMotorVenta::Insignia(int indice) const {
    // A kit shows its quantity instead of an amount, always through Texto(3), whatever
    // decimalesCantidad says.
    if (perfil_.tipo == TipoCarrito::Kit)
        return detalles_.Renglon(indice).Cantidad.Texto(3);
    return detalles_.Renglon(indice).Importe.Moneda();
}
