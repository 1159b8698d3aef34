#pragma once
#include <QVector>

#include "core/rules/TRenglonDetalle.h"

// The in-memory cart table: rows in table order, `posicion` numbering them 1..n without gaps. The cart list
// of a screen holds one entry per row in the same order, so a row's index is also its entry's index.
class TTablaDetalles {
public:
    int RecordCount() const { return renglones_.size(); }
    bool IsEmpty() const { return renglones_.isEmpty(); }
    const QVector<TRenglonDetalle>& Renglones() const { return renglones_; }
    const TRenglonDetalle& Renglon(int indice) const { return renglones_.at(indice); }
    TRenglonDetalle& Renglon(int indice) { return renglones_[indice]; }

    // Index of the first row of the product, -1 when there is none (RegresaPosicionProducto).
    int RegresaPosicionProducto(int productoID) const;
    TRenglonDetalle* BuscaProducto(int productoID);
    const TRenglonDetalle* BuscaProducto(int productoID) const;
    // Sum of the quantities of the product's rows; 0 for none.
    TDinero CantidadTotalProducto(int productoID) const;

    // Appends a row as the new-row handler numbers it: `posicion` = rows so far + 1, `PLista` 0 (the caller
    // sets the level afterwards). Answers the appended row.
    TRenglonDetalle& Agrega(TRenglonDetalle renglon);
    // Deletes the first row of the product and renumbers; false when the product has no row.
    bool BorraProducto(int productoID);
    void BorraEn(int indice);
    void Vacia() { renglones_.clear(); }

private:
    void Renumera();
    QVector<TRenglonDetalle> renglones_;
};
