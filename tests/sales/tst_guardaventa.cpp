#include <QtTest>

#include "ComparaDinero.h"

#include "GuardaVentaPrueba.h"
#include "TRelevoRetenible.h"
#include "sales/logic/TGuardaVenta.h"

using namespace GuardaVentaPrueba;

// The sales-note store over the real server: what each kind of sale writes, and that it writes all of
// it or nothing.
class TstGuardaVenta : public QObject {
    Q_OBJECT

    static int Cuenta(TEntornoPrueba& env, const QString& tabla) {
        return env.Valor("Select Count(*) From " + tabla).toInt();
    }

private slots:
    // Two methods, one entered above the total, a row left at 0 and a row applied at 0; tax mode 1.
    void contadoMixto() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TRenglonDetalle linea = Renglon(1, 2, 116, 1);
        linea.Descuento = 10;
        linea.Nota = QStringLiteral("sin bolsa");
        TVentaPorGuardar v = Venta({linea, Renglon(3, 1, 58, 2), Renglon(1, 0.5, 116, 3)});
        v.ManejoIVA = 1;
        v.Totales.DescuentoDocumento = 23.2_d;
        v.Totales.TotalDocumento = 267.8_d;
        v.Observaciones = QStringLiteral("  entregar en caja  ");
        v.MetodoPagoDefault = 1;
        v.Pagos = {Pago(1, 200, 167.8), Pago(2, 100, 100), Pago(3, 0, 0), Pago(2, 30, 0)};
        v.Fecha = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
        const quint64 antes = TConexionBD::Solicitudes();
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
        QCOMPARE(g.Folio, qint64(1));
        QVERIFY(g.ID > 0);
        QVERIFY(!g.YaEstaba);
        QCOMPARE(g.EfectivoEntregado, 330.0);
        QCOMPARE(g.NombreCliente, QStringLiteral("PUBLICO EN GENERAL"));

        const TResultadoBD h = env.Sql(
            "Select id, folio, fecha, fechaCaptura, fechaPago, pagada, montoPagado, saldoPendiente, "
            "plazoPago, "
            "pagoMixto, feMetodoID, observaciones, costoRemision, descontoExistencias, entregada, cancelada, "
            "totalRemision, descuento From Remision");
        QCOMPARE(h.Filas.size(), 1);
        const auto& f = h.Filas[0];
        QCOMPARE(f[0].toLongLong(), g.ID);
        QCOMPARE(f[1].toInt(), 1);
        QCOMPARE(f[2].toString(), QStringLiteral("2026-03-04 10:11:12"));
        QCOMPARE(f[3].toString(), f[2].toString());
        QCOMPARE(f[4].toString(), f[2].toString()); // the same local stamp, not the server's clock
        QCOMPARE(f[5].toInt(), 1);
        QCOMPARE(f[6].toDouble(), 267.8);
        QCOMPARE(f[7].toDouble(), 0.0);
        QCOMPARE(f[8].toInt(), 0);
        QCOMPARE(f[9].toInt(), 1);
        QCOMPARE(f[10].toInt(), 1);
        QCOMPARE(f[11].toString(), QStringLiteral("entregar en caja"));
        QCOMPARE(f[12].toDouble(), 2 * 58.0 + 29.0 + 0.5 * 58);
        QCOMPARE(f[13].toInt(), 1);
        QCOMPARE(f[14].toInt(), 1);
        QCOMPARE(f[15].toInt(), 0);
        QCOMPARE(f[16].toDouble(), 267.8);
        QCOMPARE(f[17].toDouble(), 23.2);

        // Rows entered above 0 are stored, the one applied at 0 too; the remision is the folio.
        const TResultadoBD p = env.Sql(
            "Select remision, feMetodoID, importe, utilizados, moneda From RemisionPagos Order by rowid");
        QCOMPARE(p.Filas.size(), 3);
        QCOMPARE(p.Filas[0], (QVector<QVariant>{1, 1, 200.0, 167.8, 1}));
        QCOMPARE(p.Filas[1], (QVector<QVariant>{1, 2, 100.0, 100.0, 1}));
        QCOMPARE(p.Filas[2], (QVector<QVariant>{1, 2, 30.0, 0.0, 1}));
        QCOMPARE(Cuenta(env, "PagosRemision"), 0);

        // Mode 1: the stored price leaves the VAT out; the amount is net of VAT and discount.
        const TResultadoBD d =
            env.Sql("Select id, remision, producto, cantidad, precio, importe, descuento, "
                    "clave, posicion, nota, moneda, mesPagado From RemisionDetalle Order by "
                    "posicion");
        QCOMPARE(d.Filas.size(), 3);
        QCOMPARE(d.Filas[0][0].toLongLong(), g.ID);
        QCOMPARE(d.Filas[0][1].toInt(), 1);
        QCOMPARE(d.Filas[0][4].toDouble(), 100.0);
        QCOMPARE(d.Filas[0][5].toDouble(), 180.0);
        QCOMPARE(d.Filas[0][6].toDouble(), 10.0);
        QCOMPARE(d.Filas[0][7].toString(), QStringLiteral("P1"));
        QCOMPARE(d.Filas[0][9].toString(), QStringLiteral("sin bolsa"));
        QCOMPARE(d.Filas[1][4].toDouble(), 50.0);
        QCOMPARE(d.Filas[2][8].toInt(), 3);
        QCOMPARE(d.Filas[2][11].toInt(), 0);

        // Stock: both lines of product 1 come off; the service keeps none.
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 1").toDouble(), 97.5);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 3").toDouble(), 0.0);
        QCOMPARE(env.Valor("Select FolioRem From Configura").toInt(), 2);
        QCOMPARE(env.Valor("Select folioPagosRemision From Configura").toInt(), 1);
        const TResultadoBD a =
            env.Sql("Select tipoAuditoria, datoNuevo, comentarios, moduloSistema, usuarioID "
                    "From AuditoriasSistema");
        QCOMPARE(a.Filas.size(), 1);
        QCOMPARE(a.Filas[0], (QVector<QVariant>{QStringLiteral("Inserción"), QStringLiteral("1"), QString(),
                                                QStringLiteral("Ventas -> Remisión"), 1}));
        QCOMPARE(env.Valor("Select folio From TokensDocumentos Where token = :t", {{":t", v.Token}}).toInt(),
                 1);

        // The next sale takes the next folio; one method alone is not a mixed payment.
        TVentaPorGuardar otra = Venta({Renglon(2, 1, 10, 1)});
        otra.Pagos = {Pago(1, 11.6, 11.6)};
        const TVentaGuardada g2 = TGuardaVenta::Guarda(env.Conexion(), otra);
        QCOMPARE(g2.Folio, qint64(2));
        QVERIFY(g2.ID > g.ID);
        QCOMPARE(env.Valor("Select pagoMixto From Remision Where folio = 2").toInt(), 0);
        // No default method row: the header names no method; the payment row says how it was paid.
        QVERIFY(env.Valor("Select feMetodoID From Remision Where folio = 2").isNull());
        QCOMPARE(env.Valor("Select feMetodoID From RemisionPagos Where remision = 2").toInt(), 1);
    }

    // Credit: without down payment, and with two that settle it.
    void credito() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Update Configura Set folioPagosRemision = 40");
        TVentaPorGuardar v = Venta({Renglon(1, 1, 100, 1)}, 10);
        v.DiasCredito = 15;
        v.Pagos = {Pago(1, 0, 0)};
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        QVERIFY(g.FoliosPagos.isEmpty());
        QCOMPARE(g.EfectivoEntregado, 0.0);
        TResultadoBD h =
            env.Sql("Select pagada, fechaPago, saldoPendiente, plazoPago, montoPagado, feMetodoID "
                    "From Remision Where id = :id",
                    {{":id", g.ID}});
        QCOMPARE(h.Filas[0][0].toInt(), 0);
        QVERIFY(h.Filas[0][1].isNull());
        QCOMPARE(h.Filas[0][2].toDouble(), 116.0);
        QCOMPARE(h.Filas[0][3].toInt(), 15);
        QCOMPARE(h.Filas[0][4].toDouble(), 0.0);
        QVERIFY(h.Filas[0][5].isNull());
        QCOMPARE(Cuenta(env, "PagosRemision") + Cuenta(env, "RemisionPagos"), 0);
        QCOMPARE(env.Valor("Select folioPagosRemision From Configura").toInt(), 40);

        // Two down payments that leave 0.005: the balance goes to 0 with the sale's own stamp.
        TVentaPorGuardar w = Venta({Renglon(2, 1, 100, 1)}, 10);
        w.DiasCredito = 30;
        w.Fecha = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        w.Pagos = {Pago(1, 50, 50), Pago(2, 80, 65.995)};
        const TVentaGuardada g2 = TGuardaVenta::Guarda(env.Conexion(), w);
        QCOMPARE(g2.Folio, qint64(2));
        QCOMPARE(g2.FoliosPagos, (QVector<qint64>{40, 41}));
        QCOMPARE(g2.Anticipos, 115.995);
        const TResultadoBD pr = env.Sql("Select folio, importe, idRemision, folioRemision, observaciones, "
                                        "cliente, feMetodoID, descripcion, "
                                        "importeAplicado, factorAplicado From PagosRemision Order by folio");
        QCOMPARE(pr.Filas.size(), 2);
        QCOMPARE(pr.Filas[0][0].toInt(), 40);
        QCOMPARE(pr.Filas[0][1].toDouble(), 50.0);
        QCOMPARE(pr.Filas[0][2].toLongLong(), g2.ID);
        QCOMPARE(pr.Filas[0][3].toInt(), 2);
        QCOMPARE(pr.Filas[0][4].toString(), QStringLiteral("Anticipo a Remisión: 2"));
        QCOMPARE(pr.Filas[0][5].toInt(), 10);
        QCOMPARE(pr.Filas[0][7].toString(), QStringLiteral("Pago a remisión 2"));
        QCOMPARE(pr.Filas[1][0].toInt(), 41);
        QCOMPARE(pr.Filas[1][1].toDouble(), 65.995);
        QCOMPARE(pr.Filas[1][8].toDouble(), 65.995);
        QCOMPARE(pr.Filas[1][9].toInt(), 1);
        h = env.Sql("Select saldoPendiente, fechaPago, pagada From Remision Where id = :id",
                    {{":id", g2.ID}});
        QCOMPARE(h.Filas[0][0].toDouble(), 0.0);
        QCOMPARE(h.Filas[0][1].toString(), QStringLiteral("2026-05-06 07:08:09"));
        QCOMPARE(h.Filas[0][2].toInt(), 0);
        QCOMPARE(env.Valor("Select folioPagosRemision From Configura").toInt(), 42);
        const TResultadoBD a = env.Sql("Select datoNuevo, comentarios From AuditoriasSistema Where "
                                       "moduloSistema = 'CxC -> Pagos Remisión' Order by auditoriaID");
        QCOMPARE(a.Filas.size(), 2);
        QCOMPARE(a.Filas[0],
                 (QVector<QVariant>{QStringLiteral("40"), QStringLiteral("Anticipo a Remisión: 2")}));
        QCOMPARE(a.Filas[1][0].toString(), QStringLiteral("41"));

        // One down payment that leaves a balance: lowered by what it applied.
        TVentaPorGuardar x = Venta({Renglon(2, 1, 100, 1)}, 10);
        x.DiasCredito = 7;
        x.Pagos = {Pago(1, 16, 16)};
        const TVentaGuardada g3 = TGuardaVenta::Guarda(env.Conexion(), x);
        h = env.Sql("Select saldoPendiente, fechaPago From Remision Where id = :id", {{":id", g3.ID}});
        QCOMPARE(h.Filas[0][0].toDouble(), 100.0);
        QVERIFY(h.Filas[0][1].isNull());
    }

    // The wallet pays part and the lines earn points: both moves, and the balance after the sale. A
    // customer without a row earns into nothing, and holds no points to pay with: that sale is refused.
    void monedero_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<double>("monedero");
        QTest::addColumn<double>("puntosDespues"); // -1: refused, nothing stored
        QTest::addColumn<double>("puntosEnTabla");
        QTest::newRow("cliente con puntos") << 10 << 20.0 << 50.0 + 2.5 - 20 << 32.5;
        QTest::newRow("cliente sin registro que gana puntos") << 99 << 0.0 << 0.0 << 50.0;
        QTest::newRow("cliente sin registro que paga con puntos") << 99 << 20.0 << -1.0 << 50.0;
    }
    void monedero() {
        QFETCH(int, cliente);
        QFETCH(double, monedero);
        QFETCH_DINERO(puntosDespues);
        QFETCH_DINERO(puntosEnTabla);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TRenglonDetalle r = Renglon(1, 2, 50, 1);
        r.bonificaPuntos = true;
        r.porcentajeBonificacion = 2.5_d;
        TVentaPorGuardar v = Venta({r, Renglon(2, 1, 10, 2)}, cliente);
        v.Pagos = {Pago(1, 200, 127.6 - monedero), Pago(3, monedero, monedero)};
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        QCOMPARE(env.Valor("Select Puntos From Clientes Where Id = 10").toDouble(), puntosEnTabla);
        if (puntosDespues < 0) {
            QCOMPARE(g.Rechazo, TGuardaVenta::MensajePuntos(TDinero(), D(monedero)));
            QCOMPARE(Cuenta(env, "Remision"), 0);
            QCOMPARE(Cuenta(env, "RemisionDetalle"), 0);
            return;
        }
        QCOMPARE(g.PuntosObtenidos, 2.5);
        QCOMPARE(g.PuntosUsados, D(monedero));
        QCOMPARE(g.PuntosCliente, puntosDespues);
        QCOMPARE(env.Valor("Select puntosRemision From Remision").toDouble(), 2.5);
        QCOMPARE(Cuenta(env, "RemisionDetalle"), 2);
    }

    // A sale charged from an order frees its table; one from a quote marks the quote sold.
    void vinculo() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql(
            "Insert Into NodosComida (id, empresaID, clave, status) Values (5, 1, 'M5', 1), (6, 1, 'M6', 1)");
        env.Sql("Insert Into Comanda (id, empresaID, folio, nodoComida) Values (7, 1, 7, 5), (8, 1, 8, 6)");
        env.Sql("Insert Into Cotizacion (empresaID, folio) Values (1, 3), (1, 4)");
        env.Sql("Update Configura Set FolioRem = 20");
        TVentaPorGuardar v = Venta({Renglon(1, 1, 10, 1)});
        v.Pagos = {Pago(1, 11.6, 11.6)};
        v.Fecha = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        v.Vinculo.comandaID = 7;
        TGuardaVenta::Guarda(env.Conexion(), v);
        TResultadoBD c = env.Sql("Select remision, fechaPago From Comanda Where id = 7");
        QCOMPARE(c.Filas[0][0].toInt(), 20);
        QCOMPARE(c.Filas[0][1].toString(), QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(env.Valor("Select status From NodosComida Where id = 5").toInt(), 0);
        QCOMPARE(env.Valor("Select status From NodosComida Where id = 6").toInt(), 1);
        QVERIFY(env.Valor("Select remision From Comanda Where id = 8").isNull());

        TVentaPorGuardar w = Venta({Renglon(2, 1, 10, 1)});
        w.Pagos = {Pago(1, 11.6, 11.6)};
        w.Vinculo.cotizacionID = 4;
        TGuardaVenta::Guarda(env.Conexion(), w);
        QCOMPARE(env.Valor("Select remision From Cotizacion Where folio = 4").toInt(), 21);
        QVERIFY(env.Valor("Select remision From Cotizacion Where folio = 3").isNull());
    }

    // Lines go in statements of several rows each: every length up to past two of the largest stores
    // each line once, in the cart's order, with its own values, and moves the stock of each product by
    // all its lines; a line refused in the last statement leaves nothing.
    void muchasLineas_data() {
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("fallaLaUltima");
        for (int n : {1, 2, 3, 7, 31, 32, 33, 64, 70})
            QTest::newRow(qPrintable(QStringLiteral("%1 líneas").arg(n))) << n << false;
        QTest::newRow("33 líneas, la última rechazada") << 33 << true;
        QTest::newRow("70 líneas, la última rechazada") << 70 << true;
    }
    void muchasLineas() {
        QFETCH(int, lineas);
        QFETCH(bool, fallaLaUltima);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        if (fallaLaUltima)
            env.Sql(QStringLiteral("Create Trigger FallaDePrueba BEFORE INSERT ON RemisionDetalle WHEN "
                                   "NEW.posicion = %1 BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")
                        .arg(lineas));
        QVector<TRenglonDetalle> renglones;
        for (int i = 1; i <= lineas; ++i) {
            TRenglonDetalle r = Renglon(1 + i % 3, 0.25 * i, 10 + i, i);
            r.Nota = QStringLiteral("nota %1").arg(i);
            renglones << r;
        }
        TVentaPorGuardar v = Venta(renglones);
        v.Pagos = {Pago(1, v.Totales.TotalDocumento.ADouble(), v.Totales.TotalDocumento.ADouble())};
        if (fallaLaUltima) {
            QVERIFY_THROWS_EXCEPTION(ErrorBD, TGuardaVenta::Guarda(env.Conexion(), v));
            QCOMPARE(Cuenta(env, "RemisionDetalle"), 0);
            QCOMPARE(Cuenta(env, "Remision"), 0);
            QCOMPARE(env.Valor("Select Total(Existencia) From Productos").toDouble(), 300.0);
            return;
        }
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        const TResultadoBD d =
            env.Sql("Select id, remision, producto, cantidad, precio, clave, posicion, nota, "
                    "moneda, empresaID From RemisionDetalle Order by rowid");
        QCOMPARE(d.Filas.size(), lineas);
        double vendido[5] = {};
        for (int i = 1; i <= lineas; ++i) {
            const QVector<QVariant>& f = d.Filas[i - 1];
            QCOMPARE(f[0].toLongLong(), g.ID);
            QCOMPARE(f[1].toLongLong(), g.Folio);
            QCOMPARE(f[2].toInt(), 1 + i % 3);
            QCOMPARE(f[3].toDouble(), 0.25 * i);
            QCOMPARE(f[4].toDouble(), double(10 + i));
            QCOMPARE(f[5].toString(), QStringLiteral("P%1").arg(1 + i % 3));
            QCOMPARE(f[6].toInt(), i);
            QCOMPARE(f[7].toString(), QStringLiteral("nota %1").arg(i));
            QCOMPARE(f[8].toInt(), 1);
            QCOMPARE(f[9].toInt(), 1);
            vendido[1 + i % 3] += 0.25 * i;
        }
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 1").toDouble(), 100 - vendido[1]);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 100 - vendido[2]);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 3").toDouble(), 0.0);
    }

    // The stock move goes by product, up to 32 a statement: every stocked product sold goes down by all its
    // lines, across sizes that fill a statement, leave rows of it empty and take a second one; a service,
    // a product of another company with the same id and an id that names no product are left alone.
    void existenciasPorProducto_data() {
        QTest::addColumn<int>("productos");
        for (int n : {1, 5, 32, 33, 45})
            QTest::newRow(qPrintable(QStringLiteral("%1 productos").arg(n))) << n;
    }
    void existenciasPorProducto() {
        QFETCH(int, productos);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // Products 101 .. 100 + productos keep 50 in stock, but every seventh is a service; the other
        // company's 101 also keeps 50.
        QStringList filas;
        for (int i = 1; i <= productos; ++i)
            filas << QStringLiteral("(%1, 1, 'Q%1', 'PRODUCTO %1', %2, %3)")
                         .arg(100 + i)
                         .arg(i % 7 == 0 ? 0 : 50)
                         .arg(i % 7 == 0 ? 0 : 1);
        env.Sql(QStringLiteral("Insert Into Productos (ID, empresaID, Clave, producto, Existencia, "
                               "manejaInventarios) Values %1")
                    .arg(filas.join(QStringLiteral(", "))));
        env.Sql("Update Productos Set empresaID = 2 Where ID = 4"); // the same id sold below for company 1
        QVector<TRenglonDetalle> renglones;
        int posicion = 0;
        // Each product on one line, and the odd ones again on a second line further down the cart.
        for (int i = 1; i <= productos; ++i)
            renglones << Renglon(100 + i, 0.5 * i, 10, ++posicion);
        for (int i = 1; i <= productos; i += 2)
            renglones << Renglon(100 + i, 0.25, 10, ++posicion);
        renglones << Renglon(4, 3, 10, posicion + 1) << Renglon(999, 2, 10, posicion + 2);
        TVentaPorGuardar v = Venta(renglones);
        v.Pagos = {Pago(1, v.Totales.TotalDocumento.ADouble(), v.Totales.TotalDocumento.ADouble())};
        TGuardaVenta::Guarda(env.Conexion(), v);
        for (int i = 1; i <= productos; ++i) {
            const double esperada = i % 7 == 0 ? 0 : 50 - 0.5 * i - (i % 2 == 1 ? 0.25 : 0);
            QCOMPARE(env.Valor(QStringLiteral("Select Existencia From Productos Where ID = %1").arg(100 + i))
                         .toDouble(),
                     esperada);
        }
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 4").toDouble(), 100.0);
        QCOMPARE(env.Valor("Select Total(Existencia) From Productos Where ID In (1, 2, 3)").toDouble(),
                 200.0);
        QCOMPARE(Cuenta(env, "RemisionDetalle"), int(renglones.size()));
    }

    // A statement refused anywhere in the store leaves nothing of the sale: no rows, counters, stock,
    // points or audit; once the cause is gone the same sale stores with the same folio.
    void fallaAMediasNoDejaNada_data() {
        QTest::addColumn<QString>("disparador");
        QTest::addColumn<bool>("credito");
        const QString falla = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END");
        QTest::newRow("cabecera") << "BEFORE INSERT ON Remision" + falla << false;
        QTest::newRow("pago de contado") << "BEFORE INSERT ON RemisionPagos" + falla << false;
        QTest::newRow("anticipo") << "BEFORE INSERT ON PagosRemision" + falla << true;
        QTest::newRow("saldo") << "BEFORE UPDATE ON Remision" + falla << true;
        QTest::newRow("tercera linea")
            << "BEFORE INSERT ON RemisionDetalle WHEN NEW.posicion = 3" + falla << false;
        QTest::newRow("puntos") << "BEFORE UPDATE ON Clientes" + falla << false;
        QTest::newRow("existencias") << "BEFORE UPDATE ON Productos WHEN NEW.ID = 2" + falla << false;
        QTest::newRow("auditoria") << "BEFORE INSERT ON AuditoriasSistema WHEN NEW.moduloSistema = "
                                      "'Ventas -> Remisión'" +
                                          falla
                                   << true;
        QTest::newRow("contador") << "BEFORE UPDATE OF FolioRem ON Configura" + falla << false;
    }
    void fallaAMediasNoDejaNada() {
        QFETCH(QString, disparador);
        QFETCH(bool, credito);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Create Trigger FallaDePrueba " + disparador);
        TRenglonDetalle r = Renglon(1, 1, 10, 1);
        r.bonificaPuntos = true;
        r.porcentajeBonificacion = 10;
        TVentaPorGuardar v = Venta({r, Renglon(2, 2, 10, 2), Renglon(4, 3, 10, 3)}, 10);
        v.Pagos = {Pago(1, 50, 49.6), Pago(3, 20, 20)};
        if (credito) {
            v.DiasCredito = 10;
            v.Pagos = {Pago(1, 30, 30)};
        }
        try {
            TGuardaVenta::Guarda(env.Conexion(), v);
            QFAIL("the store reported success");
        } catch (const ErrorBD& e) {
            QCOMPARE(e.tipo(), ErrorBD::Sentencia);
            QVERIFY2(e.mensaje().contains("falla de prueba"), qPrintable(e.mensaje()));
        }
        QVERIFY(!env.Conexion().EnTransaccion());
        for (const char* tabla : {"Remision", "RemisionDetalle", "RemisionPagos", "PagosRemision",
                                  "TokensDocumentos", "AuditoriasSistema"})
            QVERIFY2(Cuenta(env, tabla) == 0, tabla);
        QCOMPARE(env.Valor("Select FolioRem || '/' || folioPagosRemision From Configura").toString(),
                 QStringLiteral("1/1"));
        QCOMPARE(env.Valor("Select Sum(Existencia) From Productos").toDouble(), 300.0);
        QCOMPARE(env.Valor("Select Puntos From Clientes Where Id = 10").toDouble(), 50.0);

        env.Sql("Drop Trigger FallaDePrueba");
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        QCOMPARE(g.Folio, qint64(1));
        QVERIFY(!g.YaEstaba);
        QCOMPARE(Cuenta(env, "RemisionDetalle"), 3);
        QCOMPARE(env.Valor("Select Sum(Existencia) From Productos").toDouble(), 294.0);
    }

    // A company without its counters row stores nothing and says why.
    void sinConfiguracion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TVentaPorGuardar v = Venta({Renglon(1, 1, 10, 1)});
        v.EmpresaID = 2;
        v.Pagos = {Pago(1, 11.6, 11.6)};
        try {
            TGuardaVenta::Guarda(env.Conexion(), v);
            QFAIL("stored without counters");
        } catch (const ErrorBD& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("La empresa no tiene configuración de folios"));
        }
        QCOMPARE(Cuenta(env, "Remision") + Cuenta(env, "TokensDocumentos"), 0);
    }

    // Storing again with the same token, after a success or after an answer that never came, stores
    // the sale once and hands back the stored folio.
    void reintentoConElMismoToken() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TVentaPorGuardar v = Venta({Renglon(1, 1, 10, 1)}, 10);
        v.DiasCredito = 5;
        v.Pagos = {Pago(1, 5, 5), Pago(2, 5, 5)};
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
        const TVentaGuardada otra = TGuardaVenta::Guarda(env.Conexion(), v);
        QVERIFY(otra.YaEstaba);
        QCOMPARE(otra.Folio, g.Folio);
        QCOMPARE(otra.ID, g.ID);
        QCOMPARE(otra.FoliosPagos, g.FoliosPagos);
        QCOMPARE(otra.NombreCliente, QStringLiteral("JUAN PEREZ"));
        QCOMPARE(Cuenta(env, "Remision"), 1);
        QCOMPARE(Cuenta(env, "PagosRemision"), 2);

        // The answer is lost on its way back: the till hears "unknown", the sale is stored on the
        // server, and storing again finds it instead of storing it twice.
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(relevo.Puerto());
        c.UserName = env.UsuarioServicio();
        c.Password = env.ContrasenaServicio();
        c.TiempoRespuestaMs = 1000;
        c.SetConnected(true);
        TVentaPorGuardar w = Venta({Renglon(2, 4, 10, 1)});
        w.Pagos = {Pago(1, 50, 46.4)};
        relevo.RetieneRespuestas(true);
        try {
            TGuardaVenta::Guarda(c, w);
            QFAIL("the store answered");
        } catch (const ErrorBD& e) {
            QVERIFY(e.ResultadoIncierto());
        }
        QTRY_COMPARE(Cuenta(env, "Remision"), 2);
        relevo.RetieneRespuestas(false);
        const TVentaGuardada g2 = TGuardaVenta::Guarda(c, w);
        QVERIFY(g2.YaEstaba);
        QCOMPARE(g2.Folio, qint64(2));
        QCOMPARE(Cuenta(env, "Remision"), 2);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 96.0);
        QCOMPARE(env.Valor("Select FolioRem From Configura").toInt(), 3);

        // The request is held on its way in and the till gives up; the sale is stored again from
        // another connection, and the held request, arriving after it, stores nothing.
        TVentaPorGuardar x = Venta({Renglon(4, 2, 10, 1)});
        x.Pagos = {Pago(1, 23.2, 23.2)};
        relevo.RetieneSolicitudes(true);
        try {
            TGuardaVenta::Guarda(c, x);
            QFAIL("the store answered");
        } catch (const ErrorBD& e) {
            QVERIFY(e.ResultadoIncierto());
        }
        const TVentaGuardada g3 = TGuardaVenta::Guarda(env.Conexion(), x);
        QVERIFY(!g3.YaEstaba);
        QCOMPARE(g3.Folio, qint64(3));
        // Released, the held batch reaches the server after the second store: it finds the token
        // taken and rolls back.
        const qint64 respondido = relevo.Respondido();
        relevo.RetieneSolicitudes(false);
        QTRY_VERIFY(relevo.Respondido() > respondido);
        QCOMPARE(Cuenta(env, "Remision"), 3);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 4").toDouble(), 98.0);
        QCOMPARE(env.Valor("Select FolioRem From Configura").toInt(), 4);
    }

    // A store made while the caller holds a transaction joins it: the caller's rollback takes it back.
    void dentroDeUnaTransaccion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TVentaPorGuardar v = Venta({Renglon(1, 1, 10, 1)});
        v.Pagos = {Pago(1, 11.6, 11.6)};
        {
            TTransaccionBD t(env.Conexion());
            const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), v);
            QCOMPARE(g.Folio, qint64(1));
            QVERIFY(env.Conexion().EnTransaccion());
        }
        QCOMPARE(Cuenta(env, "Remision") + Cuenta(env, "TokensDocumentos"), 0);
        {
            TTransaccionBD t(env.Conexion());
            TGuardaVenta::Guarda(env.Conexion(), v);
            t.Confirma();
        }
        QCOMPARE(Cuenta(env, "Remision"), 1);
    }
};

QTEST_MAIN(TstGuardaVenta)
#include "tst_guardaventa.moc"
