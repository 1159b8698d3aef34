/*
 * Reads for one company what the purchase editor needs: start-up lists, product search, open
 * orders, lines to fill the cart, a supplier's balance and stored documents. Each query method
 * opens its own queries with the company bound and copies the rows into plain structures, so calls
 * share no results and need no order among themselves. LineasOrden and Reposicion build their
 * products from one shared column list and the Producto helper, while SentenciaBusqueda supplies
 * the text that Busca binds and runs. The code here only selects; it changes no stored data.
 */
#include "purchasing/logic/ComprasBD.h"

#include "catalogue/logic/ProductosBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/TTotalesDocumento.h"
#include "core/rules/Textos.h"
#include "purchasing/logic/ReglasCompra.h"

namespace {

// The columns every fill statement returns for the add step, from Productos A, Unidades U, Monedas M.
const char* ColumnasProducto =
    "A.ID as ID, A.Clave as Clave, A.producto as producto, U.unidad as Unidad, A.moneda as Moneda, "
    "Ifnull(M.tipoCambioCompra, 0) as tipoCambioCompra, M.abreviacionPAC as abreviacionPAC, "
    "Ifnull(A.Existencia, 0) as Existencia, Ifnull(A.manejaInventarios, 0) as manejaInventarios, "
    "Ifnull(A.manejaSeries, 0) as manejaSeries, Ifnull(A.caduca, 0) as caduca, Ifnull(A.esPaquete, 0) as "
    "esPaquete, Ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto, Ifnull(A.ieps, 0) as ieps, "
    "(Select F.Miniatura From ProductosFotos F Where F.ID = A.ID Order By F.Posicion Limit 1) as Foto";

// Reads the current row by column alias. pCompra is not in ColumnasProducto: each statement that
// ends here must select it under that alias, because its source differs. LineasOrden takes the
// cost agreed on the order line, Reposicion the product's own purchase cost.
TProductoVenta Producto(const TConsultaBD& q) {
    TProductoVenta p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.Clave = q.FieldByName("Clave").AsString();
    p.producto = q.FieldByName("producto").AsString();
    p.Unidad = q.FieldByName("Unidad").AsString();
    p.Moneda = q.FieldByName("Moneda").AsInteger();
    p.tipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
    p.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    p.Existencia = TDinero::DeVariant(q.FieldByName("Existencia").Value());
    p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
    p.manejaSeries = q.FieldByName("manejaSeries").AsInteger();
    p.caduca = q.FieldByName("caduca").AsInteger();
    p.esPaquete = q.FieldByName("esPaquete").AsInteger();
    p.pCompra = TDinero::DeVariant(q.FieldByName("pCompra").Value());
    p.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
    p.ieps = TDinero::DeVariant(q.FieldByName("ieps").Value());
    p.Foto = q.FieldByName("Foto").Value().toByteArray();
    return p;
}

TDinero Dinero(const TConsultaBD& q, const char* campo) {
    return TDinero::DeVariant(q.FieldByName(campo).Value());
}

} // namespace

// Collects the discount permission, the payment methods and the currencies in separate queries.
// Methods and currencies are joined to Configura, so the company's defaults come repeated on each
// row, and a company without a Configura row gets both lists empty, the default indexes at -1 and
// ManejoIVA at its initial 4.
TInicioCompras ComprasBD::Inicio(int usuarioID, bool esAdmin) const {
    TInicioCompras r;
    // An administrator's profile is not queried, and Descuento then keeps its initial false, as it
    // does for a user whose profile has no purchases row.
    if (!esAdmin) {
        TConsultaBD q(c_);
        q.SQL.append("Select Ifnull(B.ProveedorNuevo, 0) as ProveedorNuevo, Ifnull(B.descuento, 0) as "
                     "Descuento From Usuarios A, PerfilesUsuariosCompras B Where A.UsuarioID = :usuarioID "
                     "and A.perfilID = B.perfilID");
        q.SetParam("usuarioID", usuarioID);
        q.Open();
        if (!q.IsEmpty()) {
            r.Descuento = q.FieldByName("Descuento").AsInteger() == 1;
        }
    }
    {
        TConsultaBD q(c_);
        q.SQL.append("Select A.ID, A.descripcion, Ifnull(B.feMetodoIDRM, 0) as TipoPagoDefaultCompras From "
                     "FEMetodosPago A, Configura B Where A.empresaID = :EmpresaID and A.empresaID = "
                     "B.empresaID Order By A.ClaveSAT");
        q.SetParam("EmpresaID", empresa_);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            TOpcionCompra o;
            o.ID = q.FieldByName("ID").AsInteger();
            o.Descripcion = q.FieldByName("descripcion").AsString();
            // Taken before the append, the size is the index this row is about to get: with two
            // methods already in the list, the default becomes index 2. Moving the append above
            // this test would shift it by one.
            if (o.ID == q.FieldByName("TipoPagoDefaultCompras").AsInteger())
                r.MetodoDefault = r.Metodos.size();
            r.Metodos.append(o);
        }
    }
    TConsultaBD q(c_);
    q.SQL.append("Select A.ID, A.descripcion, A.abreviacionPAC, Ifnull(A.tipoCambioCompra, 0) as "
                 "tipoCambioCompra, Ifnull(A.tipoCambioVenta, 0) as tipoCambioVenta, Ifnull(A.multiplica, "
                 "0) as multiplica, Ifnull(B.monedaIDRM, 0) as MonedaDefaultCompras, Ifnull(B.desglosaRM, 0) "
                 "as desglosaRM From Monedas A, Configura B Where A.empresaID = :EmpresaID and A.empresaID "
                 "= B.empresaID Order By A.ID");
    q.SetParam("EmpresaID", empresa_);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        TMoneda m;
        m.ID = q.FieldByName("ID").AsInteger();
        m.descripcion = q.FieldByName("descripcion").AsString();
        m.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
        m.tipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
        m.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
        m.multiplica = q.FieldByName("multiplica").AsInteger() == 1;
        // Same rule as for the methods: the index is the size before the append. Monedas and
        // ListaMonedas grow together, so MonedaDefault is valid for both.
        if (m.ID == q.FieldByName("MonedaDefaultCompras").AsInteger())
            r.MonedaDefault = r.Monedas.size();
        r.Monedas.append(m);
        r.ListaMonedas.append({m.ID, m.descripcion, Dinero(q, "tipoCambioCompra"), m.multiplica});
        // A company-wide setting that repeats on each currency row, so the repeated assignment
        // stores the same value.
        r.ManejoIVA = q.FieldByName("desglosaRM").AsInteger();
    }
    return r;
}

QString ComprasBD::SentenciaBusqueda(bool todo) {
    return QStringLiteral(
               "Select A.ID, A.Clave, A.producto, Max(Ifnull(A.Existencia, 0), 0) as Existencia, B.unidad, "
               "Ifnull(A.pCompra, 0) as pCompra, Ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto, "
               "Ifnull(A.manejaInventarios, 0) as manejaInventarios From Productos A, Unidades B Where "
               "A.empresaID = :EmpresaID and B.empresaID = A.empresaID and A.unidad = B.id and "
               "Ifnull(A.activo, 0) = 1") +
           (todo ? QString()
                 : QStringLiteral(" and ") +
                       ProductosBD::CondicionBusqueda(QStringLiteral("A"), QStringLiteral("Patron"), false)) +
           QStringLiteral(" Order By A.producto");
}

QVector<TFilaBusquedaCompra> ComprasBD::Busca(const QString& texto, bool todo) const {
    TConsultaBD q(c_);
    q.SQL.append(SentenciaBusqueda(todo));
    q.SetParam("EmpresaID", empresa_);
    // Bound under the same condition that put Patron in the statement. The typed text is trimmed
    // and folded before the wildcards go on, so blank text becomes "%%".
    if (!todo)
        q.SetParam("Patron", "%" + PliegaTexto(texto.trimmed()) + "%");
    q.Open();
    QVector<TFilaBusquedaCompra> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TFilaBusquedaCompra f;
        f.ID = q.FieldByName("ID").AsInteger();
        f.Clave = q.FieldByName("Clave").AsString();
        f.producto = q.FieldByName("producto").AsString();
        f.unidad = q.FieldByName("unidad").AsString();
        f.Existencia = Dinero(q, "Existencia");
        f.pCompra = Dinero(q, "pCompra");
        f.porcentajeImpuesto = Dinero(q, "porcentajeImpuesto");
        f.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
        r.append(f);
    }
    return r;
}

// Open means neither cancelled nor consolidated, with a null flag read as 0. The currency
// contributes no column, yet its inner join still filters: an order whose supplier or currency row
// is gone is not listed. The values in the append are positional and must follow the field order
// of TOrdenAbierta.
QVector<TOrdenAbierta> ComprasBD::OrdenesAbiertas() const {
    TConsultaBD q(c_);
    q.SQL.append(
        "Select A.id, A.folio, A.fecha, Ifnull(A.totalRequisicion, 0) as totalRequisicion, B.nombre, "
        "B.id as ProveedorID From Requisicion A, Proveedores B, Monedas C Where "
        "A.empresaID = :EmpresaID and Ifnull(A.cancelada, 0) = 0 and Ifnull(A.consolidada, 0) = 0 "
        "and B.empresaID = A.empresaID and B.id = A.proveedor and C.empresaID = A.empresaID and "
        "C.id = A.moneda Order By A.folio");
    q.SetParam("EmpresaID", empresa_);
    q.Open();
    QVector<TOrdenAbierta> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("folio").AsInteger(), q.FieldByName("fecha").AsString(),
                  Dinero(q, "totalRequisicion"), q.FieldByName("nombre").AsString(),
                  q.FieldByName("ProveedorID").AsInteger()});
    return r;
}

// Rebuilds the cart lines of one order, in their stored position. The line keeps only the
// product's code, so the product is found by Clave within the company, and the cost is the line's,
// aliased as pCompra for Producto. An unknown folio or a cancelled order gives both lists empty.
TLineasOrden ComprasBD::LineasOrden(int folio) const {
    TConsultaBD q(c_);
    // Left joins, so a line whose product, unit or currency is gone comes back to be named.
    q.SQL.append(QStringLiteral("Select D.clave as ClaveLinea, Ifnull(D.cantidad, 0) as Cantidad, "
                                "Ifnull(D.costo, 0) as pCompra, U.id as UnidadID, M.id as MonedaID, ") +
                 ColumnasProducto +
                 " From Requisicion R Join RequisicionDetalle D On D.empresaID = R.empresaID and "
                 "D.requisicion = R.folio Left Join Productos A On A.empresaID = R.empresaID and A.clave = "
                 "D.clave Left Join Unidades U On U.empresaID = A.empresaID and U.id = A.unidad Left Join "
                 "Monedas M On M.empresaID = A.empresaID and M.id = A.moneda Where R.empresaID = :EmpresaID "
                 "and R.folio = :OrdenCompra and Ifnull(R.cancelada, 0) = 0 Order By R.folio, D.posicion");
    q.SetParam("EmpresaID", empresa_);
    q.SetParam("OrdenCompra", folio);
    q.Open();
    TLineasOrden r;
    for (q.First(); !q.Eof(); q.Next()) {
        // The unit and the currency are joined through the product, so a missing product leaves
        // all three null; the other two tests catch a product that exists but lost its unit or
        // currency. The code reported is the line's own, since the product's would be null in the
        // first case.
        if (q.FieldByName("ID").IsNull() || q.FieldByName("UnidadID").IsNull() ||
            q.FieldByName("MonedaID").IsNull()) {
            r.Omitidas << q.FieldByName("ClaveLinea").AsString();
            continue;
        }
        r.Lineas.append({Producto(q), Dinero(q, "Cantidad")});
    }
    return r;
}

// The mode chooses which products are looked at, but the quantity is in each case maximum minus
// stock. With minimum 4, maximum 10 and stock 3, modes 0, 1 and 2 all give 7. With minimum 5, no
// maximum and stock 2, modes 1 and 2 select the product, the quantity is -2, and it goes to
// `omitidos`. A mode outside 0 to 2 acts as 0.
QVector<TLineaLlenado> ComprasBD::Reposicion(int modo, QStringList* omitidos) const {
    // Indexed by mode. The last two are the same condition written in two ways, stock under a
    // minimum greater than 0. A product with no maximum, or no minimum, set is left out by the
    // first test of its filter.
    static const char* filtros[] = {
        " and Ifnull(A.maximo, 0) > 0 and Ifnull(A.maximo, 0) - Ifnull(A.existencia, 0) > 0",
        " and Ifnull(A.minimo, 0) > 0 and Ifnull(A.minimo, 0) - Ifnull(A.existencia, 0) > 0",
        " and Ifnull(A.minimo, 0) > 0 and Ifnull(A.existencia, 0) < Ifnull(A.minimo, 0)"};
    TConsultaBD q(c_);
    // A product whose maximum does not reach its stock would need a line of 0 or less: it is left out
    // and named instead.
    q.SQL.append(QStringLiteral("Select Ifnull(A.pCompra, 0) as pCompra, Ifnull(A.maximo, 0) - "
                                "Ifnull(A.existencia, 0) as cantidad, ") +
                 ColumnasProducto +
                 " From Productos A, Unidades U, Monedas M Where A.empresaID = :EmpresaID and U.empresaID = "
                 "A.empresaID and U.id = A.unidad and M.empresaID = A.empresaID and M.id = A.moneda and "
                 "Ifnull(A.activo, 0) = 1" +
                 filtros[modo >= 0 && modo <= 2 ? modo : 0] + " Order By A.producto");
    q.SetParam("EmpresaID", empresa_);
    q.Open();
    QVector<TLineaLlenado> r;
    for (q.First(); !q.Eof(); q.Next()) {
        const TDinero cantidad = Dinero(q, "cantidad");
        // The first filter already asks for a positive difference, so this matters chiefly for the
        // two minimum modes, which do not look at the maximum. `omitidos` may be null, and the
        // product is then skipped without being named.
        if (!(cantidad > 0)) {
            if (omitidos)
                *omitidos << q.FieldByName("Clave").AsString() + QLatin1Char(' ') +
                                 q.FieldByName("producto").AsString();
            continue;
        }
        r.append({Producto(q), cantidad});
    }
    return r;
}

// Adds up the supplier's documents that are not cancelled, not marked paid and still have a
// balance above 0; a negative balance therefore does not lower the sum. A missing exchange rate
// counts as 1, and the left join keeps a document whose currency row is gone among those summed.
// With no such document the sum is null and reads 0.
TDinero ComprasBD::SaldoPendiente(int proveedorID) const {
    TConsultaBD q(c_);
    // In the base currency, summed as whole millionths so a balance at the limit compares exactly.
    q.SQL.append("Select ifnull(" +
                 TotalesDocumento::SumaMillonesimasSql(TotalesDocumento::ABaseSql(
                     "Ifnull(A.saldoPendiente, 0)", "Ifnull(A.tipoCambio, 1)", "M.multiplica")) +
                 ", 0) as saldo From OrdenCompra A Left Join Monedas M On M.empresaID = A.empresaID and "
                 "M.id = A.moneda Where A.empresaID = :EmpresaID and A.proveedor = :proveedorID and "
                 "Ifnull(A.cancelada, 0) = 0 and Ifnull(A.Pagada, 0) = 0 and A.saldoPendiente > 0");
    q.SetParam("EmpresaID", empresa_);
    q.SetParam("proveedorID", proveedorID);
    q.Open();
    // The column holds whole millionths, so 1234.5 arrives as 1234500000 and has to go through
    // DeMillonesimas; the Dinero helper would take that figure for the amount itself.
    return q.IsEmpty() ? TDinero() : TDinero::DeMillonesimas(q.FieldByName("saldo").Value().toLongLong());
}

// Reads the header first and the lines after it. A folio without a header returns at once with
// Encontrado false and no lines. The table names come from the rules entry for the type, so header
// and detail always belong to the same kind of document.
TDocumentoCompraGuardado ComprasBD::Documento(int tipo, qint64 folio) const {
    using namespace ReglasCompra;
    const TTipoDocumento& doc = ReglasCompra::Documento(tipo);
    TDocumentoCompraGuardado d;
    TConsultaBD h(c_);
    if (tipo == Ajuste)
        h.SQL.append("Select observaciones, Ifnull(esAjusteEntrada, 0) as entrada From AjusteProductos Where "
                     "empresaID = :EmpresaID and folio = :folio");
    else {
        // The amount columns carry a suffix: an order reads subtotalRequisicion, ivaRequisicion
        // and totalRequisicion, while the other types that reach this branch read
        // subtotalOrdenCompra and its companions. One arg call fills %1 in all its places and %2
        // with the table.
        const QString sufijo =
            tipo == OrdenCompra ? QStringLiteral("Requisicion") : QStringLiteral("OrdenCompra");
        h.SQL.append(QStringLiteral("Select A.observaciones, P.nombre, Ifnull(A.subtotal%1, 0) as subtotal, "
                                    "Ifnull(A.iva%1, 0) as iva, Ifnull(A.total%1, 0) as total From %2 A Left "
                                    "Join Proveedores P On P.empresaID = A.empresaID and P.id = A.proveedor "
                                    "Where A.empresaID = :EmpresaID and A.folio = :folio")
                         .arg(sufijo, doc.Tabla));
    }
    h.SetParam("EmpresaID", empresa_);
    h.SetParam("folio", folio);
    h.Open();
    if (h.IsEmpty())
        return d;
    d.Encontrado = true;
    d.Observaciones = h.FieldByName("observaciones").AsString();
    if (tipo == Ajuste) {
        d.EsEntrada = h.FieldByName("entrada").AsInteger() == 1;
    } else {
        // The supplier is left-joined, so a document whose supplier row was deleted is still
        // found, without a name.
        d.Proveedor = h.FieldByName("nombre").AsString();
        d.Subtotal = Dinero(h, "subtotal");
        d.Iva = Dinero(h, "iva");
        d.Total = Dinero(h, "total");
    }
    // An adjustment's lines store no amount, its header no total: it is read back as what it stores,
    // quantities, and valued by nothing (today's cost is not the one it was made at).
    d.ConImportes = tipo != Ajuste;
    TConsultaBD l(c_);
    // Product and unit are left-joined, so a line whose product is gone still counts and only
    // lacks its texts. For an adjustment a literal 0 stands in for the amount column, which keeps
    // one statement and one reading loop for all types.
    l.SQL.append(
        QStringLiteral("Select Ifnull(B.cantidad, 0) as cantidad, %1 as importe, A.producto, U.unidad "
                       "From %2 B Left Join Productos A On A.empresaID = B.empresaID and A.clave = "
                       "B.clave Left Join Unidades U On U.empresaID = A.empresaID and U.id = A.unidad "
                       "Where B.empresaID = :EmpresaID and B.id = :folio Order By B.posicion")
            .arg(tipo == Ajuste ? QStringLiteral("0") : QStringLiteral("Ifnull(B.importe, 0)"),
                 doc.TablaDetalle));
    l.SetParam("EmpresaID", empresa_);
    l.SetParam("folio", folio);
    l.Open();
    // Positional again: quantity, amount, unit, product is the order of the Linea fields, not that
    // of the select, and the last two are both strings, so swapping them would still compile.
    for (l.First(); !l.Eof(); l.Next())
        d.Lineas.append({Dinero(l, "cantidad"), Dinero(l, "importe"), l.FieldByName("unidad").AsString(),
                         l.FieldByName("producto").AsString()});
    return d;
}
