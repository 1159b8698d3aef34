/*
 * Turns key presses into an entry text and, on "Enter", into the quantity and price of one cart
 * line. Each key rebuilds the entry and refreshes a preview that touches only the display texts;
 * Confirma alone writes to the line. In money mode the amount typed is divided by the net unit
 * price to get the quantity, and preview and commit share the same factors for this.
 * MuestraCantidad should run before the first key, since it loads the entry and the kit marks that
 * "Enter" later writes back. The line is looked up again by product on each use, so no pointer to
 * it is held between keys.
 */
#include "core/rules/TTecladoCantidad.h"

#include <algorithm>

#include "core/rules/ReglasPrecio.h"

const QString TTecladoCantidad::MensajeCantidad = QStringLiteral("Debe introducir una cantidad mayor a cero");
const QString TTecladoCantidad::MensajeExistencias = QStringLiteral("No se permite vender SIN existencias");
const QString TTecladoCantidad::MensajePrecioCero =
    QStringLiteral("El producto tiene Precio Cero, especifique la cantidad");

namespace {
// The shortest decimal text, never an exponent, so that "Enter" reads it again.
QString General(TDinero v) {
    return v.Literal();
}
// Written back into the entry: no grouping, so that "Enter" reads it again.
QString SeisDecimales(TDinero v) {
    return v.Texto(6);
}
const TDinero Cien(100);
} // namespace

// The engine is held by reference and must outlive this object.
TTecladoCantidad::TTecladoCantidad(TMotorVenta& motor, int productoID)
    : motor_(motor), productoID_(productoID) {}

void TTecladoCantidad::MuestraCantidad() {
    const auto& perfil = motor_.Perfil();
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoID_);
    entrada_ = QStringLiteral("1");
    if (perfil.tipo == TipoCarrito::Kit) {
        if (r) {
            entrada_ = SeisDecimales(r->Cantidad);
            // Confirma writes both marks back, so they are loaded here; otherwise a kit line
            // confirmed without touching them would lose its own values.
            ComponenteBase = r->compuestoBase;
            Seleccionado = r->seleccionado;
        }
    } else if (perfil.revisaExistencias && !motor_.PermiteSinExistencias && r && r->ManejaInventarios &&
               r->Existencia < 1) {
        entrada_ = SeisDecimales(r->Existencia);
    }
    primeraVez_ = true;
}

void TTecladoCantidad::Limpia() {
    entrada_.clear();
    valorCantidad_ = QStringLiteral("0.00");
    valorDinero_ = QStringLiteral("$0.00");
}

void TTecladoCantidad::FijaDinero(bool esDinero) {
    if (!motor_.Perfil().modoDinero)
        return;
    // The entry changes meaning between units and money, so the old digits are dropped instead of
    // being read in the other unit.
    esDinero_ = esDinero;
    Limpia();
}

TRespuestaTeclado TTecladoCantidad::Tecla(const QString& tecla) {
    if (tecla == QLatin1String("Enter"))
        return Confirma();
    QString k = tecla;
    if (k == QLatin1String(".") && entrada_.contains(QLatin1Char('.')))
        k.clear();
    if (primeraVez_) {
        entrada_ = k;
        primeraVez_ = false;
    } else {
        entrada_ += k;
    }
    VistaPrevia();
    return {TRespuestaTeclado::Actualiza, {}, -1, false};
}

// Net unit price as numerators whose product is still to be divided by 100 × 100. With price 100,
// tax 16 and discount 10, modes 2 and 3 give 100 × 116 × 90 / 10000 = 104.40; modes 1 and 4 leave
// the tax out and give 90.
std::optional<std::vector<TDinero>> TTecladoCantidad::FactoresNeto(const TRenglonDetalle& r,
                                                                   TDinero precio) const {
    switch (motor_.ManejoIVA) {
    case 1:
    case 4:
        return std::vector<TDinero>{precio, Cien, Cien - r.Descuento};
    case 2:
    case 3:
        return std::vector<TDinero>{precio, Cien + r.porcentajeImpuesto, Cien - r.Descuento};
    default:
        return std::nullopt;
    }
}

std::optional<TDinero> TTecladoCantidad::CantidadPorDinero(const TRenglonDetalle& r, TDinero precio,
                                                           TDinero dinero) const {
    const auto f = FactoresNeto(r, precio);
    // A zero price or a 100 percent discount makes the product 0, which could not serve as the
    // divisor below.
    if (!f || TDinero::Producto(*f, {Cien, Cien}) <= 0)
        return std::nullopt;
    // The net price is inverted by swapping the factor lists: 208.80 at the net price of 104.40
    // buys 2.
    return TDinero::Producto({dinero, Cien, Cien}, *f);
}

void TTecladoCantidad::VistaPrevia() {
    if (motor_.Perfil().tipo == TipoCarrito::Kit)
        return;
    bool ok = false;
    const TDinero q = TDinero::DeTexto(entrada_, &ok);
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoID_);
    // Input that is not yet a positive number, such as a lone ".", leaves the previous preview
    // texts standing.
    if (!ok || !(q > 0) || !r)
        return;
    const TDinero precio = motor_.PrecioLinea(*r);
    if (!esDinero_) {
        valorCantidad_ = General(q.R6());
        if (auto f = FactoresNeto(*r, precio)) {
            // The quantity joins the factors before the division, so the line amount is rounded
            // once instead of multiplying a rounded unit price.
            f->push_back(q);
            valorDinero_ = TDinero::Producto(*f, {Cien, Cien}).Moneda();
        }
    } else {
        if (const auto cantidad = CantidadPorDinero(*r, precio, q))
            valorCantidad_ = General(*cantidad);
        valorDinero_ = General(q.R6());
    }
}

TRespuestaTeclado TTecladoCantidad::Confirma() {
    const QString texto = entrada_.trimmed();
    // An empty entry, as Limpia() leaves it, gets a default answer and changes nothing in the
    // line.
    if (texto.isEmpty())
        return {};
    bool ok = false;
    const TDinero valor = TDinero::DeTexto(texto, &ok);
    // A lone "." (or anything else that is no number) is no quantity either.
    if (!ok || !(valor > 0))
        return {TRespuestaTeclado::Rechaza, MensajeCantidad, -1, false};
    if (!DentroDeTope(valor))
        return {TRespuestaTeclado::Rechaza, esDinero_ ? MensajeTopeImporte() : MensajeTopeCantidad(), -1,
                false};

    const auto& perfil = motor_.Perfil();
    auto& detalles = motor_.Detalles();
    const int indice = detalles.RegresaPosicionProducto(productoID_);
    // The line may have left the cart while the keypad was open; it then closes with index -1 and
    // no message.
    if (indice < 0)
        return {TRespuestaTeclado::Cierra, {}, -1, false};
    TRenglonDetalle& r = detalles.Renglon(indice);

    // Kit lines take only the quantity and the two marks; the price, range and stock steps below
    // are not reached.
    if (perfil.tipo == TipoCarrito::Kit) {
        r.Cantidad = valor;
        r.compuestoBase = ComponenteBase;
        r.seleccionado = Seleccionado;
        return {TRespuestaTeclado::Cierra, {}, indice, false};
    }

    TDinero precio = motor_.PrecioLinea(r);
    int pLista = r.PLista;
    const QVector<TRangoPrecio> rangos =
        perfil.usaNivelesYRangos ? motor_.Rangos(productoID_) : QVector<TRangoPrecio>{};
    const int nivel = motor_.PrecioVentaDefault();
    TDinero cantidad = valor;
    if (esDinero_ && perfil.modoDinero) {
        // A money amount picks the largest range that the quantity it buys at that range's price reaches;
        // without one, the level price.
        std::optional<TDinero> elegido;
        if (!rangos.isEmpty()) {
            QVector<TRangoPrecio> orden = rangos;
            // Largest range first, so the first one reached wins. With no tax or discount, price
            // 10 from 1 unit and 8 from 10 units: 80 buys 10 at 8 and takes that price, while 70
            // buys only 8.75 there, falls through and buys 7 at 10.
            std::stable_sort(orden.begin(), orden.end(),
                             [](const TRangoPrecio& a, const TRangoPrecio& b) { return a.Rango > b.Rango; });
            for (const auto& rg : orden) {
                if (rg.precioVenta == 0)
                    continue;
                const auto compra = CantidadPorDinero(r, rg.precioVenta, valor);
                if (compra && *compra >= rg.Rango) {
                    elegido = rg.precioVenta;
                    break;
                }
            }
            precio = elegido ? *elegido : r.PrecioNivel(nivel);
            // PLista 0 marks a price taken from a range; otherwise it holds the level that
            // supplied the price.
            pLista = elegido ? 0 : ReglasPrecio::NivelPrecio(nivel);
        }
        // Computed again because the price may now be the level price; without ranges it is still
        // the line's current price.
        const auto compra = CantidadPorDinero(r, precio, valor);
        if (!compra)
            return {TRespuestaTeclado::Rechaza, MensajePrecioCero, -1, false};
        cantidad = *compra;
        entrada_ = General(cantidad);
    } else if (!rangos.isEmpty()) {
        if (const auto p = ReglasPrecio::PrecioPorRango(rangos, cantidad, perfil.rangoCeroSalta)) {
            precio = *p;
            pLista = 0;
        } else {
            precio = r.PrecioNivel(nivel);
            pLista = ReglasPrecio::NivelPrecio(nivel);
        }
    }

    // Checked after the conversion, so a money amount is compared with stock as units. The line is
    // written only below this point, so a refusal leaves it as it was.
    if (perfil.revisaExistencias && !motor_.PermiteSinExistencias && r.ManejaInventarios &&
        r.Existencia < cantidad) {
        entrada_ = SeisDecimales(r.Existencia);
        primeraVez_ = false;
        // The entry now holds the stock, a quantity, so money mode is switched off and the last
        // field of the answer tells the caller whether it had been on.
        const bool apaga = esDinero_;
        esDinero_ = false;
        return {TRespuestaTeclado::Rechaza, MensajeExistencias, -1, apaga};
    }

    // Where the price is a cost it goes to PCompra, and the line's sale price and list level stay
    // untouched.
    if (perfil.precioEsCosto) {
        r.PCompra = precio;
    } else {
        r.Precio = precio;
        r.PLista = pLista;
    }
    r.Cantidad = cantidad;
    // Must follow the assignments above, since the amount is worked out from the line's new
    // quantity and price.
    ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, perfil.precioEsCosto);
    return {TRespuestaTeclado::Cierra, {}, indice, false};
}
