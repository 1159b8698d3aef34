/*
 * Builds the SQLite statements of the document viewer together with their named parameters, and
 * runs none of them. Resultados joins one Select per document kind into a list for a category, a
 * period and, for users who are not administrators, their own documents. Detalle builds the lines
 * of one document from its category, kind and folio. The kind numbers written into the list's
 * TipoDocumento column are the ones Detalle expects back, so the two halves have to be changed
 * together.
 */
#include "core/rules/TSentenciasVisor.h"

#include <QStringList>

namespace {

// One member of the union: the expressions of its columns and its tables.
struct TMiembro {
    // The tables have to carry the aliases that the other expressions use. A has to be the
    // document itself, because Columnas and Miembro read its ID, Folio, empresaID, fecha,
    // cancelada, Observaciones and usuarioID.
    const char* desde;
    const char* saldo;
    const char* fecha; // the party's name, under the column the list has always called Fecha
    const char* moneda;
    const char* vencimiento;
    const char* plazo;
    // The party's key, except for orders, which put nodoComida here.
    const char* cliente;
    const char* total;
    const char* nombre;
    const char* email;
    // The tax stamp's identifier where the kind has one, or an empty text. Sales notes put their
    // paid mark here, and TResultadosVisor reads it to choose a colour.
    const char* pac;
    QStringList uniones;
};

// Adds the days to the document's date inside SQLite: 2024-01-15 with a Vigencia of 30 gives
// 14/02/2024. The Ifnull is needed because joining a null into the modifier makes it null, and the
// date with it; a missing term therefore counts as 0 days and gives the document's own date.
const char* const VigenciaA = "strftime('%d/%m/%Y', Date(A.Fecha, '+' || Ifnull(A.Vigencia,0) || ' day'))";
const char* const VenceA = "strftime('%d/%m/%Y', Date(A.Fecha, '+' || Ifnull(A.plazoPago,0) || ' day'))";
// For payments: the term and the starting date come from the document being paid, D, and not from
// the payment.
const char* const VenceD = "strftime('%d/%m/%Y', Date(D.Fecha, '+' || Ifnull(D.plazoPago,0) || ' day'))";
// For kinds without a term, whose FechaVencimiento column then simply shows the document's date.
const char* const FechaA = "strftime('%d/%m/%Y',A.Fecha)";

// These are inner joins, so a document whose customer or currency has no row in the same company
// is absent from the list. The company is compared in each join because ids are matched within a
// company.
QStringList UnionesCliente() {
    return {"A.empresaID = B.empresaID", "A.cliente = B.id", "A.empresaID = C.empresaID", "A.moneda = C.ID"};
}
// The same joins for suppliers, through A.proveedor.
QStringList UnionesProveedor() {
    return {"A.empresaID = B.empresaID", "A.proveedor = B.id", "A.empresaID = C.empresaID",
            "A.moneda = C.ID"};
}

// Every member of a union needs the same columns in the same order, so they are laid out once
// here, and MiembroAjustes has to follow any change by hand. Each single arg fills the lowest
// marker left: saldo takes %1 and tipo %2. The last call then fills %3 to %11 in one pass, so the
// inserted SQL is not searched for markers.
QString Columnas(int tipo, const TMiembro& m) {
    return QStringLiteral(
               "Select A.ID as ID, A.Folio as Folio, %1 as SaldoPendiente, %2 as TipoDocumento, "
               "%3 as Fecha, %4 as Moneda, %5 as FechaVencimiento, %6 as plazoPago, %7 as cliente, "
               "%8 as Total, ifnull(A.cancelada,0) as Cancelado, %9 as NombreCliente, %10 as Email, "
               "%11 as PacUUID, A.Observaciones as Observaciones")
        .arg(m.saldo)
        .arg(tipo)
        .arg(QString::fromUtf8(m.fecha), m.moneda, m.vencimiento, m.plazo, m.cliente, m.total,
             QString::fromUtf8(m.nombre), m.email, m.pac);
}

// The conditions are joined with And after the company test, so the order of m.uniones does not
// matter. Both ends of the period are included, and date() drops the time of day, so a document of
// 18:30 on the last day still counts. The user test is added only when asked for, and its
// parameter then has to be bound.
QString Miembro(int tipo, const TMiembro& m, bool filtraUsuario) {
    QString s = Columnas(tipo, m) + " From " + m.desde + " Where A.empresaID = :EmpresaID";
    for (const QString& u : m.uniones)
        s += " And " + u;
    s += " And date(A.fecha) Between date(:FechaInicio) and date(:FechaFin)";
    if (filtraUsuario)
        s += " And A.usuarioID = :UsuarioID";
    return s;
}

// Orders are dated by their opening and valued at the products' current first price, so they are
// grouped over their lines.
QString MiembroComandas(bool filtraUsuario) {
    // The total is computed from the lines: 2 pieces at 50 and 1 at 30 give 130. It follows later
    // changes of the product's price. An order without lines does not appear, because the joins
    // find nothing for it. There is no customer or currency table behind this kind, so the party
    // and the currency are literals.
    const TMiembro m{"Comanda A, ComandaDetalle B, Productos C",
                     "0",
                     "'VENTA AL PÚBLICO EN GENERAL'",
                     "'MXN'",
                     "strftime('%d/%m/%Y',A.FechaApertura)",
                     "0",
                     "ifnull(A.nodoComida,0)",
                     "SUM(B.cantidad * C.precio)",
                     "'VENTA AL PÚBLICO EN GENERAL'",
                     "''",
                     "''",
                     {}};
    QString s = Columnas(4, m) + " From " + m.desde + " Where A.empresaID = :EmpresaID";
    for (const char* u : {"A.empresaID = B.empresaID", "A.folio = B.comanda", "B.empresaID = C.empresaID",
                          "B.producto = C.id"})
        s += QStringLiteral(" And ") + u;
    s += " And date(A.FechaApertura) Between date(:FechaInicio) and date(:FechaFin)";
    if (filtraUsuario)
        s += " And A.usuarioID = :UsuarioID";
    // Without the grouping, SUM would fold all the orders of the period into a single row. The
    // clause belongs to this member alone, while the final Order By added in Resultados covers the
    // whole union.
    s += " Group By A.ID, A.Folio, Moneda, A.fechaApertura, A.cancelada";
    return s;
}

// Adjustments have no party, currency or amount, and no alias.
QString MiembroAjustes(bool filtraUsuario) {
    // This member writes its columns out because Columnas needs the alias A. The direction of the
    // adjustment, Entrada or Salida, stands in the place of the party's name.
    QString s =
        "Select ID as ID, Folio as Folio, 0 as SaldoPendiente, 3 as TipoDocumento, 'Fecha' as Fecha, "
        "'MXN' as Moneda, strftime('%d/%m/%Y',Fecha) as FechaVencimiento, 0 as plazoPago, '' as cliente, "
        "0 as Total, ifnull(cancelada,0) as Cancelado, "
        "Case esAjusteEntrada When 1 then 'Entrada' Else 'Salida' end as NombreCliente, '' as Email, "
        "'' as PacUUID, Observaciones as Observaciones From AjusteProductos Where empresaID = :EmpresaID"
        " And date(fecha) Between date(:FechaInicio) and date(:FechaFin)";
    if (filtraUsuario)
        s += " And usuarioID = :UsuarioID";
    return s;
}

// The first argument of each Miembro call is the kind number that comes back as TipoDocumento.
// Category 0 is sales, 1 purchases, 2 payments from customers and 3 payments to suppliers. Within
// a category the numbers have to match the cases in DetalleVentas, DetalleCompras and
// DetallePagos, and TResultadosVisor gives special treatment to sales kinds 1 and 4. An unknown
// category gives an empty list, which Resultados turns into an empty statement.
QStringList Miembros(int categoria, bool u) {
    switch (categoria) {
    case 0:
        return {Miembro(0,
                        {"Cotizacion A, Clientes B, Monedas C", "0", "B.Nombre", "C.AbreviacionPAC",
                         VigenciaA, "ifnull(A.Vigencia,0)", "A.cliente", "ifnull(A.totalCotizacion, 0)",
                         "B.nombre", "B.Email", "''", UnionesCliente()},
                        u),
                Miembro(1,
                        {"Remision A, Clientes B, Monedas C", "ifnull(A.SaldoPendiente,0)", "B.Nombre",
                         "C.AbreviacionPAC", VenceA, "ifnull(A.plazoPago,0)", "A.cliente",
                         "ifnull(A.totalRemision, 0)", "B.nombre", "B.Email", "Ifnull(A.Pagada, '0')",
                         UnionesCliente()},
                        u),
                Miembro(2,
                        {"Factura A, Clientes B, Monedas C", "ifnull(A.SaldoPendiente,0)", "B.Nombre",
                         "C.AbreviacionPAC", VenceA, "ifnull(A.plazoPago,0)", "A.cliente",
                         "ifnull(A.totalFactura, 0)", "B.nombre", "B.Email", "A.PacUUID", UnionesCliente()},
                        u),
                Miembro(3,
                        {"NotaCredito A, Clientes B, Monedas C", "0", "B.Nombre", "C.AbreviacionPAC", FechaA,
                         "0", "A.cliente", "ifnull(A.totalNotaCredito, 0)", "B.nombre", "B.Email",
                         "A.PacUUID", UnionesCliente()},
                        u),
                MiembroComandas(u)};
    case 1: {
        // Expenses are valued by their own importe, owe no balance and carry no e-mail, although
        // they are joined to a supplier like the other purchase kinds.
        const TMiembro gasto{"Gastos A, Proveedores B, Monedas C",
                             "0",
                             "B.Nombre",
                             "C.AbreviacionPAC",
                             FechaA,
                             "0",
                             "A.proveedor",
                             "ifnull(A.importe, 0)",
                             "B.nombre",
                             "''",
                             "''",
                             UnionesProveedor()};
        return {Miembro(0,
                        {"Requisicion A, Proveedores B, Monedas C", "0", "B.Nombre", "C.AbreviacionPAC",
                         FechaA, "0", "A.proveedor", "ifnull(A.totalRequisicion, 0)", "B.nombre", "B.Email",
                         "''", UnionesProveedor()},
                        u),
                Miembro(1,
                        {"OrdenCompra A, Proveedores B, Monedas C", "ifnull(A.SaldoPendiente,0)", "B.Nombre",
                         "C.AbreviacionPAC", VenceA, "ifnull(A.plazoPago,0)", "A.proveedor",
                         "ifnull(A.totalOrdenCompra, 0)", "B.nombre", "B.Email", "''", UnionesProveedor()},
                        u),
                Miembro(2,
                        {"DevolucionOrdenCompra A, Proveedores B, Monedas C", "0", "B.Nombre",
                         "C.AbreviacionPAC", FechaA, "0", "A.proveedor", "ifnull(A.totalOrdenCompra, 0)",
                         "B.nombre", "B.Email", "''", UnionesProveedor()},
                        u),
                MiembroAjustes(u), Miembro(4, gasto, u)};
    }
    case 2:
        // A payment shows its own amount as the total, but the balance and the due date of the
        // document it pays, reached through folioRemision or folioFactura. The identifier of an
        // invoice payment comes from PagosFacturaCFDI, so a payment with no row there is not
        // listed.
        return {Miembro(0,
                        {"PagosRemision A, Clientes B, Monedas C, Remision D",
                         "ifnull(D.SaldoPendiente,0)",
                         "B.Nombre",
                         "C.AbreviacionPAC",
                         VenceD,
                         "ifnull(D.plazoPago,0)",
                         "A.cliente",
                         "ifnull(A.importe, 0)",
                         "B.nombre",
                         "B.Email",
                         "''",
                         {"A.empresaID = B.empresaID", "A.empresaID = D.empresaID", "A.cliente = B.id",
                          "A.empresaID = C.empresaID", "A.moneda = C.ID", "A.folioRemision = D.folio"}},
                        u),
                Miembro(1,
                        {"PagosFactura A, Clientes B, Monedas C, Factura D, PagosFacturaCFDI E",
                         "ifnull(D.SaldoPendiente,0)",
                         "B.Nombre",
                         "C.AbreviacionPAC",
                         VenceD,
                         "ifnull(D.plazoPago,0)",
                         "A.cliente",
                         "ifnull(A.importe, 0)",
                         "B.nombre",
                         "B.Email",
                         "E.PacUUID",
                         {"A.empresaID = B.empresaID", "A.empresaID = D.empresaID", "A.cliente = B.id",
                          "A.empresaID = C.empresaID", "A.moneda = C.ID", "A.folioFactura = D.folio",
                          "A.empresaID = E.empresaID", "A.folio = E.folio"}},
                        u)};
    case 3:
        // The supplier side of the same pattern: A is the payment, and D is the purchase order
        // that supplies balance and term.
        return {Miembro(0,
                        {"PagosOrdenCompra A, Proveedores B, Monedas C, OrdenCompra D",
                         "ifnull(D.SaldoPendiente,0)",
                         "B.Nombre",
                         "C.AbreviacionPAC",
                         VenceD,
                         "ifnull(D.plazoPago,0)",
                         "A.proveedor",
                         "ifnull(A.importe, 0)",
                         "B.nombre",
                         "B.Email",
                         "''",
                         {"A.empresaID = B.empresaID", "A.empresaID = D.empresaID", "A.proveedor = B.id",
                          "A.empresaID = C.empresaID", "A.moneda = C.ID", "A.folioOrdenCompra = D.folio"}},
                        u)};
    default:
        return {};
    }
}

// The columns every detail statement returns, from the detail table A, the product B, its unit C and
// the currency D, unless the kind says otherwise.
struct TColumnasDetalle {
    // Each member is an SQL expression, and a kind replaces only those that differ. folio has no
    // default, so each kind has to set it, or Select would produce a column without an expression.
    // importePago may stay empty. A default that names B, C or D is valid only if the kind's From
    // clause has that table.
    QString id = "A.id", folio, producto = "A.producto", posicion = "A.posicion", pLista = "A.pLista",
            unidad = "C.ID", cantidad = "A.cantidad", precio = "A.precio", descuento = "A.descuento",
            importe = "A.importe", pCompra = "A.pCompra", porcentajeImpuesto = "A.porcentajeImpuesto",
            ieps = "A.ieps", clave = "A.clave", nombre = "B.producto", unidadMedida = "C.unidad",
            moneda = "D.abreviacionPAC", importePago, nota = "cast(A.Nota as varchar)";
    QString Select() const {
        QString s = "Select " + id + " as id, " + folio + " as folio, " + producto + " as producto, " +
                    posicion + " as posicion, " + pLista + " as pLista, " + unidad + " as unidad, " +
                    cantidad + " as cantidad, " + precio + " as precio, " + descuento + " as descuento, " +
                    importe + " as importe, " + pCompra + " as pCompra, " + porcentajeImpuesto +
                    " as porcentajeImpuesto, " + ieps + " as ieps, " + clave + " as clave, " + nombre +
                    " as NombreProducto, " + unidadMedida + " as UnidadMedida, " + moneda + " as Moneda, ";
        // The column exists only for the kind that sets it, payments of sales notes; a reader of
        // other results cannot count on finding it.
        if (!importePago.isEmpty())
            s += importePago + " as importePago, ";
        return s + nota + " as Nota";
    }
    // The purchase documents' lines carry a cost and no list price or note.
    void Compra() {
        // Sets the fields common to purchase lines: the cost serves both as price and as purchase
        // cost. producto, descuento and porcentajeImpuesto are left alone, so a kind may set them
        // before or after this call.
        pLista = "0";
        precio = pCompra = "A.costo";
        ieps = "0";
        nota = "''";
    }
};

// Product by company and key, its unit, and the currency named by monedaDe.
const char* const UnionProducto = " and A.empresaID = B.empresaID and A.clave = B.clave"
                                  " and B.empresaID = C.empresaID and B.unidad = C.id";
// Only the column that names the currency varies: the line itself, the product, or the header of
// the document. As an inner join, it drops a line whose currency is not found for the company.
QString UnionMoneda(const QString& columna) {
    return " and D.empresaID = A.empresaID and " + columna + " = D.ID";
}

// Returns the From and Where part and changes c on the way, so it has to run before c.Select().
// The result begins with a blank because it is appended straight to the column list. An unknown
// kind returns an empty text and leaves c as it was.
QString DetalleVentas(int tipo, TColumnasDetalle& c) {
    switch (tipo) {
    case 0:
        c.folio = "A.cotizacion";
        return " From CotizacionDetalle A, Productos B, Unidades C, Monedas D"
               " Where A.empresaID = :EmpresaID and A.cotizacion = :Folio" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    case 1:
        c.folio = "A.remision";
        return " From RemisionDetalle A, Productos B, Unidades C, Monedas D"
               " Where A.empresaID = :EmpresaID and A.Remision = :Folio" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    case 2:
        c.folio = "A.factura";
        // Invoice lines give 0 as the product and not an id, so the product has to be recognised
        // by clave, the same key used to join it.
        c.producto = "0";
        return " From FacturaDetalle A, Productos B, Unidades C, Monedas D"
               " Where A.empresaID = :EmpresaID and A.Factura = :Folio" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    case 3:
        c.folio = "A.NotaCredito";
        c.producto = "0";
        c.pLista = "1";
        // The purchase cost is the product's current one, not a value kept with the credit note
        // line.
        c.pCompra = "B.pCompra";
        return " From NotaCreditoDetalle A, Productos B, Unidades C, Monedas D"
               " Where A.empresaID = :EmpresaID and A.NotaCredito = :Folio" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    case 4:
        // Order lines carry no price: they are valued at the product's current first price.
        c.folio = "A.comanda";
        c.producto = "0";
        c.pLista = "1";
        c.precio = "B.precio";
        // Three pieces of a product priced at 25 give 75, the same rule MiembroComandas sums for
        // the list.
        c.importe = "A.Cantidad * B.Precio";
        c.pCompra = "B.pCompra";
        c.porcentajeImpuesto = "B.porcentajeImpuesto";
        c.ieps = "B.ieps";
        c.clave = "B.clave";
        c.nota = "A.Nota";
        // Orders join the product by its id, unlike the other sales kinds, which use UnionProducto
        // and its key.
        return " From ComandaDetalle A, Productos B, Unidades C, Monedas D"
               " Where A.empresaID = :EmpresaID and A.comanda = :Folio"
               " and A.empresaID = B.empresaID and A.producto = B.id"
               " and B.empresaID = C.empresaID and B.unidad = C.id" +
               UnionMoneda("B.moneda");
    default:
        return {};
    }
}

// Same contract as DetalleVentas. The requisition, order and return kinds bring in the header as
// E, because their currency is read from the header and not from the line.
QString DetalleCompras(int tipo, TColumnasDetalle& c) {
    switch (tipo) {
    case 0:
        c.folio = "A.requisicion";
        c.Compra();
        c.producto = "B.id";
        // Both columns are fixed at 0 for requisitions, while orders and returns read them from
        // their lines.
        c.descuento = c.porcentajeImpuesto = "0";
        return " From RequisicionDetalle A, Productos B, Unidades C, Monedas D, Requisicion E"
               " Where A.empresaID = :EmpresaID and A.requisicion = :Folio"
               " and E.empresaID = A.empresaID and A.requisicion = E.folio" +
               QString(UnionProducto) + UnionMoneda("E.moneda");
    case 1:
        c.folio = "A.ordenCompra";
        c.Compra();
        // The product's id, not its name.
        c.producto = "B.id";
        return " From OrdenCompraDetalle A, Productos B, Unidades C, Monedas D, OrdenCompra E"
               " Where A.empresaID = :EmpresaID and A.OrdenCompra = :Folio"
               " and E.empresaID = A.empresaID and A.OrdenCompra = E.folio" +
               QString(UnionProducto) + UnionMoneda("E.moneda");
    case 2:
        c.folio = "A.devolucionOrdenCompra";
        c.Compra();
        c.producto = "0";
        return " From DevolucionOrdenCompraDetalle A, Productos B, Unidades C, Monedas D, "
               "DevolucionOrdenCompra E"
               " Where A.empresaID = :EmpresaID and A.devolucionOrdenCompra = :Folio"
               " and E.empresaID = A.empresaID and A.devolucionOrdenCompra = E.folio" +
               QString(UnionProducto) + UnionMoneda("E.moneda");
    case 3:
        c.folio = "E.folio";
        c.producto = c.pLista = c.descuento = c.importe = c.ieps = "0";
        // Price, cost and tax come from the product as it is now, and the line amount is fixed at
        // 0.
        c.precio = "B.precio";
        c.pCompra = "B.pCompra";
        c.porcentajeImpuesto = "B.porcentajeImpuesto";
        // The From clause below has no currency table, so the default expression on D has to be
        // replaced.
        c.moneda = "'MXN'";
        c.nota = "''";
        return " From AjusteProductosDetalle A, Productos B, Unidades C, AjusteProductos E"
               " Where A.empresaID = :EmpresaID and E.folio = :Folio"
               " and E.empresaID = A.empresaID and A.id = E.folio" +
               QString(UnionProducto);
    case 4:
        // An expense is its own single line: the amount as quantity and price, the remarks as product.
        c.id = "A.id";
        // Gastos is the only table in this statement, so every default that names B, C or D is
        // replaced in this case. A column added to TColumnasDetalle from one of those tables needs
        // a replacement here too.
        c.folio = "A.folio";
        c.producto = c.nombre = "ifnull(A.Observaciones, '')";
        c.posicion = "1";
        c.pLista = c.unidad = c.descuento = c.pCompra = c.porcentajeImpuesto = c.ieps = c.clave = "0";
        c.cantidad = c.precio = c.importe = "A.Importe";
        c.unidadMedida = "'GASTO'";
        c.moneda = "'MXN'";
        c.nota = "''";
        return " From Gastos A Where A.empresaID = :EmpresaID and A.folio = :Folio";
    default:
        return {};
    }
}

// Here :Folio is the folio of the payment, E, not of a document. The payment leads to the document
// it pays, and the lines returned are that document's, so the folio column also shows the
// document's folio. Two payments on the same sales note give the same lines.
QString DetallePagos(int categoria, int tipo, TColumnasDetalle& c) {
    if (categoria == 2 && tipo == 0) {
        c.folio = "A.remision";
        // The amount of the payment repeats on each line: a payment of 200 on a note with three
        // lines shows 200 three times, so it must not be summed.
        c.importePago = "E.importe";
        return " From RemisionDetalle A, Productos B, Unidades C, Monedas D, PagosRemision E"
               " Where A.empresaID = :EmpresaID and E.Folio = :Folio"
               " and E.empresaID = A.empresaID and E.folioRemision = A.Remision" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    }
    if (categoria == 2 && tipo == 1) {
        c.folio = "A.factura";
        c.producto = "0";
        return " From FacturaDetalle A, Productos B, Unidades C, Monedas D, PagosFactura E"
               " Where A.empresaID = :EmpresaID and E.Folio = :Folio"
               " and E.empresaID = A.empresaID and E.folioFactura = A.factura" +
               QString(UnionProducto) + UnionMoneda("A.moneda");
    }
    if (categoria == 3 && tipo == 0) {
        // The purchase order F is joined as well as the payment, because the currency of the lines
        // comes from the order.
        c.folio = "A.ordenCompra";
        c.Compra();
        c.producto = "0";
        return " From OrdenCompraDetalle A, Productos B, Unidades C, Monedas D, PagosOrdenCompra E, "
               "OrdenCompra F"
               " Where A.empresaID = :EmpresaID and E.folio = :Folio"
               " and E.empresaID = A.empresaID and F.empresaID = A.empresaID"
               " and E.folioOrdenCompra = A.ordenCompra and A.ordenCompra = F.folio" +
               QString(UnionProducto) + UnionMoneda("F.moneda");
    }
    // Categories other than 2 and 3, and kinds not handled above, end here, which makes Detalle
    // return an empty statement.
    return {};
}

} // namespace

// SQLite's date() reads this year-first form, while the day-first form used for display would not
// be understood.
QString TSentenciasVisor::FechaSQL(const QDate& fecha) {
    return fecha.toString(QStringLiteral("yyyy-MM-dd"));
}

TSentenciaVisor TSentenciasVisor::Resultados(int categoria, const QDate& inicio, const QDate& fin,
                                             int empresaID, int esAdmin, int usuarioID) {
    // Only the exact value 1 sees everybody's documents; any other number limits the list to the
    // user. This one flag governs both the condition in the members and the parameter added below,
    // so that the names in the text and the bound values agree.
    const bool filtraUsuario = esAdmin != 1;
    const QStringList miembros = Miembros(categoria, filtraUsuario);
    if (miembros.isEmpty())
        return {};
    TSentenciaVisor s;
    // A plain Union also removes rows that are equal in all columns. The sort by kind is not just
    // for looks: TResultadosVisor opens a new group whenever the kind changes, so without it one
    // kind could be split into several groups.
    s.Sql = miembros.join(QStringLiteral(" Union ")) + QStringLiteral(" Order By TipoDocumento, Folio");
    s.Parametros = {
        {":EmpresaID", empresaID}, {":FechaInicio", FechaSQL(inicio)}, {":FechaFin", FechaSQL(fin)}};
    if (filtraUsuario)
        s.Parametros.push_back({":UsuarioID", usuarioID});
    return s;
}

// The helper chosen by category fills c through its reference and returns the rest of the
// statement. Categories other than 0 and 1 go to DetallePagos, which rejects those it does not
// know. The folio is 64 bits wide, like the Folio that TResultadosVisor keeps for each row.
TSentenciaVisor TSentenciasVisor::Detalle(int categoria, int tipo, int empresaID, qint64 folio) {
    TColumnasDetalle c;
    QString resto;
    if (categoria == 0)
        resto = DetalleVentas(tipo, c);
    else if (categoria == 1)
        resto = DetalleCompras(tipo, c);
    else
        resto = DetallePagos(categoria, tipo, c);
    // An empty rest means an unknown combination of category and kind. Returning here avoids a
    // Select without tables, and the caller can tell by the empty Sql.
    if (resto.isEmpty())
        return {};
    TSentenciaVisor s;
    s.Sql = c.Select() + resto;
    // An expense has no lines to order.
    if (!(categoria == 1 && tipo == 4))
        s.Sql += QStringLiteral(" Order By A.Posicion");
    // Both names occur in each of the detail statements, so the same two parameters serve them
    // all.
    s.Parametros = {{":EmpresaID", empresaID}, {":Folio", folio}};
    return s;
}
