/*
 * Feeds window states, typed texts and user rights to the rules of the sale window and compares
 * the answers, without building a window. The step back and the discount text run from data
 * tables: a _data slot fills the rows and the slot of the same name fetches one row per run. The
 * other tests build their inputs in place and often change one object step by step, so a check
 * there depends on the assignments above it. The discount limits are tested twice, on the text the
 * user types and on the engine that applies the percentage.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "core/rules/TMotorVenta.h"
#include "sales/logic/OperacionesVentas.h"
#include "sales/logic/ReglasVentanaVenta.h"

using namespace ReglasVentanaVenta;

// The table of atras holds both enums as columns, and QTest stores column values by metatype.
Q_DECLARE_METATYPE(PaginaVenta)
Q_DECLARE_METATYPE(TAccionAtras)

class TstPuntoVentaReglas : public QObject {
    Q_OBJECT
private slots:
    // The first four columns are the arguments of AccionAtras in call order; accion is the
    // expected answer.
    void atras_data() {
        QTest::addColumn<PaginaVenta>("pagina");
        QTest::addColumn<bool>("diferido");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("lineas");
        QTest::addColumn<TAccionAtras>("accion");
        QTest::newRow("cobro: first press waits")
            << PaginaVenta::Cobro << true << false << true << TAccionAtras::Diferir;
        // With an editor open, going back only closes it; the same page with editor false goes to
        // the cart in the next row.
        QTest::newRow("cobro: editor open")
            << PaginaVenta::Cobro << false << true << true << TAccionAtras::CierraEditor;
        QTest::newRow("cobro: to the cart")
            << PaginaVenta::Cobro << false << false << true << TAccionAtras::VuelveCarrito;
        QTest::newRow("detalle: editor open")
            << PaginaVenta::Detalle << false << true << true << TAccionAtras::CierraEditor;
        QTest::newRow("detalle: to the cart")
            << PaginaVenta::Detalle << false << false << false << TAccionAtras::VuelveCarrito;
        QTest::newRow("consulta") << PaginaVenta::Consulta << false << false << false
                                  << TAccionAtras::CierraConsulta;
        // On the cart page it is lineas that decides: without lines the window closes, with them
        // it asks first.
        QTest::newRow("carrito: never waits, empty closes")
            << PaginaVenta::Carrito << true << false << false << TAccionAtras::Cierra;
        QTest::newRow("carrito: lines ask")
            << PaginaVenta::Carrito << false << false << true << TAccionAtras::PreguntaSalir;
    }
    void atras() {
        QFETCH(PaginaVenta, pagina);
        QFETCH(bool, diferido);
        QFETCH(bool, editor);
        QFETCH(bool, lineas);
        QFETCH(TAccionAtras, accion);
        QCOMPARE(AccionAtras(pagina, diferido, editor, lineas), accion);
    }

    void visibilidad() {
        // One state object runs through the whole test, so each block keeps the flags set before
        // it.
        TEstadoVentana e;
        auto v = Visibilidad(e);
        // An empty cart: nothing to cancel, discount or charge; the held sale and the quote are offered.
        QVERIFY(!v.Siguiente && !v.CancelarVenta && !v.DescuentoGlobal);
        QVERIFY(v.VentaEnEspera && v.RemisionarCotizacion && v.NombreCliente && v.MenuLateral);
        QVERIFY(!v.CobrarComanda);
        e.HayLineas = true;
        v = Visibilidad(e);
        QVERIFY(v.Siguiente && v.CancelarVenta);
        QVERIFY(!v.DescuentoGlobal); // neither an administrator nor the profile's right
        e.AplicaDescuento = true;
        QVERIFY(Visibilidad(e).DescuentoGlobal);
        // HayLineas and AplicaDescuento are still true here, so it is the page that hides the
        // cancel and discount controls.
        e.Pagina = PaginaVenta::Cobro;
        v = Visibilidad(e);
        QVERIFY(v.Siguiente && !v.CancelarVenta && !v.VentaEnEspera && !v.MenuLateral && !v.DescuentoGlobal);
        e.EditorCobroAbierto = true;
        QVERIFY(!Visibilidad(e).Siguiente);
        e.Pagina = PaginaVenta::Detalle;
        QVERIFY(!Visibilidad(e).Siguiente);
        // The Detalle page and the open editor are still set, and neither keeps CobrarComanda
        // hidden.
        e.Restaurante = true;
        QVERIFY(Visibilidad(e).CobrarComanda);
    }

    void ventasEnEspera() {
        // An empty list gives 1 rather than 0; in {1, 3, 2} the highest number wins wherever it
        // stands.
        QCOMPARE(NumeroMasAlto({}), 1);
        QCOMPARE(NumeroMasAlto({1, 1}), 1);
        QCOMPARE(NumeroMasAlto({1, 3, 2}), 3);
        // Two windows both numbered 1 do not list each other; this window at checkout would list itself.
        QCOMPARE(OpcionesVentaEnEspera({1, 1, 2}, "Punto de Venta 1"), QStringList{"Punto de Venta 2"});
        // The current window is left out by its title. The checkout title matches no number, so
        // both 1 and 3 are offered.
        QCOMPARE(OpcionesVentaEnEspera({1, 3}, "Finalizar Transacción"),
                 QStringList({"Punto de Venta 1", "Punto de Venta 3"}));
        QCOMPARE(TituloVentana(4), QString("Punto de Venta 4"));
    }

    // Both limits belong to the range, and surrounding spaces are accepted. In the refused rows
    // valor is a filler that descuento does not compare.
    void descuento_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valor");
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("hundred") << "100" << true << 100.0;
        QTest::newRow("decimals") << " 12.5 " << true << 12.5;
        QTest::newRow("negative") << "-1" << false << 0.0;
        QTest::newRow("over") << "100.01" << false << 0.0;
        QTest::newRow("text") << "diez" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
    }
    void descuento() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH_DINERO(valor);
        const auto d = PorcentajeDescuento(texto);
        QCOMPARE(d.has_value(), valido);
        // A refused text yields an empty optional, which must not be dereferenced.
        if (valido)
            QCOMPARE(*d, valor);
    }

    // The engine refuses the same limits itself, whoever calls it.
    void descuentoMotor() {
        TMotorVenta m;
        m.ManejoIVA = 1;
        TProductoVenta p;
        p.ID = 1;
        p.VPrecioVenta[0] = 10;
        m.AgregaProducto(p, {});
        QVERIFY(!m.DescuentoGlobal(101));
        QVERIFY(!m.DescuentoGlobal(-5));
        // The line still costs its full 10.00, so a refused percentage changes nothing and is not
        // clamped to 0 or 100.
        QCOMPARE(m.Detalles().Renglon(0).Importe, 10.0);
        QVERIFY(m.DescuentoGlobal(100));
        QCOMPARE(m.Detalles().Renglon(0).Importe, 0.0);
    }

    // The checks address the rows of Filas by position, so adding or moving a row means
    // renumbering here. A row can be shown but barred, with the "ND" badge, or not be visible at
    // all.
    void operaciones() {
        TDerechosVentas d;
        d.PermisoRemisionar = true;
        auto f = OperacionesVentas::Filas(d);
        QCOMPARE(f.size(), 7);
        QVERIFY(!f[0].Seleccionable && f[0].Insignia == "ND");
        QVERIFY(f[1].Seleccionable && f[1].Insignia.isEmpty());
        QVERIFY(!f[2].Seleccionable && f[2].Insignia == "ND");
        QVERIFY(!f[3].Visible);
        QVERIFY(!f[4].Visible && !f[5].Visible);
        QVERIFY(f[6].Seleccionable && f[6].Visible); // the price checker is everyone's
        // Rows 4 and 5 need Restaurante and PermisoComandero together; the first alone is not
        // enough.
        d.Restaurante = true;
        f = OperacionesVentas::Filas(d);
        QVERIFY(!f[4].Visible && !f[5].Visible); // no PermisoComandero
        d.PermisoComandero = true;
        f = OperacionesVentas::Filas(d);
        QVERIFY(f[4].Visible && f[5].Visible);
        TDerechosVentas admin;
        admin.EsAdmin = true;
        f = OperacionesVentas::Filas(admin);
        // EsAdmin replaces the separate permissions: rows 0 and 2, barred for the user above, are
        // now selectable and lose their badge.
        for (int i : {0, 1, 2, 6})
            QVERIFY(f[i].Seleccionable && f[i].Insignia.isEmpty());
        QVERIFY(!f[4].Visible && !f[5].Visible); // no restaurant control, even for an administrator
        QVERIFY(!f[3].Visible);
    }
};

QTEST_MAIN(TstPuntoVentaReglas)
#include "tst_puntoventa_reglas.moc"
