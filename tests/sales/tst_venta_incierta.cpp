#include <QtTest>

#include <QFile>
#include <QPdfDocument>

#include "ComparaDinero.h"
#include "ConexionRelevo.h"
#include "GuardaVentaPrueba.h"
#include "TRelevoRetenible.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TAjustesVenta.h"
#include "sales/logic/VentaGuardada.h"
#include "tickets/TTicketPDF.h"
#include "ui/TIndicadorOcupado.h"

using namespace GuardaVentaPrueba;
using Estado = TVentaIncierta::TDesenlace::Estado;

// A store whose answer is lost, over the real server behind a relay that holds the traffic: the till
// settles it from the token before anything else, and the receipt is always the sale as stored.
class TstVentaIncierta : public QObject {
    Q_OBJECT

    struct Caja {
        TMotorVenta motor;
        TCobroVenta cobro;
        TAjustesVenta ajustes;
        TDatosCierreVenta datos;
    };

    // The cart in mode 4 (no VAT), paid in cash with `efectivo`, ticket written (choice 200).
    static void Prepara(Caja& c, const QVector<TRenglonDetalle>& lineas, const QString& efectivo) {
        c.motor.ManejoIVA = 4;
        c.motor.FijaMonedaDocumento({true, 1, true, 1});
        c.motor.Detalles().Vacia();
        for (const auto& l : lineas)
            c.motor.Detalles().Agrega(l);
        const TTotalesDocumento t = c.motor.TotalizaVentaActual();
        c.cobro = TCobroVenta();
        c.cobro.CargaFormasPago({{1, "EFECTIVO", "01", 1}, {2, "TARJETA", "04", 1}}, 1);
        c.cobro.FijaTotales(t);
        TCobroVenta::Entrada e;
        e.Total = t.TotalDocumento;
        c.cobro.Entra(e);
        c.cobro.TecleaImporte(TCobroVenta::PrimeraFilaPago + 1, efectivo); // EFECTIVO ("01" sorts last)
        c.ajustes.DecimalesCantKioskoPV = 3;
        c.datos.Cobro = &c.cobro;
        c.datos.Motor = &c.motor;
        c.datos.Ajustes = &c.ajustes;
        c.datos.Totales = t;
        c.datos.Cliente.ID = 11;
        c.datos.TipoCambio = "1";
        c.datos.VendedorID = 1;
        c.datos.Opcion = 200;
        c.datos.EmpresaID = 1;
        c.datos.UsuarioID = 1;
    }

    static QString TextoTicket() {
        QPdfDocument pdf;
        if (pdf.load(TTicketPDF::RutaArchivo()) != QPdfDocument::Error::None)
            return QString();
        return pdf.getAllText(0).text().simplified();
    }

    static TRenglonDetalle Linea(int producto, double cantidad, double precio, int posicion) {
        TRenglonDetalle r = Renglon(producto, cantidad, precio, posicion);
        r.porcentajeImpuesto = 0;
        r.Producto = producto == 1 ? QStringLiteral("ARROZ") : QStringLiteral("FRIJOL");
        return r;
    }

private slots:
    // The water of the walk: stored with its answer lost; the cashier adds the pencil and pays again.
    // The note as stored (one line, paid 10) is what its ticket says, and only the pencil is left as a
    // new sale, stored under a new token with its own stock move.
    void respuestaPerdidaYCarritoCambiado() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);

        Caja caja;
        Prepara(caja, {Linea(1, 1, 9, 1)}, "10");
        caja.datos.Token = TTokenDocumento::Genera();
        relevo.RetieneRespuestas(true);
        const TResultadoCierre r = CierraVenta(caja.datos, c);
        QVERIFY(!r.Almacenada);
        QVERIFY(r.Incierta);
        QVERIFY(r.Mensaje.contains("puede haberse registrado"));
        TVentaIncierta incierta;
        incierta.Registra(ArmaVentaPorGuardar(caja.datos), 200, 3, {});

        relevo.RetieneRespuestas(false);
        // While the server cannot be asked nothing may be done yet, and the sale stays pending. (A
        // lookup held by a stalled server itself would leave its write lock to the server's expiry.)
        TConexionBD sinServidor;
        sinServidor.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
        const auto espera = incierta.Liquida(sinServidor, caja.motor.Detalles().Renglones());
        QCOMPARE(espera.estado, Estado::SigueIncierta);
        QVERIFY(espera.Mensaje.contains("aún no responde"));
        QVERIFY(incierta.Pendiente());

        QFile::remove(TTicketPDF::RutaArchivo());
        const QVector<TRenglonDetalle> carrito{Linea(1, 1, 9, 1), Linea(2, 1, 6.5, 2)};
        const auto d = incierta.Liquida(c, carrito);
        QCOMPARE(d.estado, Estado::Guardada);
        QVERIFY(!incierta.Pendiente());
        QCOMPARE(d.Folio, qint64(1));
        QVERIFY(d.TicketEscrito);
        QVERIFY2(d.Mensaje.contains("folio 1"), qPrintable(d.Mensaje));
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
        QCOMPARE(env.Valor("Select Count(*) From RemisionDetalle").toInt(), 1);
        QCOMPARE(env.Valor("Select totalRemision From Remision").toDouble(), 9.0);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 100.0);
        const QString ticket = TextoTicket();
        for (const char* t : {"Remisión: 1", "Arroz", "Total: $9.00", "Efectivo $10.00", "Cambio: $1.00"})
            QVERIFY2(ticket.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + ticket));
        QVERIFY2(!ticket.contains("Frijol") && !ticket.contains("$15.50"), qPrintable(ticket));

        QCOMPARE(d.Nuevos.size(), 1);
        QCOMPARE(d.Nuevos[0].ID, 2);
        Caja nueva;
        Prepara(nueva, d.Nuevos, "10");
        nueva.datos.Token = TTokenDocumento::Genera();
        const TResultadoCierre r2 = CierraVenta(nueva.datos, c);
        QVERIFY2(r2.Almacenada && r2.Mensaje.isEmpty(), qPrintable(r2.Mensaje));
        QCOMPARE(r2.Folio, QString("2"));
        QCOMPARE(
            env.Valor("Select Count(*) From RemisionDetalle Where remision = 2 and producto = 2").toInt(), 1);
        QCOMPARE(env.Valor("Select Count(*) From RemisionDetalle").toInt(), 2);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 99.0);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 1").toDouble(), 99.0);
        QVERIFY(TextoTicket().contains("Remisión: 2"));
    }

    // The answer was lost and the store had failed on the server: the token is not there, so the same
    // sale may be stored with it, once.
    void respuestaPerdidaDeUnaVentaNoGuardada() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        env.Sql("Create Trigger FallaDePrueba Before Insert On RemisionDetalle Begin "
                "Select Raise(Abort, 'falla de prueba'); End");
        Caja caja;
        Prepara(caja, {Linea(1, 1.5, 20, 1)}, "30");
        caja.datos.Token = TTokenDocumento::Genera();
        relevo.RetieneRespuestas(true);
        QVERIFY(CierraVenta(caja.datos, c).Incierta);
        relevo.RetieneRespuestas(false);
        env.Sql("Drop Trigger FallaDePrueba");
        TVentaIncierta incierta;
        incierta.Registra(ArmaVentaPorGuardar(caja.datos), 200, 3, {});
        QCOMPARE(incierta.Liquida(c, caja.motor.Detalles().Renglones()).estado, Estado::NoGuardada);
        QVERIFY(!incierta.Pendiente());
        QVERIFY(CierraVenta(caja.datos, c).Almacenada);
        QVERIFY(CierraVenta(caja.datos, c).Almacenada); // the same token: found, not stored again
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 1").toDouble(), 98.5);
        // The weighed quantity keeps its fraction on the receipt.
        QVERIFY2(TextoTicket().contains("1.500"), qPrintable(TextoTicket()));
    }

    // A scan and a store held by a stalled server: the data module shows the busy indicator after a
    // moment, whichever step sent the request, and it goes with the answer; a quick answer shows none.
    void indicadorDuranteUnaEsperaRetenida() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'KILOGRAMO')");
        env.Sql("Update Productos Set codigoBarra = '7501000000017', activo = 1, unidad = 1 Where ID = 1");
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        c.TiempoRespuestaMs = 10000;
        QWidget ventana;
        ventana.resize(420, 600);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        TIndicadorOcupado::VigilaConexion();
        const TConexionBD::TAvisoEspera indicador = TConexionBD::AvisoEspera();
        struct TRestaura {
            ~TRestaura() { TConexionBD::FijaAvisoEspera({}); }
        } restaura; // the hook below holds this slot's locals
        QStringList vistos;
        TConexionBD::FijaAvisoEspera([&](bool esperando) {
            indicador(esperando);
            if (esperando) {
                vistos << (TIndicadorOcupado::Visible() ? TIndicadorOcupado::Texto() : QStringLiteral("-"));
                relevo.RetieneSolicitudes(false); // the server goes on, as after SIGCONT
            }
        });

        c.Ejecuta("select 1");
        QVERIFY(vistos.isEmpty());
        QVERIFY(!TIndicadorOcupado::Visible());

        relevo.RetieneSolicitudes(true);
        const auto filas = BusquedaProductos(&c, 1).Busca("7501000000017");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(vistos, QStringList{"Esperando respuesta del servidor"});
        QTRY_VERIFY(!TIndicadorOcupado::Visible());

        Caja caja;
        Prepara(caja, {Linea(1, 2, 9, 1)}, "20");
        caja.datos.Token = TTokenDocumento::Genera();
        relevo.RetieneSolicitudes(true);
        const TResultadoCierre r = CierraVenta(caja.datos, c);
        QVERIFY2(r.Almacenada && r.Mensaje.isEmpty(), qPrintable(r.Mensaje));
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.last(), QString("Esperando respuesta del servidor"));
        QTRY_VERIFY(!TIndicadorOcupado::Visible());
    }

    // What of the cart on screen the stored sale does not hold.
    void lineasNuevas_data() {
        QTest::addColumn<QVector<TRenglonDetalle>>("carrito");
        QTest::addColumn<QVector<int>>("productos");
        QTest::addColumn<QVector<double>>("cantidades");
        const TRenglonDetalle a = Linea(1, 1, 9, 1), b = Linea(2, 1, 6.5, 2);
        TRenglonDetalle a2 = a, aCaro = a, aNota = a;
        a2.Cantidad = 2.5_d;
        aCaro.Precio = 10;
        aNota.Nota = "SIN SAL";
        QTest::newRow("sin cambio") << QVector<TRenglonDetalle>{a} << QVector<int>{} << QVector<double>{};
        QTest::newRow("otra linea") << QVector<TRenglonDetalle>{a, b} << QVector<int>{2}
                                    << QVector<double>{1};
        QTest::newRow("mas cantidad")
            << QVector<TRenglonDetalle>{a2} << QVector<int>{1} << QVector<double>{1.5};
        QTest::newRow("otro precio") << QVector<TRenglonDetalle>{aCaro} << QVector<int>{1}
                                     << QVector<double>{1};
        QTest::newRow("otra nota") << QVector<TRenglonDetalle>{aNota} << QVector<int>{1}
                                   << QVector<double>{1};
        QTest::newRow("quitada") << QVector<TRenglonDetalle>{} << QVector<int>{} << QVector<double>{};
    }
    void lineasNuevas() {
        QFETCH(QVector<TRenglonDetalle>, carrito);
        QFETCH(QVector<int>, productos);
        QFETCH(QVector<double>, cantidades);
        const auto n = TVentaIncierta::LineasNuevas({Linea(1, 1, 9, 1)}, carrito);
        QCOMPARE(n.size(), productos.size());
        for (int i = 0; i < n.size(); ++i) {
            QCOMPARE(n[i].ID, productos[i]);
            QCOMPARE(n[i].Cantidad, cantidades[i]);
        }
    }
};

QTEST_MAIN(TstVentaIncierta)
#include "tst_venta_incierta.moc"
