/*
 * Turns what the user types or picks for a cart line into a call on the sale engine, and prepares
 * the product data and prices of the detail page. The edits share one path: input that means
 * nothing ends as SinCambio, input that breaks a limit or a right is refused with a message, and
 * the rest goes to the engine, which makes the change. LeeDetalle loads the product with its
 * ranges and photos, and Precios combines that with the line. Nothing is kept here between calls.
 */
#include "sales/logic/EdicionLinea.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/data/TConexionBD.h"
#include "core/rules/ReglasPrecio.h"

// The range test comes before the administrator's pass, so level 6 is refused for an administrator
// too and the index stays inside the array: level 1 reads niveles[0].
bool TDerechosLinea::PuedeNivel(int nivel) const {
    if (nivel < 1 || nivel > 5)
        return false;
    return esAdmin || niveles[nivel - 1];
}

namespace EdicionLinea {

namespace {

TResultadoEdicion Hecho(bool cambio) {
    TResultadoEdicion e;
    e.tipo = cambio ? TResultadoEdicion::Tipo::Cambiado : TResultadoEdicion::Tipo::SinCambio;
    return e;
}

TResultadoEdicion Rechazo(const QString& mensaje) {
    TResultadoEdicion e;
    e.tipo = TResultadoEdicion::Tipo::Rechazado;
    e.mensaje = mensaje;
    return e;
}

} // namespace

// The empty result keeps "not a number" apart from a typed 0, which CambiaDescuento accepts as a
// value.
std::optional<TDinero> Numero(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeNumero(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A bad level or a missing line ends as SinCambio before the right is checked, so a permission
// message appears only for a valid level on an existing line.
TResultadoEdicion CambiaNivel(TMotorVenta& motor, int productoID, int nivel, const TDerechosLinea& derechos) {
    if (nivel < 1 || nivel > 5 || !motor.Detalles().BuscaProducto(productoID))
        return Hecho(false);
    if (!derechos.PuedeNivel(nivel))
        return Rechazo(QStringLiteral("No tiene permiso para vender con el Precio %1").arg(nivel));
    return Hecho(motor.CambiaNivel(productoID, nivel));
}

TResultadoEdicion CambiaCantidad(TMotorVenta& motor, int productoID, const QString& texto) {
    const auto q = Numero(texto);
    // Typing 0 does not remove the line; it leaves the quantity as it was.
    if (!q || *q <= 0)
        return Hecho(false);
    if (!DentroDeTope(*q))
        return Rechazo(MensajeTopeCantidad());
    // Lack of stock is the one engine outcome turned into a refusal, with the text taken from the
    // engine's profile.
    switch (motor.CambiaCantidad(productoID, *q)) {
    case TResultadoCambio::Cambiado:
        return Hecho(true);
    case TResultadoCambio::SinExistencias:
        return Rechazo(motor.Perfil().mensajeSinExistencias);
    case TResultadoCambio::SinCambio:
        break;
    }
    return Hecho(false);
}

TResultadoEdicion CambiaPrecioAbierto(TMotorVenta& motor, int productoID, const QString& texto) {
    const auto p = Numero(texto);
    const TRenglonDetalle* r = motor.Detalles().BuscaProducto(productoID);
    // The line must be found before its precioAbierto is read, so the null test has to stay ahead
    // of it.
    if (!p || *p <= 0 || !r || r->precioAbierto != 1)
        return Hecho(false);
    if (!DentroDeTope(*p))
        return Rechazo(MensajeTopeImporte());
    return Hecho(motor.CambiaPrecio(productoID, *p));
}

TResultadoEdicion CambiaDescuento(TMotorVenta& motor, int productoID, const QString& texto,
                                  const TDerechosLinea& derechos) {
    const auto d = Numero(texto);
    // A 0 passes, so a discount can be taken off again, while -5 is ignored without a message.
    if (!d || *d < 0 || !motor.Detalles().BuscaProducto(productoID))
        return Hecho(false);
    // The right is tested before the upper limit: a user without it who types 150 gets the
    // permission message, not the one about 0 to 100.
    if (!derechos.PuedeDescuento())
        return Rechazo(QStringLiteral("No tiene permiso para aplicar descuentos"));
    // Above 100 % the line, and with it the sale, would go negative.
    if (*d > 100)
        return Rechazo(QStringLiteral("El descuento debe estar entre 0 y 100 %"));
    return Hecho(motor.CambiaDescuento(productoID, *d));
}

TResultadoEdicion CambiaNota(TMotorVenta& motor, int productoID, const QString& texto) {
    const TRenglonDetalle* r = motor.Detalles().BuscaProducto(productoID);
    // The typed text is normalised for the comparison only; the engine receives it as typed.
    if (!r || r->Nota == ReglasPrecio::NotaNormalizada(texto))
        return Hecho(false);
    return Hecho(motor.CambiaNota(productoID, texto));
}

// Fills the stored and shown price of each level, lets a matching range replace them, then picks
// the line's own price. The order matters, because each step overrides the one before. A level
// whose taxed price cannot be worked out shows 0.
TPreciosDetalle Precios(const TDetalleProducto& detalle, const TRenglonDetalle* linea, int manejoIVA,
                        bool rangoCeroSalta) {
    TPreciosDetalle p;
    const TProductoVenta& prod = detalle.producto;
    for (int i = 0; i < 5; ++i) {
        p.almacenado[i] = prod.VPrecioVenta[i].R6();
        p.mostrado[i] =
            ReglasPrecio::PrecioConImpuesto(prod.VPrecioVenta[i], prod.porcentajeImpuesto, manejoIVA)
                .value_or(TDinero())
                .R6();
    }
    // The range price goes into both arrays as it is, with no tax added here: a range price of 80
    // makes all ten entries 80. A range price of 0 or less is ignored and the level prices stand.
    const TDinero cantidad = linea ? linea->Cantidad : TDinero(1);
    // A range that covers the line's quantity stands for every level.
    if (const auto rango = ReglasPrecio::PrecioPorRango(detalle.rangos, cantidad, rangoCeroSalta);
        rango && *rango > 0)
        for (int i = 0; i < 5; ++i)
            p.mostrado[i] = p.almacenado[i] = rango->R6();
    // nivel keeps a PLista of 0 so the page can tell a range price, but the lookup below needs a
    // real level and uses 1 instead.
    p.nivel = linea ? linea->PLista : 1;
    const int mostrar = ReglasPrecio::NivelPrecio(p.nivel == 0 ? 1 : p.nivel);
    p.precio = p.mostrado[mostrar - 1];
    p.precioAlmacenado = p.almacenado[mostrar - 1];
    // An open price typed for the line wins over level and range, and serves as both shown and
    // stored price. The level arrays keep their values.
    if (prod.precioAbierto == 1 && linea && linea->Precio > 0)
        p.precio = p.precioAlmacenado = linea->Precio;
    p.conRangos = !detalle.rangos.isEmpty();
    return p;
}

// Reads the price the line holds at the moment of the call, so it belongs after CambiaCantidad. A
// price of 12.5 gives "12.50".
std::optional<QString> PrecioTrasCantidad(bool conRangos, const TRenglonDetalle* linea) {
    if (!conRangos || !linea)
        return std::nullopt;
    return linea->Precio.Texto(2);
}

// The photo join gives one row per photo, while the ranges are packed into a single JSON column so
// they do not multiply those rows: 3 photos and 4 ranges give 3 rows, not 12. Unidades and Monedas
// are inner joins, so a product whose unit or currency is not found gives no row at all.
QString SentenciaDetalle() {
    return QStringLiteral(
        "Select A.ID, A.Clave, A.producto, ifnull(A.Existencia, 0) as Existencia, F.unidad as Unidad, "
        "A.moneda as Moneda, ifnull(G.tipoCambioVenta, 0) as tipoCambioVenta, ifnull(G.tipoCambioCompra, 0) "
        "as tipoCambioCompra, G.abreviacionPAC, ifnull(A.manejaInventarios, 0) as manejaInventarios, "
        "ifnull(A.manejaSeries, 0) as manejaSeries, ifnull(A.caduca, 0) as caduca, ifnull(A.precioAbierto, "
        "0) as precioAbierto, ifnull(A.esPaquete, 0) as esPaquete, ifnull(A.requiereAutorizacionVenta, 0) as "
        "requiereAutorizacionVenta, ifnull(A.pCompra, 0) as pCompra, ifnull(A.porcentajeImpuesto, 0) as "
        "porcentajeImpuesto, ifnull(A.IEPS, 0) as ieps, ifnull(A.utilizaBascula, 0) as utilizaBascula, "
        "ifnull(A.bonificaPuntos, 0) as bonificaPuntos, ifnull(A.porcentajeBonificacion, 0) as "
        "porcentajeBonificacion, A.precio, A.precio2, A.precio3, A.precio4, A.precio5, ifnull(C.Posicion, 0) "
        "as Posicion, C.Miniatura as Foto, (select json_group_array(json_array(R.rango, "
        "ifnull(R.precioVenta, 0))) from (select rango, precioVenta from ProductosRangosPrecios R Where "
        "R.productoID = A.ID And R.empresaID = A.empresaID Order By R.rango desc) R) as Rangos "
        "From Productos A Left Join ProductosFotos C On C.ID = A.ID, Unidades F, Monedas G "
        "Where A.empresaID = :EmpresaID And A.ID = :ProductoID And ifnull(A.activo, 0) = 1 "
        "And F.empresaID = A.empresaID And F.id = A.unidad And G.empresaID = A.empresaID And G.id = A.moneda "
        "Order By C.Posicion");
}

std::optional<TDetalleProducto> LeeDetalle(TConexionBD& conexion, int empresaID, int productoID) {
    const TResultadoBD r = conexion.Ejecuta(SentenciaDetalle(), {{QStringLiteral("EmpresaID"), empresaID},
                                                                 {QStringLiteral("ProductoID"), productoID}});
    if (r.Filas.isEmpty())
        return std::nullopt;
    // Finds a column by name whatever its case, and throws when it is absent instead of reading a
    // wrong position.
    auto col = [&](const char* nombre) {
        for (int i = 0; i < r.Columnas.size(); ++i)
            if (r.Columnas[i].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                return i;
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("falta la columna %1").arg(nombre));
    };
    const auto& f = r.Filas.first();
    // Product fields come from the first row alone, since the rows differ only in their photo
    // columns.
    auto v = [&](const char* nombre) { return f.at(col(nombre)); };
    TDetalleProducto d;
    TProductoVenta& p = d.producto;
    p.ID = v("ID").toInt();
    p.Clave = v("Clave").toString();
    p.producto = v("producto").toString();
    p.Unidad = v("Unidad").toString();
    p.Moneda = v("Moneda").toInt();
    p.tipoCambioVenta = TDinero::DeVariant(v("tipoCambioVenta"));
    p.tipoCambioCompra = TDinero::DeVariant(v("tipoCambioCompra"));
    p.abreviacionPAC = v("abreviacionPAC").toString();
    p.Existencia = TDinero::DeVariant(v("Existencia"));
    p.manejaInventarios = v("manejaInventarios").toInt();
    p.manejaSeries = v("manejaSeries").toInt();
    p.caduca = v("caduca").toInt();
    p.precioAbierto = v("precioAbierto").toInt();
    p.esPaquete = v("esPaquete").toInt();
    p.requiereAutorizacionVenta = v("requiereAutorizacionVenta").toInt();
    p.utilizaBascula = v("utilizaBascula").toInt();
    p.bonificaPuntos = v("bonificaPuntos").toInt();
    p.pCompra = TDinero::DeVariant(v("pCompra"));
    p.porcentajeImpuesto = TDinero::DeVariant(v("porcentajeImpuesto"));
    p.ieps = TDinero::DeVariant(v("ieps"));
    p.porcentajeBonificacion = TDinero::DeVariant(v("porcentajeBonificacion"));
    const char* precios[5] = {"precio", "precio2", "precio3", "precio4", "precio5"};
    for (int i = 0; i < 5; ++i)
        p.VPrecioVenta[i] = TDinero::DeVariant(v(precios[i]));
    // Each pair is [rango, price], so [[10,95],[5,98]] becomes two ranges in that order. Text that
    // is not valid JSON gives an empty array and so no ranges.
    for (const QJsonValue& par : QJsonDocument::fromJson(v("Rangos").toString().toUtf8()).array())
        d.rangos.append({TDinero::DeDouble(par.toArray().at(0).toDouble()),
                         TDinero::DeDouble(par.toArray().at(1).toDouble())});
    const int foto = col("Foto");
    // Rows without a thumbnail are skipped, so a product can have photo rows and still end with
    // sinFoto true. The first thumbnail kept, lowest in Posicion, also becomes the product's Foto.
    for (const auto& fila : r.Filas) {
        const QByteArray b = fila.at(foto).toByteArray();
        if (!b.isEmpty())
            d.fotos.append(b);
    }
    d.sinFoto = d.fotos.isEmpty();
    if (!d.fotos.isEmpty())
        p.Foto = d.fotos.first();
    return d;
}

} // namespace EdicionLinea
