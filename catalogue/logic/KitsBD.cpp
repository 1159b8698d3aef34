/*
 * Reads the products and kits of one company and replaces the component rows of a kit. Each reader
 * opens a parameterised query and copies its rows into plain structs, so no result depends on the
 * dataset after the call. The ID from Kits is what Componentes and Guarda take as kitID. A
 * component row points to its product by clave, not by ID, both when it is read and when it is
 * stored.
 */
#include "catalogue/logic/KitsBD.h"

#include "catalogue/logic/ProductosBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/TTokenDocumento.h"

QVector<TKitLista> KitsBD::Kits() {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select ID, producto, clave From Productos");
    // A null esPaquete counts as not being a kit.
    q.SQL.append(" Where empresaID = :empresaID and ifnull(esPaquete, 0) = 1");
    q.SQL.append(" Order By producto");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    QVector<TKitLista> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("ID").AsInteger(), q.FieldByName("producto").AsString(),
                  q.FieldByName("clave").AsString()});
    return r;
}

QVector<TComponenteKit> KitsBD::Componentes(int kitID) {
    TConsultaBD q(&conexion_);
    // The ID returned is the component product's own; the kit's id is A.id, used only to select
    // the rows.
    q.SQL.append(" Select B.ID, A.cantidad, B.producto, B.clave, C.unidad as NombreUnidad,");
    // Nulls in these product columns become 0, so a missing stock reads as 0 and a missing flag as
    // false. cantidad, compuestoBase and seleccionado come as stored.
    q.SQL.append(" ifnull(B.Existencia, 0) as Existencia, ifnull(B.esPaquete, 0) as esPaquete,");
    q.SQL.append(" ifnull(B.manejaInventarios, 0) as manejaInventarios, ifnull(B.pCompra, 0) as pCompra,");
    q.SQL.append(" ifnull(B.caduca, 0) as caduca, A.compuestoBase, A.seleccionado");
    q.SQL.append(" From ProductosPaquetes A, Productos B, Unidades C");
    q.SQL.append(" Where A.empresaID = :empresaID and A.id = :id");
    // The joins are inner ones: a component whose clave matches no product of the company, or
    // whose product has no matching unit, drops out of the result.
    q.SQL.append(" and B.empresaID = A.empresaID and B.clave = A.clave");
    q.SQL.append(" and C.empresaID = B.empresaID and C.id = B.unidad");
    q.SQL.append(" Order By A.posicion");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", kitID);
    q.Open();
    QVector<TComponenteKit> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TComponenteKit c;
        c.ID = q.FieldByName("ID").AsInteger();
        c.Cantidad = TDinero::DeVariant(q.FieldByName("cantidad").Value());
        c.producto = q.FieldByName("producto").AsString();
        c.clave = q.FieldByName("clave").AsString();
        c.unidad = q.FieldByName("NombreUnidad").AsString();
        c.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
        c.esPaquete = q.FieldByName("esPaquete").AsInteger() == 1;
        c.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger() == 1;
        c.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
        c.caduca = q.FieldByName("caduca").AsInteger() == 1;
        c.compuestoBase = q.FieldByName("compuestoBase").AsBoolean();
        c.seleccionado = q.FieldByName("seleccionado").AsBoolean();
        r.append(c);
    }
    return r;
}

bool KitsBD::ExisteProducto(int productoID) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select P.ID From Productos P, Unidades U");
    q.SQL.append(" Where P.empresaID = :empresaID and P.ID = :id");
    // A product without a matching unit counts as absent, in line with Busca and DetalleProducto,
    // which join the unit the same way and would not return it.
    q.SQL.append(" and U.empresaID = P.empresaID and U.id = P.unidad");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", productoID);
    q.Open();
    return !q.IsEmpty();
}

QVector<TProductoBuscado> KitsBD::Busca(const QString& texto, bool todos) {
    const QString t = texto.trimmed();
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select P.ID, P.Clave, P.producto,");
    q.SQL.append(" case when ifnull(P.Existencia, 0) > 0 then P.Existencia else 0 end as Existencia,");
    q.SQL.append(" U.unidad as NombreUnidad, P.precioAbierto, P.precio, P.precio2, P.precio3, P.precio4,");
    q.SQL.append(" P.precio5, P.manejaInventarios");
    q.SQL.append(" From Productos P, Unidades U");
    q.SQL.append(" Where P.empresaID = :empresaID and U.empresaID = P.empresaID and U.id = P.unidad");
    if (!todos && !t.isEmpty()) {
        // The alias and the parameter name passed here must match the From clause above and the
        // SetParam below.
        q.SQL.append(QStringLiteral(" and ") +
                     ProductosBD::CondicionBusqueda(QStringLiteral("P"), QStringLiteral("texto")));
        q.SetParam("texto", ProductosBD::PatronBusqueda(t));
    }
    q.SQL.append(" Order By P.producto");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    QVector<TProductoBuscado> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("ID").AsInteger(), q.FieldByName("Clave").AsString(),
                  q.FieldByName("producto").AsString(), q.FieldByName("Existencia").AsFloat(),
                  q.FieldByName("NombreUnidad").AsString()});
    return r;
}

// Finds at most one product, by ID or by barcode. Unit, currency and the company's Configura row
// are inner joins, so a product lacking one of them gives nullopt, just like an unknown one.
std::optional<TProductoVenta> KitsBD::DetalleProducto(int claveProducto, const QString& codigoBarra) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select P.ID, P.clave, P.producto, U.unidad as NombreUnidad, P.moneda,");
    q.SQL.append(" M.tipoCambioVenta, M.AbreviacionPAC, ifnull(P.Existencia, 0) as Existencia,");
    q.SQL.append(" ifnull(P.manejaInventarios, 0) as manejaInventarios, ifnull(P.caduca, 0) as caduca,");
    q.SQL.append(" ifnull(P.esPaquete, 0) as esPaquete, ifnull(P.pCompra, 0) as pCompra, F.Miniatura");
    q.SQL.append(" From Productos P");
    q.SQL.append(" join Unidades U on U.empresaID = P.empresaID and U.id = P.unidad");
    q.SQL.append(" join Monedas M on M.empresaID = P.empresaID and M.ID = P.moneda");
    // No column is taken from Configura; the join only demands that the company has a row there.
    q.SQL.append(" join Configura C on C.empresaID = P.empresaID");
    // A left join, so a product without a picture at position 1 is still found, with a null
    // Miniatura.
    q.SQL.append(" left join ProductosFotos F on F.ID = P.ID and F.Posicion = 1");
    q.SQL.append(" Where P.empresaID = :empresaID");
    q.SQL.append(" and (P.ID = :ClaveProducto or P.codigoBarra = :CodigoBarra)");
    // A look-up by id passes the barcode "0": the product of that id comes before one so labelled.
    q.SQL.append(" Order By (P.ID = :ClaveProducto) desc Limit 1");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("ClaveProducto", claveProducto);
    q.SetParam("CodigoBarra", codigoBarra);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TProductoVenta p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.Clave = q.FieldByName("clave").AsString();
    p.producto = q.FieldByName("producto").AsString();
    p.Unidad = q.FieldByName("NombreUnidad").AsString();
    p.Moneda = q.FieldByName("moneda").AsInteger();
    p.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
    p.abreviacionPAC = q.FieldByName("AbreviacionPAC").AsString();
    p.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
    // These flags stay integers in this struct, while Componentes turns them into bool by
    // comparing with 1.
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    p.caduca = q.FieldByName("caduca").AsInteger();
    p.esPaquete = q.FieldByName("esPaquete").AsInteger();
    p.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
    p.Foto = q.FieldByName("Miniatura").AsBytes();
    return p;
}

// Replaces the whole component list and never merges: a cart without rows leaves only the delete,
// so the kit ends up with no components.
void KitsBD::Guarda(int kitID, const TTablaDetalles& detalles) {
    // The delete and the inserts in one batch: a failure half-way leaves the kit as it was stored, and a
    // repeat after a lost answer replaces the rows with the same ones.
    TPlanRegistro p =
        TPlanRegistro::Cambio(empresaID_, TTokenDocumento::Genera(), kitID, QStringLiteral("Select 1"),
                              {{"empresaID", empresaID_}, {"id", kitID}});
    // Has to come before the inserts: the new rows carry the same company and kit id, so a later
    // delete would remove them too.
    p.Agrega(QStringLiteral("Delete From ProductosPaquetes Where empresaID = :empresaID and id = :id"));
    const QVector<TRenglonDetalle>& renglones = detalles.Renglones();
    // Each row lists only its own values; :id and :empresaID are the ones given to the plan when
    // it was created.
    for (const TRenglonDetalle& r : renglones)
        p.Agrega(QStringLiteral("Insert Into ProductosPaquetes (id, posicion, clave, empresaID, cantidad, "
                                "compuestoBase, seleccionado) Values (:id, :posicion, :clave, :empresaID, "
                                ":cantidad, :compuestoBase, :seleccionado)"),
                 {{"posicion", r.posicion},
                  {"clave", r.clave},
                  {"cantidad", r.Cantidad.AVariant()},
                  {"compuestoBase", r.compuestoBase},
                  {"seleccionado", r.seleccionado}});
    // The statements above are only collected; they run here, in one transaction.
    p.Guarda(conexion_).Exige();
}
