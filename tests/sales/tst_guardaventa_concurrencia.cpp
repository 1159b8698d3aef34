#include <QtTest>

#include "ComparaDinero.h"

#include <atomic>
#include <thread>
#include <vector>

#include "GuardaVentaPrueba.h"
#include "sales/logic/TGuardaVenta.h"

using namespace GuardaVentaPrueba;

// Tills storing at the same moment against one server: each sale takes its own folio and id, and
// everything adds up afterwards.
class TstGuardaVentaConcurrencia : public QObject {
    Q_OBJECT

    // Each till on its own connection (its own stream), storing `ventas` sales one after another; the
    // sale k of till t sells 1 + (t + k) % 3 of product 1 + (t + k) % 2, plus `lineas` lines of
    // product 4 of quantity 0.5 each. Answers the failures' messages.
    static QStringList Cajas(TEntornoPrueba& env, int cajas, int ventas, int lineas) {
        std::vector<std::thread> hilos;
        std::mutex mutex;
        QStringList fallas;
        std::atomic<int> listas{0};
        for (int t = 0; t < cajas; ++t) {
            hilos.emplace_back([&, t] {
                try {
                    TConexionBD c;
                    c.ServerUri =
                        QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
                    c.UserName = env.UsuarioServicio();
                    c.Password = env.ContrasenaServicio();
                    c.SetConnected(true);
                    // All start together, so the stores really meet at the write lock.
                    ++listas;
                    while (listas.load() < cajas)
                        std::this_thread::yield();
                    for (int k = 0; k < ventas; ++k) {
                        QVector<TRenglonDetalle> renglones{Renglon(1 + (t + k) % 2, 1 + (t + k) % 3, 10, 1)};
                        for (int l = 0; l < lineas; ++l)
                            renglones << Renglon(4, 0.5, 20, 2 + l);
                        TVentaPorGuardar v = Venta(renglones, 10);
                        v.UsuarioID = 100 + t;
                        v.Pagos = {
                            Pago(1, v.Totales.TotalDocumento.ADouble(), v.Totales.TotalDocumento.ADouble())};
                        TGuardaVenta::Guarda(c, v);
                    }
                } catch (const ErrorBD& e) {
                    std::lock_guard<std::mutex> l(mutex);
                    fallas << QStringLiteral("caja %1: %2").arg(t).arg(e.mensaje());
                }
            });
        }
        for (auto& h : hilos)
            h.join();
        return fallas;
    }

    // Every sale whole and every figure exact after `cajas` × `ventas` stores.
    static void Verifica(TEntornoPrueba& env, int cajas, int ventas, int lineas) {
        const int n = cajas * ventas;
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), n);
        QCOMPARE(env.Valor("Select Count(Distinct folio) From Remision").toInt(), n);
        QCOMPARE(env.Valor("Select Min(folio) || '-' || Max(folio) From Remision").toString(),
                 QStringLiteral("1-%1").arg(n));
        QCOMPARE(env.Valor("Select FolioRem From Configura").toInt(), n + 1);
        // Each header has its own lines, payment, token and audit row, all with its folio.
        QCOMPARE(
            env.Valor("Select Count(*) From Remision R Where (Select Count(*) From RemisionDetalle D Where "
                      "D.id = R.id and D.remision = R.folio) <> :l",
                      {{":l", 1 + lineas}})
                .toInt(),
            0);
        QCOMPARE(env.Valor("Select Count(*) From RemisionDetalle").toInt(), n * (1 + lineas));
        QCOMPARE(
            env.Valor("Select Count(*) From Remision R Where (Select Count(*) From RemisionPagos P Where "
                      "P.remision = R.folio) <> 1")
                .toInt(),
            0);
        QCOMPARE(env.Valor("Select Count(Distinct folio) From TokensDocumentos").toInt(), n);
        QCOMPARE(env.Valor("Select Count(Distinct datoNuevo) From AuditoriasSistema").toInt(), n);
        // A header's total matches its lines (VAT added at 16 %).
        QCOMPARE(env.Valor("Select Count(*) From Remision R Where Abs(R.totalRemision - 1.16 * (Select "
                           "Sum(importe) From RemisionDetalle D Where D.id = R.id)) > 0.0001")
                     .toInt(),
                 0);
        double vendido1 = 0, vendido2 = 0;
        for (int t = 0; t < cajas; ++t)
            for (int k = 0; k < ventas; ++k)
                ((t + k) % 2 == 0 ? vendido1 : vendido2) += 1 + (t + k) % 3;
        const double inicial = 1e6;
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 1").toDouble(), inicial - vendido1);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), inicial - vendido2);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 4").toDouble(),
                 inicial - 0.5 * lineas * n);
    }

private slots:
    // Two tills at once: two folios, two ids.
    void dosCajasFoliosDistintos() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Update Productos Set Existencia = 1e6");
        const QStringList fallas = Cajas(env, 2, 1, 1);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));
        Verifica(env, 2, 1, 1);
        QCOMPARE(env.Valor("Select Count(Distinct id) From Remision").toInt(), 2);
    }

    void ochoCajasVeinticincoVentas() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Update Productos Set Existencia = 1e6");
        const QStringList fallas = Cajas(env, 8, 25, 4);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));
        Verifica(env, 8, 25, 4);
    }

    // Two tills load the same closed account (or quote) and both store it: the first charges it, the
    // second is refused with its message and stores nothing at all, and the first till's retry of its
    // own sale is still found as stored, not refused.
    void vinculoCobradoDosVeces_data() {
        QTest::addColumn<bool>("esComanda");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("cuenta cerrada") << true << QString("La cuenta ya fue cobrada en otra venta.");
        QTest::newRow("cotización") << false
                                    << QString::fromUtf8("La cotización ya fue vendida en otra venta.");
    }
    void vinculoCobradoDosVeces() {
        QFETCH(bool, esComanda);
        QFETCH(QString, mensaje);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Insert Into NodosComida (id, empresaID, clave, status) Values (5, 1, 'M5', 1)");
        env.Sql("Insert Into Comanda (id, empresaID, folio, nodoComida, fechaApertura, fechaCierre) Values "
                "(7, 1, 7, 5, '2026-01-02 12:00:00', '2026-01-02 13:00:00')");
        env.Sql("Insert Into Cotizacion (empresaID, folio) Values (1, 4)");
        auto venta = [&](int producto) {
            TVentaPorGuardar v = Venta({Renglon(producto, 1, 10, 1)});
            v.Pagos = {Pago(1, 11.6, 11.6)};
            if (esComanda)
                v.Vinculo.comandaID = 7;
            else
                v.Vinculo.cotizacionID = 4;
            return v;
        };
        TConexionBD otra;
        otra.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
        otra.UserName = env.UsuarioServicio();
        otra.Password = env.ContrasenaServicio();
        otra.SetConnected(true);

        const TVentaPorGuardar primera = venta(1);
        const TVentaGuardada g1 = TGuardaVenta::Guarda(env.Conexion(), primera);
        QVERIFY(g1.Rechazo.isEmpty());
        QCOMPARE(g1.Folio, qint64(1));
        const TVentaGuardada g2 = TGuardaVenta::Guarda(otra, venta(2));
        QCOMPARE(g2.Rechazo, mensaje);
        QVERIFY(!g2.YaEstaba);

        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
        QCOMPARE(env.Valor("Select Count(*) From RemisionDetalle").toInt(), 1);
        QCOMPARE(env.Valor("Select Count(*) From RemisionPagos").toInt(), 1);
        QCOMPARE(env.Valor("Select Count(*) From TokensDocumentos").toInt(), 1);
        QCOMPARE(env.Valor("Select FolioRem From Configura").toInt(), 2);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 100.0);
        QCOMPARE(env.Valor(esComanda ? "Select remision From Comanda Where id = 7"
                                     : "Select remision From Cotizacion Where folio = 4")
                     .toInt(),
                 1);

        const TVentaGuardada otraVez = TGuardaVenta::Guarda(env.Conexion(), primera);
        QVERIFY(otraVez.YaEstaba);
        QVERIFY(otraVez.Rechazo.isEmpty());
        QCOMPARE(otraVez.Folio, qint64(1));
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
    }
};

QTEST_MAIN(TstGuardaVentaConcurrencia)
#include "tst_guardaventa_concurrencia.moc"
