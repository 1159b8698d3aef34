#include <QtTest>

#include "ComparaDinero.h"

#include "../sales/FuenteFalsa.h"
#include "core/rules/TMotorVenta.h"
#include "quotes/logic/ReglasCotizacion.h"
#include "quotes/logic/TGuardaCotizacion.h"

// The quote window's rules without a window: its totals and stock rule on the engine's quote profile,
// the stored form of a line, the numbering of windows on hold and the checks before storing.
class TstCotizacionReglas : public QObject {
    Q_OBJECT

    // "id x cantidad @ precio iva% ieps% -desc% $moneda", e.g. "1x2@50 16 0 -10 $1".
    static void Agrega(TMotorVenta& m, FuenteFalsa& f, const QString& linea) {
        static const QRegularExpression re(
            QStringLiteral("(\\d+)x([\\d.]+)@([\\d.]+) ([\\d.]+) ([\\d.]+) -([\\d.]+) \\$(\\d+)"));
        const auto x = re.match(linea);
        QVERIFY2(x.hasMatch(), qPrintable(linea));
        TProductoVenta p = Producto(x.captured(1).toInt(), x.captured(3).toDouble(), x.captured(4).toDouble(),
                                    x.captured(5).toDouble());
        p.Moneda = x.captured(7).toInt();
        p.tipoCambioVenta = p.Moneda == 2 ? 20 : p.Moneda == 3 ? 22 : p.Moneda == 4 ? 0.05_d : TDinero(1);
        f.productos.insert(p.ID, p);
        QVERIFY(m.AgregaPorId(p.ID).Encontrado);
        // A quantity or discount equal to the new line's is no change, and the line keeps it.
        const TDinero cantidad = D(x.captured(2).toDouble());
        const TDinero descuento = D(x.captured(6).toDouble());
        QVERIFY(m.CambiaCantidad(p.ID, cantidad) != TResultadoCambio::SinExistencias);
        m.CambiaDescuento(p.ID, descuento);
        QCOMPARE(m.Detalles().BuscaProducto(p.ID)->Cantidad, cantidad);
        QCOMPARE(m.Detalles().BuscaProducto(p.ID)->Descuento, descuento);
    }

private slots:
    void totales_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<int>("monedaDocumento");
        QTest::addColumn<QVector<double>>("esperado"); // importe, descuento, iva, ieps, total
        QTest::newRow("modo 1, precio con IVA")
            << 1 << QStringList{"1x1@116 16 0 -0 $1"} << 1 << QVector<double>{100, 0, 16, 0, 116};
        QTest::newRow("modo 2, descuento 10")
            << 2 << QStringList{"1x2@50 16 0 -10 $1"} << 1 << QVector<double>{100, 10, 14.4, 0, 104.4};
        QTest::newRow("modo 2, IEPS lleva IVA")
            << 2 << QStringList{"1x1@100 16 8 -0 $1"} << 1 << QVector<double>{100, 0, 17.28, 8, 125.28};
        // Mode 4 adds no VAT on the line, but the VAT on the IEPS still: 100 + 8 + 1.28.
        QTest::newRow("modo 4, IVA sobre el IEPS")
            << 4 << QStringList{"1x1@100 16 8 -0 $1"} << 1 << QVector<double>{100, 0, 1.28, 8, 109.28};
        QTest::newRow("dos líneas en dólares, IEPS convertido una vez")
            << 4 << QStringList{"1x1@10 0 8 -0 $2", "2x2@5 0 8 -0 $2"} << 1
            << QVector<double>{400, 0, 0, 32, 432};
        // A euro line in a dollar quote goes through the peso by its own rate: 10 × 22 / 20.
        QTest::newRow("tercera moneda por su propio tipo")
            << 4 << QStringList{"1x1@10 0 0 -0 $3"} << 2 << QVector<double>{11, 0, 0, 0, 11};
        // A dollar made in the currencies editor (pesos per dollar) divides a peso line; one that
        // multiplies (dollars per peso) multiplies it.
        QTest::newRow("pesos en cotización en dólares del editor")
            << 4 << QStringList{"1x1@100 0 0 -0 $1"} << 2 << QVector<double>{5, 0, 0, 0, 5};
        QTest::newRow("pesos en cotización en dólares que multiplican")
            << 4 << QStringList{"1x1@100 0 0 -0 $1"} << 4 << QVector<double>{5, 0, 0, 0, 5};
        QTest::newRow("dólares que multiplican en cotización en pesos")
            << 4 << QStringList{"1x1@5 0 0 -0 $4"} << 1 << QVector<double>{100, 0, 0, 0, 100};
    }
    void totales() {
        QFETCH(int, modo);
        QFETCH(QStringList, lineas);
        QFETCH(int, monedaDocumento);
        QFETCH(QVector<double>, esperado);
        FuenteFalsa f;
        f.monedas = {{1, "PESO", "MXN", 1, 1, true},
                     {2, "DOLAR", "USD", 20, 20, false},
                     {3, "EURO", "EUR", 22, 22, false},
                     {4, "DOLAR POR PESO", "USX", 0.05_d, 0.05_d, true}};
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion), &f);
        m.ManejoIVA = modo;
        m.PermiteSinExistencias = true;
        m.FijaMonedas(f.monedas);
        const TMoneda& doc = f.monedas[monedaDocumento - 1];
        m.FijaMonedaDocumento({true, doc.ID, doc.multiplica, doc.tipoCambioVenta});
        for (const QString& l : lineas)
            Agrega(m, f, l);
        const TTotalesDocumento t = m.TotalizaVentaActual();
        QCOMPARE(t.ImporteDocumento, esperado[0]);
        QCOMPARE(t.DescuentoDocumento, esperado[1]);
        QCOMPARE(t.IvaDocumento, esperado[2]);
        QCOMPARE(t.IepsDocumento, esperado[3]);
        QCOMPARE(t.TotalDocumento, esperado[4]);
        QVERIFY(!t.ConversionIncompleta);
    }

    // The line amount of mode 2 carries the VAT; discounts stay within 0..100 for a line and for all.
    void importeYDescuentos() {
        FuenteFalsa f;
        f.productos.insert(1, Producto(1, 50, 16));
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion), &f);
        m.ManejoIVA = 2;
        m.PermiteSinExistencias = true;
        m.AgregaPorId(1);
        m.CambiaCantidad(1, 2);
        QVERIFY(m.CambiaDescuento(1, 10));
        QCOMPARE(m.Detalles().Renglon(0).Importe, 104.4);
        QVERIFY(!m.CambiaDescuento(1, -5));
        QVERIFY(m.DescuentoGlobal(5)); // replaces the line's own 10
        QCOMPARE(m.Detalles().Renglon(0).Descuento, 5.0);
        QVERIFY(!m.DescuentoGlobal(150));
        QCOMPARE(m.Detalles().Renglon(0).Descuento, 5.0);
    }

    // A range from 10: quantity 10 takes its price at level 0, 9 goes back to the window's level; a
    // level chosen on the page is left by a quantity that meets no range.
    void rangoDeDiez() {
        FuenteFalsa f;
        f.productos.insert(1, Producto(1, 10));
        f.rangos.insert(1, Rangos("10:8"));
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion), &f);
        m.ManejoIVA = 4;
        m.PermiteSinExistencias = true;
        m.AgregaPorId(1);
        QVERIFY(m.CambiaNivel(1, 3));
        QCOMPARE(m.Detalles().Renglon(0).Precio, 12.0);
        QCOMPARE(m.CambiaCantidad(1, 10), TResultadoCambio::Cambiado);
        QCOMPARE(m.Detalles().Renglon(0).Precio, 8.0);
        QCOMPARE(m.Detalles().Renglon(0).PLista, 0);
        QCOMPARE(m.CambiaCantidad(1, 9), TResultadoCambio::Cambiado);
        QCOMPARE(m.Detalles().Renglon(0).Precio, 10.0);
        QCOMPARE(m.Detalles().Renglon(0).PLista, 1);
    }

    // Stock 3 without quoting beyond stock: three picks, the fourth refused, unless the keypad asks the
    // quantity; a stock of 0 is refused either way. An open price is no exemption from a price of 0.
    void existencias_data() {
        QTest::addColumn<bool>("teclado");
        QTest::addColumn<double>("existencia");
        QTest::addColumn<QStringList>("respuestas");
        const QString sin = QStringLiteral("No se permite cotizar SIN existencias");
        QTest::newRow("existencia 3") << false << 3.0 << QStringList{"", "", "", sin};
        QTest::newRow("existencia 3, con teclado") << true << 3.0 << QStringList{"", "", "", ""};
        QTest::newRow("existencia 0, con teclado") << true << 0.0 << QStringList{sin};
    }
    void existencias() {
        QFETCH(bool, teclado);
        QFETCH(double, existencia);
        QFETCH(QStringList, respuestas);
        FuenteFalsa f;
        TProductoVenta p = Producto(1, 10);
        p.Existencia = D(existencia);
        p.manejaInventarios = 1;
        f.productos.insert(1, p);
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion), &f);
        m.ManejoIVA = 4;
        m.SolicitarCantidad = teclado;
        for (const QString& esperada : respuestas) {
            const QString r = m.RevisaSeleccion(1, 10, false, D(existencia), true);
            QCOMPARE(r, esperada);
            if (r.isEmpty())
                m.AgregaPorId(1);
        }
        QCOMPARE(m.RevisaSeleccion(2, 0, true, 5, false),
                 QStringLiteral("No se permite introducir Productos con Precio <= 0"));
    }

    // Stored lines are before VAT: mode 1 takes it out of the price; 2 and 4 keep the cart price.
    void lineaAlmacenada_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("importe");
        QTest::newRow("modo 1") << 1 << 100.0 << 180.0;
        QTest::newRow("modo 2") << 2 << 116.0 << 208.8;
        QTest::newRow("modo 4") << 4 << 116.0 << 208.8;
    }
    void lineaAlmacenada() {
        QFETCH(int, modo);
        QFETCH(double, precio);
        QFETCH(double, importe);
        TRenglonDetalle r;
        r.Precio = 116;
        r.porcentajeImpuesto = 16;
        r.Cantidad = 2;
        r.Descuento = 10;
        QCOMPARE(TGuardaCotizacion::PrecioAlmacenado(r, modo), TDinero::DeDouble(precio));
        QCOMPARE(TGuardaCotizacion::ImporteAlmacenado(r, modo), TDinero::DeDouble(importe));
    }

    void ventanasEnEspera_data() {
        QTest::addColumn<QVector<int>>("abiertas");
        QTest::addColumn<QString>("propia");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("nueva");
        QTest::newRow("tres ventanas, desde la 2")
            << QVector<int>{1, 2, 3} << "Cotización 2" << QStringList{"Cotización 1", "Cotización 3"} << 4;
        QTest::newRow("una sola") << QVector<int>{1} << "Cotización 1" << QStringList{} << 2;
        QTest::newRow("1 y 5") << QVector<int>{1, 5} << "Cotización 1" << QStringList{"Cotización 5"} << 6;
        // The sales picker always opens window 1: two windows numbered alike do not list each other.
        QTest::newRow("dos ventanas 1") << QVector<int>{1, 1} << "Cotización 1" << QStringList{} << 2;
    }
    void ventanasEnEspera() {
        QFETCH(QVector<int>, abiertas);
        QFETCH(QString, propia);
        QFETCH(QStringList, opciones);
        QFETCH(int, nueva);
        QCOMPARE(ReglasCotizacion::Opciones(abiertas, propia), opciones);
        QCOMPARE(ReglasCotizacion::SiguienteNumero(abiertas), nueva);
    }

    void revisaCobro_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<bool>("moneda");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<QString>("vigencia");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("todo bien, vigencia 0") << 10 << true << "1"
                                               << "0"
                                               << "";
        QTest::newRow("sin cliente") << 0 << true << "1"
                                     << "0"
                                     << "Debe Seleccionar un Cliente por Default";
        QTest::newRow("sin moneda") << 10 << false << "1"
                                    << "0"
                                    << "Debe Seleccionar una Moneda";
        QTest::newRow("tasa vacía") << 10 << true << " "
                                    << "0"
                                    << "Debe Introducir un Tipo de Cambio";
        QTest::newRow("tasa 0.00") << 10 << true << "0.00"
                                   << "0"
                                   << "El Tipo de Cambio debe ser mayor o igual que cero";
        QTest::newRow("tasa ilegible") << 10 << true << "abc"
                                       << "0"
                                       << "El Tipo de Cambio debe ser mayor o igual que cero";
        QTest::newRow("vigencia vacía") << 10 << true << "17.5"
                                        << ""
                                        << "Debe introducir la vigencia";
        QTest::newRow("totales rechazados") << 10 << true << "1"
                                            << "0"
                                            << "No es posible convertir";
    }
    void revisaCobro() {
        QFETCH(int, cliente);
        QFETCH(bool, moneda);
        QFETCH(QString, tasa);
        QFETCH(QString, vigencia);
        QFETCH(QString, mensaje);
        QCOMPARE(ReglasCotizacion::RevisaCobro(
                     {cliente, moneda, tasa, vigencia, mensaje.startsWith("No es") ? mensaje : QString()}),
                 mensaje);
    }

    void visibilidad() {
        TEstadoCotizacion e;
        e.HayLineas = true;
        TVisibilidadCotizacion v = ReglasCotizacion::Visibilidad(e);
        QVERIFY(v.Siguiente && v.CancelarCotizacion && !v.DescuentoGlobal && !v.EditarCotizacion);
        e.EsAdmin = true; // an administrator needs no profile
        v = ReglasCotizacion::Visibilidad(e);
        QVERIFY(v.DescuentoGlobal && v.EditarCotizacion);
        e.Pagina = PaginaVenta::Cobro;
        e.EditorCobroAbierto = true;
        v = ReglasCotizacion::Visibilidad(e);
        QVERIFY(!v.Siguiente && !v.MenuLateral && !v.EditarCotizacion && !v.NombreCliente);
    }
};

QTEST_GUILESS_MAIN(TstCotizacionReglas)
#include "tst_cotizacion_reglas.moc"
