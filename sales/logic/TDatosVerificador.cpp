#include "sales/logic/TDatosVerificador.h"

#include "core/data/TConsultaBD.h"

std::optional<int> TDatosVerificador::ManejoIVA() {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select ifnull(H.desglosarem, 0) as ivaRemision From Monedas G, Configura H");
    q.SQL.append(" Where G.empresaID = :EmpresaID and H.empresaID = G.empresaID Order By G.ID Limit 1");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.FieldByName("ivaRemision").AsInteger();
}

QString TDatosVerificador::PatronDescripcion(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QVector<TProductoVerificador> TDatosVerificador::Lee(const QString& condicion, const QString& parametro,
                                                     const QVariant& valor) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select A.ID, A.Clave, A.producto,");
    q.SQL.append(" case when ifnull(A.Existencia, 0) <= 0 then 0 else A.Existencia end as Existencia,");
    q.SQL.append(" C.unidad, ifnull(A.precioAbierto, 0) as precioAbierto, A.precio as Precio1,");
    q.SQL.append(" A.precio2 as Precio2, A.precio3 as Precio3, A.Precio4 as Precio4, A.Precio5 as Precio5,");
    q.SQL.append(" ifnull(A.manejaInventarios, 0) as manejaInventarios,");
    q.SQL.append(" ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto");
    q.SQL.append(" From Productos A, Unidades C");
    q.SQL.append(" Where A.empresaID = :EmpresaID and C.empresaID = A.empresaID And A.unidad = C.id");
    q.SQL.append(condicion);
    q.SetParam("EmpresaID", empresaID_);
    if (!parametro.isEmpty())
        q.SetParam(parametro, valor);
    q.Open();
    QVector<TProductoVerificador> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TProductoVerificador p;
        p.ID = q.FieldByName("ID").AsInteger();
        p.Clave = q.FieldByName("Clave").AsString();
        p.producto = q.FieldByName("producto").AsString();
        p.Existencia = q.FieldByName("Existencia").AsFloat();
        p.unidad = q.FieldByName("unidad").AsString();
        p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
        for (int i = 0; i < 5; ++i)
            p.Precio[i] = q.FieldByName(QStringLiteral("Precio%1").arg(i + 1)).AsFloat();
        p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
        p.porcentajeImpuesto = q.FieldByName("porcentajeImpuesto").AsFloat();
        r.append(p);
    }
    return r;
}

QVector<TProductoVerificador> TDatosVerificador::Busca(const QString& texto, bool todos) {
    if (todos)
        return Lee(QString(), QString(), {});
    // Bound, with "%" and "_" escaped: the words typed are looked for as they are.
    return Lee(QStringLiteral(" And A.producto Like :Patron Escape '\\'"), QStringLiteral("Patron"),
               PatronDescripcion(texto));
}

std::optional<TProductoVerificador> TDatosVerificador::PorId(int productoID) {
    const auto r = Lee(QStringLiteral(" And A.ID = :ProductoID"), QStringLiteral("ProductoID"), productoID);
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

std::optional<TProductoVenta> TDatosVerificador::DetalleProducto(int claveProducto,
                                                                 const QString& codigoBarra) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select A.ID, A.Clave, A.producto, C.Miniatura as Foto, F.unidad as Unidad, A.Moneda,");
    q.SQL.append(" G.tipoCambioVenta, G.abreviacionPAC, ifnull(A.Existencia, 0) as Existencia,");
    q.SQL.append(" ifnull(A.manejaInventarios, 0) as manejaInventarios,");
    q.SQL.append(" ifnull(A.manejaSeries, 0) as manejaSeries, ifnull(A.caduca, 0) as caduca,");
    q.SQL.append(" ifnull(A.precioAbierto, 0) as precioAbierto, ifnull(A.esPaquete, 0) as esPaquete,");
    q.SQL.append(" ifnull(A.requiereAutorizacionVenta, 0) as requiereAutorizacionVenta,");
    q.SQL.append(" ifnull(A.pCompra, 0) as pCompra, ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto,");
    q.SQL.append(" ifnull(A.ieps, 0) as ieps, ifnull(A.utilizaBascula, 0) as utilizaBascula,");
    q.SQL.append(" A.precio as VPrecioVenta1, A.precio2 as VPrecioVenta2, A.precio3 as VPrecioVenta3,");
    q.SQL.append(" A.Precio4 as VPrecioVenta4, A.Precio5 as VPrecioVenta5");
    q.SQL.append(" From Productos A");
    q.SQL.append(" left join ProductosFotos C on C.ID = A.ID");
    q.SQL.append(" join Unidades F on F.empresaID = A.empresaID and F.id = A.unidad");
    q.SQL.append(" join Monedas G on G.empresaID = A.empresaID and G.id = A.moneda");
    q.SQL.append(" join Configura H on H.empresaID = A.empresaID");
    q.SQL.append(" Where A.empresaID = :EmpresaID and ifnull(A.activo, 0) = 1");
    q.SQL.append(" and (A.ID = :ClaveProducto or A.codigoBarra = :CodigoBarra)");
    // One row per photo: the lowest position is the product's own.
    q.SQL.append(" Order By ifnull(C.Posicion, 0) Limit 1");
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("ClaveProducto", claveProducto);
    q.SetParam("CodigoBarra", codigoBarra);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TProductoVenta p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.Clave = q.FieldByName("Clave").AsString();
    p.producto = q.FieldByName("producto").AsString();
    p.Foto = q.FieldByName("Foto").AsBytes();
    p.Unidad = q.FieldByName("Unidad").AsString();
    p.Moneda = q.FieldByName("Moneda").AsInteger();
    p.tipoCambioVenta = q.FieldByName("tipoCambioVenta").AsFloat();
    p.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    p.Existencia = q.FieldByName("Existencia").AsFloat();
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    p.manejaSeries = q.FieldByName("manejaSeries").AsInteger();
    p.caduca = q.FieldByName("caduca").AsInteger();
    p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    p.esPaquete = q.FieldByName("esPaquete").AsInteger();
    p.requiereAutorizacionVenta = q.FieldByName("requiereAutorizacionVenta").AsInteger();
    p.pCompra = q.FieldByName("pCompra").AsFloat();
    p.porcentajeImpuesto = q.FieldByName("porcentajeImpuesto").AsFloat();
    p.ieps = q.FieldByName("ieps").AsFloat();
    p.utilizaBascula = q.FieldByName("utilizaBascula").AsInteger();
    for (int i = 0; i < 5; ++i)
        p.VPrecioVenta[i] = q.FieldByName(QStringLiteral("VPrecioVenta%1").arg(i + 1)).AsFloat();
    // The checker credits no loyalty points: bonificaPuntos and porcentajeBonificacion stay empty.
    return p;
}

QVector<TRangoPrecio> TDatosVerificador::RangosPrecios(int productoID) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select Rango, precioVenta From ProductosRangosPrecios");
    q.SQL.append(" Where productoID = :ProductoID and empresaID = :EmpresaID Order By Rango desc");
    q.SetParam("ProductoID", productoID);
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TRangoPrecio> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("Rango").AsFloat(), q.FieldByName("precioVenta").AsFloat()});
    return r;
}
