/*
 * Loads a food order or a quotation into the cart of a sale and lists the documents that can be
 * picked for it. Carga drives the load: Tipo reads the kind from the tag, Lee runs the statement
 * for that kind, and Aplica merges the rows into the engine's detail table and reports one change
 * per row for the screen. Checks that can refuse a document come before Aplica, so a refusal
 * leaves the cart as it was. Cotizaciones and ComandasPagar are separate queries that fill the
 * pick lists, and the small row types turn their fields into display text.
 */
#include "sales/logic/CargaDocumentoVenta.h"

#include "catalogue/logic/ClientesBD.h"
#include "catalogue/logic/FilaCliente.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "tickets/TTicketDiseno.h"

using namespace ReglasPrecio;

namespace {

// Whole minutes between two stored times, exact: a difference of Julian day numbers times 24 × 60 lands
// just below the whole minute for most lengths (95 minutes read 94), so seconds are subtracted instead.
QString Minutos(const QString& desde, const QString& hasta) {
    return " (strftime('%s', " + hasta + ") - strftime('%s', " + desde + ")) / 60 as MinutosTranscurridos,";
}

// The product's columns both statements share; the thumbnail of its lowest photo position, so a product
// with several photo rows still gives one row per document line.
const char* const ColumnasProducto =
    " C.producto as descripcion, C.clave, Ifnull(C.precio, 0) as p1, Ifnull(C.precio2, 0) as p2,"
    " Ifnull(C.precio3, 0) as p3, Ifnull(C.precio4, 0) as p4, Ifnull(C.precio5, 0) as p5, D.Unidad as Unidad,"
    " C.moneda, E.tipoCambioVenta, E.abreviacionPAC, C.Existencia, C.manejaInventarios, C.esPaquete, C.Ieps,"
    " C.porcentajeImpuesto, C.precioAbierto, C.pCompra, C.manejaSeries, C.caduca, "
    "C.requiereAutorizacionVenta,"
    " C.Recurrente, (Select F.Miniatura From ProductosFotos F Where F.ID = C.id Order By F.Posicion Limit 1)"
    " as Foto,";

// Starts with "and", so it must be appended to an existing Where, and it relies on the aliases B,
// C, D and E of the statements. These are inner joins: a document line whose product, unit or
// currency has no matching row is left out of the result.
const char* const UnionesProducto = " and B.EmpresaID = C.EmpresaID and B.Producto = C.ID"
                                    " and C.EmpresaID = D.EmpresaID and C.Unidad = D.ID"
                                    " and C.EmpresaID = E.EmpresaID and C.moneda = E.ID";

// Reads columns by alias for both kinds of document, so a column added here must be given by both
// statements in Sentencia, as a constant if one kind has no such value.
TRenglonDocumento Renglon(const TConsultaBD& q) {
    TRenglonDocumento r;
    r.producto = q.FieldByName("producto").AsInteger();
    r.cantidad = TDinero::DeVariant(q.FieldByName("cantidad").Value());
    r.descripcion = q.FieldByName("descripcion").AsString();
    r.clave = q.FieldByName("clave").AsString();
    r.Unidad = q.FieldByName("Unidad").AsString();
    // Index 0 holds price level 1: p[0] is read from "p1" and p[4] from "p5".
    for (int i = 0; i < 5; ++i)
        r.p[i] = TDinero::DeVariant(q.FieldByName(QStringLiteral("p%1").arg(i + 1)).Value());
    r.precio = TDinero::DeVariant(q.FieldByName("precio").Value());
    r.moneda = q.FieldByName("moneda").AsInteger();
    r.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
    r.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    r.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
    r.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    r.esPaquete = q.FieldByName("esPaquete").AsInteger();
    r.ieps = TDinero::DeVariant(q.FieldByName("Ieps").Value());
    r.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
    r.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
    r.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
    r.manejaSeries = q.FieldByName("manejaSeries").AsInteger();
    r.caduca = q.FieldByName("caduca").AsInteger();
    r.requiereAutorizacionVenta = q.FieldByName("requiereAutorizacionVenta").AsInteger();
    r.Recurrente = q.FieldByName("Recurrente").AsInteger() == 1;
    r.MinutosTranscurridos = q.FieldByName("MinutosTranscurridos").AsInteger();
    r.Observaciones = q.FieldByName("Observaciones").AsString();
    r.fechaInicio = q.FieldByName("fechaInicio").AsDateTime();
    r.fechaFin = q.FieldByName("fechaFin").AsDateTime();
    r.ObservacionesDocumentoClonado = q.FieldByName("ObservacionesDocumentoClonado").AsString();
    r.Foto = q.FieldByName("Foto").AsBytes();
    r.remision = q.FieldByName("remision").AsInteger();
    r.cliente = q.FieldByName("cliente").AsInteger();
    r.Vigencia = q.FieldByName("Vigencia").AsInteger();
    r.descuento = TDinero::DeVariant(q.FieldByName("descuento").Value());
    r.vendedor = q.FieldByName("vendedor").AsInteger();
    r.monedaDocumento = q.FieldByName("monedaDocumento").AsInteger();
    r.tipoCambioDocumento = TDinero::DeVariant(q.FieldByName("tipoCambioDocumento").Value());
    return r;
}

QString Fecha(const QDateTime& d) {
    return TTicketDiseno::FormatoFecha(d);
}

} // namespace

// Surrounding spaces are ignored, so " 1 " is a quotation. An empty text, a word or another number
// gives nothing, and Carga then stops before touching the database.
std::optional<TipoDocumentoVenta> CargaDocumentoVenta::Tipo(const QString& tagString) {
    bool ok = false;
    const int n = tagString.trimmed().toInt(&ok);
    if (ok && n == 0)
        return TipoDocumentoVenta::Comanda;
    if (ok && n == 1)
        return TipoDocumentoVenta::Cotizacion;
    return std::nullopt;
}

QString CargaDocumentoVenta::Sentencia(TipoDocumentoVenta tipo) {
    // SQLite's 'now' is in UTC; the 'localtime' modifier turns it into local time.
    const QString ahora = QStringLiteral("datetime('now','localtime')");
    if (tipo == TipoDocumentoVenta::Comanda) {
        // A closed order counts its time up to the closing, an open one up to the present moment.
        const QString fin = "Ifnull(A.fechaCierre, " + ahora + ")";
        // The tag is matched against the order's id, unlike a quotation's. Paid or cancelled
        // orders and cancelled lines are left out. The price is list price 1, and the zeros at the
        // end stand in for the columns that only quotations have.
        return " Select A.ID, A.Folio, B.Producto as producto, B.Cantidad as cantidad, B.Posicion," +
               QString(ColumnasProducto) + " Ifnull(C.precio, 0) as precio," +
               Minutos("A.fechaApertura", fin) +
               " B.Nota as Observaciones, A.fechaApertura as fechaInicio, " + fin +
               " as fechaFin, A.Observaciones as ObservacionesDocumentoClonado, 0 as remision, 0 as cliente,"
               " 0 as Vigencia, 0 as descuento, 0 as vendedor, 0 as monedaDocumento, 0 as tipoCambioDocumento"
               " from Comanda A, ComandaDetalle B, Productos C, Unidades D, Monedas E"
               " Where A.empresaID = :EmpresaID And A.empresaID = B.empresaID And A.id = :Tag"
               " And A.folio = B.comanda And A.fechaApertura is not null And A.fechaPago is null"
               " And A.Cancelada = 0 And B.Cancelada = 0" +
               UnionesProducto + " Order By A.folio, B.Posicion";
    }
    // Here the tag is the folio, and the price is the one stored on the quotation's line instead
    // of the product's list price.
    return " Select A.ID, A.Folio, B.Producto as producto, B.Cantidad as cantidad, B.Posicion," +
           QString(ColumnasProducto) + " Ifnull(B.precio, 0) as precio," + Minutos("A.fechaCaptura", ahora) +
           " cast(B.Nota as varchar) as Observaciones, A.fechaCaptura as fechaInicio, " + ahora +
           " as fechaFin, A.Observaciones as ObservacionesDocumentoClonado, Ifnull(A.remision, 0) as "
           "remision,"
           " A.Cliente as cliente, Ifnull(A.Vigencia, 0) as Vigencia, Ifnull(B.descuento, 0) as descuento,"
           " Ifnull(A.vendedor, 0) as vendedor, Ifnull(A.moneda, 0) as monedaDocumento,"
           " Ifnull(A.tipoCambio, 0) as tipoCambioDocumento"
           " from Cotizacion A, CotizacionDetalle B, Productos C, Unidades D, Monedas E"
           " Where A.empresaID = :EmpresaID And A.empresaID = B.empresaID And A.folio = :Tag"
           " And A.folio = B.Cotizacion And A.Cancelada = 0" +
           UnionesProducto + " Order By A.folio, B.Posicion";
}

// Gives the lines in Posicion order. An empty result covers a document that doesn't exist as well
// as one its conditions exclude; a database failure is raised as ErrorBD.
QVector<TRenglonDocumento> CargaDocumentoVenta::Lee(TipoDocumentoVenta tipo, int tag) const {
    TConsultaBD q(conexion_);
    q.SQL.append(Sentencia(tipo));
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("Tag", tag);
    q.Open();
    QVector<TRenglonDocumento> renglones;
    for (q.First(); !q.Eof(); q.Next())
        renglones.append(Renglon(q));
    return renglones;
}

// Changes the engine's detail table directly and describes each change for the screen. With no
// lines it returns the default result and leaves the cart alone.
TResultadoCarga CargaDocumentoVenta::Aplica(TMotorVenta& motor, TipoDocumentoVenta tipo, double tagFloat,
                                            const QVector<TRenglonDocumento>& renglones,
                                            const TOpcionesCarga& opciones) {
    TResultadoCarga res;
    if (renglones.isEmpty())
        return res;
    res.Estado = TEstadoCarga::Cargado;
    // Levels count from 1 and are used below as p[nivel - 1], so the value has to stay within 1 to
    // 5.
    const int nivel = NivelPrecio(motor.PrecioVentaDefault());
    // TagFloat acts as a mark here, not as an amount. Without that exact mark a quotation is
    // priced again from the current list, as an order is.
    const bool preciosCotizados =
        tipo == TipoDocumentoVenta::Cotizacion && tagFloat == TEntregaDocumento::PreciosCotizados;
    const bool sobreCosto = motor.Perfil().precioEsCosto;
    TTablaDetalles& detalles = motor.Detalles();
    for (const TRenglonDocumento& d : renglones) {
        // At level 3, for example, the price is p[2], the product's third list price.
        const TDinero precio = preciosCotizados ? d.precio : d.p[nivel - 1];
        // A recurring product is sold by elapsed time: 95 minutes give a quantity of 95, whatever
        // quantity the document holds.
        const TDinero cantidad = d.Recurrente ? TDinero(d.MinutosTranscurridos) : d.cantidad;
        TCambioCarga c;
        // Reports the document's own quantity, even for a recurring product whose line is charged
        // by minutes.
        c.CantidadAVender = d.cantidad;
        // Looks the product up again for each row, so a product repeated within one document is
        // merged as well as one already in the cart.
        const int indice = detalles.RegresaPosicionProducto(d.producto);
        if (indice >= 0) {
            // The line keeps its own price, discount and note.
            TRenglonDetalle& r = detalles.Renglon(indice);
            // Ordinary quantities add up, so 2 in the cart and 3 in the document make 5. Minutes
            // replace the old value, because adding them would count the same time twice.
            r.Cantidad = d.Recurrente ? cantidad : r.Cantidad + d.cantidad;
            // The line's amount depends on its quantity, so it is worked out again after the
            // change.
            RecalculaImporte(r, motor.ManejoIVA, sobreCosto);
            c.Indice = indice;
            c.Texto = motor.TextoExistente(indice);
        } else {
            TRenglonDetalle r;
            r.ID = d.producto;
            r.Unidad = d.Unidad;
            r.Producto = d.descripcion;
            r.clave = d.clave;
            r.Cantidad = cantidad;
            r.AbreviacionPAC = d.abreviacionPAC;
            r.Moneda = d.moneda;
            r.TipoCambioVenta = d.tipoCambioVenta;
            r.Precio = precio;
            r.PrecioConservado = preciosCotizados;
            r.Precio1 = d.p[0];
            r.Precio2 = d.p[1];
            r.Precio3 = d.p[2];
            r.Precio4 = d.p[3];
            r.Precio5 = d.p[4];
            r.Existencia = d.Existencia;
            r.ManejaSeries = d.manejaSeries == 1;
            r.Caduca = d.caduca == 1;
            r.Descuento = 0;
            r.PCompra = d.pCompra;
            r.precioAbierto = d.precioAbierto;
            r.porcentajeImpuesto = d.porcentajeImpuesto;
            r.ieps = d.ieps;
            r.ManejaInventarios = d.manejaInventarios == 1;
            r.EsPaquete = d.esPaquete == 1;
            r.RequiereAutorizacionVenta = d.requiereAutorizacionVenta == 1;
            r.Nota = d.Observaciones;
            r.Foto = d.Foto;
            if (d.Recurrente) {
                // The exit time comes from the document's end if the options ask for it, then from
                // the caller's clock if that is valid, and from the system clock as a last resort.
                const QDateTime salida = opciones.SalidaDelDocumento ? d.fechaFin
                                         : opciones.Ahora.isValid()  ? opciones.Ahora
                                                                     : QDateTime::currentDateTime();
                r.Nota = d.Observaciones + " Entrada: " + Fecha(d.fechaInicio) + " Salida: " + Fecha(salida);
            }
            // Loaded lines earn no loyalty points: bonificaPuntos stays off.
            TRenglonDetalle& nuevo = detalles.Agrega(r);
            // From here on changes go through the reference Agrega returned, since the row in the
            // table is the one the sale uses. The level is set before the amount is calculated.
            nuevo.PLista = nivel;
            RecalculaImporte(nuevo, motor.ManejoIVA, sobreCosto);
            // Agrega puts the row at the end, so the last position is the new line's index, which
            // the text and badge calls need.
            c.Indice = detalles.RecordCount() - 1;
            c.Nueva = true;
            const QString nombre = MayusculasASCII(d.descripcion);
            c.Texto = motor.TextoCargado(c.Indice);
            c.Carrito.IDProducto = d.producto;
            c.Carrito.ClaveProducto = d.clave;
            c.Carrito.NombreProducto = nombre;
            c.Carrito.UnidadMedidaProducto = d.Unidad;
            c.Carrito.PrecioVenta = precio;
            c.Carrito.CantidadAVender = d.cantidad;
            // Taken from the stored line, so it includes the entry and exit times added for a
            // recurring product.
            c.Carrito.NotaProducto = nuevo.Nota;
            c.Foto = d.Foto;
        }
        // Asked for after both branches have recalculated the line, so the badge reflects the
        // final quantity and amount.
        c.Insignia = motor.Insignia(c.Indice);
        res.Cambios.append(c);
    }
    res.HayObservaciones = true;
    // Each row repeats the document's own remarks, so one row is enough; the early return above
    // guarantees there is a last one.
    res.Observaciones = renglones.last().ObservacionesDocumentoClonado;
    return res;
}

// Sets the outcome by stages: an unknown tag or a document without lines gives the default state,
// and database errors become a Fallo state with a message instead of reaching the caller.
TResultadoCarga CargaDocumentoVenta::Carga(TMotorVenta& motor, const TEntregaDocumento& entrega,
                                           const TOpcionesCarga& opciones) const {
    TResultadoCarga res;
    const std::optional<TipoDocumentoVenta> tipo = Tipo(entrega.TagString);
    if (!tipo)
        return res;
    QVector<TRenglonDocumento> renglones;
    try {
        // A failure here comes before Aplica, so the cart has not been changed.
        renglones = Lee(*tipo, entrega.Tag);
    } catch (const ErrorBD&) {
        res.Estado = TEstadoCarga::Fallo;
        res.Mensaje = MensajeError();
        return res;
    }
    // The remision number belongs to the quotation's header and is the same on each row, so the
    // first one decides. The test has to stay ahead of Aplica, or a refused quotation would
    // already be in the cart.
    if (*tipo == TipoDocumentoVenta::Cotizacion && !renglones.isEmpty() && renglones.first().remision > 0) {
        res.Estado = TEstadoCarga::Remisionada;
        res.Mensaje = MensajeRemisionada();
        return res;
    }
    res = Aplica(motor, *tipo, entrega.TagFloat, renglones, opciones);
    if (res.Estado != TEstadoCarga::Cargado)
        return res;
    if (*tipo == TipoDocumentoVenta::Comanda) {
        // Ties the sale to the order; an order's rows carry 0 as customer, so no customer is
        // looked up.
        res.ComandaID = entrega.Tag;
        return res;
    }
    // Set before the customer is read and cleared again if that read fails.
    res.CotizacionFolio = entrega.Tag;
    try {
        res.Cliente = ClientesBD(conexion_, empresaID_).Retorno(renglones.last().cliente);
    } catch (const ErrorBD&) {
        // The lines stay in the cart, but the sale is no longer tied to the quote.
        res.Estado = TEstadoCarga::Fallo;
        res.Mensaje = MensajeError();
        res.CotizacionFolio = 0;
    }
    return res;
}

// Elapsed days are rounded to whole days first. With a Vigencia of 15, 15.4 days round to 15 and
// leave 0, still valid; 15.6 round to 16 and leave -1, expired.
bool TCotizacionClonar::Vencida() const {
    return Vigencia - qint64(Redondeo::Redondea(diasTranscurridos, 0)) < 0;
}

// The result is markup, so the name and remarks are escaped; a "<" or "&" in them would otherwise
// be read as part of it.
QString TCotizacionClonar::Texto() const {
    return "<b>Folio: " + QString::number(Folio) + " " + Nombre.toHtmlEscaped() + " " +
           Observaciones.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" +
           Fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + "</font></b>";
}

QString TCotizacionClonar::Icono() const {
    return FilaCliente::Icono(Rfc, esHombre);
}

QString TCotizacionClonar::Insignia() const {
    return TotalCotizacion.Moneda();
}

QString TComandaPagar::Texto() const {
    return "<b>Nodo: " + descripcion.toHtmlEscaped() + " " + Observaciones.toHtmlEscaped() +
           "<br><font color=\"#1E90FF\">Atiende: " + Usuario.toHtmlEscaped() + "</font></b>";
}

// The position in the array is the stored tipo, 0 for "Redonda" up to 6 for "Discapacitada", so
// new shapes go at the end. A number outside the array gives an empty name.
QString TComandaPagar::Icono() const {
    static const char* const formas[] = {"Redonda",  "Cuadrada", "Rectangular",  "Ovalada",
                                         "Imperial", "FormaU",   "Discapacitada"};
    if (tipo < 0 || tipo >= int(sizeof formas / sizeof formas[0]))
        return QString();
    return QString::fromLatin1(formas[tipo]);
}

// Lists the quotations of the company whose customer row exists, oldest Fecha first. The age in
// days is computed by the database from fechaCaptura, not from the Fecha shown.
QVector<TCotizacionClonar> CargaDocumentoVenta::Cotizaciones(bool ocultarRemisionadas) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select A.ID, A.Folio, A.TotalCotizacion, A.Moneda, A.Fecha, B.Nombre,"
                 " ifnull(A.Vigencia, 0) as Vigencia, Ifnull(B.esHombre, 1) as esHombre, B.Rfc,"
                 " A.Observaciones, julianday(datetime('now','localtime')) - julianday(A.fechaCaptura) as "
                 "diasTranscurridos");
    q.SQL.append(" from Cotizacion A, Clientes B Where A.empresaID = :EmpresaID and A.empresaID = B.empresaID"
                 " and A.cliente = B.ID");
    // Has to be appended before the order clause. A null remision counts as 0, so such quotations
    // stay listed.
    if (ocultarRemisionadas)
        q.SQL.append(" and ifnull(A.remision, 0) = 0");
    q.SQL.append(" order by A.Fecha");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TCotizacionClonar> lista;
    for (q.First(); !q.Eof(); q.Next()) {
        TCotizacionClonar c;
        c.ID = q.FieldByName("ID").AsInteger();
        // This is the number Sentencia looks up as the tag of a quotation, not the ID.
        c.Folio = q.FieldByName("Folio").AsInteger();
        c.TotalCotizacion = TDinero::DeVariant(q.FieldByName("TotalCotizacion").Value());
        c.Moneda = q.FieldByName("Moneda").AsInteger();
        c.Fecha = q.FieldByName("Fecha").AsDateTime();
        c.Nombre = q.FieldByName("Nombre").AsString();
        c.Vigencia = q.FieldByName("Vigencia").AsInteger();
        c.esHombre = q.FieldByName("esHombre").AsInteger() == 1;
        c.Rfc = q.FieldByName("Rfc").AsString();
        c.Observaciones = q.FieldByName("Observaciones").AsString();
        // Read with its fraction, because Vencida does the rounding.
        c.diasTranscurridos = q.FieldByName("diasTranscurridos").AsFloat();
        lista.append(c);
    }
    return lista;
}

// Lists orders that are closed but not yet paid, at active nodes with status 2. Sentencia is
// wider: it also accepts an order that is still open.
QVector<TComandaPagar> CargaDocumentoVenta::ComandasPagar() const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select A.id as AreaID, A.Area, B.ID as NodoID, B.clave, B.descripcion, B.numeroPersonas,"
                 " B.status, B.tipo, B.activo, D.nombre as Usuario, C.id as Comanda,"
                 " C.observaciones as Observaciones");
    q.SQL.append(" from AreasComida A, NodosComida B, Comanda C, Usuarios D");
    q.SQL.append(" Where A.empresaID = :EmpresaID and B.empresaID = :EmpresaID and C.empresaID = :EmpresaID"
                 " and A.ID = B.area and B.status = 2 and Ifnull(B.activo, 0) = 1 and C.nodoComida = B.id"
                 " and C.fechaApertura is not null and C.fechaCierre is not null and C.fechaPago is null"
                 " and C.Cancelada = 0 and C.usuarioID = D.UsuarioID");
    // Rows of one area come together, so a caller can group them in a single pass.
    q.SQL.append(" order by A.area, B.descripcion");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TComandaPagar> lista;
    for (q.First(); !q.Eof(); q.Next()) {
        TComandaPagar c;
        c.AreaID = q.FieldByName("AreaID").AsInteger();
        c.Area = q.FieldByName("Area").AsString();
        c.NodoID = q.FieldByName("NodoID").AsInteger();
        c.clave = q.FieldByName("clave").AsString();
        c.descripcion = q.FieldByName("descripcion").AsString();
        c.numeroPersonas = q.FieldByName("numeroPersonas").AsInteger();
        c.status = q.FieldByName("status").AsInteger();
        c.tipo = q.FieldByName("tipo").AsInteger();
        c.activo = q.FieldByName("activo").AsInteger();
        c.Usuario = q.FieldByName("Usuario").AsString();
        // Holds the order's id, the value Sentencia expects as the tag of an order.
        c.Comanda = q.FieldByName("Comanda").AsInteger();
        c.Observaciones = q.FieldByName("Observaciones").AsString();
        lista.append(c);
    }
    return lista;
}
