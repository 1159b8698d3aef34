/*
 * Reads a company's open credit accounts, either what customers owe it or what it owes suppliers,
 * and turns the rows into structs. One set of methods serves both sides: tipo_ picks the tables
 * and columns in the SQL helpers. The usual path goes from the summary by party to one party's
 * open documents, and from a document's folio to its lines and payments. The summary travels as a
 * single JSON value and the rest as rows, but all are read by position, so a Select and the
 * indexes of its reader must change together. FijaBloqueo is the only method that writes.
 */
#include "core/rules/TCuentasBD.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/data/TConexionBD.h"
#include "core/rules/TTotalesDocumento.h"

namespace {

// An open document: live, sold or bought on credit and owing more than a cent. The partial indexes of
// both tables carry these same terms, so the portfolio reads them only.
const char* const kAbierta =
    "R.empresaID = :EmpresaID and ifnull(R.cancelada, 0) = 0 and R.pagada = 0 and R.saldoPendiente > 0.01";

// Each open balance in the base currency, summed exactly.
QString SaldoEnBaseSql() {
    // The sum comes out as a whole number of millonesimas, which LeeResumen turns back with
    // DeMillonesimas; both ends have to keep the same unit. A null sum becomes 0.
    return QStringLiteral("ifnull(%1, 0)")
        .arg(TotalesDocumento::SumaMillonesimasSql(
            TotalesDocumento::ABaseSql("R.saldoPendiente", "R.tipoCambio", "M.multiplica")));
}

// A Left Join, so a document whose currency is not in Monedas is not dropped by it. The blank at
// the end is needed: the queries put Where right after this text.
const char* const kMonedaDocumento = "Left Join Monedas M On M.empresaID = R.empresaID and M.id = R.moneda ";

// Gives one row per party with at least one open document, under the same eight column names on
// both sides, because SentenciaResumen names them. The join with the party is an inner one: a
// document whose customer or supplier is not in its table does not count in the summary.
QString ResumenSqlDe(TTipoCuenta t) {
    if (t == TTipoCuenta::PorCobrar)
        return QStringLiteral(
                   "Select C.Id as ID, ifnull(C.codigoAlterno, '') as codigoAlterno, ifnull(C.nombre, '') as "
                   "nombre, "
                   "ifnull(C.rfc, '') as rfc, ifnull(C.limiteCredito, 0) as limiteCredito, "
                   "ifnull(C.esHombre, 1) "
                   "as esHombre, %2 as saldo, "
                   "ifnull(C.bloquearCredito, 0) as bloqueo "
                   "From Remision R Join Clientes C On C.empresaID = R.empresaID and C.Id = R.cliente %3"
                   "Where %1 Group By R.cliente")
            .arg(QLatin1String(kAbierta), SaldoEnBaseSql(), QLatin1String(kMonedaDocumento));
    // Purchases have no credit block, so bloqueo is a constant 0 that keeps the shape equal to the
    // sales side. The arguments go in with a single arg call, which replaces all markers in one
    // pass and leaves the inserted SQL unscanned.
    return QStringLiteral("Select P.id as ID, ifnull(P.codigoAlterno, '') as codigoAlterno, ifnull(P.nombre, "
                          "'') as nombre, "
                          "ifnull(P.rfc, '') as rfc, ifnull(P.limiteCredito, 0) as limiteCredito, "
                          "ifnull(P.esHombre, 1) as "
                          "esHombre, %2 as saldo, 0 as bloqueo "
                          "From OrdenCompra R Join Proveedores P On P.empresaID = R.empresaID and P.id = "
                          "R.proveedor %3Where %1 Group By R.proveedor")
        .arg(QLatin1String(kAbierta), SaldoEnBaseSql(), QLatin1String(kMonedaDocumento));
}

QString DocumentosSql(TTipoCuenta t) {
    const bool cxc = t == TTipoCuenta::PorCobrar;
    // The due date is the document's date plus plazoPago days, with a null term counting as 0: 20
    // January and 30 days give 19/02. QString::arg only takes a % followed by a digit as a marker,
    // so the strftime format passes through unchanged. The oldest document comes first, and the
    // folio settles equal dates.
    return QStringLiteral(
               "Select R.id, R.folio, ifnull(R.saldoPendiente, 0), 0, ifnull(P.nombre, ''), "
               "ifnull(M.abreviacionPAC, ''), strftime('%d/%m/%Y', date(R.fecha, '+' || ifnull(R.plazoPago, "
               "0) || ' days')), ifnull(R.moneda, 0), ifnull(R.tipoCambio, 0), ifnull(R.%1, 0), R.%2, "
               "ifnull(M.multiplica, 0) "
               "From %3 R Left Join %4 P On P.empresaID = R.empresaID and P.id = R.%2 "
               "Left Join Monedas M On M.empresaID = R.empresaID and M.id = R.moneda "
               "Where %5 and R.%2 = :ParteID Order By R.fecha, R.folio")
        .arg(cxc ? "totalRemision" : "totalOrdenCompra", cxc ? "cliente" : "proveedor",
             cxc ? "Remision" : "OrdenCompra", cxc ? "Clientes" : "Proveedores", QLatin1String(kAbierta));
}

// Both forms return ten columns in the same order, so Lineas can read either. The Left Joins keep
// a line whose product, unit or currency is not found, with empty texts in their place.
QString LineasSql(TTipoCuenta t) {
    // Sales lines point to their product by id, purchase lines by code.
    if (t == TTipoCuenta::PorCobrar)
        return QStringLiteral(
            "Select D.id, ifnull(D.posicion, 0), ifnull(D.cantidad, 0), ifnull(D.precio, 0), "
            "ifnull(D.descuento, 0), ifnull(D.importe, 0), ifnull(D.clave, ''), ifnull(P.producto, ''), "
            "ifnull(U.unidad, ''), ifnull(M.abreviacionPAC, '') From RemisionDetalle D "
            "Left Join Productos P On P.empresaID = D.empresaID and P.id = D.producto "
            "Left Join Unidades U On U.empresaID = P.empresaID and U.id = P.unidad "
            "Left Join Monedas M On M.empresaID = D.empresaID and M.id = D.moneda "
            "Where D.empresaID = :EmpresaID and D.remision = :Folio Order By D.posicion");
    // The cost stands where sales have the price, and the currency comes from the product instead
    // of the line, so a line without a matching product shows none.
    return QStringLiteral(
        "Select D.id, ifnull(D.posicion, 0), ifnull(D.cantidad, 0), ifnull(D.costo, 0), "
        "ifnull(D.descuento, 0), ifnull(D.importe, 0), ifnull(D.clave, ''), ifnull(P.producto, ''), "
        "ifnull(U.unidad, ''), ifnull(M.abreviacionPAC, '') From OrdenCompraDetalle D "
        "Left Join Productos P On P.empresaID = D.empresaID and P.clave = D.clave "
        "Left Join Unidades U On U.empresaID = P.empresaID and U.id = P.unidad "
        "Left Join Monedas M On M.empresaID = P.empresaID and M.id = P.moneda "
        "Where D.empresaID = :EmpresaID and D.ordenCompra = :Folio Order By D.posicion");
}

QString PagosSql(TTipoCuenta t) {
    const bool cxc = t == TTipoCuenta::PorCobrar;
    // Cancelled payments are left out, in line with the balance they gave back. Usuarios is joined
    // by user id alone, while the other tables are matched by company as well.
    return QStringLiteral("Select P.folio, strftime('%d/%m/%Y', P.fecha), ifnull(P.observaciones, ''), "
                          "ifnull(P.importe, 0), ifnull(P.tipoCambio, 0), ifnull(F.descripcion, ''), "
                          "ifnull(U.nombre, ''), ifnull(M.abreviacionPAC, ''), ifnull(M.multiplica, 0) "
                          "From %1 P "
                          "Left Join FEMetodosPago F On F.empresaID = P.empresaID and F.id = P.feMetodoID "
                          "Left Join Usuarios U On U.usuarioID = P.usuarioID "
                          "Left Join Monedas M On M.empresaID = P.empresaID and M.id = P.moneda "
                          "Where P.empresaID = :EmpresaID and P.%2 = :Folio and ifnull(P.cancelada, 0) = 0 "
                          "Order By P.folio")
        .arg(cxc ? "PagosRemision" : "PagosOrdenCompra", cxc ? "folioRemision" : "folioOrdenCompra");
}

} // namespace

// The order inside json_array is the one LeeResumen reads by index: saldo is at 6 and bloqueo at
// 7.
QString TCuentasBD::SentenciaResumen(TTipoCuenta tipo) {
    // Thousands of parties travel as one value: one row of eight columns each would cost the server and
    // the client a JSON value apiece, ten times the statement's own time.
    return QStringLiteral("Select ifnull(json_group_array(json_array(ID, codigoAlterno, nombre, rfc, "
                          "limiteCredito, esHombre, saldo, bloqueo)), '[]') From (%1)")
        .arg(ResumenSqlDe(tipo));
}

QVector<TParteCuenta> TCuentasBD::LeeResumen(const QString& json) {
    // Text that is not a JSON array gives an empty list and no error, because array() of such a
    // document is empty.
    const QJsonArray filas = QJsonDocument::fromJson(json.toUtf8()).array();
    QVector<TParteCuenta> partes;
    partes.reserve(filas.size());
    for (const QJsonValue& v : filas) {
        const QJsonArray f = v.toArray();
        TParteCuenta p;
        p.ID = f.at(0).toInt();
        p.CodigoAlterno = f.at(1).toString();
        p.Nombre = f.at(2).toString();
        p.Rfc = f.at(3).toString();
        p.LimiteCredito = TDinero::DeDouble(f.at(4).toDouble());
        p.EsHombre = f.at(5).toInt() == 1;
        // toInteger reads 64 bits, which a balance counted in millonesimas needs: toInt would not
        // hold a large one. The credit limit above is an ordinary decimal and goes through double
        // instead.
        p.Saldo = TDinero::DeMillonesimas(f.at(6).toInteger());
        p.Bloqueado = f.at(7).toInt() == 1;
        partes << p;
    }
    return partes;
}

QVector<TParteCuenta> TCuentasBD::Resumen() const {
    const TResultadoBD r = c_.Ejecuta(SentenciaResumen(tipo_), {{":EmpresaID", empresaID_}});
    // The aggregate query answers one row even with no open documents, holding '[]'; this guard is
    // for an answer without any value, on which first() must not be called.
    if (r.Filas.isEmpty() || r.Filas.first().isEmpty())
        return {};
    return LeeResumen(r.Filas.first().first().toString());
}

QVector<TDocumentoCuenta> TCuentasBD::Documentos(int parteID) const {
    const TResultadoBD r =
        c_.Ejecuta(DocumentosSql(tipo_), {{":EmpresaID", empresaID_}, {":ParteID", parteID}});
    QVector<TDocumentoCuenta> docs;
    for (const QVector<QVariant>& f : r.Filas) {
        TDocumentoCuenta d;
        // QVector's value() gives an invalid QVariant past the end of a row, so a short row does
        // not read out of bounds.
        d.ID = f.value(0).toLongLong();
        d.Folio = f.value(1).toLongLong();
        d.Saldo = TDinero::DeVariant(f.value(2));
        // DocumentosSql sends a constant 0 in this column for both sides.
        d.TipoDocumento = f.value(3).toInt();
        d.NombreParte = f.value(4).toString();
        d.Moneda = f.value(5).toString();
        d.Vence = f.value(6).toString();
        d.MonedaID = f.value(7).toInt();
        d.TipoCambio = TDinero::DeVariant(f.value(8));
        d.Total = TDinero::DeVariant(f.value(9));
        d.ParteID = f.value(10).toInt();
        // Needed together with TipoCambio to convert the balance, as EnBase takes both. A currency
        // missing from Monedas reads as false.
        d.Multiplica = f.value(11).toInt() == 1;
        docs << d;
    }
    return docs;
}

QVector<TLineaCuenta> TCuentasBD::Lineas(qint64 folio) const {
    // The detail tables point to their document by folio, not by the id that Documentos also
    // returns.
    const TResultadoBD r = c_.Ejecuta(LineasSql(tipo_), {{":EmpresaID", empresaID_}, {":Folio", folio}});
    QVector<TLineaCuenta> lineas;
    for (const QVector<QVariant>& f : r.Filas) {
        TLineaCuenta l;
        l.ID = f.value(0).toLongLong();
        l.Posicion = f.value(1).toInt();
        l.Cantidad = TDinero::DeVariant(f.value(2));
        l.Precio = TDinero::DeVariant(f.value(3));
        l.Descuento = TDinero::DeVariant(f.value(4));
        l.Importe = TDinero::DeVariant(f.value(5));
        l.Clave = f.value(6).toString();
        l.Producto = f.value(7).toString();
        l.Unidad = f.value(8).toString();
        l.Moneda = f.value(9).toString();
        lineas << l;
    }
    return lineas;
}

QVector<TPagoCuentaGuardado> TCuentasBD::Pagos(qint64 folio) const {
    const TResultadoBD r = c_.Ejecuta(PagosSql(tipo_), {{":EmpresaID", empresaID_}, {":Folio", folio}});
    QVector<TPagoCuentaGuardado> pagos;
    for (const QVector<QVariant>& f : r.Filas) {
        TPagoCuentaGuardado p;
        p.Folio = f.value(0).toLongLong();
        // The date arrives already formatted as day/month/year text, so it serves for display and
        // not for sorting; the query orders by folio.
        p.Fecha = f.value(1).toString();
        p.Observaciones = f.value(2).toString();
        p.Importe = TDinero::DeVariant(f.value(3));
        p.TipoCambio = TDinero::DeVariant(f.value(4));
        p.Metodo = f.value(5).toString();
        p.Usuario = f.value(6).toString();
        p.Moneda = f.value(7).toString();
        p.Multiplica = f.value(8).toInt() == 1;
        pagos << p;
    }
    return pagos;
}

QVector<TMetodoCuenta> TCuentasBD::Metodos(int* metodoDefault) const {
    // Joined with the company's settings, as a company without them offers no methods.
    const TResultadoBD r = c_.Ejecuta(
        QStringLiteral("Select F.id, ifnull(F.descripcion, ''), ifnull(C.feMetodoIDCxCRem, 0) From "
                       "FEMetodosPago F Join Configura C On C.empresaID = F.empresaID Where F.empresaID = "
                       ":EmpresaID Order By F.claveSAT, F.id"),
        {{":EmpresaID", empresaID_}});
    QVector<TMetodoCuenta> metodos;
    // Set before the loop, so the caller gets a defined 0 when no method comes back. The pointer
    // may be null when the default is not wanted.
    if (metodoDefault)
        *metodoDefault = 0;
    for (const QVector<QVariant>& f : r.Filas) {
        metodos << TMetodoCuenta{f.value(0).toInt(), f.value(1).toString()};
        // The setting is a column of the joined Configura and comes with each method's row, so the
        // last row read leaves the final value.
        if (metodoDefault)
            *metodoDefault = f.value(2).toInt();
    }
    return metodos;
}

QVector<TMonedaCuenta> TCuentasBD::Monedas() const {
    // The join with Configura also acts as a filter: a company without settings gets no
    // currencies, as with the payment methods.
    const TResultadoBD r = c_.Ejecuta(
        QStringLiteral("Select M.id, ifnull(M.descripcion, ''), ifnull(M.abreviacionPAC, ''), "
                       "ifnull(M.tipoCambioCompra, 0), ifnull(M.tipoCambioVenta, 0), ifnull(M.multiplica, 0) "
                       "From Monedas M Join Configura C On C.empresaID = M.empresaID Where M.empresaID = "
                       ":EmpresaID Order By M.id"),
        {{":EmpresaID", empresaID_}});
    QVector<TMonedaCuenta> monedas;
    for (const QVector<QVariant>& f : r.Filas) {
        TMonedaCuenta m;
        m.ID = f.value(0).toInt();
        m.Descripcion = f.value(1).toString();
        m.Abreviacion = f.value(2).toString();
        m.TipoCambioCompra = TDinero::DeVariant(f.value(3));
        m.TipoCambioVenta = TDinero::DeVariant(f.value(4));
        m.Multiplica = f.value(5).toInt() == 1;
        monedas << m;
    }
    return monedas;
}

TPermisosCxC TCuentasBD::Permisos(int usuarioID) const {
    const TResultadoBD r = c_.Ejecuta(
        QStringLiteral(
            "Select ifnull(B.bloquearCredito, 0), ifnull(B.desbloquearCredito, 0) From Usuarios A, "
            "PerfilesUsuariosCxC B Where A.UsuarioID = :UsuarioID and B.perfilID = A.perfilID"),
        {{":UsuarioID", usuarioID}});
    // Without a profile row the defaults are returned. Existe tells that case apart from a profile
    // that exists but grants neither right.
    TPermisosCxC p;
    if (r.Filas.isEmpty())
        return p;
    p.Existe = true;
    p.Bloquear = r.Filas.first().value(0).toInt() == 1;
    p.Desbloquear = r.Filas.first().value(1).toInt() == 1;
    return p;
}

// Writes the column that the sales summary reads back as bloqueo, where only 1 counts as blocked.
// It goes to Clientes whatever tipo_ holds, and an id that is not in the company changes no row.
void TCuentasBD::FijaBloqueo(int clienteID, int bloqueo) const {
    c_.Ejecuta(
        QStringLiteral("Update Clientes Set bloquearCredito = :Bloqueo Where empresaID = :EmpresaID and "
                       "Id = :ClienteID"),
        {{":Bloqueo", bloqueo}, {":EmpresaID", empresaID_}, {":ClienteID", clienteID}});
}

TDinero TCuentasBD::EnBase(TDinero importe, TDinero tipoCambio, bool multiplica) {
    // When ABase gives no result, a default TDinero comes back, so the caller cannot tell from the
    // value that the amount had no conversion.
    return TotalesDocumento::ABase(importe, tipoCambio, multiplica).value_or(TDinero());
}
