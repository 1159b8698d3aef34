/*
 * Runs the SQL that TSentenciasVisor builds and compares kinds, folios and column values with what
 * was stored. All documents are written once, from the descriptions in Cabeceras(), and nothing is
 * reset between tests; detalles() later adds lines and a remark that the other tests don't check.
 * Category 0 is sales, 1 purchases, 2 payments from customers and 3 payments to suppliers, and
 * kinds count from 0 within each. Consulta() runs a list statement, and Filas() and Columna() read
 * its result by column name.
 */
#include <QtTest>
#include <memory>

#include "TEntornoPrueba.h"
#include "core/rules/TSentenciasVisor.h"

// The viewer's union and detail statements run against a migrated database holding documents of every
// kind on one day (2025-03-07), stored by the administrator (folios 1 and 2) and by user 2 (folio 101),
// plus one document of each kind on the day before and the day after (folios 8 and 9).
class TstVisorSentencias : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;
    // initTestCase() writes the same day, and its neighbours, as plain text, so the two must be
    // changed together.
    const QDate dia{2025, 3, 7};

    // Describes how to store one document in one table. Columns and values are pasted into the
    // Insert as they stand, so both lists need the same number of entries in the same order.
    struct TCabecera {
        const char* tabla;
        const char* fecha;
        const char* columnas; // besides empresaID, folio, usuarioID and the date
        const char* valores;  // ":f" is the folio
    };

    // Thirteen tables, in the order of categories and kinds: five for sales, five for purchases,
    // two for customer payments and one for supplier payments. Amounts derive from the folio so
    // that each row can be recognised: a document is worth ten times its folio, so folio 2 gives
    // 20, while a payment is worth the folio itself and pays document 1.
    static QVector<TCabecera> Cabeceras() {
        return {
            {"Cotizacion", "fecha", "cliente, moneda, totalCotizacion, vigencia", "1, 1, :f * 10, 15"},
            {"Remision", "fecha", "cliente, moneda, totalRemision, plazoPago, pagada, saldoPendiente",
             "1, 1, :f * 10, 30, 0, :f * 10"},
            {"Factura", "fecha", "cliente, moneda, totalFactura, PacUUID, plazoPago, saldoPendiente",
             "1, 1, :f * 10, 'UUID-' || :f, 15, 5"},
            {"NotaCredito", "fecha", "cliente, moneda, totalNotaCredito, PacUUID", "1, 1, :f * 10, ''"},
            {"Comanda", "fechaApertura", "id, nodoComida", ":f, 4"},
            {"Requisicion", "fecha", "proveedor, moneda, totalRequisicion", "1, 1, :f * 10"},
            {"OrdenCompra", "fecha", "proveedor, moneda, totalOrdenCompra, saldoPendiente, plazoPago",
             "1, 1, :f * 10, :f * 10, 8"},
            {"DevolucionOrdenCompra", "fecha", "proveedor, moneda, totalOrdenCompra", "1, 1, :f * 10"},
            {"AjusteProductos", "fecha", "esAjusteEntrada", ":f % 2"},
            {"Gastos", "fecha", "proveedor, moneda, importe", "1, 1, :f * 10"},
            {"PagosRemision", "fecha", "cliente, moneda, importe, folioRemision", "1, 1, :f, 1"},
            {"PagosFactura", "fecha", "cliente, moneda, importe, folioFactura", "1, 1, :f, 1"},
            {"PagosOrdenCompra", "fecha", "proveedor, moneda, importe, folioOrdenCompra", "1, 1, :f, 1"},
        };
    }

    // This form of arg() fills all four places in one pass, so the "%" in a value such as ":f % 2"
    // reaches the database as the remainder operator. The folio is bound once and used wherever
    // ":f" appears.
    void Documento(const TCabecera& c, int folio, int usuario, const QString& fecha) {
        env->Sql(
            QStringLiteral("Insert Into %1 (empresaID, folio, usuarioID, %2, %3) Values (1, :f, :u, :d, %4)")
                .arg(c.tabla, c.fecha, c.columnas, c.valores),
            {{":f", folio}, {":u", usuario}, {":d", fecha}});
    }

    // By default this asks as administrator with user id 1. The company is fixed at 1, which keeps
    // the note stored for company 2 out of the expected rows.
    TResultadoBD Consulta(int categoria, const QDate& inicio, const QDate& fin, int esAdmin = 1,
                          int usuario = 1) {
        const TSentenciaVisor s = TSentenciasVisor::Resultados(categoria, inicio, fin, 1, esAdmin, usuario);
        return env->Conexion().Ejecuta(s.Sql, s.Parametros);
    }
    // Compares names without regard to case and returns -1 when the column is missing. Filas()
    // indexes with the result directly, so the statement must have the columns it asks for.
    static int Columna(const TResultadoBD& r, const char* nombre) {
        for (int i = 0; i < r.Columnas.size(); ++i)
            if (r.Columnas[i].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // "kind:folio" of every row, in statement order.
    static QStringList Filas(const TResultadoBD& r) {
        QStringList l;
        for (const auto& f : r.Filas)
            l << f[Columna(r, "TipoDocumento")].toString() + ":" + f[Columna(r, "Folio")].toString();
        return l;
    }

private slots:
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
        // Stored ahead of the documents' checks because the lists show the currency by its
        // abbreviation: currency 1 appears as MXN.
        env->Sql("Create Table If Not Exists Monedas (ID INTEGER PRIMARY KEY, empresaID INTEGER, descripcion "
                 "TEXT, "
                 "AbreviacionPAC TEXT)");
        env->Sql(
            "Insert Into Monedas (ID, empresaID, descripcion, AbreviacionPAC) Values (1, 1, 'PESO', 'MXN')");
        env->Sql(
            "Insert Into Clientes (Id, empresaID, nombre, email) Values (1, 1, 'JUAN PÉREZ', 'juan@x.mx')");
        env->Sql(
            "Insert Into Proveedores (id, empresaID, nombre, email) Values (1, 1, 'LA FÁBRICA', 'f@x.mx')");
        env->Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA')");
        // The sale price of 12.5 is what order lines are valued at later, both in the list total
        // and in the detail.
        env->Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, precio, pCompra) "
                 "Values (1, 1, 'A1', 'REFRESCO', 1, 1, 12.5, 8)");
        env->Sql("Insert Into Usuarios (usuarioID, nombre, nUsuario, esAdmin, activo, accesaMovil) "
                 "Values (2, 'CAJERO', 'cajero', 0, 1, 1)");
        for (const TCabecera& c : Cabeceras()) {
            // The first two sit on the very first and last second of the day, and folios 8 and 9
            // lie one second outside it on either side. An end date taken as midnight would lose
            // folios 2 and 101.
            Documento(c, 1, 1, "2025-03-07 00:00:00");
            Documento(c, 2, 1, "2025-03-07 23:59:59");
            Documento(c, 101, 2, "2025-03-07 12:00:00");
            Documento(c, 8, 1, "2025-03-06 23:59:59");
            Documento(c, 9, 1, "2025-03-08 00:00:00");
        }
        // Each order gets two lines, of 2 and 1 units, so 3 units in all. Orders are stored with
        // id equal to folio, so the same number links lines to their order.
        for (int folio : {1, 2, 101, 8, 9})
            env->Sql("Insert Into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion) "
                     "Values (:f, :f, 1, 1, 2, 1), (:f, :f, 1, 1, 1, 2)",
                     {{":f", folio}});
        // An order without lines, and an invoice payment without its stamped receipt: neither is listed.
        env->Sql("Insert Into Comanda (id, empresaID, folio, usuarioID, fechaApertura) "
                 "Values (50, 1, 50, 1, '2025-03-07 10:00:00')");
        // One receipt per payment; its number, such as CFDI-2, is what the payment list must show
        // as PacUUID. Payment 60, stored next, deliberately gets none.
        for (int folio : {1, 2, 101, 8, 9})
            env->Sql("Insert Into PagosFacturaCFDI (empresaID, folio, PacUUID) Values (1, :f, 'CFDI-' || :f)",
                     {{":f", folio}});
        env->Sql("Insert Into PagosFactura (empresaID, folio, usuarioID, fecha, cliente, moneda, importe, "
                 "folioFactura) Values (1, 60, 1, '2025-03-07 10:00:00', 1, 1, 5, 1)");
        // Another company's documents never show.
        env->Sql("Insert Into Remision (empresaID, folio, usuarioID, fecha, cliente, moneda) "
                 "Values (2, 3, 1, '2025-03-07 10:00:00', 1, 1)");
    }
    void cleanupTestCase() { env.reset(); }

    // Each member returns the day's documents of every user to an administrator, in kind and folio order.
    void miembros_data() {
        // tipos is the number of document kinds in the category; the tests build the expected
        // kinds 0 to tipos - 1 from it.
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("tipos");
        QTest::newRow("ventas") << 0 << 5;
        QTest::newRow("compras") << 1 << 5;
        QTest::newRow("cxc") << 2 << 2;
        QTest::newRow("cxp") << 3 << 1;
    }
    void miembros() {
        QFETCH(int, categoria);
        QFETCH(int, tipos);
        const TResultadoBD r = Consulta(categoria, dia, dia);
        // All categories share one set of 15 columns, so the same code can read any of them.
        QCOMPARE(r.Columnas.size(), 15);
        // For sales this builds 0:1, 0:2, 0:101, 1:1 and so on up to 4:101, 15 entries. The lists
        // are compared in order, so a wrong sort fails as well as a missing row, and folio 101
        // must follow 2 as a number.
        QStringList esperadas;
        for (int t = 0; t < tipos; ++t)
            for (int f : {1, 2, 101})
                esperadas << QStringLiteral("%1:%2").arg(t).arg(f);
        QCOMPARE(Filas(r), esperadas);
    }

    // A user who is not an administrator sees only what he stored, in every member.
    void usuarioNoAdministrador_data() { miembros_data(); }
    void usuarioNoAdministrador() {
        QFETCH(int, categoria);
        QFETCH(int, tipos);
        QStringList esperadas;
        // User 2 stored only folio 101 of each kind, so one row per kind is left.
        for (int t = 0; t < tipos; ++t)
            esperadas << QStringLiteral("%1:101").arg(t);
        QCOMPARE(Filas(Consulta(categoria, dia, dia, 0, 2)), esperadas);
        // The administrator flag decides, not the user id.
        QCOMPARE(Filas(Consulta(categoria, dia, dia, 1, 2)).size(), 3 * tipos);
    }

    // Whole days: the end day is included up to its last second, the days around stay out.
    void rangos_data() {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QStringList>("folios");
        QTest::newRow("mismo día") << dia << dia << QStringList{"1", "2", "101"};
        QTest::newRow("día anterior") << dia.addDays(-1) << dia.addDays(-1) << QStringList{"8"};
        // The order is by folio, not by date: folio 8 is from the day before and still comes after
        // 1 and 2.
        QTest::newRow("tres días") << dia.addDays(-1) << dia.addDays(1)
                                   << QStringList{"1", "2", "8", "9", "101"};
        QTest::newRow("sin documentos") << dia.addDays(5) << dia.addDays(6) << QStringList{};
    }
    void rangos() {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fin);
        QFETCH(QStringList, folios);
        // Each kind was stored with the same folios and dates, so looking at kind 0 is enough to
        // test the range in each category.
        for (int categoria = 0; categoria < 4; ++categoria) {
            const TResultadoBD r = Consulta(categoria, inicio, fin);
            QStringList delPrimerTipo;
            for (const auto& f : r.Filas)
                if (f[Columna(r, "TipoDocumento")].toInt() == 0)
                    delPrimerTipo << f[Columna(r, "Folio")].toString();
            QCOMPARE(delPrimerTipo, folios);
        }
    }

    void valores() {
        const TResultadoBD v = Consulta(0, dia, dia);
        // Returns a copy of the matching row, or an empty one if there is none.
        auto fila = [&](const TResultadoBD& r, int tipo, int folio) {
            for (const auto& f : r.Filas)
                if (f[Columna(r, "TipoDocumento")].toInt() == tipo && f[Columna(r, "Folio")].toInt() == folio)
                    return f;
            return QVector<QVariant>();
        };
        // value() gives an invalid QVariant for a missing row or column, so a wrong statement
        // shows up as a failed comparison and not as an index out of range.
        auto campo = [&](const TResultadoBD& r, int tipo, int folio, const char* c) {
            return fila(r, tipo, folio).value(Columna(r, c));
        };
        // The due date is worked out from the document's date: 7 March plus 15 days is 22 March,
        // returned as day/month/year text.
        QCOMPARE(campo(v, 0, 2, "FechaVencimiento").toString(), QString("22/03/2025")); // 15 days of validity
        QCOMPARE(campo(v, 0, 2, "NombreCliente").toString(), QString::fromUtf8("JUAN PÉREZ"));
        QCOMPARE(campo(v, 0, 2, "Moneda").toString(), QString("MXN"));
        QCOMPARE(campo(v, 1, 2, "PacUUID").toString(), QString("0")); // the paid flag of a sales note
        QCOMPARE(campo(v, 1, 2, "plazoPago").toInt(), 30);
        QCOMPARE(campo(v, 2, 2, "PacUUID").toString(), QString("UUID-2"));
        // An order is worth its lines at the product's current first price: 3 x 12.50.
        QCOMPARE(campo(v, 4, 2, "Total").toDouble(), 37.5);
        // For an order, "cliente" holds the table it was opened on, stored as 4 in nodoComida, not
        // a customer.
        QCOMPARE(campo(v, 4, 2, "cliente").toInt(), 4);
        QCOMPARE(campo(v, 4, 2, "NombreCliente").toString(),
                 QString::fromUtf8("VENTA AL PÚBLICO EN GENERAL"));

        const TResultadoBD c = Consulta(1, dia, dia);
        // esAjusteEntrada is the folio modulo 2: folio 1 gives 1, an entry, and folio 2 gives 0,
        // an exit. The name column carries that word in place of a customer or supplier.
        QCOMPARE(campo(c, 3, 1, "NombreCliente").toString(), QString("Entrada"));
        QCOMPARE(campo(c, 3, 2, "NombreCliente").toString(), QString("Salida"));
        // A missing row would also read as 0.0 here; the name check before it has shown that the
        // row exists.
        QCOMPARE(campo(c, 3, 2, "Total").toDouble(), 0.0);
        // No currency was stored with the adjustment, yet the list must still show one.
        QCOMPARE(campo(c, 3, 2, "Moneda").toString(), QString("MXN"));
        QCOMPARE(campo(c, 4, 2, "NombreCliente").toString(), QString::fromUtf8("LA FÁBRICA"));

        // Payments carry the balance, credit days and due date of the document they pay.
        const TResultadoBD p = Consulta(3, dia, dia);
        // Payment 2 pays goods receipt 1, whose balance is 1 x 10 = 10 and whose term is 8 days,
        // so it falls due on 7 + 8 = 15 March. Only the total of 2 is the payment's own.
        QCOMPARE(campo(p, 0, 2, "SaldoPendiente").toDouble(), 10.0);
        QCOMPARE(campo(p, 0, 2, "plazoPago").toInt(), 8);
        QCOMPARE(campo(p, 0, 2, "FechaVencimiento").toString(), QString("15/03/2025"));
        QCOMPARE(campo(p, 0, 2, "Total").toDouble(), 2.0);
        const TResultadoBD x = Consulta(2, dia, dia);
        // The number comes from the payment's receipt and the 15 credit days from invoice 1, which
        // it pays.
        QCOMPARE(campo(x, 1, 2, "PacUUID").toString(), QString("CFDI-2"));
        QCOMPARE(campo(x, 1, 2, "plazoPago").toInt(), 15);
    }

    // Every kind's detail statement runs; the kinds with lines return them.
    void detalles() {
        // Only folio 1 gets lines, so the detail checks for sales notes and goods receipts lead
        // back to it.
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
                 "clave, "
                 "posicion, nota, moneda) Values (1, 1, 1, 1, 2, 12.5, 25, 'A1', 1, 'sin hielo', 1)");
        env->Sql(
            "Insert Into OrdenCompraDetalle (id, ordenCompra, clave, empresaID, cantidad, costo, importe, "
            "posicion) Values (1, 1, 'A1', 1, 3, 8, 24, 1)");
        // Tries five kinds in each category although some have fewer. An empty statement means
        // that the kind has no detail, and it is skipped.
        for (int categoria = 0; categoria < 4; ++categoria)
            for (int tipo = 0; tipo < 5; ++tipo) {
                const TSentenciaVisor s = TSentenciasVisor::Detalle(categoria, tipo, 1, 1);
                if (s.Sql.isEmpty())
                    continue;
                const TResultadoBD r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
                // The columns are there even when no row matches, so this also checks kinds for
                // which no lines were stored.
                QVERIFY2(r.Columnas.size() >= 18, qPrintable(s.Sql));
            }
        // The last argument is the folio and the one before it the company.
        TSentenciaVisor s = TSentenciasVisor::Detalle(0, 1, 1, 1);
        TResultadoBD r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][Columna(r, "NombreProducto")].toString(), QString("REFRESCO"));
        QCOMPARE(r.Filas[0][Columna(r, "Nota")].toString(), QString("sin hielo"));
        QCOMPARE(r.Filas[0][Columna(r, "UnidadMedida")].toString(), QString("PIEZA"));
        // A sales-note payment shows the paid note's lines and its own amount.
        s = TSentenciasVisor::Detalle(2, 0, 1, 2);
        // Payment 2 pays note 1, so the single row is that note's line, while importePago is the
        // payment's own amount of 2.
        r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][Columna(r, "importePago")].toDouble(), 2.0);
        // A goods receipt's line names the product by id.
        s = TSentenciasVisor::Detalle(1, 1, 1, 1);
        // The stored line has the key 'A1' and no product id, so the statement has to find product
        // 1 through the key.
        r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][Columna(r, "producto")].toInt(), 1);
        QCOMPARE(r.Filas[0][Columna(r, "precio")].toDouble(), 8.0);
        // An expense is one line of its amount, its remarks as product.
        env->Sql("Update Gastos Set observaciones = 'LUZ' Where folio = 2");
        s = TSentenciasVisor::Detalle(1, 4, 1, 2);
        // The amount is shown as a quantity: expense 2 is worth 2 x 10 = 20, in the unit "GASTO".
        r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][Columna(r, "NombreProducto")].toString(), QString("LUZ"));
        QCOMPARE(r.Filas[0][Columna(r, "cantidad")].toDouble(), 20.0);
        QCOMPARE(r.Filas[0][Columna(r, "UnidadMedida")].toString(), QString("GASTO"));
        // Order lines are valued at the product's price.
        s = TSentenciasVisor::Detalle(0, 4, 1, 1);
        // Order 1 has two lines; the first is 2 x 12.5 = 25. The lines were stored without a
        // price, so it can only come from the product.
        r = env->Conexion().Ejecuta(s.Sql, s.Parametros);
        QCOMPARE(r.Filas.size(), 2);
        QCOMPARE(r.Filas[0][Columna(r, "importe")].toDouble(), 25.0);
    }

    // The user's words never become statement text.
    void sinTextoDelUsuario() {
        // Asked as a non-administrator, so the user filter is part of the statement. The dates and
        // the user id must arrive as parameters: no "2025" in the text, and the placeholder in its
        // place.
        const TSentenciaVisor s = TSentenciasVisor::Resultados(0, dia, dia, 1, 0, 2);
        QVERIFY(!s.Sql.contains("2025"));
        QVERIFY(s.Sql.contains(":UsuarioID"));
        // An unknown category, or a kind the category does not have, gives an empty statement and
        // no error; detalles() relies on this to skip such kinds.
        QVERIFY(TSentenciasVisor::Resultados(7, dia, dia, 1, 1, 1).Sql.isEmpty());
        QVERIFY(TSentenciasVisor::Detalle(2, 3, 1, 1).Sql.isEmpty());
    }
};

QTEST_MAIN(TstVisorSentencias)
#include "tst_visor_sentencias.moc"
