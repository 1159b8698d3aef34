/*
 * Reads and changes restaurant orders for one company, and turns the rows into what the order
 * screen shows. Servicio fetches tables, active orders and waiters together, and
 * ListaMesas::Renglones joins the first two in memory into display rows. Closing and reopening an
 * account share CambiaCuenta, which records a token, updates the order and sets the table's status
 * in one batch. DetallePlato reads a dish and leaves its price to ListaMesas::PrecioVenta. The
 * object holds just the connection pointer and the company id, so calls do not depend on one
 * another.
 */
#include "restaurant/logic/ComandasBD.h"

#include "core/data/ColumnaBD.h"
#include "core/data/TConsultaBD.h"
#include "restaurant/logic/EstadosRestaurante.h"

// The switches are repeated on each table row, so one statement brings both. The Left Join with
// Ifnull keeps the tables of a company that has no Configura row and reads its switches as 0. A
// table whose area row is missing is not listed.
QString ComandasBD::SentenciaMesas() {
    return QStringLiteral(
        "Select A.ID as AreaID, A.area as Area, N.id as NodoID, N.clave, N.descripcion, N.numeroPersonas, "
        "N.status, N.tipo, N.activo, Ifnull(C.permiteCambiarVendedorComanda, 0) as permite, "
        "Ifnull(C.imprimeComandaAlGrabar, 0) as imprimeComanda, Ifnull(C.imprimeCuentaAlPagar, 0) as "
        "imprimeCuenta From AreasComida A, NodosComida N Left Join Configura C On C.empresaID = "
        "N.empresaID Where A.empresaID = :empresaID and N.empresaID = A.empresaID and N.area = A.ID and "
        "N.status in (0, 1, 2) and N.activo = 1 Order By A.area, N.descripcion");
}

// A closed account stays here until it is paid, because fechaCierre is not tested. The order by id
// matters: Renglones stops at the first order of a table, so with orders 10 and 14 at the same
// table the waiter of 10 is shown.
QString ComandasBD::SentenciaActivas() {
    return QStringLiteral(
        "Select C.folio, C.nodoComida, U.usuarioID as UsuarioID, U.nombre From Comanda C, Usuarios U Where "
        "C.empresaID = :empresaID and U.usuarioID = C.vendedor and C.fechaApertura Is Not Null and "
        "C.fechaPago Is Null and C.remision Is Null and Ifnull(C.cancelada, 0) = 0 Order By C.id");
}

// Exists, rather than a join, lists a user once even if UsuariosEmpresa holds several rows for
// that user and company.
QString ComandasBD::SentenciaMeseros() {
    return QStringLiteral(
        "Select U.usuarioID as UsuarioID, U.nombre From Usuarios U Where U.activo = 1 and U.accesaMovil = 1 "
        "and U.usuarioID <> :usuarioID and Exists (Select 1 From UsuariosEmpresa E Where E.usuarioID = "
        "U.usuarioID and E.empresaID = :empresaID) Order By U.nombre");
}

TServicioMesas ComandasBD::Servicio(int usuarioID) const {
    if (!conexion_)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("La consulta no tiene conexión"));
    // The results come back by position, so r[0], r[1] and r[2] below must follow the order of
    // this list. The first two statements share their parameters; the waiters' one also needs the
    // user to leave out.
    const TParametrosBD empresa{{QStringLiteral("empresaID"), empresaID_}};
    const QVector<TResultadoBD> r = conexion_->EjecutaVarias(
        {{SentenciaMesas(), empresa},
         {SentenciaActivas(), empresa},
         {SentenciaMeseros(),
          {{QStringLiteral("empresaID"), empresaID_}, {QStringLiteral("usuarioID"), usuarioID}}}});
    TServicioMesas s;
    // The rows read by column position, straight from the results.
    const TResultadoBD& mesas = r[0];
    // Column positions are looked up once per result, not once per row. The names must match the
    // aliases in SentenciaMesas.
    const int area = ColumnaBD(mesas, "AreaID"), nombreArea = ColumnaBD(mesas, "Area"),
              nodo = ColumnaBD(mesas, "NodoID"), clave = ColumnaBD(mesas, "clave"),
              descripcion = ColumnaBD(mesas, "descripcion"), personas = ColumnaBD(mesas, "numeroPersonas"),
              status = ColumnaBD(mesas, "status"), tipo = ColumnaBD(mesas, "tipo"),
              permite = ColumnaBD(mesas, "permite"), imprimeComanda = ColumnaBD(mesas, "imprimeComanda"),
              imprimeCuenta = ColumnaBD(mesas, "imprimeCuenta");
    s.Mesas.reserve(mesas.Filas.size());
    for (const QVector<QVariant>& f : mesas.Filas) {
        // True for the first row alone, as the list is still empty then. With no tables listed,
        // the three switches keep their default of false.
        if (s.Mesas.isEmpty()) {
            s.Switches.permiteCambiarVendedorComanda = TCampoBD(f[permite]).AsInteger() == 1;
            s.Switches.imprimeComandaAlGrabar = TCampoBD(f[imprimeComanda]).AsInteger() == 1;
            s.Switches.imprimeCuentaAlPagar = TCampoBD(f[imprimeCuenta]).AsInteger() == 1;
        }
        TMesaServicio m;
        m.AreaID = TCampoBD(f[area]).AsInteger();
        m.Area = TCampoBD(f[nombreArea]).AsString().trimmed();
        m.NodoID = TCampoBD(f[nodo]).AsInteger();
        m.clave = TCampoBD(f[clave]).AsString();
        m.descripcion = TCampoBD(f[descripcion]).AsString();
        m.numeroPersonas = TCampoBD(f[personas]).AsInteger();
        m.status = TCampoBD(f[status]).AsInteger();
        m.tipo = TCampoBD(f[tipo]).AsInteger();
        s.Mesas.append(std::move(m));
    }
    const TResultadoBD& activas = r[1];
    const int folio = ColumnaBD(activas, "folio"), nodoComida = ColumnaBD(activas, "nodoComida"),
              vendedor = ColumnaBD(activas, "UsuarioID"), nombreVendedor = ColumnaBD(activas, "nombre");
    s.Activas.reserve(activas.Filas.size());
    for (const QVector<QVariant>& f : activas.Filas)
        s.Activas.append(TComandaActiva{TCampoBD(f[folio]).AsInteger(), TCampoBD(f[nodoComida]).AsInteger(),
                                        TCampoBD(f[vendedor]).AsInteger(),
                                        TCampoBD(f[nombreVendedor]).AsString()});
    const TResultadoBD& meseros = r[2];
    const int mesero = ColumnaBD(meseros, "UsuarioID"), nombreMesero = ColumnaBD(meseros, "nombre");
    for (const QVector<QVariant>& f : meseros.Filas)
        s.Meseros.append(TMesero{TCampoBD(f[mesero]).AsInteger(), TCampoBD(f[nombreMesero]).AsString()});
    return s;
}

// The Left Join keeps an order that has no lines yet, and Ifnull turns its missing maximums into
// 0. Cancelled lines count towards the maximums, so their numbers are not taken again: lines in
// sections 1 and 2 with positions up to 5 answer 2 and 5. If several orders match, the one with
// the highest id wins.
std::optional<TComandaAbierta> ComandasBD::ComandaAbierta(int usuarioID, int nodo) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select C.id, C.folio as comanda, Ifnull(Max(D.seccion), 0) as Seccion, Ifnull(Max(D.posicion), 0) "
        "as Posicion From Comanda C Left Join ComandaDetalle D On D.empresaID = C.empresaID and D.id = C.id "
        "Where C.empresaID = :empresaID and C.vendedor = :usuarioID and C.nodoComida = :nodo and "
        "Ifnull(C.cancelada, 0) = 0 and C.fechaCierre Is Null and C.fechaPago Is Null Group By C.id "
        "Order By C.id Desc Limit 1");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("usuarioID", usuarioID);
    q.SetParam("nodo", nodo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return TComandaAbierta{q.FieldByName("id").AsInteger(), q.FieldByName("comanda").AsInteger(),
                           q.FieldByName("Seccion").AsInteger(), q.FieldByName("Posicion").AsInteger()};
}

// The present waiter is part of the Where clause, so an order that another device has already
// handed over matches no row and the answer is false. The company's switch is tested in the same
// statement, which leaves no gap between checking it and changing the order.
bool ComandasBD::CambiaMesero(int usuarioID, int comandaID, int folio, int nuevo) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Update Comanda Set vendedor = :nuevo Where empresaID = :empresaID and id = :id and folio = :folio "
        "and vendedor = :usuarioID and Ifnull(cancelada, 0) = 0 and Exists (Select 1 From Configura Where "
        "empresaID = :empresaID and Ifnull(permiteCambiarVendedorComanda, 0) = 1)");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("nuevo", nuevo);
    q.SetParam("id", comandaID);
    q.SetParam("folio", folio);
    q.SetParam("usuarioID", usuarioID);
    return q.ExecSQL() == 1;
}

// An unknown folio and an order without notes both give an empty text.
QString ComandasBD::Observaciones(qint64 folio) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select observaciones From Comanda Where empresaID = :empresaID and folio = :folio");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("folio", folio);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("observaciones").AsString();
}

namespace {
// The values of `p` the statement names.
TParametrosBD Usados(const QString& sql, const TParametrosBD& p) {
    // Callers write the names with a leading colon, which mid(1) drops before comparing.
    // CambiaCuenta keeps one list for several statements, and this cuts it to what each one uses:
    // the order's update, for example, names neither :token nor :tipo.
    const QStringList nombres = TConsultaBD::NombresParametros(sql);
    TParametrosBD r;
    for (const auto& v : p)
        if (nombres.contains(v.first.mid(1), Qt::CaseInsensitive))
            r.append(v);
    return r;
}

// One request, one transaction, retry-safe by its token: what an earlier attempt with the token did is
// read first; then the token, kept only while the order matches `existe` (its company is null, and the
// insert refused, otherwise); then the orders' update and the table's. Answers whether the change was
// made, now or by the earlier attempt. The values are empresaID, usuarioID, nodo, then the order's own.
bool CambiaCuenta(TConexionBD* c, const QString& existe, const QString& comanda, TParametrosBD p, int estado,
                  const QString& token) {
    // Appended at the end so that the callers' values keep their places: p[0] must be the company
    // and p[2] the table, as both are used by index below.
    p.append({":token", token});
    p.append({":tipo", QStringLiteral("CuentaComanda")});
    TLoteBD lote;
    // This read has to come before the insert; afterwards it would find the token of this same
    // attempt and could not tell a retry from a first call.
    const int previa = lote.AgregaSi(
        TCondicionLote(),
        QStringLiteral("Select 1 From TokensDocumentos Where empresaID = :empresaID and token = "
                       ":token"),
        {p[0], {":token", token}});
    // A subquery without rows yields Null, so when no order matches, the company becomes Null and
    // the column's Not Null rule stops the batch before the order or the table is touched. The
    // folio column receives the table's id here.
    const QString guarda = QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, "
                                          "folio) Values ((Select :empresaID Where Exists (%1)), :token, "
                                          ":tipo, :nodo)")
                               .arg(existe);
    const int guardia = lote.Agrega(guarda, Usados(guarda, p));
    lote.Agrega(comanda, Usados(comanda, p));
    lote.Agrega(
        QStringLiteral("Update NodosComida Set Status = %1 Where empresaID = :empresaID and id = :nodo")
            .arg(estado),
        {p[0], p[2]});
    const TResultadoLoteBD r = c->EjecutaLote(lote);
    if (r.Completo)
        return true;
    // The earlier attempt's token was found, so the change is already made although this batch did
    // not complete. This test must precede the next one: after a successful close the order no
    // longer counts as open, so a retry can also fail on Not Null, and testing that first would
    // answer false for a change that was made.
    if (r.Pasos[previa].Correcto() && !r.Pasos[previa].Resultado.Filas.isEmpty())
        return true;
    // The expected refusal: no order matched. It is an answer for the caller, not an error.
    if (r.Pasos[guardia].Fallido() && r.Pasos[guardia].Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL"))
        return false;
    // What remains is a real database failure. It is raised with the text of the first step that
    // failed, or with a general text when no step reports one.
    const int f = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  f >= 0 ? r.Pasos[f].Error : QStringLiteral("No se pudo cambiar la cuenta"));
}

// Each condition serves both the Exists test and the Update of its operation, so the guard and the
// change look at the same orders. Keep them shared; if they differed, the token could be stored
// and the table's status changed with no order updated.
const QString kCuentaAbierta =
    QStringLiteral("empresaID = :empresaID and vendedor = :usuarioID and nodoComida = :nodo and id = :id and "
                   "Ifnull(cancelada, 0) = 0 and fechaCierre Is Null and fechaPago Is Null");
const QString kCuentaCerrada = QStringLiteral(
    "empresaID = :empresaID and vendedor = :usuarioID and nodoComida = :nodo and fechaCierre Is Not Null "
    "and fechaPago Is Null and Ifnull(cancelada, 0) = 0");
} // namespace

// The default token is generated anew on each call. A caller that wants to retry after a lost
// answer must keep its token and pass it again, or the second call is treated as a new request and
// answers false.
bool ComandasBD::CierraCuenta(int usuarioID, int comandaID, int nodo, const QString& token) const {
    return CambiaCuenta(
        conexion_, QStringLiteral("Select 1 From Comanda Where ") + kCuentaAbierta,
        QStringLiteral("Update Comanda Set fechaCierre = datetime('now', 'localtime') Where ") +
            kCuentaAbierta,
        {{":empresaID", empresaID_}, {":usuarioID", usuarioID}, {":nodo", nodo}, {":id", comandaID}},
        EstadoNodo::Cerrada, token);
}

// Takes no order id: the closed, unpaid account is found by waiter and table. Clearing fechaCierre
// makes it match kCuentaAbierta again.
bool ComandasBD::ReabreCuenta(int usuarioID, int nodo, const QString& token) const {
    return CambiaCuenta(conexion_, QStringLiteral("Select 1 From Comanda Where ") + kCuentaCerrada,
                        QStringLiteral("Update Comanda Set fechaCierre = Null Where ") + kCuentaCerrada,
                        {{":empresaID", empresaID_}, {":usuarioID", usuarioID}, {":nodo", nodo}},
                        EstadoNodo::Abierta, token);
}

// The Left Join keeps a line whose product row no longer exists, so it is not lost from the bill.
// A folio with no uncancelled lines returns a ticket without lines or notes.
TTicketCuenta ComandasBD::Cuenta(int folio) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select A.id, A.observaciones, B.numeroComensal, B.cantidad, C.Producto, C.Precio From Comanda A "
        "Join ComandaDetalle B On B.empresaID = A.empresaID and B.id = A.id Left Join Productos C On "
        "C.empresaID = A.empresaID and C.id = B.producto Where A.empresaID = :empresaID and A.folio = "
        ":Comanda and Ifnull(B.cancelada, 0) = 0 Order By B.numeroComensal, C.Producto");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("Comanda", folio);
    q.Open();
    TTicketCuenta t;
    t.Folio = QString::number(folio);
    for (q.First(); !q.Eof(); q.Next()) {
        t.Folio = q.FieldByName("id").AsString();
        t.Observaciones = q.FieldByName("observaciones").AsString().trimmed().toLower();
        const TDinero cantidad = TDinero::DeVariant(q.FieldByName("cantidad").Value());
        // The amount is multiplied in TDinero; the double made from the quantity goes to the
        // ticket line and takes no part in the sum.
        const TDinero importe = cantidad * TDinero::DeVariant(q.FieldByName("Precio").Value());
        t.Lineas.append({q.FieldByName("numeroComensal").AsInteger(), cantidad.ADouble(),
                         q.FieldByName("Producto").AsString(), importe});
    }
    return t;
}

// The query gives one row per photo, with the dish's own data repeated on each. Configura and
// Clientes are inner joins because the price needs the tax mode and the default customer's price
// level; without either there is no row and the answer is nullopt.
std::optional<TDetallePlato> ComandasBD::DetallePlato(int productoID) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select P.id, P.Clave, P.producto, F.Posicion, F.Foto, U.unidad as Unidad, P.DatoAdicional1, "
        "P.precio, P.precio2, P.precio3, P.Precio4, P.pCompra, Ifnull(P.porcentajeImpuesto, 0) as "
        "porcentajeImpuesto, Ifnull(K.precioVenta, 1) as nivel, Ifnull(C.desglosarem, 0) as desglosa "
        "From Productos P Join Configura C On C.empresaID = P.empresaID Join Clientes K On K.empresaID = "
        "P.empresaID and K.Id = C.clienteDefaultRem Left Join Unidades U On U.empresaID = P.empresaID and "
        "U.id = P.unidad Left Join ProductosFotos F On F.ID = P.id Where P.empresaID = :empresaID and "
        "P.id = :producto and P.activo = 1 Order By F.Posicion");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("producto", productoID);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TDetallePlato d;
    d.ID = q.FieldByName("id").AsInteger();
    d.Clave = q.FieldByName("Clave").AsString();
    d.producto = q.FieldByName("producto").AsString();
    d.Unidad = q.FieldByName("Unidad").AsString();
    d.DatoAdicional1 = q.FieldByName("DatoAdicional1").AsString();
    d.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
    d.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
    QVector<TDinero> precios;
    // The order is the price level: level 1 reads precio and level 4 reads Precio4.
    for (const char* c : {"precio", "precio2", "precio3", "Precio4"})
        precios << TDinero::DeVariant(q.FieldByName(c).Value());
    d.PrecioVenta = ListaMesas::PrecioVenta(precios, q.FieldByName("nivel").AsInteger(),
                                            q.FieldByName("desglosa").AsInteger(), d.porcentajeImpuesto);
    // Goes back to the first row, already used for the dish's data, since it also carries the
    // first photo. A dish without photos still has one row, which adds one empty entry.
    for (q.First(); !q.Eof(); q.Next())
        d.Fotos << q.FieldByName("Foto").AsBytes();
    return d;
}

// Components are matched to products by Clave, not by id, and one whose product is missing is left
// out. A Null quantity counts as 1.
QVector<TIngredienteComanda> ComandasBD::Componentes(int productoID) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select K.posicion, K.clave, P.producto, Ifnull(K.cantidad, 1) as cantidad, Ifnull(K.compuestoBase, "
        "0) as base From ProductosPaquetes K Join Productos P On P.empresaID = K.empresaID and P.Clave = "
        "K.clave Where K.empresaID = :empresaID and K.id = :producto Order By P.producto");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("producto", productoID);
    q.Open();
    QVector<TIngredienteComanda> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(TIngredienteComanda{q.FieldByName("posicion").AsInteger(), q.FieldByName("clave").AsString(),
                                     q.FieldByName("producto").AsString().trimmed(),
                                     q.FieldByName("cantidad").AsFloat(),
                                     q.FieldByName("base").AsInteger() == 1, true});
    return r;
}

namespace ListaMesas {

QVector<TRenglonMesa> Renglones(const QVector<TMesaServicio>& mesas, const QVector<TComandaActiva>& activas,
                                int usuarioID) {
    QVector<TRenglonMesa> r;
    QVector<int> areas;
    for (const TMesaServicio& m : mesas) {
        // The position in this list is the heading number, so tables with area ids 7, 7, 3 get
        // categories 0, 0, 1.
        if (!areas.contains(m.AreaID))
            areas << m.AreaID;
        TRenglonMesa f;
        f.Categoria = areas.indexOf(m.AreaID);
        f.Area = m.Area;
        f.NodoID = m.NodoID;
        f.status = m.status;
        f.Texto = QStringLiteral("<b>Nodo: ") + m.descripcion;
        // A table without an active order finds no match, keeps the default of enabled and shows
        // no waiter. Otherwise the colour follows the same flag: blue when the user may enter, red
        // when the table is another waiter's and not free.
        for (const TComandaActiva& a : activas) {
            if (a.nodoComida != m.NodoID)
                continue;
            f.Habilitado = a.UsuarioID == usuarioID || m.status == EstadoNodo::Libre;
            f.Texto +=
                QStringLiteral("<br><font color=\"%1\">Atiende: ").arg(f.Habilitado ? "#1E90FF" : "#FF0000") +
                a.nombre + QStringLiteral("</font>");
            break;
        }
        f.Texto += QStringLiteral("</b>");
        f.Imagen = FormasNodo::Imagen(m.tipo);
        f.Insignia = EstadoNodo::Insignia(m.status);
        r.append(f);
    }
    return r;
}

// Levels count from 1 while the list counts from 0. With a 16% tax, mode 1 takes the tax out of
// the price (116 gives 100.00), modes 2 and 3 add it (100 gives 116.00) and mode 4 leaves the
// price as it is. Rounding comes last, so the rate itself is not rounded to 2 decimals here.
TDinero PrecioVenta(const QVector<TDinero>& precios, int nivel, int desglosa, TDinero porcentajeImpuesto) {
    if (nivel < 1 || nivel > precios.size())
        return TDinero();
    const TDinero p = precios[nivel - 1];
    const TDinero tasa = porcentajeImpuesto / TDinero(100);
    switch (desglosa) {
    case 1:
        return (p / (TDinero(1) + tasa)).R2();
    case 2:
    case 3:
        return (p + p * tasa).R2();
    case 4:
        return p.R2();
    default:
        return TDinero();
    }
}

} // namespace ListaMesas
