/*
 * Checks what a document does to stock, purchase price, customer points and the audit table, both
 * through ActualizaInventario on stored lines and through the batch steps of
 * AgregaMovimientoDocumento. One environment serves the whole run: initTestCase builds it and adds
 * company 2, and init empties the tables before each test. The helpers store products and lines,
 * the test runs a move by kind, company and folio, and the results are read back through the same
 * connection. Kinds 0 to 3 store a sale, receipt, return or adjustment, and 10 to 13 cancel one.
 * Rows of company 2 with the same folio and key are controls that must not change.
 */
#include <QtTest>
#include <memory>
#include <tuple>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/ActualizaInventario.h"
#include "core/rules/TRenglonDetalle.h"
#include "shell/TQuorvandelF.h"

// Every move runs against a migrated database through the server, on the data module's connection.
class TstActualizaInventario : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;

    // Stores one product and returns its row id. Stock, flag and price are QVariant so that a test
    // can pass an empty one and store NULL, which the moves must treat differently from a missing
    // row.
    qint64 Producto(const QString& clave, const QVariant& existencia, const QVariant& maneja,
                    const QVariant& pCompra = 20.0, int empresa = 1) {
        env->Sql("Insert Into Productos (empresaID, clave, Existencia, manejaInventarios, pCompra) "
                 "Values (:e, :c, :x, :m, :p)",
                 {{":e", empresa}, {":c", clave}, {":x", existencia}, {":m", maneja}, {":p", pCompra}});
        // last_insert_rowid belongs to the connection, so this must follow the insert directly, on
        // that same connection, before another insert replaces the value.
        return env->Valor("select last_insert_rowid()").toLongLong();
    }
    // A column name cannot be a bound parameter, so it is joined into the text; the callers pass
    // fixed names. A NULL read through Existencia or PCompra becomes 0.0, so those two cannot tell
    // NULL from zero.
    QVariant Columna(const QString& columna, qint64 id) {
        return env->Valor("Select " + columna + " From Productos Where id = :id", {{":id", id}});
    }
    double Existencia(qint64 id) { return Columna("Existencia", id).toDouble(); }
    double PCompra(qint64 id) { return Columna("pCompra", id).toDouble(); }

    // One line of a document of the given kind (0 sale, 1 receipt, 2 return, 3 adjustment).
    void Linea(int base, int empresa, int folio, qint64 producto, const QString& clave,
               const QVariant& cantidad, int posicion, const QVariant& costo = 8.0) {
        // Indexed by the kind's last digit, so the order has to stay sale, receipt, return,
        // adjustment. A sale line carries the product's id as well as its key, while the other
        // three name the product by key alone. Receipts and returns also store a cost. The folio
        // goes into the id column of an adjustment's line.
        static const char* sentencias[] = {
            "Insert Into RemisionDetalle (empresaID, remision, producto, clave, cantidad, posicion) "
            "Values (:e, :f, :p, :c, :q, :n)",
            "Insert Into OrdenCompraDetalle (empresaID, ordenCompra, clave, cantidad, costo, posicion) "
            "Values (:e, :f, :c, :q, :k, :n)",
            "Insert Into DevolucionOrdenCompraDetalle (empresaID, devolucionOrdenCompra, clave, cantidad, "
            "costo, "
            "posicion) Values (:e, :f, :c, :q, :k, :n)",
            "Insert Into AjusteProductosDetalle (empresaID, id, clave, cantidad, posicion) "
            "Values (:e, :f, :c, :q, :n)"};
        // Holds the values of all four statements; the loop below keeps those the chosen one
        // names. An adjustment, for example, drops :p and :k and sends the other five.
        const TParametrosBD todos = {{":e", empresa},  {":f", folio}, {":p", producto}, {":c", clave},
                                     {":q", cantidad}, {":k", costo}, {":n", posicion}};
        // The connection refuses a name the statement does not use.
        const QStringList usados = TConsultaBD::NombresParametros(sentencias[base]);
        TParametrosBD p;
        // NombresParametros gives names without their ':', hence mid(1) before the comparison.
        for (const auto& par : todos)
            if (usados.contains(par.first.mid(1)))
                p.push_back(par);
        env->Sql(sentencias[base], p);
    }
    // The header of an adjustment. Its flag gives the direction, since the tests store the same
    // positive quantity on the lines either way.
    void Ajuste(int empresa, int folio, bool entrada) {
        env->Sql("Insert Into AjusteProductos (empresaID, folio, esAjusteEntrada) Values (:e, :f, :a)",
                 {{":e", empresa}, {":f", folio}, {":a", entrada}});
    }
    int Auditorias() { return env->Valor("Select Count(*) From AuditoriasSistema").toInt(); }

private slots:
    // Runs once for the class. Company 2 needs its own Configura row because the purchase price
    // rule is set per company.
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
        env->Sql("Insert Into Empresa (empresaID, nombreEmpresaCorto) Values (2, 'OTRA')");
        env->Sql("Insert Into Configura (empresaID) Values (2)");
    }
    void cleanupTestCase() { env.reset(); }
    // QtTest calls this before each test function and again before each of its data rows, so a row
    // never sees what the one before it stored. Empresa and Configura keep their rows, because
    // initTestCase creates those of company 2 just once.
    void init() {
        for (const char* t : {"Productos", "Clientes", "Remision", "RemisionDetalle", "OrdenCompraDetalle",
                              "DevolucionOrdenCompraDetalle", "AjusteProductos", "AjusteProductosDetalle",
                              "AuditoriasSistema"})
            env->Sql(QStringLiteral("Delete From ") + t);
        // Has no Where, so it turns averaging off again for both companies after a test that
        // switched it on.
        env->Sql("Update Configura Set actPrecioCompraOC = 0");
    }

    // cambio is the signed effect of one line of 5 units. A sale or return takes stock out, a
    // receipt brings it in, an adjustment follows entrada, and a cancellation turns the sign
    // round: kind 11 takes a received 5 back out, from 10 to 5.
    void movimientos_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<double>("cambio");
        QTest::addColumn<QString>("auditoria");
        QTest::addColumn<QString>("modulo");
        const QString ins = QString::fromUtf8("Inserción"), can = QString::fromUtf8("Cancelación");
        const QString rem = QString::fromUtf8("Ventas -> Remisión");
        const QString rec = QString::fromUtf8("Compras -> Recepción de Mercancía");
        const QString dev = QString::fromUtf8("Compras -> Devolución de Mercancía");
        const QString aju = QString::fromUtf8("Compras -> Ajustes");
        QTest::newRow("0 venta") << 0 << false << -5.0 << ins << rem;
        QTest::newRow("1 recepción") << 1 << false << 5.0 << ins << rec;
        QTest::newRow("2 devolución") << 2 << false << -5.0 << ins << dev;
        QTest::newRow("3 ajuste de entrada") << 3 << true << 5.0 << ins << aju;
        QTest::newRow("3 ajuste de salida") << 3 << false << -5.0 << ins << aju;
        QTest::newRow("10 venta cancelada") << 10 << false << 5.0 << can << rem;
        QTest::newRow("11 recepción cancelada") << 11 << false << -5.0 << can << rec;
        QTest::newRow("12 devolución cancelada") << 12 << false << 5.0 << can << dev;
        QTest::newRow("13 ajuste de entrada cancelado") << 13 << true << -5.0 << can << aju;
        QTest::newRow("13 ajuste de salida cancelado") << 13 << false << 5.0 << can << aju;
    }
    // Kind and cancellation on a document that mixes products with and without inventory, next to a
    // document of another folio and one of another company carrying the same folio and keys.
    void movimientos() {
        QFETCH(int, tipo);
        QFETCH(bool, entrada);
        QFETCH(double, cambio);
        QFETCH(QString, auditoria);
        QFETCH(QString, modulo);
        // 13 % 10 is 3: a cancellation works on the lines the document was stored with, so they go
        // into the same table as for kind 3.
        const int base = tipo % 10;

        // The four products of company 1 cover the cases of the flag and the stock: managed with
        // 10, managed with NULL stock, flag 0 and flag NULL. The fifth repeats the key P1 in
        // company 2.
        const qint64 conInventario = Producto("P1", 10.0, 1);
        const qint64 existenciaNula = Producto("P2", QVariant(), 1);
        const qint64 sinInventario = Producto("P3", 10.0, 0);
        const qint64 banderaNula = Producto("P4", 10.0, QVariant());
        const qint64 otraEmpresa = Producto("P1", 10.0, 1, 20.0, 2);
        const int folio = 7;
        // The neighbours, folio 8 and company 2, get the opposite direction. A header looked up
        // without its folio or its company could then give the wrong sign and show in the stock.
        if (base == 3) {
            Ajuste(1, folio, entrada);
            Ajuste(1, 8, !entrada);
            Ajuste(2, folio, !entrada);
        }
        int pos = 1;
        for (qint64 id : {conInventario, existenciaNula, sinInventario, banderaNula})
            Linea(base, 1, folio, id, Columna("clave", id).toString(), 5.0, pos++);
        // A quantity of 100 against 5 makes a leak plain: had this line of folio 8 counted for a
        // sale, P1 would stand at -95 rather than 5.
        Linea(base, 1, 8, conInventario, "P1", 100.0, 1);
        Linea(base, 2, folio, otraEmpresa, "P1", 100.0, 1);

        // Blanks, a tab and line ends surround the reason and an apostrophe sits inside it. The
        // audit row must hold it trimmed, with the apostrophe intact.
        ActualizaInventario(tipo, 1, 1, folio, QString::fromUtf8("  \tmotivo d'ejemplo \r\n"));

        QCOMPARE(Existencia(conInventario), 10.0 + cambio);
        // NULL stock counts as 0, so a sale of 5 leaves -5; plain SQL arithmetic on NULL would
        // have left NULL.
        QCOMPARE(Existencia(existenciaNula), cambio);
        QCOMPARE(Existencia(sinInventario), 10.0);
        // A NULL flag means the same as 0: the product's stock is not managed.
        QCOMPARE(Existencia(banderaNula), 10.0);
        QCOMPARE(Existencia(otraEmpresa), 10.0);
        // Only a stored receipt sets the purchase price, also on products without inventory; its
        // cancellation leaves it as the receipt set it.
        const double precio = tipo == 1 ? 8.0 : 20.0;
        QCOMPARE(PCompra(conInventario), precio);
        QCOMPARE(PCompra(sinInventario), precio);
        QCOMPARE(PCompra(otraEmpresa), 20.0);

        // Reads the audit table without a filter, so the size check also shows that no row was
        // written for company 2 or folio 8.
        const TResultadoBD r =
            env->Sql("Select tipoAuditoria, usuarioID, empresaID, datoAnterior, datoNuevo, "
                     "comentarios, moduloSistema From AuditoriasSistema");
        QCOMPARE(r.Filas.size(), 1);
        const auto& f = r.Filas.first();
        QCOMPARE(f[0].toString(), auditoria);
        QCOMPARE(f[1].toInt(), 1);
        QCOMPARE(f[2].toInt(), 1);
        QCOMPARE(f[3].toString(), QString());
        QCOMPARE(f[4].toString(), QString("7"));
        QCOMPARE(f[5].toString(), QString("motivo d'ejemplo"));
        QCOMPARE(f[6].toString(), modulo);
    }

    // P1 stands on two lines of the document, 3 and 4 units, hence a change of 7.
    void movimientoDeUnPlan_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<double>("cambio");
        QTest::newRow("0 venta") << 0 << false << -7.0;
        QTest::newRow("1 recepción") << 1 << false << 7.0;
        QTest::newRow("2 devolución") << 2 << false << -7.0;
        QTest::newRow("3 ajuste de entrada") << 3 << true << 7.0;
        QTest::newRow("3 ajuste de salida") << 3 << false << -7.0;
    }
    // A store plan's move reads the folio inside its batch and takes a sale's quantities from the
    // cart; the figures are those of the same document moved after it was stored.
    void movimientoDeUnPlan() {
        QFETCH(int, tipo);
        QFETCH(bool, entrada);
        QFETCH(double, cambio);
        // Averaging is on for company 1, so a receipt has to take its lines one by one and in
        // order to reach the expected price.
        env->Sql("Update Configura Set actPrecioCompraOC = 1 Where empresaID = 1");
        const qint64 p = Producto("P1", 10.0, 1);
        const qint64 sinInventario = Producto("P3", 10.0, 0);
        const qint64 otraEmpresa = Producto("P1", 10.0, 1, 20.0, 2);
        if (tipo == 3)
            Ajuste(1, 7, entrada);
        QVector<TRenglonDetalle> renglones;
        int pos = 1;
        // The two lines of P1 have one of P3 between them, so the quantities must add up and the
        // costs must chain even when a product's lines are not next to each other.
        for (const auto& [id, cantidad, costo] :
             {std::tuple<qint64, double, double>{p, 3.0, 10.0}, {sinInventario, 5.0, 8.0}, {p, 4.0, 30.0}}) {
            const QString clave = Columna("clave", id).toString();
            // The same line goes to the table and to the cart, so the expected figures hold
            // whichever of the two the move reads.
            Linea(tipo, 1, 7, id, clave, cantidad, pos++, costo);
            TRenglonDetalle r;
            r.ID = int(id);
            r.clave = clave;
            r.Cantidad = TDinero::DeDouble(cantidad);
            r.PCompra = TDinero::DeDouble(costo);
            renglones << r;
        }
        Linea(tipo, 2, 7, otraEmpresa, "P1", 100.0, 1);

        TLoteBD lote;
        // The folio is given as an SQL expression rather than a number. With company 1 it yields 1
        // + 6 = 7, the folio of the lines above, and it has to work wherever the steps use the
        // folio.
        AgregaMovimientoDocumento(lote, tipo, 1, 1, QStringLiteral("(Select :empresaID + 6)"), renglones);
        QVERIFY(ModuloDeDatos->ConexionBD->EjecutaLote(lote).Completo);

        QCOMPARE(Existencia(p), 10.0 + cambio);
        QCOMPARE(Existencia(sinInventario), 10.0);
        QCOMPARE(Existencia(otraEmpresa), 10.0);
        // Averaged line by line: (20 + 10) / 2, then (15 + 30) / 2.
        QCOMPARE(PCompra(p), tipo == 1 ? 22.5 : 20.0);
        // One line of cost 8 against a stored 20 gives (20 + 8) / 2 = 14. P3's stock stays at 10
        // because it is not managed, yet its price follows the receipt.
        QCOMPARE(PCompra(sinInventario), tipo == 1 ? 14.0 : 20.0);
        QCOMPARE(PCompra(otraEmpresa), 20.0);
        const TResultadoBD r = env->Sql("Select datoNuevo, comentarios From AuditoriasSistema");
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas.first()[0].toString(), QString("7"));
        QCOMPARE(r.Filas.first()[1].toString(), QString());
    }
    // An order or any other kind is no stock move: nothing is added.
    void planSinMovimiento() {
        TLoteBD lote;
        // Kinds 10 and 11 are valid for ActualizaInventario, but a plan stores documents and does
        // not cancel them, so they add no steps here either.
        for (int tipo : {-1, 4, 10, 11})
            AgregaMovimientoDocumento(lote, tipo, 1, 1, QStringLiteral("7"), {});
        QCOMPARE(lote.Tamano(), 0);
    }

    // Lines of the same product add up: 10 - 1.5 - 2.25 = 6.25, and the return of 4 + 4 then
    // leaves -1.75. An update that took one matching line per product would miss the second
    // quantity.
    void mismoProductoDosVeces() {
        const qint64 p = Producto("P1", 10.0, 1);
        Linea(0, 1, 3, p, "P1", 1.5, 1);
        Linea(0, 1, 3, p, "P1", 2.25, 2);
        ActualizaInventario(0, 1, 1, 3, QString());
        QCOMPARE(Existencia(p), 6.25);
        // Stock may go below zero; nothing stops a move.
        Linea(2, 1, 4, p, "P1", 4.0, 1);
        Linea(2, 1, 4, p, "P1", 4.0, 2);
        ActualizaInventario(2, 1, 1, 4, QString());
        QCOMPARE(Existencia(p), -1.75);
        QCOMPARE(Auditorias(), 2);
    }

    // A line whose key has no product neither raises an error nor creates one, and the other lines
    // still count: 10 + 3 = 13. The adjustment matches nothing at all and is audited all the same,
    // which makes two audit rows.
    void claveDesconocidaSeOmite() {
        const qint64 p = Producto("P1", 10.0, 1);
        Linea(1, 1, 5, 0, "NO-EXISTE", 3.0, 1);
        Linea(1, 1, 5, 0, "P1", 3.0, 2);
        Linea(3, 1, 5, 0, "NO-EXISTE", 3.0, 1);
        Ajuste(1, 5, true);
        ActualizaInventario(1, 1, 1, 5, QString());
        ActualizaInventario(3, 1, 1, 5, QString());
        QCOMPARE(Existencia(p), 13.0);
        QCOMPARE(env->Valor("Select Count(*) From Productos").toInt(), 1);
        QCOMPARE(Auditorias(), 2);
    }

    // regla is the company's actPrecioCompraOC. The value 1 averages each line's cost with the
    // price so far; 0, NULL and 2 all replace the price, so that the last line's cost stays.
    void precioCompra_data() {
        QTest::addColumn<QVariant>("regla");
        QTest::addColumn<QVariant>("almacenado");
        QTest::addColumn<QVariantList>("costos");
        QTest::addColumn<int>("maneja");
        QTest::addColumn<double>("esperado");
        QTest::newRow("promedio 20 y 10") << QVariant(1) << QVariant(20.0) << QVariantList{10.0} << 1 << 15.0;
        QTest::newRow("promedio línea a línea")
            << QVariant(1) << QVariant(20.0) << QVariantList{10.0, 30.0} << 1 << 22.5;
        QTest::newRow("promedio sin inventario")
            << QVariant(1) << QVariant(20.0) << QVariantList{10.0, 30.0} << 0 << 22.5;
        // NULL counts as 0 in the average on either side: (0 + 10) / 2 = 5 for the stored price
        // here, and (20 + 0) / 2 = 10 for the cost in the next row.
        QTest::newRow("promedio precio nulo") << QVariant(1) << QVariant() << QVariantList{10.0} << 1 << 5.0;
        QTest::newRow("promedio costo nulo")
            << QVariant(1) << QVariant(20.0) << QVariantList{QVariant()} << 1 << 10.0;
        QTest::newRow("reemplaza con 0")
            << QVariant(0) << QVariant(20.0) << QVariantList{10.0, 30.0} << 1 << 30.0;
        QTest::newRow("reemplaza con nulo")
            << QVariant() << QVariant(20.0) << QVariantList{10.0, 30.0} << 1 << 30.0;
        QTest::newRow("reemplaza con 2") << QVariant(2) << QVariant(20.0) << QVariantList{10.0} << 1 << 10.0;
        QTest::newRow("reemplaza costo nulo")
            << QVariant(0) << QVariant(20.0) << QVariantList{QVariant()} << 1 << 0.0;
    }
    void precioCompra() {
        QFETCH(QVariant, regla);
        QFETCH(QVariant, almacenado);
        QFETCH(QVariantList, costos);
        QFETCH(int, maneja);
        QFETCH(double, esperado);
        env->Sql("Update Configura Set actPrecioCompraOC = :r Where empresaID = 1", {{":r", regla}});
        // Company 2 keeps the averaging rule throughout, so a rule read from the wrong company
        // would show in the rows that expect a replacement.
        env->Sql("Update Configura Set actPrecioCompraOC = 1 Where empresaID = 2");
        const qint64 p = Producto("P1", 0.0, maneja, almacenado);
        const qint64 otra = Producto("P1", 0.0, maneja, 20.0, 2);
        int pos = 1;
        for (const QVariant& c : costos)
            Linea(1, 1, 9, p, "P1", 1.0, pos++, c);
        // Same folio and key in company 2 but not part of the move: had it counted, that company's
        // price would leave 20.
        Linea(1, 2, 9, otra, "P1", 1.0, 1, 50.0);
        ActualizaInventario(1, 1, 1, 9, QString());
        QCOMPARE(PCompra(p), esperado);
        QCOMPARE(PCompra(otra), 20.0);
        // Each line brings one unit to a stock of 0, so the stock equals the number of lines.
        // Without inventory it stays 0 although the price changed.
        QCOMPARE(Existencia(p), maneja ? double(costos.size()) : 0.0);
    }

    // Cancelling a sale takes the sale's points off the customer's balance. NULL counts as 0 on
    // both sides and the balance may go negative: NULL less 12.5 is -12.5. Storing a sale, kind 0,
    // leaves the points alone.
    void puntos_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("puntosRemision");
        QTest::addColumn<QVariant>("saldo");
        QTest::addColumn<double>("esperado");
        QTest::newRow("12.5 de 100") << 10 << QVariant(12.5) << QVariant(100.0) << 87.5;
        QTest::newRow("bajo cero") << 10 << QVariant(12.5) << QVariant(5.0) << -7.5;
        QTest::newRow("saldo nulo") << 10 << QVariant(12.5) << QVariant() << -12.5;
        QTest::newRow("venta sin puntos") << 10 << QVariant(0.0) << QVariant(100.0) << 100.0;
        QTest::newRow("puntos nulos") << 10 << QVariant() << QVariant(100.0) << 100.0;
        QTest::newRow("venta guardada no toca puntos") << 0 << QVariant(12.5) << QVariant(100.0) << 100.0;
    }
    void puntos() {
        QFETCH(int, tipo);
        QFETCH(QVariant, puntosRemision);
        QFETCH(QVariant, saldo);
        QFETCH(double, esperado);
        env->Sql("Insert Into Clientes (empresaID, Puntos) Values (1, :s)", {{":s", saldo}});
        const qint64 cliente = env->Valor("select last_insert_rowid()").toLongLong();
        env->Sql("Insert Into Clientes (empresaID, Puntos) Values (1, 100)");
        const qint64 otro = env->Valor("select last_insert_rowid()").toLongLong();
        env->Sql("Insert Into Remision (empresaID, folio, cliente, puntosRemision) Values (1, 4, :c, :p)",
                 {{":c", cliente}, {":p", puntosRemision}});
        // A second sale and customer under folio 5: an update that did not go by folio would take
        // its 30 points too.
        env->Sql("Insert Into Remision (empresaID, folio, cliente, puntosRemision) Values (1, 5, :c, 30)",
                 {{":c", otro}});
        ActualizaInventario(tipo, 1, 1, 4, QString());
        QCOMPARE(
            env->Valor("Select Ifnull(Puntos, 0) From Clientes Where Id = :i", {{":i", cliente}}).toDouble(),
            esperado);
        QCOMPARE(env->Valor("Select Puntos From Clientes Where Id = :i", {{":i", otro}}).toDouble(), 100.0);
    }

    // The values lie beside and between the valid ranges. 20 and 23 end in a valid base digit, so
    // taking the last digit without checking the range would let them through.
    void tipoDesconocidoNoHaceNada_data() {
        QTest::addColumn<int>("tipo");
        for (int t : {-1, 4, 5, 9, 14, 20, 23})
            QTest::newRow(qPrintable(QString::number(t))) << t;
    }
    // Folio 6 has lines in all four detail tables and an adjustment header, so whichever table an
    // unknown kind was mapped to, the stock would move.
    void tipoDesconocidoNoHaceNada() {
        QFETCH(int, tipo);
        const qint64 p = Producto("P1", 10.0, 1);
        for (int base = 0; base < 4; ++base)
            Linea(base, 1, 6, p, "P1", 5.0, 1);
        Ajuste(1, 6, true);
        ActualizaInventario(tipo, 1, 1, 6, "x");
        QCOMPARE(Existencia(p), 10.0);
        QCOMPARE(PCompra(p), 20.0);
        QCOMPARE(Auditorias(), 0);
    }

    // A folio without lines is not an error: no stock changes, but the move still writes its audit
    // row.
    void documentoSinLineasSoloAudita() {
        const qint64 p = Producto("P1", 10.0, 1);
        ActualizaInventario(0, 1, 1, 99, QString());
        QCOMPARE(Existencia(p), 10.0);
        QCOMPARE(Auditorias(), 1);
    }

    // A document saver's transaction takes the whole move with it.
    void dentroDeLaTransaccionDelLlamador() {
        const qint64 p = Producto("P1", 10.0, 1);
        Linea(0, 1, 2, p, "P1", 4.0, 1);
        {
            // The guard goes out of scope without Confirma, which rolls everything back. Until
            // then the stock reads 6 because the test uses the same connection and sees its own
            // uncommitted work.
            TTransaccionBD t(*ModuloDeDatos->ConexionBD);
            ActualizaInventario(0, 1, 1, 2, QString());
            QCOMPARE(Existencia(p), 6.0);
            QVERIFY(ModuloDeDatos->ConexionBD->EnTransaccion());
        }
        QCOMPARE(Existencia(p), 10.0);
        QCOMPARE(Auditorias(), 0);
        {
            // The same move again, now confirmed. It starts from the restored 10 and ends at 6;
            // anything left from the first attempt would make it 2.
            TTransaccionBD t(*ModuloDeDatos->ConexionBD);
            ActualizaInventario(0, 1, 1, 2, QString());
            t.Confirma();
        }
        QCOMPARE(Existencia(p), 6.0);
        QCOMPARE(Auditorias(), 1);
    }

    // Without a caller's transaction a failing step leaves no half move behind and no audit row.
    void fallaNoDejaMedioMovimiento() {
        const qint64 p = Producto("P1", 10.0, 1);
        Linea(0, 1, 4, p, "P1", 4.0, 1);
        // The sale has points, so cancelling it must also update Clientes; with that table
        // renamed, this step fails after the move has begun.
        env->Sql("Insert Into Remision (empresaID, folio, cliente, puntosRemision) Values (1, 4, 1, 12.5)");
        env->Sql("Alter Table Clientes Rename To ClientesFuera");
        bool fallo = false;
        // Caught by hand because the table must get its name back first. A failing check returns
        // from the slot at once, and the shared environment would then have no Clientes for the
        // tests that follow.
        try {
            ActualizaInventario(10, 1, 1, 4, QString());
        } catch (const ErrorBD&) {
            fallo = true;
        }
        env->Sql("Alter Table ClientesFuera Rename To Clientes");
        QVERIFY(fallo);
        QVERIFY(!ModuloDeDatos->ConexionBD->EnTransaccion());
        // The cancelled sale would have put 4 back and made 14, so 10 shows that the stock step
        // was undone together with the failed one.
        QCOMPARE(Existencia(p), 10.0);
        QCOMPARE(Auditorias(), 0);
    }
};

QTEST_MAIN(TstActualizaInventario)
#include "tst_actualizainventario.moc"
