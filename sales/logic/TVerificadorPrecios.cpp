/*
 * Keeps a price-check list in two parallel stores: the engine's detail rows, which hold prices and
 * quantities, and the TCarritoVenta records handed to the screen. Both adds let the engine find
 * and price the product, then pass through Resultado, which mirrors the change into the records
 * and gathers the texts to draw. Since one index serves both stores, removing and clearing must
 * touch the two together.
 */
#include "sales/logic/TVerificadorPrecios.h"

#include "core/rules/ReglasPrecio.h"

TVerificadorPrecios::TVerificadorPrecios(IFuenteProductosVenta* fuente)
    : motor_(TPerfilMotor::Para(TipoCarrito::Verificador), fuente) {}

TAltaVerificador TVerificadorPrecios::Resultado(const TResultadoAlta& alta) {
    TAltaVerificador r;
    if (!alta.Encontrado)
        return r;
    r.Encontrado = true;
    r.Nueva = alta.Nueva;
    r.Indice = alta.Indice;
    r.Foto = alta.Foto;
    const TRenglonDetalle& renglon = motor_.Detalles().Renglon(alta.Indice);
    if (alta.Nueva) {
        TCarritoVenta c;
        c.IDProducto = renglon.ID;
        c.ClaveProducto = renglon.clave;
        c.NombreProducto = ReglasPrecio::MayusculasASCII(renglon.Producto);
        c.UnidadMedidaProducto = renglon.Unidad;
        c.PrecioVenta = renglon.Precio;
        c.CantidadAVender = 1;
        // Appending matches alta.Indice only while the engine puts new rows at its end; later
        // repeats and BorraEn rely on that position.
        carrito_.append(c);
        r.Texto = motor_.TextoNuevo(alta.Indice);
    } else {
        // A repeat raises the existing record by one piece: two scans of one code leave one entry
        // with quantity 2.
        carrito_[alta.Indice].CantidadAVender += 1;
        r.Texto = motor_.TextoExistente(alta.Indice);
    }
    r.Insignia = motor_.Insignia(alta.Indice);
    return r;
}

TAltaVerificador TVerificadorPrecios::AgregaPorCodigo(const QString& codigo) {
    return Resultado(motor_.AgregaPorCodigo(codigo));
}

TAltaVerificador TVerificadorPrecios::AgregaPorId(int productoID) {
    return Resultado(motor_.AgregaPorId(productoID));
}

bool TVerificadorPrecios::BorraEn(int indice) {
    if (indice < 0 || indice >= carrito_.size())
        return false;
    motor_.Detalles().BorraEn(indice);
    carrito_.remove(indice);
    return true;
}

void TVerificadorPrecios::Limpia() {
    motor_.Reinicia();
    carrito_.clear();
}

QString TVerificadorPrecios::TextoTotal() const {
    return TotalesDocumento::TextoTotal(Totales());
}

std::optional<TDinero> TVerificadorPrecios::PrecioMostrado(TDinero precio, TDinero porcentajeImpuesto) const {
    return ReglasPrecio::PrecioConImpuesto(precio, porcentajeImpuesto, motor_.ManejoIVA);
}

QString TVerificadorPrecios::RevisaPrecio(TDinero precio) {
    return precio > 0 ? QString() : MensajePrecioCero();
}

QString TVerificadorPrecios::TextoResultado(const TProductoVerificador& p, bool html, bool claves) const {
    const QString existencia = QString::number(p.Existencia, 'g', QLocale::FloatingPointShortest);
    const QString clave = claves ? p.Clave + QLatin1Char(' ') : QString();
    if (!html)
        return (clave + p.producto + QLatin1Char(' ') + existencia + QLatin1Char(' ') + p.unidad)
            .toHtmlEscaped();
    // Escaping covers only the assembled values, so a name such as A<B shows as typed while the
    // tags around it still work. Stock above 0 is drawn green, 0 or below red.
    return QStringLiteral("<b>") + (clave + p.producto).toHtmlEscaped() +
           (p.Existencia > 0 ? QStringLiteral("<br><font color=\"#008000\">")
                             : QStringLiteral("<br><font color=\"#FF0000\">")) +
           (existencia + QLatin1Char(' ') + p.unidad).toHtmlEscaped() + QStringLiteral("</b>");
}

QString TVerificadorPrecios::InsigniaResultado(const TProductoVerificador& p) const {
    // The badge stays empty when the tax mode yields no price, rather than showing a zero.
    const auto precio = PrecioMostrado(p.Precio[0], p.porcentajeImpuesto);
    return precio ? precio->Texto(2) : QString();
}
