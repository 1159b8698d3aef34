#include <QtTest>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "core/rules/TSentenciasVisor.h"
#include "server/InicializaBD.h"

// The demo database holds today's documents of every kind the record viewer lists.
class TstDemoVisor : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;

    void Ejecuta(const char* sql) { QCOMPARE(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
    // The kinds returned by the category's statement for today, as the administrator sees them.
    QList<int> Tipos(int categoria) {
        const TSentenciaVisor s =
            TSentenciasVisor::Resultados(categoria, QDate::currentDate(), QDate::currentDate(), 1, 1, 1);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = s.Sql.toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {-1};
        for (const auto& p : s.Parametros) {
            const int i = sqlite3_bind_parameter_index(st, p.first.toUtf8().constData());
            const QByteArray v = p.second.toString().toUtf8();
            sqlite3_bind_text(st, i, v.constData(), -1, SQLITE_TRANSIENT);
        }
        QList<int> tipos;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (!tipos.contains(sqlite3_column_int(st, 3)))
                tipos << sqlite3_column_int(st, 3);
        sqlite3_finalize(st);
        return tipos;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::OpcionesInicializacion o;
        o.rutaBD = dir_.filePath("demo.db").toStdString();
        o.contrasenaAdmin = "Prueba#1234";
        o.demo = true;
        std::string generada, error;
        QVERIFY2(velantro::InicializaBD::Ejecuta(o, generada, error), error.c_str());
        QCOMPARE(sqlite3_open(o.rutaBD.c_str(), &db_), SQLITE_OK);
        // Until the currency catalogue is part of the schema, the documents' currency 1 is added here.
        Ejecuta("Create Table If Not Exists Monedas (ID INTEGER PRIMARY KEY, empresaID INTEGER, descripcion "
                "TEXT, "
                "AbreviacionPAC TEXT)");
        Ejecuta("Insert Into Monedas (ID, empresaID, descripcion, AbreviacionPAC) Select 1, 1, 'PESO', 'MXN' "
                "Where Not Exists (Select 1 From Monedas Where ID = 1)");
    }
    void cleanupTestCase() { sqlite3_close(db_); }

    // A newcomer uses the demo everywhere without first repairing it: each row counts what would stop a
    // screen (a blank ticket header, a refused credit receipt, an empty drill-down, an editor that will
    // not save) and expects none, or counts what must be there.
    void demoListaParaUsarse_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("esperado");
        const auto fila = [](const char* nombre, const char* sql, int esperado) {
            QTest::newRow(nombre) << QString::fromUtf8(sql) << esperado;
        };
        fila("dos empresas completas",
             "select count(*) from Empresa where ifnull(nombreEmpresaLargo, '') <> '' and "
             "ifnull(nombreEmpresaCorto, '') <> '' and ifnull(razonSocial, '') <> '' and length(Rfc) in "
             "(12, 13) and FERegimenFiscal in (select claveSAT from RegimenesFiscales) and "
             "ifnull(calleDomicilio, '') <> '' and ifnull(numeroExterior, '') <> '' and length(codigoPostal) "
             "= 5 and upper(estado) in (select upper(estado) from Estados)",
             2);
        fila("proveedor que el editor guarda",
             "select count(*) from Proveedores where empresaID = 1 and (ifnull(nombre, '') = '' or "
             "ifnull(razonSocial, '') = '' or length(rfc) not in (12, 13) or estado not in (select id from "
             "Estados))",
             0);
        // The purchase editor's test: limit minus the open receipts at their rate must cover a receipt.
        fila("proveedor con crédito disponible",
             "select count(*) from Proveedores P where P.empresaID = 1 and ifnull(P.limiteCredito, 0) - "
             "(select ifnull(sum(O.saldoPendiente * ifnull(O.tipoCambio, 1)), 0) from OrdenCompra O where "
             "O.empresaID = P.empresaID and O.proveedor = P.id and ifnull(O.cancelada, 0) = 0) < 1000",
             0);
        fila("saldo de la recepción a crédito = total - pagos",
             "select count(*) from OrdenCompra O where O.empresaID = 1 and O.pagada = 0 and "
             "abs(O.totalOrdenCompra - "
             "(select ifnull(sum(importe), 0) from PagosOrdenCompra P where P.empresaID = O.empresaID and "
             "P.idOrdenCompra = O.folio) - O.saldoPendiente) > 0.005",
             0);
        fila(
            "saldo de la remisión a crédito = total - pagos",
            "select count(*) from Remision R where R.empresaID = 1 and R.pagada = 0 and abs(R.totalRemision "
            "- (select "
            "ifnull(sum(importe), 0) from PagosRemision P where P.empresaID = R.empresaID and P.idRemision = "
            "R.folio) - R.saldoPendiente) > 0.005",
            0);
        // Stored as the sale store writes them: lines without VAT that add up to the subtotal, the subtotal
        // and its taxes to the total, the cost of the lines, the default method, a cash note's payments.
        fila("remisiones con líneas que suman su subtotal y su total",
             "select count(*) from Remision R where R.empresaID = 1 and (abs(R.subtotalRemision - (select "
             "ifnull(sum(importe), 0) from RemisionDetalle D where D.empresaID = R.empresaID and D.remision "
             "= R.folio)) > 0.005 or abs(R.subtotalRemision - R.descuento + R.ivaRemision + R.iepsRemision - "
             "R.totalRemision) > 0.005)",
             0);
        fila("remisiones con su costo y su método",
             "select count(*) from Remision R where R.empresaID = 1 and (abs(R.costoRemision - (select "
             "sum(cantidad * pCompra) from RemisionDetalle D where D.empresaID = R.empresaID and D.remision "
             "= R.folio)) > 0.005 or R.feMetodoID not in (select id from FEMetodosPago where empresaID = 1))",
             0);
        fila("remisiones de contado con sus pagos",
             "select count(*) from Remision R where R.empresaID = 1 and R.pagada = 1 and (R.montoPagado <> "
             "R.totalRemision or abs(R.totalRemision - (select ifnull(sum(utilizados), 0) from RemisionPagos "
             "P "
             "where P.empresaID = R.empresaID and P.remision = R.folio)) > 0.005)",
             0);
        fila("recepciones con líneas que suman su total",
             "select count(*) from OrdenCompra O where O.empresaID = 1 and abs(O.totalOrdenCompra - (select "
             "ifnull(sum(importe), 0) from OrdenCompraDetalle D where D.empresaID = O.empresaID and "
             "D.ordenCompra = O.folio)) > 0.005",
             0);
        fila("cotización con líneas que suman su total",
             "select count(*) from Cotizacion C where C.empresaID = 1 and abs(C.totalCotizacion - (select "
             "ifnull(sum(importe), 0) from CotizacionDetalle D where D.empresaID = C.empresaID and "
             "D.cotizacion = C.folio)) > 0.005",
             0);
        // Lines by id (sales, quotes, orders) and by key (purchase documents), each on a catalogue product
        // that has its product line and its cost.
        fila("líneas por id en productos del catálogo",
             "select count(*) from (select empresaID, producto from RemisionDetalle union all select "
             "empresaID, producto from CotizacionDetalle union all select empresaID, producto from "
             "ComandaDetalle) D where not exists (select 1 from Productos P join Lineas L on L.id = P.linea "
             "and L.empresaID = P.empresaID where P.empresaID = D.empresaID and P.id = D.producto and "
             "ifnull(P.pCompra, 0) > 0)",
             0);
        fila("líneas por clave en productos del catálogo",
             "select count(*) from (select empresaID, clave from RequisicionDetalle union all select "
             "empresaID, clave from OrdenCompraDetalle union all select empresaID, clave from "
             "DevolucionOrdenCompraDetalle union all select empresaID, clave from AjusteProductosDetalle) D "
             "where not exists (select 1 from Productos P join Lineas L on L.id = P.linea and L.empresaID = "
             "P.empresaID where P.empresaID = D.empresaID and P.clave = D.clave)",
             0);
        fila(
            "cada documento tiene líneas",
            "select (select count(*) from Remision R where not exists (select 1 from RemisionDetalle D "
            "where D.empresaID = R.empresaID and D.remision = R.folio)) + (select count(*) from Cotizacion C "
            "where not exists (select 1 from CotizacionDetalle D where D.empresaID = C.empresaID and "
            "D.cotizacion = C.folio)) + (select count(*) from OrdenCompra O where not exists (select 1 from "
            "OrdenCompraDetalle D where D.empresaID = O.empresaID and D.ordenCompra = O.folio)) + (select "
            "count(*) from Requisicion Q where not exists (select 1 from RequisicionDetalle D where "
            "D.empresaID = Q.empresaID and D.requisicion = Q.folio))",
            0);
        fila("las ventas dejan utilidad",
             "select count(*) from RemisionDetalle where empresaID = 1 and importe - pCompra * cantidad <= 0",
             0);
        fila("productos de los documentos fuera del catálogo",
             "select count(*) from Productos where clave like 'DEMO-%'", 0);
        fila("clientes que su editor guarda",
             "select count(*) from Clientes where ifnull(nombre, '') = '' or ifnull(razonSocial, '') = '' or "
             "length(rfc) not in (12, 13) or length(cp) <> 5 or feUsoCFDI not in (select claveSAT from "
             "FEUsosComprobantes) or FERegimenFiscal not in (select claveSAT from RegimenesFiscales)",
             0);
        fila("clientes de la tienda", "select count(*) from Clientes where empresaID = 1", 11);
    }
    void demoListaParaUsarse() {
        QFETCH(QString, sql);
        QFETCH(int, esperado);
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = sql.toUtf8();
        QVERIFY2(sqlite3_prepare_v2(db_, texto.constData(), -1, &st, nullptr) == SQLITE_OK,
                 sqlite3_errmsg(db_));
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        QCOMPARE(n, esperado);
    }

    void documentosDeHoy() {
        QCOMPARE(Tipos(0), QList<int>({0, 1, 4}));
        QCOMPARE(Tipos(1), QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(Tipos(2), QList<int>({0}));
        QCOMPARE(Tipos(3), QList<int>({0}));
    }

    // Every statement that prices a product joins its company's currency and unit: a product of either
    // demo company without them would vanish from carts, loaded orders and lists.
    void productosConSuMonedaYUnidad() {
        sqlite3_stmt* st = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(db_,
                               "Select count(*), sum(Not Exists (Select 1 From Monedas M Where M.empresaID = "
                               "P.empresaID And M.ID = P.moneda)), sum(Not Exists (Select 1 From Unidades U "
                               "Where U.empresaID = P.empresaID And U.id = P.unidad)), count(Distinct "
                               "P.empresaID) From Productos P",
                               -1, &st, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QVERIFY(sqlite3_column_int(st, 0) > 0);
        QCOMPARE(sqlite3_column_int(st, 1), 0);
        QCOMPARE(sqlite3_column_int(st, 2), 0);
        QCOMPARE(sqlite3_column_int(st, 3), 2);
        sqlite3_finalize(st);
        // A unit is looked up by its name (the Excel import): no company holds two of one name.
        QCOMPARE(sqlite3_prepare_v2(db_,
                                    "Select count(*) From (Select 1 From Unidades Group By empresaID, unidad "
                                    "Having count(*) > 1)",
                                    -1, &st, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
    }
};

QTEST_MAIN(TstDemoVisor)
#include "tst_demo_visor.moc"
