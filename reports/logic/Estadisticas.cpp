#include "reports/logic/Estadisticas.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Textos.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// An amount as whole millionths, and a sum of money taken exactly: each amount as whole millionths,
// summed as integers. A sum of REAL columns drifts in binary and can land a half cent on the wrong side;
// this one cannot. Null when no row matches, as Sum() is.
QString Millonesimas(const QString& expresion) {
    return QStringLiteral("Cast(Round((%1) * 1000000) As Integer)").arg(expresion);
}
QString Suma(const QString& expresion) {
    return QStringLiteral("Sum(%1)").arg(Millonesimas(expresion));
}
// The same sum as a number of units, for the scratch table's REAL columns.
QString SumaUnidades(const QString& expresion) {
    return Suma(expresion) + QStringLiteral(" / 1000000.0");
}

QString FechaTexto(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// One statement of the totals: its column, table, conditions and the date column.
struct TTotal {
    QString Columna;
    QString Tabla;
    QStringList Condiciones;
    QString Fecha = QStringLiteral("fecha");
};

const QVector<TTotal>& TotalesDefinidos() {
    static const QVector<TTotal> t = {
        {"totalRemision", "Remision", {" And cancelada = 0", " And Pagada = 1", " And Consolidada is Null"}},
        {"totalFactura", "Factura", {" And cancelada = 0", " And Pagada = 1"}},
        {"totalOrdenCompra", "OrdenCompra", {" And cancelada = 0", " And Pagada = 1"}},
        {"importe", "PagosRemision", {" And cancelada = 0"}},
        {"importe", "PagosFactura", {" And cancelada = 0"}},
        {"importe", "PagosOrdenCompra", {" And cancelada = 0"}},
        {"importe", "Gastos", {" And cancelada = 0"}},
        {"importe", "FlujoEfectivo", {" And tipoFlujo = 0"}, "fechaOperacion"},
        {"importe", "FlujoEfectivo", {" And tipoFlujo = 1"}, "fechaOperacion"},
    };
    return t;
}

// A grouped block summed by an integer key first. SQLite groups by sorting every joined row; over a
// year of notes that sort, with its text keys, is most of a block's time. Summed first by the key the
// join already has (the product of a line, the payment method or the customer of a note), only a few
// hundred sums meet the named tables and the block's own grouping. Each key names one row of the named
// table (its primary key), and the sums are of whole millionths, so the rows are the same.
struct TPrevia {
    QString Clave;           // the key the joined rows are summed by
    QString Tablas;          // the tables joined row by row, "A" the dated document
    QStringList Condiciones; // their conditions after the company and the days
    QString Nombradas;       // the tables that name the sums
    QString Union;           // their conditions on the key "X.k" and the company
};

// Several blocks that read the same joined rows (the same tables and conditions) and sum them by the
// same keys or parts of them: one pass sums them into a temporary table of the connection, and each block
// names and groups its sums from there. Over a year of notes the reading and the sort by key of each pass
// is most of a block's time, and the blocks would otherwise read the notes three times and their lines
// twice.
struct TPasada {
    QString Nombre;          // the temporary table
    QString Tablas;          // the tables joined row by row, "A" the dated document
    QStringList Condiciones; // their conditions after the company and the days
    QStringList Claves;      // "expression name", the keys grouped by
    QStringList Sumas;       // "aggregate name"; with Acumula, "each row's value name"
    // Added up row by row into the table, keyed by its key, instead of grouped. SQLite groups by sorting
    // every joined row, and with the temporary storage in memory (as the server keeps it) its sorter
    // allocates each record on its own; a few hundred keyed rows updated in place stay in the cache. Only
    // for one key that every block reading the pass joins to an integer primary key: only an integer can
    // name a row there (a null, a real, a text or a blob never equals a rowid), so the other rows are
    // left out and the table is keyed by the integer itself, its rowid, which is found by a comparison
    // of two integers where a key of its own compared records (a fifth of the lines' pass).
    bool Acumula = false;
};

// A block of the drill-down: one insert of one row, or one row per group.
struct TBloque {
    QString Seleccion; // the select list up to the user's id
    QString Tablas;    // empty for a heading-only block
    bool Unida = false;
    bool FechaOperacion = false;
    QStringList Condiciones;
    QStringList Agrupa;
    bool SoloRestaurante = false;
    // For a grouped block: its kind, name and the two sums, and how to sum it by key first (empty Clave:
    // joined row by row).
    int Tipo = 0;
    QString Nombre, Suma, Segunda;
    TPrevia Previa;
    // Read from a pass (SentenciasDetalle): its name, and the select over its table, rows k, s1, s2 for a
    // grouped block (named by Previa.Nombradas and Previa.Union), the block's whole select list for a
    // summary.
    QString Pasada;
    QString DePasada;
};

TBloque DePasada(TBloque b, const QString& pasada, const QString& lectura) {
    b.Pasada = pasada;
    b.DePasada = lectura;
    return b;
}

TBloque Encabezado(const QString& titulo, bool soloRestaurante = false) {
    TBloque b;
    b.Seleccion = QStringLiteral(" Select 0, '%1', 0, 0, 0, ").arg(titulo);
    b.SoloRestaurante = soloRestaurante;
    return b;
}

TBloque Resumen(int tipo, const QString& titulo, const QString& suma, const QString& segunda,
                const QString& cuenta, const QString& tabla, const QStringList& condiciones,
                bool fechaOperacion = false) {
    TBloque b;
    b.Seleccion = QStringLiteral(" Select %1, '%2', %3, %4, COUNT(%5), ")
                      .arg(tipo)
                      .arg(titulo, SumaUnidades(suma),
                           segunda.isEmpty() ? QStringLiteral("0") : SumaUnidades(segunda), cuenta);
    b.Tablas = tabla;
    b.Condiciones = condiciones;
    b.FechaOperacion = fechaOperacion;
    return b;
}

TBloque Grupo(int tipo, const QString& nombre, const QString& suma, const QString& segunda,
              const QString& tablas, const QStringList& condiciones, const QString& grupo,
              const QString& orden, bool fechaOperacion = false) {
    TBloque b;
    b.Seleccion = QStringLiteral(" Select %1, %2, %3, %4, 0, ")
                      .arg(tipo)
                      .arg(nombre, SumaUnidades(suma), SumaUnidades(segunda));
    b.Tablas = tablas;
    b.Unida = true;
    b.Condiciones = condiciones;
    b.Agrupa = {grupo, orden};
    b.FechaOperacion = fechaOperacion;
    b.Tipo = tipo;
    b.Nombre = nombre;
    b.Suma = suma;
    b.Segunda = segunda;
    return b;
}

TBloque SumadoAntes(TBloque b, const TPrevia& previa) {
    b.Previa = previa;
    return b;
}

const QStringList VentaViva = {" And A.cancelada = 0", " And A.Pagada = 1", " And A.Consolidada is Null"};

QStringList Mas(QStringList a, const QStringList& b) {
    a << b;
    return a;
}

// The passes the sales blocks read from in one request: the live notes by customer and seller (the
// notes' summary, the customers and the sellers), and their lines by product (the lines and the products;
// only lines above 0 count among the products, summed as a Case). A product with no line above 0 gives no
// product row: its ip is null, and only then, since a line above 0 has an amount, whose millionths are
// never null (a text or a blob sorts above any number and counts as 0, an infinity as the largest integer).
const TPasada& NotasPorClienteYVendedor() {
    static const TPasada p = {"NotasPorClienteYVendedor",
                              "Remision A",
                              VentaViva,
                              {"A.cliente c", "A.usuarioID u"},
                              {"Count(A.Folio) n", Suma("A.TotalRemision") + " t",
                               Suma("A.TotalRemision - A.CostoRemision") + " g"}};
    return p;
}

// A line without a product, or whose product is not an integer, names no line and no product (both blocks
// join Productos by its id): it is left out.
const TPasada& LineasPorProducto() {
    static const TPasada p = {
        "LineasPorProducto",
        "Remision A, RemisionDetalle B",
        Mas(VentaViva, {" And A.empresaID = B.EmpresaID", " And A.Folio = B.Remision"}),
        {"B.producto k"},
        {Millonesimas("B.Importe") + " i", Millonesimas("A.TotalRemision") + " t",
         "Case When B.Importe > 0 Then " + Millonesimas("B.Importe") + " End ip",
         "Case When B.Importe > 0 Then " + Millonesimas("B.Importe - (B.Cantidad * B.pCompra)") + " End up"},
        true};
    return p;
}

// The live notes' payments by the note's method (the method block): a payment row each, so a note without
// payments gives nothing and a method gets a row only when some payment joined it. A note without method, or
// whose method is not an integer, names no method row (FeMetodosPago by its id): left out.
const TPasada& PagosPorMetodo() {
    static const TPasada p = {"PagosPorMetodo",
                              "Remision A, RemisionPagos C",
                              Mas(VentaViva, {" And A.empresaID = C.EmpresaID", " And A.Folio = C.Remision"}),
                              {"A.femetodoID k"},
                              {Millonesimas("C.utilizados") + " s1", Millonesimas("A.TotalRemision") + " s2"},
                              true};
    return p;
}

const QVector<const TPasada*>& Pasadas() {
    static const QVector<const TPasada*> p = {&NotasPorClienteYVendedor(), &PagosPorMetodo(),
                                              &LineasPorProducto()};
    return p;
}

QVector<TBloque> BloquesVentas() {
    const QString notas = NotasPorClienteYVendedor().Nombre;
    const QString lineas = LineasPorProducto().Nombre;
    const QString pagos = PagosPorMetodo().Nombre;
    QVector<TBloque> v;
    v << DePasada(Resumen(3, "REMISIONES EMITIDAS", "TotalRemision", "TotalRemision-CostoRemision", "Folio",
                          "Remision", {" And cancelada = 0", " And Pagada = 1", " And Consolidada is Null"}),
                  notas,
                  QStringLiteral(" Select 3, 'REMISIONES EMITIDAS', Sum(t) / 1000000.0, Sum(g) / 1000000.0, "
                                 "Ifnull(Sum(n), 0), :usuario FROM temp.%1")
                      .arg(notas));
    TBloque envio = Resumen(1, "Gastos en Envíos", "TotalEnvio", QString(), "Folio", "Remision",
                            {" And cancelada = 0", " And Pagada = 1"});
    envio.SoloRestaurante = true;
    TBloque propina = Resumen(1, "Propinas Recibidas", "totalPropina", QString(), "Folio", "Remision",
                              {" And cancelada = 0", " And Pagada = 1"});
    propina.SoloRestaurante = true;
    v << envio << propina;
    v << Resumen(0, "REMISIONES CANCELADAS", "TotalRemision", QString(), "Folio", "Remision",
                 {" And cancelada = 1", " And Pagada = 1", " And Consolidada is Null"});
    v << Resumen(0, "CFDI EMITIDOS", "TotalFactura", QString(), "Folio", "Factura",
                 {" And cancelada = 0", " And Pagada = 1"});
    v << Resumen(0, "CFDI CANCELADOS", "TotalFactura", QString(), "Folio", "Factura",
                 {" And cancelada = 1", " And Pagada = 1"});
    v << Encabezado("MÉTODOS DE PAGO REMISIONADOS");
    v << DePasada(
        SumadoAntes(Grupo(1, "B.Descripcion", "C.utilizados", "A.TotalRemision",
                          "Remision A, FeMetodosPago B, RemisionPagos C",
                          Mas(VentaViva, {" And A.empresaID = B.EmpresaID", " And A.femetodoID = B.ID",
                                          " And A.empresaID = C.EmpresaID", " And A.Folio = C.Remision"}),
                          " Group by B.Descripcion", " Order By B.Descripcion"),
                    {"A.femetodoID", "Remision A, RemisionPagos C",
                     Mas(VentaViva, {" And A.empresaID = C.EmpresaID", " And A.Folio = C.Remision"}),
                     "FeMetodosPago B", "B.EmpresaID = :empresa And B.ID = X.k"}),
        pagos, QStringLiteral("Select k, s1, s2 From temp.%1").arg(pagos));
    v << Encabezado("LÍNEAS REMISIONADAS");
    const QStringList conLineas = {" And A.empresaID = B.EmpresaID", " And A.Folio = B.Remision"};
    const QString productoYLinea = QStringLiteral(
        "C.EmpresaID = :empresa And C.id = X.k And C.empresaID = D.empresaID And C.linea = D.ID");
    v << DePasada(
        SumadoAntes(Grupo(1, "D.Linea", "B.Importe", "A.TotalRemision",
                          "Remision A, RemisionDetalle B, Productos C, Lineas D",
                          Mas(VentaViva, {" And A.empresaID = B.EmpresaID", " And A.Folio = B.Remision",
                                          " And B.empresaID = C.EmpresaID", " And B.producto = C.id",
                                          " And C.empresaID = D.empresaID", " And C.linea = D.ID"}),
                          " Group by D.Linea", " Order by D.Linea"),
                    {"B.producto", "Remision A, RemisionDetalle B", Mas(VentaViva, conLineas),
                     "Productos C, Lineas D", productoYLinea}),
        lineas, QStringLiteral("Select k, i s1, t s2 From temp.%1").arg(lineas));
    v << Encabezado("TOTAL x CLIENTES");
    v << DePasada(
        SumadoAntes(
            Grupo(1, "B.Nombre", "A.TotalRemision", "A.TotalRemision", "Remision A, Clientes B",
                  Mas(VentaViva, {" And A.empresaID = B.EmpresaID", " And A.cliente = B.ID"}),
                  " Group by B.Nombre", " Order by B.Nombre"),
            {"A.cliente", "Remision A", VentaViva, "Clientes B", "B.EmpresaID = :empresa And B.ID = X.k"}),
        notas, QStringLiteral("Select c k, Sum(t) s1, Sum(t) s2 From temp.%1 Group by c").arg(notas));
    // The sellers are few and SQLite already reads the notes once per seller: no sum by key first of their
    // own, but their sums from the pass over the notes the customers read anyway.
    v << Encabezado("TOTAL x VENDEDORES");
    TBloque vendedores =
        Grupo(1, "B.Nombre", "A.TotalRemision", "A.TotalRemision", "Remision A, Usuarios B",
              Mas(VentaViva, {" And A.usuarioID = B.usuarioID"}), " Group by B.Nombre", " Order by B.Nombre");
    vendedores.Previa.Nombradas = QStringLiteral("Usuarios B");
    vendedores.Previa.Union = QStringLiteral("B.usuarioID = X.k");
    v << DePasada(vendedores, notas,
                  QStringLiteral("Select u k, Sum(t) s1, Sum(t) s2 From temp.%1 Group by u").arg(notas));
    v << Encabezado("PROPINAS x MESEROS", true);
    TBloque meseros = Grupo(1, "B.Nombre", "A.totalPropina", "A.totalPropina", "Remision A, Usuarios B",
                            {" And A.cancelada = 0", " And A.Pagada = 1", " And A.usuarioID = B.usuarioID"},
                            " Group by B.Nombre", " Order by B.Nombre");
    meseros.SoloRestaurante = true;
    v << meseros;
    v << Encabezado("PRODUCTOS REMISIONADOS");
    v << DePasada(
        SumadoAntes(Grupo(2, "C.Producto", "B.Importe", "B.Importe - (B.Cantidad * B.pCompra)",
                          "Remision A, RemisionDetalle B, Productos C, Lineas D",
                          Mas(VentaViva, {" And A.empresaID = B.EmpresaID", " And A.Folio = B.Remision",
                                          " And B.empresaID = C.EmpresaID", " And B.producto = C.ID",
                                          " And B.Importe > 0", " And C.empresaID = D.empresaID",
                                          " And C.linea = D.ID"}),
                          " Group by C.Producto", " Order by C.Producto"),
                    {"B.producto", "Remision A, RemisionDetalle B",
                     Mas(VentaViva, Mas(conLineas, {" And B.Importe > 0"})), "Productos C, Lineas D",
                     productoYLinea}),
        lineas, QStringLiteral("Select k, ip s1, up s2 From temp.%1 Where ip Is Not Null").arg(lineas));
    return v;
}

QVector<TBloque> BloquesCompras() {
    QVector<TBloque> v;
    v << Resumen(0, "ORDENES DE COMPRA EMITIDAS", "totalRequisicion", QString(), "Folio", "Requisicion",
                 {" And cancelada = 0"});
    v << Resumen(0, "RECEPCIONES DE MERCANCÍA", "totalOrdenCompra", QString(), "Folio", "OrdenCompra",
                 {" And cancelada = 0", " And Pagada = 1"});
    v << Resumen(0, "RECEPCIONES DE MERCANCÍA CANCELADAS", "totalOrdenCompra", QString(), "Folio",
                 "OrdenCompra", {" And cancelada = 1", " And Pagada = 1"});
    const QStringList recibida = {" And A.cancelada = 0", " And A.Pagada = 1"};
    v << Encabezado("MÉTODOS DE PAGO UTILIZADOS");
    v << Grupo(1, "B.Descripcion", "A.totalOrdenCompra", "A.totalOrdenCompra",
               "OrdenCompra A, FeMetodosPago B",
               Mas(recibida, {" And A.empresaID = B.EmpresaID", " And A.femetodoID = B.ID"}),
               " Group by B.Descripcion", " Order By B.Descripcion");
    v << Encabezado("LÍNEAS SOLICITADAS");
    v << Grupo(1, "D.Linea", "B.Importe", "A.totalOrdenCompra",
               "OrdenCompra A, OrdenCompraDetalle B, Productos C, Lineas D",
               Mas(recibida, {" And A.empresaID = B.EmpresaID", " And A.Folio = B.ordenCompra",
                              " And B.empresaID = C.EmpresaID", " And B.clave = C.Clave",
                              " And C.empresaID = D.empresaID", " And C.linea = D.ID"}),
               " Group by D.Linea", " Order by D.Linea");
    v << Encabezado("TOTAL x PROVEEDORES");
    v << Grupo(1, "B.Nombre", "A.totalOrdenCompra", "A.totalOrdenCompra", "OrdenCompra A, Proveedores B",
               Mas(recibida, {" And A.empresaID = B.EmpresaID", " And A.proveedor = B.ID"}),
               " Group by B.Nombre", " Order by B.Nombre");
    v << Encabezado("PRODUCTOS INGRESADOS");
    v << Grupo(
        1, "C.Producto", "B.Importe", "A.totalOrdenCompra",
        "OrdenCompra A, OrdenCompraDetalle B, Productos C",
        Mas(recibida, {" And A.empresaID = B.EmpresaID", " And A.Folio = B.ordenCompra",
                       " And B.empresaID = C.EmpresaID", " And B.clave = C.Clave", " And B.Importe > 0"}),
        " Group by C.Producto", " Order by C.Producto");
    return v;
}

QVector<TBloque> BloquesCxC() {
    QVector<TBloque> v;
    v << Resumen(0, "PAGOS DE REMISIÓN RECIBIDOS", "importe", QString(), "Folio", "PagosRemision",
                 {" And cancelada = 0"});
    v << Resumen(0, "PAGOS DE REMISIÓN CANCELADOS", "importe", QString(), "Folio", "PagosRemision",
                 {" And cancelada = 1"});
    v << Resumen(0, "PAGOS DE CFDI RECIBIDOS", "importe", QString(), "Folio", "PagosFactura",
                 {" And cancelada = 0"});
    v << Resumen(0, "PAGOS DE CFDI CANCELADOS", "importe", QString(), "Folio", "PagosFactura",
                 {" And cancelada = 1"});
    v << Encabezado("MÉTODOS DE PAGO RECIBIDOS");
    v << Grupo(1, "B.Descripcion", "A.importe", "A.importe", "PagosRemision A, FeMetodosPago B",
               {" And A.cancelada = 0", " And A.empresaID = B.EmpresaID", " And A.femetodoID = B.ID"},
               " Group by B.Descripcion", " Order By B.Descripcion");
    v << Encabezado("PAGOS DE CLIENTES");
    v << Grupo(1, "B.Nombre", "A.importe", "A.importe", "PagosRemision A, Clientes B",
               {" And A.cancelada = 0", " And A.empresaID = B.EmpresaID", " And A.cliente = B.id"},
               " Group by B.Nombre", " Order by B.Nombre");
    return v;
}

QVector<TBloque> BloquesCxP() {
    QVector<TBloque> v;
    v << Resumen(0, "PAGOS A CFDI DE PROVEEDORES", "importe", QString(), "Folio", "PagosOrdenCompra",
                 {" And cancelada = 0"});
    v << Resumen(0, "PAGOS A CFDI DE PROVEEDORES CANCELADOS", "importe", QString(), "Folio",
                 "PagosOrdenCompra", {" And cancelada = 1"});
    v << Encabezado("MÉTODOS DE PAGO EFECTUADOS");
    v << Grupo(1, "B.Descripcion", "A.importe", "A.importe", "PagosOrdenCompra A, FeMetodosPago B",
               {" And A.cancelada = 0", " And A.empresaID = B.EmpresaID", " And A.femetodoID = B.ID"},
               " Group by B.Descripcion", " Order By B.Descripcion");
    v << Encabezado("PAGOS A PROVEEDORES");
    v << Grupo(1, "B.Nombre", "A.importe", "A.importe", "PagosOrdenCompra A, Proveedores B",
               {" And A.cancelada = 0", " And A.empresaID = B.EmpresaID", " And A.proveedor = B.id"},
               " Group by B.Nombre", " Order by B.Nombre");
    return v;
}

QVector<TBloque> BloquesGastos() {
    QVector<TBloque> v;
    v << Resumen(0, "GASTOS", "importe", QString(), "Folio", "Gastos", {" And cancelada = 0"});
    v << Resumen(0, "GASTOS CANCELADOS", "importe", QString(), "Folio", "Gastos", {" And cancelada = 1"});
    v << Encabezado("MÉTODOS DE PAGO UTILIZADOS");
    v << Grupo(1, "B.Descripcion", "A.importe", "A.importe", "Gastos A, FeMetodosPago B",
               {" And A.cancelada = 0", " And A.empresaID = B.EmpresaID", " And A.femetodoID = B.ID"},
               " Group by B.Descripcion", " Order By B.Descripcion");
    v << Encabezado("CONCEPTOS");
    v << Grupo(1, "B.Nombre || ' ' || A.Observaciones", "A.importe", "A.importe", "Gastos A, Proveedores B",
               {" And A.cancelada = 0", " And A.empresaID = B.empresaID", " and A.proveedor = B.id"},
               " Group by B.Nombre, A.Observaciones", " Order by B.Nombre");
    return v;
}

QVector<TBloque> BloquesEfectivo() {
    QVector<TBloque> v;
    v << Resumen(0, "ENTRADAS DE EFECTIVO", "importe", QString(), "id", "FlujoEfectivo",
                 {" And tipoFlujo = 0"}, true);
    v << Resumen(0, "SALIDAS DE EFECTIVO", "importe", QString(), "id", "FlujoEfectivo",
                 {" And tipoFlujo = 1"}, true);
    for (int tipo : {0, 1}) {
        v << Encabezado(tipo == 0 ? "DETALLE DE ENTRADAS" : "DETALLE DE SALIDAS");
        v << Grupo(1, "B.Nombre || ' ' || A.Comentarios", "A.importe", "A.importe",
                   "FlujoEfectivo A, Usuarios B",
                   {QStringLiteral(" And A.tipoFlujo = %1").arg(tipo), " And A.usuarioID = B.usuarioID"},
                   " Group by B.Nombre, A.Comentarios", " Order by B.Nombre", true);
    }
    return v;
}

// The where clause of a statement over dated documents ("A"): the company, the days, the conditions
// given and, for a user who is not an administrator, only what they did.
QString FiltroFechado(const QStringList& condiciones, bool esAdmin) {
    QString s = QStringLiteral(
        " Where A.empresaID = :empresa And date(A.fecha) Between date(:inicio) and date(:fin)");
    for (const QString& c : condiciones)
        s += c;
    if (!esAdmin)
        s += QStringLiteral(" And A.usuarioID = :usuario");
    return s;
}

// The joined rows' sums per key (rows k, s1, s2): only dated documents are summed this way, under the
// same company, days and user as row by row.
QString ArmaPrevia(const TBloque& b, bool esAdmin) {
    const TPrevia& p = b.Previa;
    QString s = QStringLiteral("Select %1 k, %2 s1, %3 s2 FROM %4")
                    .arg(p.Clave, Suma(b.Suma), Suma(b.Segunda), p.Tablas);
    s += FiltroFechado(p.Condiciones, esAdmin);
    s += QStringLiteral(" Group by %1").arg(p.Clave);
    return s;
}

// The block summed by key first: the sums per key (X, from `sumas`, a select of rows k, s1, s2), then
// named and grouped as the block says. Sums of whole millionths add up the same in any grouping.
QString ArmaSumadoAntes(const TBloque& b, const QString& sumas) {
    const TPrevia& p = b.Previa;
    QString s =
        QStringLiteral(" Insert into ResultadosGraficasTemporales Select %1, %2, Sum(X.s1) / 1000000.0, "
                       "Sum(X.s2) / 1000000.0, 0, :usuario FROM (%3) X, %4 Where %5")
            .arg(b.Tipo)
            .arg(b.Nombre, sumas, p.Nombradas, p.Union);
    for (const QString& g : b.Agrupa)
        s += g;
    return s;
}

QString ArmaBloque(const TBloque& b, bool esAdmin, bool sumaPorClave) {
    if (sumaPorClave && !b.Previa.Clave.isEmpty())
        return ArmaSumadoAntes(b, ArmaPrevia(b, esAdmin));
    QString s = QStringLiteral(" Insert into ResultadosGraficasTemporales") + b.Seleccion +
                QStringLiteral(":usuario");
    if (b.Tablas.isEmpty())
        return s;
    const QString a = b.Unida ? QStringLiteral("A.") : QString();
    const QString fecha = b.FechaOperacion ? QStringLiteral("fechaOperacion") : QStringLiteral("fecha");
    s += QStringLiteral(" FROM ") + b.Tablas;
    s += QStringLiteral(" Where %1empresaID = :empresa").arg(a);
    s += QStringLiteral(" And date(%1%2) Between date(:inicio) and date(:fin)").arg(a, fecha);
    for (const QString& c : b.Condiciones)
        s += c;
    if (!esAdmin)
        s += QStringLiteral(" And %1usuarioID = :usuario").arg(a);
    for (const QString& g : b.Agrupa)
        s += g;
    return s;
}

// The names of a pass's table's columns, its keys first ("expression name" gives "name").
QStringList ColumnasPasada(const TPasada& p) {
    QStringList columnas;
    for (const QString& c : p.Claves + p.Sumas)
        columnas << c.section(QLatin1Char(' '), -1);
    return columnas;
}

// A pass's statements: its table made when the connection lacks it, emptied, and filled with its sums
// over the same company, days and user as each block that reads it.
QStringList ArmaPasada(const TPasada& p, bool esAdmin) {
    auto nombre = [](const QString& c) { return c.section(QLatin1Char(' '), -1); };
    auto expresion = [](const QString& c) { return c.section(QLatin1Char(' '), 0, -2); };
    QStringList columnas;
    for (const QString& c : ColumnasPasada(p))
        columnas << c + QStringLiteral(" Integer");
    if (p.Acumula) {
        Q_ASSERT(p.Claves.size() == 1);
        columnas.first() += QStringLiteral(" Primary Key");
    }
    QStringList claves, nombresClaves;
    for (const QString& c : p.Claves) {
        claves << expresion(c);
        nombresClaves << nombre(c);
    }
    QString llena = QStringLiteral("Insert Into temp.%1 Select %2 FROM %3")
                        .arg(p.Nombre, (p.Claves + p.Sumas).join(QStringLiteral(", ")), p.Tablas);
    llena += FiltroFechado(p.Condiciones, esAdmin);
    if (!p.Acumula) {
        llena += QStringLiteral(" Group by ") + claves.join(QStringLiteral(", "));
        return {QStringLiteral("Create Temp Table If Not Exists %1 (%2)")
                    .arg(p.Nombre, columnas.join(QStringLiteral(", "))),
                QStringLiteral("Delete From temp.%1").arg(p.Nombre), llena};
    }
    llena += QStringLiteral(" And typeof(%1) = 'integer'").arg(claves.first());
    // Each sum as Sum() takes it: null until a row brings a value, and a null row adds nothing.
    QStringList suma, real;
    for (const QString& c : p.Sumas) {
        const QString s = nombre(c);
        suma << QStringLiteral("%1 = Coalesce(%1 + excluded.%1, %1, excluded.%1)").arg(s);
        real << QStringLiteral("typeof(%1) = 'real'").arg(s);
    }
    llena += QStringLiteral(" On Conflict(%1) Do Update Set %2")
                 .arg(nombresClaves.join(QStringLiteral(", ")), suma.join(QStringLiteral(", ")));
    // Every value added is an integer, and an integer `+` past the range turns real where Sum() stops
    // with "integer overflow": stop the same way (abs() of the smallest integer raises it), or the sum
    // would be written rounded as if nothing had happened.
    const QString desborde = QStringLiteral("Select abs(-9223372036854775808) From temp.%1 Where %2")
                                 .arg(p.Nombre, real.join(QStringLiteral(" Or ")));
    return {QStringLiteral("Create Temp Table If Not Exists %1 (%2)")
                .arg(p.Nombre, columnas.join(QStringLiteral(", "))),
            QStringLiteral("Delete From temp.%1").arg(p.Nombre), llena, desborde};
}

// A pass added up by key (Acumula) filled from its rows already read over parts of the days and added up
// (FilasPasadaJson, bound as :filas), instead of reading them itself: its table made when the connection
// lacks it, emptied and filled with those rows.
QStringList ArmaPasadaLeida(const TPasada& p) {
    const QStringList pasada = ArmaPasada(p, true);
    const QStringList columnas = ColumnasPasada(p);
    QStringList valores;
    for (int i = 0; i < columnas.size(); ++i)
        valores << QStringLiteral("json_extract(value, '$[%1]')").arg(i);
    return {pasada[0], pasada[1],
            QStringLiteral("Insert Into temp.%1 (%2) Select %3 From json_each(:filas)")
                .arg(p.Nombre, columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")))};
}

const TPasada* PasadaLlamada(const QString& nombre) {
    for (const TPasada* p : Pasadas())
        if (p->Nombre == nombre)
            return p;
    return nullptr;
}

// A block read from its pass: a summary's whole select, or a grouped block's sums named and grouped.
QString ArmaDePasada(const TBloque& b) {
    if (!b.Unida)
        return QStringLiteral(" Insert into ResultadosGraficasTemporales") + b.DePasada;
    return ArmaSumadoAntes(b, b.DePasada);
}

QString Monto(const TDinero& d) {
    return d.Moneda();
}

} // namespace

namespace Estadisticas {

QString ErrorFechas(const QDate& inicio, const QDate& fin) {
    if (inicio > fin)
        return QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin");
    return QString();
}

QString SentenciaTotales(bool esAdmin) {
    QStringList columnas;
    int n = 0;
    for (const TTotal& t : TotalesDefinidos()) {
        QString s = QStringLiteral("(SELECT Ifnull(%1, 0) FROM %2").arg(Suma(t.Columna), t.Tabla);
        s += QStringLiteral(" Where date(%1) Between date(:inicio) and date(:fin)").arg(t.Fecha);
        s += QStringLiteral(" And empresaID = :empresa");
        for (const QString& c : t.Condiciones)
            s += c;
        if (!esAdmin)
            s += QStringLiteral(" And usuarioID = :usuario");
        s += QStringLiteral(") as t%1").arg(++n);
        columnas << s;
    }
    return QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", "));
}

TParametrosBD Parametros(const QString& sql, const TConsultaEstadistica& c) {
    const QStringList nombres = TConsultaBD::NombresParametros(sql);
    const TParametrosBD todos = {{QStringLiteral("empresa"), c.EmpresaID},
                                 {QStringLiteral("usuario"), c.UsuarioID},
                                 {QStringLiteral("inicio"), FechaTexto(c.Inicio)},
                                 {QStringLiteral("fin"), FechaTexto(c.Fin)}};
    TParametrosBD usados;
    for (const auto& p : todos)
        if (nombres.contains(p.first, Qt::CaseInsensitive))
            usados.push_back(p);
    return usados;
}

TTotalesEstadistica Totales(const QVector<QVariant>& fila) {
    auto valor = [&](int i) {
        if (i >= fila.size())
            return TDinero();
        const TDinero d = TDinero::DeMillonesimas(fila[i].toLongLong());
        return d > TDinero() ? d : TDinero();
    };
    TTotalesEstadistica t;
    t.Ventas = valor(0) + valor(1);
    t.Compras = valor(2);
    t.CxC = valor(3) + valor(4);
    t.CxP = valor(5);
    t.Gastos = valor(6);
    t.Efectivo = valor(7) - valor(8);
    return t;
}

QVector<TBarraEstadistica> Barras(const TTotalesEstadistica& t, bool esAdmin, const TBarrasVisibles& v) {
    // In the order of the bar indexes, which name the captions.
    const struct {
        quint32 color;
        TDinero valor;
        bool visible;
    } def[] = {
        {0xFF008000u, t.Ventas, v.Ventas},  {0xFFFFFF00u, t.Compras, v.Compras},
        {0xFFFF0000u, t.CxC, v.CxC},        {0xFF0000FFu, t.CxP, v.CxP},
        {0xFFFFA500u, t.Gastos, v.Compras}, {0xFF8A2BE2u, t.Efectivo, v.Ventas},
    };
    QVector<TBarraEstadistica> barras;
    for (int i = 0; i < 6; ++i) {
        if (!esAdmin && !def[i].visible)
            continue;
        barras.push_back({i, EtiquetaBarra(i), def[i].color, def[i].valor});
    }
    return barras;
}

QString Titulo(const TTotalesEstadistica& t) {
    return QStringLiteral("(Entradas - Salidas) = ") + Monto(t.Balance());
}

QString Subtitulo(const QDate& inicio, const QDate& fin) {
    return QStringLiteral("Del ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al ") +
           fin.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {
const QStringList& EtiquetasBarras() {
    static const QStringList etiquetas = {"Ventas", "Compras", "CxC", "CxP", "Gastos", "Efectivo"};
    return etiquetas;
}
} // namespace

int IndiceBarra(const QString& etiqueta) {
    return EtiquetasBarras().indexOf(etiqueta);
}

QString EtiquetaBarra(int indice) {
    return indice >= 0 && indice < EtiquetasBarras().size() ? EtiquetasBarras()[indice] : QString();
}

namespace {
// The blocks a bar writes, in their order.
QVector<TBloque> BloquesDe(int barra, bool restaurante) {
    QVector<TBloque> bloques;
    switch (barra) {
    case 0:
        bloques = BloquesVentas();
        break;
    case 1:
        bloques = BloquesCompras();
        break;
    case 2:
        bloques = BloquesCxC();
        break;
    case 3:
        bloques = BloquesCxP();
        break;
    case 4:
        bloques = BloquesGastos();
        break;
    case 5:
        bloques = BloquesEfectivo();
        break;
    default:
        break;
    }
    QVector<TBloque> activos;
    for (const TBloque& b : bloques)
        if (!b.SoloRestaurante || restaurante)
            activos << b;
    return activos;
}
} // namespace

QStringList Bloques(int barra, bool esAdmin, bool restaurante, bool sumaPorClave) {
    QStringList sentencias;
    for (const TBloque& b : BloquesDe(barra, restaurante))
        sentencias << ArmaBloque(b, esAdmin, sumaPorClave);
    return sentencias;
}

QVector<QPair<QString, QString>> SentenciasConLeidas(int barra, bool esAdmin, bool restaurante,
                                                     const QMap<QString, QString>& pasadasLeidas) {
    const QVector<TBloque> bloques = BloquesDe(barra, restaurante);
    QVector<QPair<QString, QString>> sentencias;
    auto agrega = [&](const QStringList& sqls) {
        for (const QString& sql : sqls)
            sentencias.push_back({sql, QString()});
    };
    for (int i = 0; i < bloques.size(); ++i) {
        const QString& pasada = bloques[i].Pasada;
        if (pasada.isEmpty()) {
            agrega({ArmaBloque(bloques[i], esAdmin, true)});
            continue;
        }
        int primero = -1, ultimo = -1;
        for (int o = 0; o < bloques.size(); ++o) {
            if (bloques[o].Pasada == pasada) {
                primero = primero < 0 ? o : primero;
                ultimo = o;
            }
        }
        if (i == primero) {
            if (const TPasada* p = PasadaLlamada(pasada)) {
                if (pasadasLeidas.contains(pasada)) {
                    const QStringList llena = ArmaPasadaLeida(*p);
                    agrega(llena.mid(0, llena.size() - 1));
                    sentencias.push_back({llena.last(), pasadasLeidas.value(pasada)});
                } else {
                    agrega(ArmaPasada(*p, esAdmin));
                }
            }
        }
        agrega({ArmaDePasada(bloques[i])});
        // Emptied once its last block has read it: the connection keeps nothing between requests.
        if (i == ultimo)
            agrega({QStringLiteral("Delete From temp.%1").arg(pasada)});
    }
    return sentencias;
}

QStringList SentenciasDetalle(int barra, bool esAdmin, bool restaurante) {
    QStringList sentencias;
    for (const auto& [sql, filas] : SentenciasConLeidas(barra, esAdmin, restaurante, {}))
        sentencias << sql;
    return sentencias;
}

QStringList PasadasLadoALado(int barra, bool restaurante) {
    QStringList nombres;
    for (const TBloque& b : BloquesDe(barra, restaurante)) {
        const TPasada* p = PasadaLlamada(b.Pasada);
        if (p && p->Acumula && !nombres.contains(p->Nombre))
            nombres << p->Nombre;
    }
    return nombres;
}

QStringList LecturaPasada(const QString& nombre, bool esAdmin) {
    const TPasada* p = PasadaLlamada(nombre);
    if (!p || !p->Acumula)
        return {};
    return ArmaPasada(*p, esAdmin) << QStringLiteral("Select %1 From temp.%2")
                                          .arg(ColumnasPasada(*p).join(QStringLiteral(", ")), nombre)
                                   << QStringLiteral("Delete From temp.%1").arg(nombre);
}

QString FilasPasadaJson(const QVector<QVector<QVariant>>& filas) {
    auto entero = [](const QVariant& v, qint64& n) {
        const int t = v.typeId();
        if (t != QMetaType::LongLong && t != QMetaType::Int && t != QMetaType::UInt)
            return false;
        n = v.toLongLong();
        return true;
    };
    // By key, each sum as SQLite's Sum() keeps it: null until a part brings a value.
    std::map<qint64, QVector<std::optional<qint64>>> porClave;
    for (const QVector<QVariant>& f : filas) {
        qint64 clave = 0;
        if (f.isEmpty() || !entero(f.first(), clave))
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Una suma por clave llegó sin su clave entera"));
        QVector<std::optional<qint64>>& sumas = porClave[clave];
        sumas.resize(std::max<qsizetype>(sumas.size(), f.size() - 1));
        for (int i = 1; i < f.size(); ++i) {
            if (f[i].isNull())
                continue;
            qint64 n = 0;
            if (!entero(f[i], n))
                throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Una suma por clave llegó sin ser entera"));
            std::optional<qint64>& s = sumas[i - 1];
            qint64 total = n;
            // The one request stops with SQLite's own message when a sum leaves the integers.
            if (s && __builtin_add_overflow(*s, n, &total))
                throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("integer overflow"));
            s = total;
        }
    }
    QString json = QStringLiteral("[");
    for (const auto& [clave, sumas] : porClave) {
        if (json.size() > 1)
            json += QLatin1Char(',');
        json += QLatin1Char('[') + QString::number(clave);
        for (const std::optional<qint64>& s : sumas)
            json += QLatin1Char(',') + (s ? QString::number(*s) : QStringLiteral("null"));
        json += QLatin1Char(']');
    }
    return json + QLatin1Char(']');
}

QVector<QPair<QDate, QDate>> Tramos(const QDate& inicio, const QDate& fin, int partes) {
    QVector<QPair<QDate, QDate>> tramos;
    if (!inicio.isValid() || !fin.isValid() || inicio > fin)
        return tramos;
    const qint64 dias = inicio.daysTo(fin) + 1;
    const qint64 n = std::clamp<qint64>(partes, 1, dias);
    QDate desde = inicio;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 largo = dias / n + (i < dias % n ? 1 : 0);
        const QDate hasta = desde.addDays(largo - 1);
        tramos.push_back({desde, hasta});
        desde = hasta.addDays(1);
    }
    return tramos;
}

QVector<TElementoDetalle> Lista(const QVector<TRenglonEstadistica>& renglones, bool esAdmin) {
    const QString azul = QStringLiteral("<br><font color=\"#1E90FF\">");
    const QString verde = QStringLiteral("<br><font color=\"#009900\">Utilidad: ");
    QVector<TElementoDetalle> lista;
    int categoria = -1;
    for (const TRenglonEstadistica& r : renglones) {
        const QString nombre = CapitalizaTexto(r.Descripcion);
        switch (r.Tipo) {
        case 0:
        case 3: {
            lista.push_back({true, r.Descripcion, ++categoria});
            if (r.Dinero > TDinero()) {
                QString t = QStringLiteral("<b>Total: ") + Monto(r.Dinero) + azul +
                            QStringLiteral("Número de Operaciones: ") + QString::number(r.Registros) +
                            QStringLiteral("</font>");
                if (r.Tipo == 3 && esAdmin)
                    t += verde + Monto(r.Porcentaje) + QStringLiteral("</font>");
                t += QStringLiteral("</b>");
                lista.push_back({false, t, categoria});
            }
            break;
        }
        case 1:
        case 2: {
            QString t = QStringLiteral("<b>") + nombre + azul + QStringLiteral("Total: ") + Monto(r.Dinero) +
                        QStringLiteral("</font>");
            if (r.Tipo == 2 && esAdmin)
                t += verde + Monto(r.Porcentaje) + QStringLiteral("</font>");
            t += QStringLiteral("</b>");
            lista.push_back({false, t, categoria});
            break;
        }
        default:
            break;
        }
    }
    return lista;
}

} // namespace Estadisticas

TTotalesEstadistica EstadisticasBD::Totales(const TConsultaEstadistica& c) {
    const QString sql = Estadisticas::SentenciaTotales(c.EsAdmin);
    const TResultadoBD r = c_->Ejecuta(sql, Estadisticas::Parametros(sql, c));
    if (r.Filas.isEmpty())
        return TTotalesEstadistica();
    return Estadisticas::Totales(r.Filas.first());
}

QVector<QVector<QVector<QVariant>>> EstadisticasBD::LeeLadoALado(const TConsultaEstadistica& c,
                                                                 const QVector<QStringList>& lecturas,
                                                                 const QVector<QPair<QDate, QDate>>& tramos) {
    // One piece of work: one pass's reading over one part of the days (LecturaPasada), its rows those of
    // the statement before the last, which empties the table.
    struct TPieza {
        int lectura = 0;
        QVector<std::pair<QString, TParametrosBD>> sentencias;
        int filasDe = 0;
        QVector<QVector<QVariant>> filas;
        bool leida = false;
    };
    std::vector<TPieza> piezas;
    for (int i = 0; i < lecturas.size(); ++i) {
        if (lecturas[i].size() < 2)
            continue;
        for (const auto& [desde, hasta] : tramos) {
            TConsultaEstadistica parte = c;
            parte.Inicio = desde;
            parte.Fin = hasta;
            TPieza pieza;
            pieza.lectura = i;
            for (const QString& sql : lecturas[i])
                pieza.sentencias.push_back({sql, Estadisticas::Parametros(sql, parte)});
            pieza.filasDe = int(lecturas[i].size()) - 2;
            piezas.push_back(std::move(pieza));
        }
    }
    auto corre = [](TConexionBD& conexion, TPieza& p) {
        // Each statement on its own, outside a transaction: a part takes no write lock.
        p.filas = conexion.EjecutaVarias(p.sentencias).value(p.filasDe).Filas;
        p.leida = true;
    };
    std::atomic<std::size_t> siguiente{0};
    auto lee = [&](TConexionBD& conexion, bool una = false) {
        for (std::size_t p = siguiente++; p < piezas.size(); p = siguiente++) {
            corre(conexion, piezas[p]);
            if (una)
                return;
        }
    };
    std::exception_ptr fallo;
    TConexionBD::EsperaConAviso([&] {
        // The caller's first piece before any sister starts: a caller without a stream yet opens its own
        // now, so a sister can't take the last one the address may hold and leave the caller refused.
        try {
            lee(*c_, true);
        } catch (...) {
            fallo = std::current_exception();
            return;
        }
        std::vector<std::thread> hilos;
        const int otros = int(std::min<std::size_t>(std::size_t(std::max(1, Flujos)), piezas.size())) - 1;
        for (int i = 0; i < otros; ++i) {
            try {
                hilos.emplace_back([&] {
                    try {
                        const std::unique_ptr<TConexionBD> propia = c_->Hermana();
                        propia->SetConnected(true);
                        lee(*propia);
                    } catch (...) {
                        // What this stream took and could not read is read below, on the caller's.
                    }
                });
            } catch (const std::system_error&) {
                // No thread for it: the others and the caller's connection read its share.
            }
        }
        try {
            lee(*c_);
        } catch (...) {
            fallo = std::current_exception();
            siguiente = piezas.size(); // the others stop taking pieces
        }
        for (std::thread& h : hilos)
            h.join();
    });
    if (fallo)
        std::rethrow_exception(fallo);
    for (TPieza& p : piezas) {
        if (!p.leida)
            corre(*c_, p);
    }
    QVector<QVector<QVector<QVariant>>> porLectura(lecturas.size());
    for (TPieza& p : piezas)
        porLectura[p.lectura] += p.filas;
    return porLectura;
}

QVector<TRenglonEstadistica> EstadisticasBD::Detalle(const TConsultaEstadistica& c, int barra) {
    // A long range's passes added up by key read in parts side by side, unless the caller's connection is
    // inside a transaction (whose work only its own stream sees).
    const qint64 dias = c.Inicio.isValid() && c.Fin.isValid() ? c.Inicio.daysTo(c.Fin) + 1 : 0;
    const int partes = int(std::min<qint64>(std::max(1, Flujos), dias / std::max(1, DiasPorTramo)));
    QMap<QString, QString> pasadasLeidas;
    if (partes >= 2 && !c_->EnTransaccion()) {
        const QStringList pasadas = Estadisticas::PasadasLadoALado(barra, c.Restaurante);
        QVector<QStringList> lecturas;
        for (const QString& p : pasadas)
            lecturas << Estadisticas::LecturaPasada(p, c.EsAdmin);
        if (!lecturas.isEmpty()) {
            const auto leidas = LeeLadoALado(c, lecturas, Estadisticas::Tramos(c.Inicio, c.Fin, partes));
            for (int i = 0; i < pasadas.size(); ++i)
                pasadasLeidas.insert(pasadas[i], Estadisticas::FilasPasadaJson(leidas[i]));
        }
    }
    // Read in one request, blocks that sum the same joined rows share one pass over them.
    const auto sentencias = Estadisticas::SentenciasConLeidas(barra, c.EsAdmin, c.Restaurante, pasadasLeidas);
    const TParametrosBD usuario = {{QStringLiteral("usuario"), c.UsuarioID}};
    TLoteBD lote;
    lote.Agrega(QStringLiteral("Delete From ResultadosGraficasTemporales where usuarioID = :usuario"),
                usuario);
    for (const auto& [sql, filas] : sentencias) {
        TParametrosBD p = Estadisticas::Parametros(sql, c);
        if (!filas.isNull())
            p.push_back({QStringLiteral("filas"), filas});
        lote.Agrega(sql, p);
    }
    lote.Agrega(
        QStringLiteral("Delete From ResultadosGraficasTemporales where Descripcion is null and usuarioID = "
                       ":usuario"),
        usuario);
    // Rows are listed under the last heading before them: read them back in the order they were written.
    const int lectura =
        lote.Agrega(QStringLiteral("Select TipoColumna, Descripcion, ValorDinero, ValorPorcentaje, "
                                   "Registros from ResultadosGraficasTemporales where usuarioID = "
                                   ":usuario Order By rowid"),
                    usuario);
    const TResultadoLoteBD r = c_->EjecutaLote(lote);
    if (!r.Completo) {
        const int f = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      f >= 0 ? r.Pasos[f].Error : QStringLiteral("La consulta no pudo completarse"));
    }
    QVector<TRenglonEstadistica> renglones;
    for (const QVector<QVariant>& f : r.Pasos[lectura].Resultado.Filas) {
        TRenglonEstadistica e;
        e.Tipo = f.value(0).toInt();
        e.Descripcion = f.value(1).toString();
        e.Dinero = TDinero::DeVariant(f.value(2));
        e.Porcentaje = TDinero::DeVariant(f.value(3));
        e.Registros = f.value(4).toLongLong();
        renglones.push_back(e);
    }
    return renglones;
}
