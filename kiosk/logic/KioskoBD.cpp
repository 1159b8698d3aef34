/*
 * Reads one product's stock, unit and five prices for a touched tile. The query joins the unit, so
 * a product whose unit has no row in the same company comes back as not found, like an unknown ID.
 */
#include "kiosk/logic/KioskoBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"

namespace {
// LeePrecios builds the names Precio1 to Precio5 from its index, so these aliases and that loop
// must change together.
const char* Precios = " A.precio as Precio1, A.precio2 as Precio2, A.precio3 as Precio3,"
                      " A.precio4 as Precio4, A.precio5 as Precio5,";
void LeePrecios(const TConsultaBD& q, TDinero (&precio)[5]) {
    for (int i = 0; i < 5; ++i)
        precio[i] = TDinero::DeVariant(q.FieldByName(QStringLiteral("Precio%1").arg(i + 1)).Value());
}
} // namespace

std::optional<TProductoElegido> KioskoBD::ProductoElegido(int productoID) {
    TConsultaBD q(&conexion_);
    // Negative stock is raised to 0 in the query: -3 is read as 0.
    q.SQL.append(" Select A.ID, A.producto as producto, case when ifnull(A.existencia, 0.000000) <= 0 then"
                 " 0.000000 Else A.Existencia End as Existencia, C.unidad, ifnull(A.precioAbierto, 0) as"
                 " precioAbierto,");
    q.SQL.append(QString::fromLatin1(Precios) + " ifnull(A.manejaInventarios, 0) as manejaInventarios");
    q.SQL.append(" from Productos A, Unidades C");
    q.SQL.append(" Where A.empresaID = :empresaID And A.empresaid = C.empresaID And A.unidad = C.id"
                 " And A.ID = :id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", productoID);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TProductoElegido p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.producto = q.FieldByName("producto").AsString();
    p.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
    p.unidad = q.FieldByName("unidad").AsString();
    p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    LeePrecios(q, p.Precio);
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    return p;
}
