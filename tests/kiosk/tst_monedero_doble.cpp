// The electronic wallet pays only with the points the customer holds when the sale is stored: a second
// sale spending the same points is refused whole, on one till or on two at once, and the windows offer
// the points as they stand after each sale.
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <thread>

#include "../sales/GuardaVentaPrueba.h"
#include "VentanaPrueba.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "sales/logic/TGuardaVenta.h"
#include "ui/TDialogoTarea.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"

using namespace GuardaVentaPrueba;

namespace {

// A sale of the service (3) for 50.00 + VAT = 58.00 to customer `cliente`: `monedero` from the wallet,
// the rest in cash.
TVentaPorGuardar VentaConMonedero(int cliente, double monedero) {
    TVentaPorGuardar v = Venta({Renglon(3, 1, 50, 1)}, cliente);
    const double resto = v.Totales.TotalDocumento.ADouble() - monedero;
    v.Pagos = {Pago(3, monedero, monedero), Pago(1, resto, resto)};
    return v;
}

std::unique_ptr<TConexionBD> Conexion(TEntornoPrueba& env) {
    auto c = std::make_unique<TConexionBD>();
    c->ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
    c->UserName = env.UsuarioServicio();
    c->Password = env.ContrasenaServicio();
    c->SetConnected(true);
    return c;
}

// Nothing of a refused sale is stored: `guardadas` sales whole and no more, every counter with them.
void SoloGuardadas(TEntornoPrueba& env, int guardadas) {
    QCOMPARE(env.Valor("select count(*) from Remision").toInt(), guardadas);
    QCOMPARE(env.Valor("select count(*) from RemisionDetalle").toInt(), guardadas);
    QCOMPARE(env.Valor("select count(*) from RemisionPagos").toInt(), 2 * guardadas);
    QCOMPARE(env.Valor("select count(*) from TokensDocumentos").toInt(), guardadas);
    QCOMPARE(env.Valor("select FolioRem from Configura where empresaID = 1").toInt(), 1 + guardadas);
}

} // namespace

class TstMonederoDoble : public QObject {
    Q_OBJECT
private slots:
    void init() { RespuestasAutomaticas(); }

    // The points the customer holds when the store runs, against what the wallet pays.
    void topeAlGuardar_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<double>("puntos"); // Clientes.Puntos before the sale
        QTest::addColumn<double>("monedero");
        QTest::addColumn<bool>("guardada");
        QTest::addColumn<double>("quedan");
        QTest::newRow("todos sus puntos") << 10 << 40.0 << 40.0 << true << 0.0;
        QTest::newRow("menos que sus puntos") << 10 << 40.0 << 12.5 << true << 27.5;
        QTest::newRow("fracción de punto") << 10 << 12.345 << 12.34 << true << 0.005;
        QTest::newRow("un centavo de más") << 10 << 39.99 << 40.0 << false << 39.99;
        QTest::newRow("sin puntos") << 11 << 0.0 << 5.0 << false << 0.0;
        QTest::newRow("puntos negativos") << 10 << -40.0 << 5.0 << false << -40.0;
        QTest::newRow("cliente sin registro") << 99 << 0.0 << 5.0 << false << 0.0;
    }
    void topeAlGuardar() {
        QFETCH(int, cliente);
        QFETCH(double, puntos);
        QFETCH(double, monedero);
        QFETCH(bool, guardada);
        QFETCH(double, quedan);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("update Clientes set Puntos = :p where Id = 10", {{":p", puntos}});
        const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), VentaConMonedero(cliente, monedero));
        QCOMPARE(g.Rechazo.isEmpty(), guardada);
        SoloGuardadas(env, guardada ? 1 : 0);
        if (!guardada) {
            const TDinero tiene = TDinero::Maximo(cliente == 10 ? D(puntos) : TDinero(), TDinero());
            QVERIFY(g.PuntosDisponibles);
            QCOMPARE(*g.PuntosDisponibles, tiene);
            QCOMPARE(g.Rechazo, TGuardaVenta::MensajePuntos(tiene, D(monedero)));
        }
        if (cliente != 99)
            QCOMPARE(env.Valor("select Puntos from Clientes where Id = :c", {{":c", cliente}}).toDouble(),
                     cliente == 10 ? quedan : 0.0);
    }

    // Two sales paying the same 40 points: the second refused whole, the points never below 0, whether
    // one till stores both or two tills store at the same moment.
    void mismosPuntosDosVeces_data() {
        QTest::addColumn<bool>("aLaVez");
        QTest::newRow("una caja, una tras otra") << false;
        QTest::newRow("dos cajas a la vez") << true;
    }
    void mismosPuntosDosVeces() {
        QFETCH(bool, aLaVez);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("update Clientes set Puntos = 40 where Id = 10");
        QStringList rechazos;
        if (!aLaVez) {
            for (int i = 0; i < 2; ++i) {
                const TVentaGuardada g = TGuardaVenta::Guarda(env.Conexion(), VentaConMonedero(10, 40));
                if (!g.Rechazo.isEmpty())
                    rechazos << g.Rechazo;
            }
        } else {
            std::mutex m;
            QStringList fallas;
            std::atomic<int> listas{0};
            std::vector<std::thread> cajas;
            for (int t = 0; t < 2; ++t)
                cajas.emplace_back([&] {
                    try {
                        auto c = Conexion(env);
                        const TVentaPorGuardar v = VentaConMonedero(10, 40);
                        ++listas;
                        while (listas.load() < 2)
                            std::this_thread::yield();
                        const TVentaGuardada g = TGuardaVenta::Guarda(*c, v);
                        std::lock_guard<std::mutex> l(m);
                        if (!g.Rechazo.isEmpty())
                            rechazos << g.Rechazo;
                    } catch (const ErrorBD& e) {
                        std::lock_guard<std::mutex> l(m);
                        fallas << e.mensaje();
                    }
                });
            for (auto& h : cajas)
                h.join();
            QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('|')));
        }
        QCOMPARE(rechazos, QStringList{TGuardaVenta::MensajePuntos(TDinero(), TDinero(40))});
        SoloGuardadas(env, 1);
        QCOMPARE(env.Valor("select Puntos from Clientes where Id = 10").toDouble(), 0.0);
        QCOMPARE(env.Valor("select count(*) from Clientes where Puntos < 0").toInt(), 0);
    }

    // The default customer holds 40 points and pays 40.00 from the wallet; the next sale in the same
    // window offers no points; a till that still offers them (another till spent them meanwhile) is
    // refused with the message, stores nothing and then offers what is left.
    void ventanaReleePuntos_data() {
        QTest::addColumn<QString>("ventana");
        QTest::newRow("punto de venta") << "venta";
        QTest::newRow("kiosko") << "kiosko";
    }
    void ventanaReleePuntos() {
        QFETCH(QString, ventana);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql(
            "insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
            " values (1, 1, 'Peso', 'MXN', 1, 1)");
        env.Sql("delete from FEMetodosPago where empresaID = 1");
        env.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
                " (101, 1, 'EFECTIVO', '01', 1), (103, 1, 'MONEDERO ELECTRONICO', '05', 1)");
        env.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta, Puntos) values"
                " (5, 1, 'MOSTRADOR', 1, 40)");
        env.Sql(
            "update Configura set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, feMetodoIDRem = "
            "101, clienteDefaultRem = 5, tipoPagoRemision = 0, DecimalesCantKioskoPV = 2 where empresaID = "
            "1");
        env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
        env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (1, 1, 'BEBIDAS', 0)");
        env.Sql("insert into Productos (id, empresaID, linea, clave, producto, codigoBarra, unidad, moneda, "
                "activo, precio, porcentajeImpuesto, precioAbierto, MostrarKioskoPV) values"
                " (1, 1, 1, 'A1', 'AGUA', '7501', 1, 1, 1, 40, 0, 0, 1)");

        // Entering checkout, paying `monedero` from the wallet (row 10: its SAT key sorts first) and the
        // rest in cash, and storing: what the wallet row offered.
        std::function<QString(double)> vende;
        std::function<int()> pantallaCobro; // 1 while the checkout page is shown
        QPointer<TPuntoVentaF> v;
        QPointer<TPuntoVentaKioskoF> k;
        if (ventana == "venta") {
            v = new TPuntoVentaF(1);
            QTRY_VERIFY(v->Iniciada());
            auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
            auto* p = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
            vende = [v, siguiente, p](double monedero) {
                v->AgregaProducto(1, "7501");
                QTest::qWaitFor([v] { return v->Motor().Detalles().RecordCount() == 1; });
                siguiente->click();
                const QString oferta = p->Cobro().Fila(10).Caption;
                for (const auto& [fila, importe] : {std::pair{10, monedero}, std::pair{11, 40 - monedero}}) {
                    p->TablaFinalizarTransaccionItemClick(fila);
                    p->ImportePago->setText(QString::number(importe));
                    p->ImportePagoChange();
                }
                siguiente->click();
                if (p->FinalizarOperacion->isVisible()) {
                    p->FinalizarOperacion->EstableceRadio(202);
                    p->FinalizarOperacion->Pulsa(100);
                    QTest::qWait(50);
                }
                return oferta;
            };
            pantallaCobro = [v] { return v->PaginaActual() == PaginaVenta::Cobro ? 1 : 0; };
        } else {
            k = AbreVentana<TPuntoVentaKioskoF>(1);
            QTRY_VERIFY(k->GrupoKioskoPV->CuadroEn(0));
            vende = [k](double monedero) {
                if (k->PaginadorDatos->currentWidget() != k->FinalizarTransaccion) {
                    k->GrupoKioskoPV->CargaRaiz(); // the tiles stay where the last sale left them
                    QTest::qWaitFor([k] { return k->GrupoKioskoPV->CuadroEn(0) != nullptr; });
                    k->GrupoKioskoPV->KioskoProductosItemClick(0);
                    QTest::qWaitFor([k] { return k->GrupoKioskoPV->CuadroEn(1) != nullptr; });
                    k->GrupoKioskoPV->KioskoProductosItemClick(1);
                    QTest::qWaitFor([k] { return k->ProductosUsuario->Cuenta() == 1; });
                    k->GrupoBotonSiguienteClick();
                }
                const QString oferta = k->Cobro().Fila(10).Caption;
                for (const auto& [fila, importe] : {std::pair{10, monedero}, std::pair{11, 40 - monedero}}) {
                    k->TablaFinalizarTransaccionItemClick(fila);
                    k->ImportePago->setText(QString::number(importe));
                    k->ImportePagoChange();
                }
                k->RadioFinalizarOperacion = 2;
                k->GrupoBotonSiguienteClick();
                QTest::qWait(50);
                return oferta;
            };
            pantallaCobro = [k] {
                return k->PaginadorDatos->currentWidget() == k->FinalizarTransaccion ? 1 : 0;
            };
        }

        QCOMPARE(vende(40), QString("MONEDERO ELECTRONICO $40.00"));
        QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
        QTRY_COMPARE(pantallaCobro(), 0);
        QCOMPARE(env.Valor("select Puntos from Clientes where Id = 5").toDouble(), 0.0);
        // The next sale: the window read the points again.
        QCOMPARE(vende(0), QString("MONEDERO ELECTRONICO"));
        QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 2);
        QTRY_COMPARE(pantallaCobro(), 0);

        // 30 points given, then 25 spent by another till after this one offered them: refused.
        env.Sql("update Clientes set Puntos = 30 where Id = 5");
        if (v)
            v->Cliente().puntos = 30; // as a customer picked again would read them
        else
            k->DatosClienteSeleccionado.puntos = 30;
        auto otra = Conexion(env);
        QVERIFY(TGuardaVenta::Guarda(*otra, VentaConMonedero(5, 25)).Rechazo.isEmpty());
        TMensajes::Historial.clear();
        QCOMPARE(vende(30), QString("MONEDERO ELECTRONICO $30.00"));
        QTRY_VERIFY(
            TMensajes::Historial.join('|').contains(TGuardaVenta::MensajePuntos(TDinero(5), TDinero(30))));
        QCOMPARE(env.Valor("select count(*) from Remision").toInt(), 3);
        QCOMPARE(env.Valor("select Puntos from Clientes where Id = 5").toDouble(), 5.0);
        QCOMPARE(pantallaCobro(), 1);
        // The wallet now offers what is left, and takes no more.
        const TCobroVenta& cobro =
            v ? v->findChild<TPaginaCobroPV*>("FinalizarTransaccion")->Cobro() : k->Cobro();
        QCOMPARE(cobro.Fila(10).Caption, QString("MONEDERO ELECTRONICO $5.00"));
        QCOMPARE(cobro.Fila(10).TagFloat, TDinero(5));
        delete v;
        delete k;
    }
};

QTEST_MAIN(TstMonederoDoble)
#include "tst_monedero_doble.moc"
