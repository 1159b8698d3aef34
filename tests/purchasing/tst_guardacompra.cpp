/*
 * Stores documents through TGuardaCompra::Guarda and reads back with SQL what reached the tables.
 * Each test opens its own TEntornoPrueba, fills it with Llena, builds a document with Compra and
 * saves it. The kind number selects the tables, the folio counter and the audit text: 0 is an
 * order, 1 a receipt, 2 a return, 3 an adjustment. Header, lines, stock, cost, audit and counter
 * have to change together or not at all, and the document's token keeps a resend from being stored
 * again.
 */
#include <QtTest>

#include "TiendaCompras.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/TGuardaCompra.h"

using namespace TiendaCompras;

// The store of the four purchase documents over the real server: what each writes, its stock and cost
// move, and that it writes all of it once.
class TstGuardaCompra : public QObject {
    Q_OBJECT

    static TCompraPorGuardar Compra(int tipo, const QVector<TRenglonDetalle>& renglones) {
        // The totals are fixed and do not follow from the lines, which is enough because the store
        // writes them as given. Each call draws a new token, so two documents built here are two
        // documents; reusing one object is a resend.
        TCompraPorGuardar c;
        c.Tipo = tipo;
        c.EmpresaID = 1;
        c.UsuarioID = 1;
        c.ProveedorID = 5;
        c.MonedaID = 1;
        c.MetodoPagoID = 1;
        c.Renglones = renglones;
        c.Subtotal = TDinero(100);
        c.Iva = TDinero(16);
        c.Total = TDinero(116);
        // The padding is deliberate: the header and the audit row of an order must hold the
        // trimmed "urgente".
        c.Observaciones = QStringLiteral("  urgente  ");
        // A fixed moment lets the order's header be compared as exact text.
        c.Fecha = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
        c.Token = TTokenDocumento::Genera();
        return c;
    }
    static QVariant Existencia(TEntornoPrueba& env, int id) {
        return env.Valor("Select Existencia From Productos Where ID = " + QString::number(id));
    }

private slots:
    // A purchase order: header, lines 1..n with the folio twice, the audit row with the observations,
    // the counter; stock and cost untouched.
    void ordenCompra() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        TRenglonDetalle a = Renglon(1, 2, 10.5);
        // 2 × 10.50 = 21.00, less 10 % = 18.90. The stored line below has 0.0 in descuento: for an
        // order the discount reaches the table only through importe.
        a.Descuento = 10;
        a.Importe = 18.9_d;
        const TCompraPorGuardar c = Compra(0, {a, Renglon(2, 3, 20), Renglon(3, 1, 50)});
        // The counter is shared by all connections, so only its difference counts. The whole save
        // must travel as one request, whatever the number of lines.
        const quint64 antes = TConexionBD::Solicitudes();
        const TCompraGuardada g = TGuardaCompra::Guarda(env.Conexion(), c);
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
        QCOMPARE(g.Folio, qint64(1));
        const TResultadoBD h =
            env.Sql("Select folio, proveedor, observaciones, consolidada, cancelada, "
                    "subtotalRequisicion, ivaRequisicion, totalRequisicion, fecha From Requisicion");
        QCOMPARE(h.Filas.size(), 1);
        QCOMPARE(h.Filas[0],
                 (QVector<QVariant>{1, 5, "urgente", 0, 0, 100.0, 16.0, 116.0, "2026-03-04 10:11:12"}));
        const TResultadoBD d =
            env.Sql("Select id, requisicion, clave, posicion, cantidad, costo, descuento, importe "
                    "From RequisicionDetalle Order By posicion");
        QCOMPARE(d.Filas.size(), 3);
        // id and requisicion both hold the folio; posicion follows the order of Renglones,
        // starting at 1.
        QCOMPARE(d.Filas[0], (QVector<QVariant>{1, 1, "P1", 1, 2.0, 10.5, 0.0, 18.9}));
        QCOMPARE(d.Filas[2].mid(2, 2), (QVector<QVariant>{"S3", 3}));
        // Joining the columns with || also proves that none of them is Null, since one Null would
        // make the whole text Null.
        QCOMPARE(
            env.Valor("Select comentarios || '|' || datoNuevo || '|' || moduloSistema From AuditoriasSistema")
                .toString(),
            QStringLiteral("urgente|1|Compras -> Órden de Compra"));
        QCOMPARE(env.Valor("Select FolioOC From Configura").toInt(), 2);
        // Product 1 keeps the stock of 10 and the cost of 10 it got from Llena; ordering goods
        // moves neither.
        QCOMPARE(Existencia(env, 1).toDouble(), 10.0);
        QCOMPARE(env.Valor("Select pCompra From Productos Where ID = 1").toDouble(), 10.0);
    }

    // A receipt loaded from an order: stock up for stock-keeping products only, every product's cost
    // set (averaged when the company says so, line by line), the order marked with the receipt's folio.
    void recepcion_data() {
        QTest::addColumn<int>("promedia");
        QTest::addColumn<double>("costoArroz");
        // Without averaging the last line of a product wins: 12 is set first, then 14 replaces it.
        QTest::newRow("el costo recibido") << 0 << 14.0;
        // (10 + 12) / 2 = 11, then (11 + 14) / 2 = 12.5
        QTest::newRow("promedio por línea") << 1 << 12.5;
    }
    void recepcion() {
        QFETCH(int, promedia);
        QFETCH(double, costoArroz);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        // actPrecioCompraOC decides between replacing the cost (0) and averaging it with the
        // previous one (1).
        env.Sql("Update Configura Set actPrecioCompraOC = " + QString::number(promedia));
        // Two open orders, of which one is received, so a mark that reached too many orders would
        // show on 13.
        env.Sql(
            "Insert Into Requisicion (empresaID, folio, proveedor, moneda, cancelada, consolidada) Values "
            "(1, 12, 5, 1, 0, 0), (1, 13, 5, 1, 0, 0)");
        // The receipt's folio, 7, must differ from the order's, 12, to tell below which of them is
        // written into consolidada.
        env.Sql("Update Configura Set FolioRM = 7");
        // Product 1 comes twice with a service in between. Its stock becomes 10 + 2 + 1.5 = 13.5,
        // and its second average must start from the cost the first line left, so the lines have
        // to be applied in order.
        TCompraPorGuardar c = Compra(1, {Renglon(1, 2, 12), Renglon(3, 1, 40), Renglon(1, 1.5, 14)});
        c.OrdenRecibida = 12;
        const TCompraGuardada g = TGuardaCompra::Guarda(env.Conexion(), c);
        QCOMPARE(g.Folio, qint64(7));
        QCOMPARE(Existencia(env, 1).toDouble(), 13.5);
        QCOMPARE(Existencia(env, 3).toDouble(), 0.0); // a service keeps no stock
        QCOMPARE(env.Valor("Select pCompra From Productos Where ID = 1").toDouble(), costoArroz);
        // The service moves no stock but its cost does change: it starts at 50, so averaging gives
        // (50 + 40) / 2 = 45.
        QCOMPARE(env.Valor("Select pCompra From Productos Where ID = 3").toDouble(), promedia ? 45.0 : 40.0);
        // consolidada is no mere flag: 0 means still open, otherwise it is the folio of the
        // receipt that took the order in.
        QCOMPARE(env.Valor("Select consolidada From Requisicion Where folio = 12").toInt(), 7);
        QCOMPARE(env.Valor("Select consolidada From Requisicion Where folio = 13").toInt(), 0);
        // Repeated products stay separate lines; the two of product 1 are not merged.
        QCOMPARE(
            env.Valor("Select Count(*) From OrdenCompraDetalle Where id = 7 and ordenCompra = 7").toInt(), 3);
        QCOMPARE(env.Valor("Select FolioRM From Configura").toInt(), 8);
        // The text starts with "|": a receipt leaves the audit comment empty even though Compra
        // filled in the observations. Only the order copies them there.
        QCOMPARE(
            env.Valor("Select comentarios || '|' || datoNuevo || '|' || moduloSistema From AuditoriasSistema")
                .toString(),
            QStringLiteral("|7|Compras -> Recepción de Mercancía"));
    }

    // The balance rule of a receipt by its days of credit.
    void saldo_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("pagada");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<int>("plazo");
        QTest::addColumn<bool>("fechaPago");
        QTest::newRow("de contado") << 0 << 1 << 0.0 << 0 << true;
        QTest::newRow("a 30 días") << 30 << 0 << 116.0 << 30 << false;
        // A negative term is stored as 0, not as -1, and the receipt counts as paid.
        QTest::newRow("días negativos: de contado") << -1 << 1 << 0.0 << 0 << true;
    }
    void saldo() {
        QFETCH(int, dias);
        QFETCH(int, pagada);
        QFETCH(double, saldo);
        QFETCH(int, plazo);
        QFETCH(bool, fechaPago);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        // The balance expected on credit is the document's total, 116.00 from Compra, not this
        // line's 100.
        TCompraPorGuardar c = Compra(1, {Renglon(2, 1, 100)});
        c.DiasCredito = dias;
        TGuardaCompra::Guarda(env.Conexion(), c);
        const TResultadoBD h =
            env.Sql("Select pagada, saldoPendiente, plazoPago, fechaPago, feMetodoID From OrdenCompra");
        QCOMPARE(h.Filas[0][0].toInt(), pagada);
        QCOMPARE(h.Filas[0][1].toDouble(), saldo);
        QCOMPARE(h.Filas[0][2].toInt(), plazo);
        // A payment date exists only when the receipt is paid at once; on credit the column stays
        // Null.
        QCOMPARE(!h.Filas[0][3].isNull(), fechaPago);
        QCOMPARE(h.Filas[0][4].toInt(), 1);
    }

    // A return takes stock down; an adjustment moves it by its direction and stores no amounts.
    void devolucionYAjustes() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        // Stock of product 1 goes from 10 to 6. The service line is stored, hence two detail rows,
        // but has no stock to take down.
        TGuardaCompra::Guarda(env.Conexion(), Compra(2, {Renglon(1, 4, 10), Renglon(3, 1, 50)}));
        QCOMPARE(Existencia(env, 1).toDouble(), 6.0);
        QCOMPARE(
            env.Valor("Select Count(*) From DevolucionOrdenCompraDetalle Where devolucionOrdenCompra = 1")
                .toInt(),
            2);
        TCompraPorGuardar entrada = Compra(3, {Renglon(2, 5, 0)});
        // The direction has to be set for an entry. The exit below leaves the flag untouched and
        // takes stock down.
        entrada.EsEntrada = true;
        // Folios are counted per kind: this is adjustment 1 although a return was stored before
        // it.
        QCOMPARE(TGuardaCompra::Guarda(env.Conexion(), entrada).Folio, qint64(1));
        QCOMPARE(Existencia(env, 2).toDouble(), 8.0);
        // An exit may take stock below 0.
        TCompraPorGuardar salida = Compra(3, {Renglon(2, 10, 0), Renglon(1, 1, 0)});
        // Product 2 goes from 3 + 5 = 8 to 8 - 10 = -2, and product 1 from the 6 left by the
        // return to 5.
        QCOMPARE(TGuardaCompra::Guarda(env.Conexion(), salida).Folio, qint64(2));
        QCOMPARE(Existencia(env, 2).toDouble(), -2.0);
        QCOMPARE(Existencia(env, 1).toDouble(), 5.0);
        QCOMPARE(env.Valor("Select group_concat(esAjusteEntrada) From AjusteProductos").toString(),
                 QString("1,0"));
        QCOMPARE(
            env.Valor("Select group_concat(id || ':' || posicion || ':' || clave || ':' || cantidad) From "
                      "AjusteProductosDetalle Where id = 2")
                .toString(),
            QString("2:1:P2:10.0,2:2:P1:1.0"));
        QCOMPARE(env.Valor("Select group_concat(moduloSistema, '|') From AuditoriasSistema").toString(),
                 QStringLiteral("Compras -> Devolución de Mercancía|Compras -> Ajustes|Compras -> Ajustes"));
        // The counters hold the next free folio: one return leaves 2, two adjustments leave 3.
        QCOMPARE(env.Valor("Select FolioDevolucionOC || ',' || FolioAjustes From Configura").toString(),
                 QString("2,3"));
    }

    // The same token twice stores once and answers the stored folio; a refused statement stores
    // nothing, counter included.
    void unaVezOnada() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        // Kept const and passed twice, so both saves carry the same token.
        const TCompraPorGuardar c = Compra(1, {Renglon(1, 1, 10)});
        QCOMPARE(TGuardaCompra::Guarda(env.Conexion(), c).Folio, qint64(1));
        const TCompraGuardada otra = TGuardaCompra::Guarda(env.Conexion(), c);
        QVERIFY(otra.YaEstaba);
        QCOMPARE(otra.Folio, qint64(1));
        // 10 + 1 = 11: the repeat must not add stock a second time either.
        QCOMPARE(Existencia(env, 1).toDouble(), 11.0);
        QCOMPARE(env.Valor("Select Count(*) From OrdenCompra").toInt(), 1);

        // Rejects the line at position 2, so a document with two lines fails after part of it has
        // been accepted. That is the case where a save without a common transaction would leave a
        // header or a first line behind.
        env.Sql(
            "Create Trigger Rechaza Before Insert On OrdenCompraDetalle When New.posicion = 2 Begin Select "
            "Raise(Abort, 'rechazada'); End");
        TCompraPorGuardar mala = Compra(1, {Renglon(1, 1, 10), Renglon(2, 1, 10)});
        QVERIFY_THROWS_EXCEPTION(ErrorBD, TGuardaCompra::Guarda(env.Conexion(), mala));
        QCOMPARE(env.Valor("Select Count(*) From OrdenCompra").toInt(), 1);
        // Still 2, as the first receipt left it: the failed save gives its folio back, so the
        // numbering has no gap.
        QCOMPARE(env.Valor("Select FolioRM From Configura").toInt(), 2);
        QCOMPARE(Existencia(env, 1).toDouble(), 11.0);
    }
};

QTEST_MAIN(TstGuardaCompra)
#include "tst_guardacompra.moc"
