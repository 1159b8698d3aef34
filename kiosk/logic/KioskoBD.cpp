#include "kiosk/logic/KioskoBD.h"

#include <algorithm>

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"

namespace {
const char* Precios = " A.precio as Precio1, A.precio2 as Precio2, A.precio3 as Precio3,"
                      " A.precio4 as Precio4, A.precio5 as Precio5,";
void LeePrecios(const TConsultaBD& q, double (&precio)[5]) {
    for (int i = 0; i < 5; ++i)
        precio[i] = q.FieldByName(QStringLiteral("Precio%1").arg(i + 1)).AsFloat();
}
} // namespace

TAjustesKiosko KioskoBD::Ajustes() {
    TAjustesKiosko a;
    {
        TConsultaBD q(&conexion_);
        q.SQL.append(" Select ifnull(desglosarem, 4) as ivaRemision, ifnull(remSinExistencia, 0) as"
                     " remisionarSinExistencia, ifnull(DecimalesCantKioskoPV, 0) as DecimalesCantKioskoPV,");
        q.SQL.append(" ifnull(clienteDefaultRem, 0) as ClienteDefaultRemision, ifnull(monedaIDRem, 0) as"
                     " MonedaDefaultRemision, ifnull(tipoPagoRemision, 0) as tipoPagoRemision,");
        q.SQL.append(" ifnull(controlRestaurantes, 0) as controlRestaurantes,"
                     " ifnull(permiteCambiarVendedorRem, 0) as permiteCambiarVendedorRem");
        q.SQL.append(" From Configura Where empresaID = :empresaID");
        q.SetParam("empresaID", empresaID_);
        q.Open();
        if (!q.IsEmpty()) {
            a.ManejoIVA = q.FieldByName("ivaRemision").AsInteger();
            a.PermiteVenderSINExistencias = q.FieldByName("remisionarSinExistencia").AsInteger() == 1;
            a.DecimalesCantKioskoPV = std::clamp(q.FieldByName("DecimalesCantKioskoPV").AsInteger(), 0, 6);
            a.ClienteDefaultRemision = std::max(0, q.FieldByName("ClienteDefaultRemision").AsInteger());
            a.MonedaDefaultRemision = q.FieldByName("MonedaDefaultRemision").AsInteger();
            a.tipoPagoRemision = q.FieldByName("tipoPagoRemision").AsInteger();
            a.ControlRestaurantes = q.FieldByName("controlRestaurantes").AsInteger() == 1;
            a.PermisoCambiarVendedorRemision = q.FieldByName("permiteCambiarVendedorRem").AsInteger() == 1;
        }
    }
    a.Monedas = Monedas();
    return a;
}

std::optional<TProductoElegido> KioskoBD::ProductoElegido(int productoID) {
    TConsultaBD q(&conexion_);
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
    p.Existencia = q.FieldByName("Existencia").AsFloat();
    p.unidad = q.FieldByName("unidad").AsString();
    p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    LeePrecios(q, p.Precio);
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    return p;
}

double KioskoBD::Puntos(int clienteID) {
    TConsultaBD q(&conexion_);
    q.SQL.append(
        " Select Ifnull(puntos, 0.000000) as puntos From Clientes Where Id = :id and empresaID = :empresaID");
    q.SetParam("id", clienteID);
    q.SetParam("empresaID", empresaID_);
    q.Open();
    if (q.IsEmpty())
        return 0;
    return std::max(0.0, q.FieldByName("puntos").AsFloat());
}

std::optional<TProductoVenta> KioskoBD::DetalleProducto(int claveProducto, const QString& codigoBarra) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select A.ID, A.Clave, A.producto, C.unidad as Uni, ifnull(A.moneda, 0) as Moneda,");
    q.SQL.append(" ifnull(M.tipoCambioVenta, 1) as tipoCambioVenta, ifnull(M.tipoCambioCompra, 1) as"
                 " tipoCambioCompra, M.abreviacionPAC,");
    q.SQL.append(" case when ifnull(A.Existencia, 0) <= 0 then 0 else A.Existencia end as Existencia,");
    q.SQL.append(
        " ifnull(A.manejaInventarios, 0) as manejaInventarios, ifnull(A.manejaSeries, 0) as"
        " manejaSeries, ifnull(A.caduca, 0) as caduca, ifnull(A.precioAbierto, 0) as precioAbierto,");
    q.SQL.append(" ifnull(A.esPaquete, 0) as esPaquete, ifnull(A.requiereAutorizacionVenta, 0) as"
                 " requiereAutorizacionVenta, ifnull(A.utilizaBascula, 0) as utilizaBascula,");
    q.SQL.append(" ifnull(A.bonificaPuntos, 0) as bonificaPuntos, ifnull(A.porcentajeBonificacion, 0) as"
                 " porcentajeBonificacion, ifnull(A.pCompra, 0) as pCompra,");
    q.SQL.append(" ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto, ifnull(A.IEPS, 0) as ieps,");
    q.SQL.append(QString::fromLatin1(Precios));
    // The main photo only: a product with several photos is still one product.
    q.SQL.append(" (Select F.Miniatura From ProductosFotos F Where F.ID = A.ID Order By F.Posicion Limit 1)"
                 " as Foto");
    q.SQL.append(" From Productos A Join Unidades C On C.empresaID = A.empresaID And C.id = A.unidad");
    q.SQL.append(" Left Join Monedas M On M.empresaID = A.empresaID And M.id = A.moneda");
    q.SQL.append(" Where A.empresaID = :EmpresaID And ifnull(A.activo, 0) = 1");
    q.SQL.append(" And (A.ID = :ClaveProducto or A.codigoBarra = :CodigoBarra) Order By A.ID Limit 1");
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
    p.Unidad = q.FieldByName("Uni").AsString();
    p.Moneda = q.FieldByName("Moneda").AsInteger();
    p.tipoCambioVenta = q.FieldByName("tipoCambioVenta").AsFloat();
    p.tipoCambioCompra = q.FieldByName("tipoCambioCompra").AsFloat();
    p.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    p.Existencia = q.FieldByName("Existencia").AsFloat();
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    p.manejaSeries = q.FieldByName("manejaSeries").AsInteger();
    p.caduca = q.FieldByName("caduca").AsInteger();
    p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    p.esPaquete = q.FieldByName("esPaquete").AsInteger();
    p.requiereAutorizacionVenta = q.FieldByName("requiereAutorizacionVenta").AsInteger();
    p.utilizaBascula = q.FieldByName("utilizaBascula").AsInteger();
    p.bonificaPuntos = q.FieldByName("bonificaPuntos").AsInteger();
    p.porcentajeBonificacion = q.FieldByName("porcentajeBonificacion").AsFloat();
    p.pCompra = q.FieldByName("pCompra").AsFloat();
    p.porcentajeImpuesto = q.FieldByName("porcentajeImpuesto").AsFloat();
    p.ieps = q.FieldByName("ieps").AsFloat();
    LeePrecios(q, p.VPrecioVenta);
    p.Foto = q.FieldByName("Foto").AsBytes();
    return p;
}

QVector<TRangoPrecio> KioskoBD::RangosPrecios(int productoID) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select Rango, precioVenta From ProductosRangosPrecios Where productoID = :ProductoID and"
                 " empresaID = :EmpresaID Order By Rango desc");
    q.SetParam("ProductoID", productoID);
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TRangoPrecio> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("Rango").AsFloat(), q.FieldByName("precioVenta").AsFloat()});
    return r;
}

QVector<TMoneda> KioskoBD::Monedas() {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select id, descripcion, abreviacionPAC, ifnull(tipoCambioCompra, 0) as tipoCambioCompra,"
                 " ifnull(tipoCambioVenta, 0) as tipoCambioVenta, ifnull(multiplica, 0) as multiplica");
    q.SQL.append(" From Monedas Where empresaID = :empresaID Order By id");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    QVector<TMoneda> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TMoneda m;
        m.ID = q.FieldByName("id").AsInteger();
        m.descripcion = q.FieldByName("descripcion").AsString();
        m.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
        m.tipoCambioCompra = q.FieldByName("tipoCambioCompra").AsFloat();
        m.tipoCambioVenta = q.FieldByName("tipoCambioVenta").AsFloat();
        m.multiplica = q.FieldByName("multiplica").AsInteger() == 1;
        r.append(m);
    }
    return r;
}
