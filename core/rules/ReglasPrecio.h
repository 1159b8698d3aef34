#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TRenglonDetalle.h"

// A volume price range: from `Rango` units on, the unit price is `precioVenta` (stored like the list prices).
struct TRangoPrecio {
    TDinero Rango;
    TDinero precioVenta;
};

// Pricing rules of a cart line, shared by every screen that holds a cart.
namespace ReglasPrecio {

// A customer's level outside 1..5 (a null level reads 0) would have no list price: clamp it.
int NivelPrecio(int nivel);

// The range rule: the price of the largest range whose `Rango` is at most the quantity and whose price is
// not 0; nothing when no range applies. The ranges may come in any order; equal `Rango` values keep the
// order given, the first winning. Without saltaCero the largest range reached decides alone: priced 0, it
// gives nothing (the line keeps its level price) instead of passing to a smaller range.
std::optional<TDinero> PrecioPorRango(const QVector<TRangoPrecio>& rangos, TDinero cantidad,
                                      bool saltaCero = true);

// Price of a product added as a new line: the list price of the level, replaced by the price of the largest
// range starting at 1 unit or less when that price is above 0. With saltaCero a range priced 0 is passed
// over and the next smaller one is taken, as for any other quantity.
TDinero PrecioAlta(TDinero precioNivel, const QVector<TRangoPrecio>& rangos, bool saltaCero = false);

// A line whose quantity changed (already written in the row): with ranges, the range price and PLista 0,
// or the list price of the document's level and PLista = that level; without ranges nothing changes.
// Answers whether the product has ranges.
bool AplicaRango(TRenglonDetalle& renglon, const QVector<TRangoPrecio>& rangos, int nivelDocumento,
                 bool saltaCero = true);

// Unit price with the VAT that modes 2 and 3 add; modes 1 and 4 as stored; nothing for another mode.
std::optional<TDinero> PrecioConImpuesto(TDinero precio, TDinero porcentajeImpuesto, int manejoIVA);

// Line amount rule: q × P × (1 − d/100) with P taxed as above; nothing for another mode.
std::optional<TDinero> ImporteLinea(TDinero cantidad, TDinero precio, TDinero porcentajeImpuesto,
                                    TDinero descuento, int manejoIVA);

// Writes `Importe` by the line amount rule, on `Precio`, or on `PCompra` for purchase lines; a tax mode
// outside 1..4 leaves it as it was.
void RecalculaImporte(TRenglonDetalle& renglon, int manejoIVA, bool sobreCosto = false);

// ASCII letters a–z to upper case; every other character as it is.
QString MayusculasASCII(const QString& texto);
// A line note as stored: upper case, trimmed.
QString NotaNormalizada(const QString& texto);

// Cart list entry texts. New-line form: name, line break, quantity and unit in colour.
QString TextoLineaNueva(const QString& nombre, TDinero cantidad, int decimales, const QString& unidad);
// Existing-line form: name, a blank, the note (the blank stays when the note is empty), then as above.
QString TextoLineaExistente(const QString& nombre, const QString& nota, TDinero cantidad, int decimales,
                            const QString& unidad);

// The records of a cart list entry built from a row.
TCarritoVenta CarritoVenta(const TRenglonDetalle& renglon);
TCarritoCompra CarritoCompra(const TRenglonDetalle& renglon);

} // namespace ReglasPrecio
