/*
 * Reads products, price ranges and currencies with SQL, limited to the company whose ID the object
 * was built with. Each method builds one statement, binds its values, opens it and copies the rows
 * into plain structs, so callers never hold on to the query. Finding nothing is an ordinary
 * result: DetalleProducto answers nullopt, the other two an empty vector. Most numeric columns
 * pass through Ifnull, so a null in the table arrives as 0.
 */
#include "sales/logic/FuenteProductosBD.h"

#include "core/data/TConsultaBD.h"

// A positive claveProducto decides the lookup and codigoBarra is then ignored; with zero or a
// negative one the barcode is used. The answer is one product at most, even if several share the
// barcode.
std::optional<TProductoVenta> FuenteProductosBD::DetalleProducto(int claveProducto,
                                                                 const QString& codigoBarra) {
    // By id when there is one: the barcode the id lookup carries ("0") must not bring in another product
    // whose barcode happens to be "0".
    const bool porId = claveProducto > 0;
    TConsultaBD q(conexion_);
    // The photo comes by a left join, so a product without one is still found. Unidades, Monedas
    // and Configura are inner joins: a product whose unit or currency has no row for the company,
    // or a company with no Configura row, gives no result. Several photos make several rows for
    // one product, and the order with Limit 1 keeps the first by Posicion. Among products sharing
    // a barcode, Posicion is compared before ID, so the lower ID decides only between equal
    // positions.
    q.SQL.append(
        "Select A.ID, A.Clave, A.producto, Ifnull(C.Posicion, 0) as Posicion, C.Miniatura as Foto, "
        "F.unidad as Unidad, F.unidad as Uni, A.moneda as Moneda, Ifnull(G.tipoCambioVenta, 0) as "
        "tipoCambioVenta, Ifnull(G.tipoCambioCompra, 0) as tipoCambioCompra, G.abreviacionPAC, "
        "Ifnull(A.Existencia, 0) as Existencia, Ifnull(A.manejaInventarios, 0) as manejaInventarios, "
        "Ifnull(A.manejaSeries, 0) as manejaSeries, Ifnull(A.caduca, 0) as caduca, "
        "Ifnull(A.precioAbierto, 0) as precioAbierto, Ifnull(A.esPaquete, 0) as esPaquete, "
        "Ifnull(A.requiereAutorizacionVenta, 0) as requiereAutorizacionVenta, Ifnull(A.pCompra, 0) as "
        "pCompra, Ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto, Ifnull(A.ieps, 0) as ieps, "
        "Ifnull(A.utilizaBascula, 0) as utilizaBascula, Ifnull(A.bonificaPuntos, 0) as bonificaPuntos, "
        "Ifnull(A.porcentajeBonificacion, 0) as porcentajeBonificacion, Ifnull(A.precio, 0) as "
        "VPrecioVenta1, Ifnull(A.precio2, 0) as VPrecioVenta2, Ifnull(A.precio3, 0) as VPrecioVenta3, "
        "Ifnull(A.Precio4, 0) as VPrecioVenta4, Ifnull(A.Precio5, 0) as VPrecioVenta5 "
        "From Productos A Left Join ProductosFotos C On C.ID = A.ID "
        "Join Unidades F On F.empresaID = A.empresaID And F.id = A.unidad "
        "Join Monedas G On G.empresaID = A.empresaID And G.id = A.moneda "
        "Join Configura H On H.empresaID = A.empresaID "
        "Where A.empresaID = :EmpresaID And Ifnull(A.activo, 0) = 1 "
        "And " +
        QString(porId ? "A.ID = :ClaveProducto " : "A.codigoBarra = :CodigoBarra ") +
        "Order By C.Posicion, A.ID Limit 1");
    q.SetParam("EmpresaID", empresaID_);
    // The text holds just one of the two placeholders, so this choice must follow the same porId
    // that built the condition.
    if (porId)
        q.SetParam("ClaveProducto", claveProducto);
    else
        q.SetParam("CodigoBarra", codigoBarra);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TProductoVenta p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.Clave = q.FieldByName("Clave").AsString();
    p.producto = q.FieldByName("producto").AsString();
    p.Unidad = q.FieldByName("Uni").AsString();
    p.Moneda = q.FieldByName("Moneda").AsInteger();
    // A currency without a stored selling rate arrives here as 0, not as null, through the Ifnull
    // in the statement.
    p.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
    p.tipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
    p.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    p.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    p.manejaSeries = q.FieldByName("manejaSeries").AsInteger();
    p.caduca = q.FieldByName("caduca").AsInteger();
    p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    p.esPaquete = q.FieldByName("esPaquete").AsInteger();
    p.requiereAutorizacionVenta = q.FieldByName("requiereAutorizacionVenta").AsInteger();
    p.utilizaBascula = q.FieldByName("utilizaBascula").AsInteger();
    p.bonificaPuntos = q.FieldByName("bonificaPuntos").AsInteger();
    p.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
    p.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
    p.ieps = TDinero::DeVariant(q.FieldByName("ieps").Value());
    p.porcentajeBonificacion = TDinero::DeVariant(q.FieldByName("porcentajeBonificacion").Value());
    // The array counts from 0 and the column aliases from 1: VPrecioVenta[0] is VPrecioVenta1,
    // read from A.precio, and VPrecioVenta[4] is VPrecioVenta5. Adding a price means changing the
    // aliases, the array and this limit together.
    for (int i = 0; i < 5; ++i)
        p.VPrecioVenta[i] =
            TDinero::DeVariant(q.FieldByName(QStringLiteral("VPrecioVenta%1").arg(i + 1)).Value());
    // Selected without Ifnull, so for a product with no photo the field is null when AsBytes reads
    // it.
    p.Foto = q.FieldByName("Foto").AsBytes();
    return p;
}

// The order comes from the statement alone and nothing sorts afterwards: with ranges 10, 50 and
// 100, element 0 is 100. Both columns are read without Ifnull, unlike the amounts in the other
// methods.
QVector<TRangoPrecio> FuenteProductosBD::RangosPrecios(int productoID) {
    TConsultaBD q(conexion_);
    q.SQL.append("Select Rango, precioVenta From ProductosRangosPrecios Where productoID = :ProductoID And "
                 "empresaID = :EmpresaID Order By Rango Desc");
    q.SetParam("ProductoID", productoID);
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TRangoPrecio> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({TDinero::DeVariant(q.FieldByName("Rango").Value()),
                  TDinero::DeVariant(q.FieldByName("precioVenta").Value())});
    return r;
}

// The list follows the currency id, so a position in it is not an ID: with ids 2, 5 and 9,
// position 1 is id 5. Rows are not filtered beyond the company, so a currency with a rate of 0 is
// listed too.
QVector<TMoneda> FuenteProductosBD::Monedas() {
    TConsultaBD q(conexion_);
    q.SQL.append("Select id, descripcion, abreviacionPAC, Ifnull(tipoCambioCompra, 0) as tipoCambioCompra, "
                 "Ifnull(tipoCambioVenta, 0) as tipoCambioVenta, Ifnull(multiplica, 0) as multiplica "
                 "From Monedas Where empresaID = :EmpresaID Order By id");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TMoneda> r;
    for (q.First(); !q.Eof(); q.Next()) {
        // Made anew for each row so that no value is carried over from the previous currency.
        TMoneda m;
        m.ID = q.FieldByName("id").AsInteger();
        m.descripcion = q.FieldByName("descripcion").AsString();
        m.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
        m.tipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
        m.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
        // Only an exact 1 gives true; null has already become 0 and, like any other number, gives
        // false.
        m.multiplica = q.FieldByName("multiplica").AsInteger() == 1;
        r.append(m);
    }
    return r;
}
