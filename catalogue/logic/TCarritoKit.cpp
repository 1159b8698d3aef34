/*
 * Edits the components of one kit on top of the sale engine's detail table. Elige names the kit
 * and empties the cart, CargaComponentes then fills it from the stored rows, and Agrega and Borra
 * change it as the user works. The kit's ID is kept beside the engine because both ways in compare
 * it with the product, to keep a kit out of itself.
 */
#include "catalogue/logic/TCarritoKit.h"

const QString TCarritoKit::MensajeMismoKit = QStringLiteral("Un KIT no puede formar parte de sí mismo");

TCarritoKit::TCarritoKit() : motor_(TPerfilMotor::Para(TipoCarrito::Kit)) {}

void TCarritoKit::Elige(int kitID) {
    Reinicia();
    // Set after Reinicia, which puts the ID back to 0.
    kitID_ = kitID;
}

void TCarritoKit::Reinicia() {
    motor_.Reinicia();
    kitID_ = 0;
}

int TCarritoKit::CargaComponentes(const QVector<TComponenteKit>& componentes) {
    auto& detalles = motor_.Detalles();
    int leidos = 0;
    for (const auto& c : componentes) {
        if (c.ID == kitID_)
            continue;
        // Counts stored rows, not cart rows: products 5, 7 and 5 return 3 and leave two rows, with
        // 5 raised by 1.
        ++leidos;
        if (auto* r = detalles.BuscaProducto(c.ID)) {
            r->Cantidad += 1;
            continue;
        }
        TRenglonDetalle r;
        r.ID = c.ID;
        r.Cantidad = c.Cantidad;
        r.Producto = c.producto;
        r.clave = c.clave;
        r.Unidad = c.unidad;
        r.Existencia = c.Existencia;
        r.EsPaquete = c.esPaquete;
        r.ManejaInventarios = c.manejaInventarios;
        r.PCompra = c.pCompra;
        r.Caduca = c.caduca;
        r.compuestoBase = c.compuestoBase;
        r.seleccionado = c.seleccionado;
        detalles.Agrega(r);
    }
    return leidos;
}

TAltaKit TCarritoKit::Agrega(const TProductoVenta& producto) {
    TAltaKit res;
    if (producto.ID == kitID_) {
        res.Rechazo = MensajeMismoKit;
        return res;
    }
    const auto alta = motor_.AgregaProducto(producto, {});
    res.Indice = alta.Indice;
    res.Nueva = alta.Nueva;
    // Only a new row gets the starting flags; a repeated product keeps what the user has set on
    // its row.
    if (alta.Nueva) {
        auto& r = motor_.Detalles().Renglon(alta.Indice);
        r.compuestoBase = true;
        r.seleccionado = false;
    }
    return res;
}

bool TCarritoKit::Borra(int indice) {
    if (indice < 0 || indice >= Detalles().RecordCount())
        return false;
    motor_.Detalles().BorraEn(indice);
    return true;
}

QString TCarritoKit::Insignia(int indice) const {
    // The index is not checked here as it is in Borra, so the caller passes an existing row.
    return Detalles().Renglon(indice).Cantidad.Texto(3);
}

QString TCarritoKit::Pie() const {
    TDinero total;
    for (const auto& r : Detalles().Renglones())
        total += r.Cantidad;
    return QStringLiteral("Número Productos= ") + total.Texto(2);
}
