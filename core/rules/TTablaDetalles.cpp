/*
 * Keeps the rows of a cart numbered from 1 and finds them by product. Lookup and deletion by
 * product share one linear search, so where a product has several rows they act on the first,
 * while the quantity sum takes in all of them.
 */
#include "core/rules/TTablaDetalles.h"

int TTablaDetalles::RegresaPosicionProducto(int productoID) const {
    for (int i = 0; i < renglones_.size(); ++i)
        if (renglones_[i].ID == productoID)
            return i;
    return -1;
}

TRenglonDetalle* TTablaDetalles::BuscaProducto(int productoID) {
    const int i = RegresaPosicionProducto(productoID);
    return i < 0 ? nullptr : &renglones_[i];
}

const TRenglonDetalle* TTablaDetalles::BuscaProducto(int productoID) const {
    const int i = RegresaPosicionProducto(productoID);
    return i < 0 ? nullptr : &renglones_[i];
}

TDinero TTablaDetalles::CantidadTotalProducto(int productoID) const {
    TDinero total = 0;
    for (const auto& r : renglones_)
        if (r.ID == productoID)
            total += r.Cantidad;
    return total;
}

TRenglonDetalle& TTablaDetalles::Agrega(TRenglonDetalle renglon) {
    // Whatever number the argument carried is replaced: with two rows present the new one gets 3.
    renglon.posicion = renglones_.size() + 1;
    renglon.PLista = 0;
    renglones_.append(renglon);
    // This reference, like the pointers from BuscaProducto, points into the vector, so a later
    // append or removal can leave it dangling.
    return renglones_.last();
}

bool TTablaDetalles::BorraProducto(int productoID) {
    const int i = RegresaPosicionProducto(productoID);
    if (i < 0)
        return false;
    BorraEn(i);
    return true;
}

void TTablaDetalles::BorraEn(int indice) {
    if (indice < 0 || indice >= renglones_.size())
        return;
    renglones_.removeAt(indice);
    Renumera();
}

void TTablaDetalles::Renumera() {
    for (int i = 0; i < renglones_.size(); ++i)
        renglones_[i].posicion = i + 1;
}
