/*
 * Turns what the user typed into a quotation request or a product search, runs the search and
 * decides what it means for the sale. Interpreta sorts the text, Busca runs the statement built by
 * Sentencia and maps its rows, and Resuelve adds a single match to the sale engine or reports why
 * it was not added. When exactly one row matches, the same statement also brings the data needed
 * to add it, so the engine can receive a ready product instead of just an ID. The remaining
 * methods prepare the text and price badge of a listed row.
 */
#include "sales/logic/BusquedaProductos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "catalogue/logic/ProductosBD.h"
#include "core/data/ColumnaBD.h"
#include "core/data/TConexionBD.h"
#include "core/rules/ReglasPrecio.h"

namespace {

// The add-step data of a single match, as the statement writes it in its "Alta" column.
std::optional<TProductoVenta> LeeAlta(const TFilaBusqueda& f, const QString& json, const QByteArray& foto,
                                      QVector<TRangoPrecio>& rangos) {
    // Text that is not a JSON object parses to an empty one. That case and a product whose
    // currency row is missing both return nothing, and Resuelve then adds the product by its ID.
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    if (o.isEmpty() || o.value(QLatin1String("monedaExiste")).toInt() == 0)
        return std::nullopt;
    TProductoVenta p;
    p.ID = f.ID;
    p.Clave = f.Clave;
    p.producto = f.producto;
    p.Unidad = f.unidad;
    p.Moneda = o.value(QLatin1String("moneda")).toInt();
    p.tipoCambioVenta = TDinero::DeDouble(o.value(QLatin1String("tipoCambioVenta")).toDouble());
    p.tipoCambioCompra = TDinero::DeDouble(o.value(QLatin1String("tipoCambioCompra")).toDouble());
    p.abreviacionPAC = o.value(QLatin1String("abreviacionPAC")).toString();
    // This is the stock as stored, while f.Existencia has been raised to at least 0 by the
    // statement. A stock of -3 gives -3 here and 0 in the row.
    p.Existencia = TDinero::DeDouble(o.value(QLatin1String("Existencia")).toDouble());
    p.manejaInventarios = f.manejaInventarios;
    p.manejaSeries = o.value(QLatin1String("manejaSeries")).toInt();
    p.caduca = o.value(QLatin1String("caduca")).toInt();
    p.precioAbierto = f.precioAbierto;
    p.esPaquete = o.value(QLatin1String("esPaquete")).toInt();
    p.requiereAutorizacionVenta = o.value(QLatin1String("requiereAutorizacionVenta")).toInt();
    p.utilizaBascula = o.value(QLatin1String("utilizaBascula")).toInt();
    p.bonificaPuntos = o.value(QLatin1String("bonificaPuntos")).toInt();
    p.pCompra = TDinero::DeDouble(o.value(QLatin1String("pCompra")).toDouble());
    p.porcentajeImpuesto = f.porcentajeImpuesto;
    p.ieps = TDinero::DeDouble(o.value(QLatin1String("ieps")).toDouble());
    p.porcentajeBonificacion = TDinero::DeDouble(o.value(QLatin1String("porcentajeBonificacion")).toDouble());
    for (int i = 0; i < 5; ++i)
        p.VPrecioVenta[i] = f.Precio[i];
    p.Foto = foto;
    // Each entry is a pair of range and price, highest range first: [[10,8.5],[5,9]] appends 10 at
    // 8.5 and then 5 at 9. The statement wraps the list in json() so that it arrives as an array;
    // as quoted text, toArray would yield no ranges.
    for (const QJsonValue& r : o.value(QLatin1String("rangos")).toArray()) {
        const QJsonArray par = r.toArray();
        rangos.append({TDinero::DeDouble(par.at(0).toDouble()), TDinero::DeDouble(par.at(1).toDouble())});
    }
    return p;
}

} // namespace

// Levels count from 1 and the array from 0, so level 3 reads Precio[2], the precio3 column.
// NivelPrecio has to return 1 to 5 for the index to stay inside the array.
TDinero TFilaBusqueda::PrecioNivel(int nivel) const {
    return Precio[ReglasPrecio::NivelPrecio(nivel) - 1];
}

// Blank text returns the request with its default type, and text without the quotation prefix is
// an ordinary search. With the prefix, the rest must be a whole positive number.
TPeticionBusqueda BusquedaProductos::Interpreta(const QString& texto) {
    TPeticionBusqueda p;
    p.texto = texto.trimmed();
    if (p.texto.isEmpty())
        return p;
    if (!p.texto.contains(QLatin1String(PrefijoCotizacion))) {
        p.tipo = TPeticionBusqueda::Tipo::Texto;
        return p;
    }
    // The folio is what follows the first "@" of the text, whatever stands before the prefix.
    bool ok = false;
    // Text ending in "@125" gives folio 125. "@12a", "@0" and a number too large for an int all
    // end as FolioInvalido, since toInt fails or the value is not above 0.
    const int folio = p.texto.mid(p.texto.indexOf(QLatin1Char('@')) + 1).toInt(&ok);
    if (ok && folio > 0) {
        p.tipo = TPeticionBusqueda::Tipo::Cotizacion;
        p.folio = folio;
    } else {
        p.tipo = TPeticionBusqueda::Tipo::FolioInvalido;
    }
    return p;
}

// Cuts the text at the first "@" just as Interpreta does, so the message names the very piece that
// was refused.
QString BusquedaProductos::MensajeFolioInvalido(const QString& texto) {
    const QString t = texto.trimmed();
    return QStringLiteral("El folio de la cotización no es válido: ") +
           t.mid(t.indexOf(QLatin1Char('@')) + 1);
}

QString BusquedaProductos::Patron(const QString& texto) {
    return ProductosBD::PatronBusqueda(texto.trimmed());
}

QString BusquedaProductos::Sentencia(bool todo) {
    // The add-step columns are worked out only when the search found a single row; a list pays for none.
    static const QString unico = QStringLiteral("case when count(*) over () = 1 then ");
    // Shared tail of the four currency sub-selects, including their closing parenthesis. If the
    // currency is missing, the count gives 0 while the other three give null, which is why
    // monedaExiste is asked for separately.
    static const QString moneda =
        QStringLiteral(" from Monedas G Where G.empresaID = A.empresaID And G.id = A.moneda)");
    // The window count covers all rows left by the conditions. With two or more, the case has no
    // else branch, so Alta and Foto are null. Unidades is an inner join: a product whose unit does
    // not exist for the company is not returned.
    QString sql =
        QStringLiteral("Select A.ID, A.Clave, A.producto, case when ifnull(A.Existencia, 0) <= 0 then 0 else "
                       "A.Existencia end as Existencia, C.unidad as unidad, ifnull(A.precioAbierto, 0) as "
                       "precioAbierto, A.precio as Precio1, A.precio2 as Precio2, A.precio3 as Precio3, "
                       "A.precio4 as Precio4, A.precio5 as Precio5, A.manejaInventarios, "
                       "ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto, ") +
        unico +
        QStringLiteral("json_object('Existencia', ifnull(A.Existencia, 0), 'moneda', A.moneda, "
                       "'monedaExiste', (select count(*)") +
        moneda + QStringLiteral(", 'tipoCambioVenta', (select ifnull(G.tipoCambioVenta, 0)") + moneda +
        QStringLiteral(", 'tipoCambioCompra', (select ifnull(G.tipoCambioCompra, 0)") + moneda +
        QStringLiteral(", 'abreviacionPAC', (select ifnull(G.abreviacionPAC, '')") + moneda +
        QStringLiteral(", 'manejaSeries', ifnull(A.manejaSeries, 0), 'caduca', ifnull(A.caduca, 0), "
                       "'esPaquete', ifnull(A.esPaquete, 0), 'requiereAutorizacionVenta', "
                       "ifnull(A.requiereAutorizacionVenta, 0), 'pCompra', ifnull(A.pCompra, 0), 'ieps', "
                       "ifnull(A.IEPS, 0), 'utilizaBascula', ifnull(A.utilizaBascula, 0), 'bonificaPuntos', "
                       "ifnull(A.bonificaPuntos, 0), 'porcentajeBonificacion', "
                       "ifnull(A.porcentajeBonificacion, 0), 'rangos', json((select "
                       "json_group_array(json_array(R.rango, ifnull(R.precioVenta, 0))) from (select "
                       "rango, precioVenta from ProductosRangosPrecios R Where R.productoID = A.ID And "
                       "R.empresaID = A.empresaID Order By R.rango desc) R))) end as Alta, ") +
        unico +
        QStringLiteral("(select F.Miniatura from ProductosFotos F Where F.ID = A.ID Order By F.Posicion "
                       "limit 1) end as Foto From Productos A, Unidades C Where A.empresaID = :EmpresaID "
                       "And A.empresaID = C.empresaID And A.unidad = C.id");
    if (!todo)
        sql += QStringLiteral(" And ") +
               ProductosBD::CondicionBusqueda(QStringLiteral("A"), QStringLiteral("Patron"));
    // A null activo counts as inactive, so such products are left out of both forms of the search.
    sql += QStringLiteral(" And ifnull(A.activo, 0) = 1 Order By A.producto");
    return sql;
}

// Binds the company and, for a text search, the pattern, then maps each result row to a
// TFilaBusqueda. No match gives an empty vector.
QVector<TFilaBusqueda> BusquedaProductos::Busca(const QString& texto, bool todo) const {
    TParametrosBD p{{QStringLiteral("EmpresaID"), empresa_}};
    if (!todo)
        p.append({QStringLiteral("Patron"), Patron(texto)});
    const TResultadoBD r = c_->Ejecuta(Sentencia(todo), p);
    // Columns are found by name once, before the loop, so the select order may change but the
    // aliases in Sentencia must match these names.
    const int id = ColumnaBD(r, "ID"), clave = ColumnaBD(r, "Clave"), producto = ColumnaBD(r, "producto"),
              existencia = ColumnaBD(r, "Existencia"), unidad = ColumnaBD(r, "unidad"),
              abierto = ColumnaBD(r, "precioAbierto"), inventario = ColumnaBD(r, "manejaInventarios"),
              iva = ColumnaBD(r, "porcentajeImpuesto"), alta = ColumnaBD(r, "Alta"),
              foto = ColumnaBD(r, "Foto");
    const int precio[5] = {ColumnaBD(r, "Precio1"), ColumnaBD(r, "Precio2"), ColumnaBD(r, "Precio3"),
                           ColumnaBD(r, "Precio4"), ColumnaBD(r, "Precio5")};
    QVector<TFilaBusqueda> filas;
    filas.reserve(r.Filas.size());
    for (const auto& v : r.Filas) {
        TFilaBusqueda f;
        f.ID = v[id].toInt();
        f.Clave = v[clave].toString();
        f.producto = v[producto].toString();
        f.Existencia = TDinero::DeVariant(v[existencia]);
        f.unidad = v[unidad].toString();
        f.precioAbierto = v[abierto].toInt();
        for (int i = 0; i < 5; ++i)
            f.Precio[i] = TDinero::DeVariant(v[precio[i]]);
        f.manejaInventarios = v[inventario].toInt();
        f.porcentajeImpuesto = TDinero::DeVariant(v[iva]);
        // Has to follow the assignments above, because LeeAlta copies the ID, key, prices and tax
        // from f. It also fills f.rangos. For a list, Alta is null and f.alta stays empty.
        if (!v[alta].isNull())
            f.alta = LeeAlta(f, v[alta].toString(), v[foto].toByteArray(), f.rangos);
        filas.append(std::move(f));
    }
    return filas;
}

// Judges the row at the engine's default price level and with the stock raised to at least 0. An
// empty answer means the product may be added.
QString BusquedaProductos::RevisaSeleccion(const TMotorVenta& motor, const TFilaBusqueda& f) {
    return motor.RevisaSeleccion(f.ID, f.PrecioNivel(motor.PrecioVentaDefault()), f.precioAbierto == 1,
                                 f.Existencia, f.manejaInventarios == 1);
}

// Changes the sale only when there is exactly one row and RevisaSeleccion accepts it. Several rows
// return Lista with nothing added, leaving the choice to the caller.
TDesenlaceBusqueda BusquedaProductos::Resuelve(TMotorVenta& motor, const QVector<TFilaBusqueda>& filas) {
    TDesenlaceBusqueda d;
    if (filas.isEmpty()) {
        d.mensaje = QStringLiteral("No se localizaron registros con esa Información");
        return d;
    }
    if (filas.size() > 1) {
        d.tipo = TDesenlaceBusqueda::Tipo::Lista;
        return d;
    }
    const TFilaBusqueda& f = filas.first();
    d.mensaje = RevisaSeleccion(motor, f);
    if (!d.mensaje.isEmpty()) {
        d.tipo = TDesenlaceBusqueda::Tipo::Rechazo;
        return d;
    }
    // Uses the product and price ranges that came with the search when they could be read;
    // otherwise the engine gets the ID alone.
    d.alta = f.alta ? motor.AgregaProducto(*f.alta, f.rangos) : motor.AgregaPorId(f.ID);
    if (d.alta.Encontrado) {
        d.tipo = TDesenlaceBusqueda::Tipo::Agregado;
    } else {
        d.tipo = TDesenlaceBusqueda::Tipo::NoLocalizado;
        // Looked up by its id, not by a code the user typed or scanned: there is no code to name.
        d.mensaje = QStringLiteral("No se localizaron Productos con el identificador: ");
    }
    return d;
}

QString BusquedaProductos::TextoEntrada(const TFilaBusqueda& f, bool html, bool mostrarClaves) {
    return TextoFilaProducto({f.ID, f.Clave, f.producto, f.Existencia.ADouble(), f.unidad}, html,
                             mostrarClaves);
}

// The badge is the price at the given level after the tax rule in manejoIVA is applied. It stays
// empty when PrecioConImpuesto gives no price.
QString BusquedaProductos::Insignia(const TFilaBusqueda& f, int nivel, int manejoIVA) {
    const auto p = ReglasPrecio::PrecioConImpuesto(f.PrecioNivel(nivel), f.porcentajeImpuesto, manejoIVA);
    if (!p)
        return QString();
    return p->Texto(2);
}
