/*
 * Exercises the sale engine TMotorVenta and the free pricing functions in ReglasPrecio, with no
 * server involved: products come from helper builders or from an in-memory source. The larger
 * cases are tables, where a `_data` slot lists inputs and expected figures and its partner runs
 * once per row. A typical run builds an engine for a cart type, sets the VAT mode and currencies,
 * adds products, changes lines, and then reads either the lines or the totals. Settings go in
 * before the products, because lines are priced as they are added. Tests share no state; those
 * that need a cart build their own engine.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "FuenteFalsa.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TMotorVenta.h"

// Lets the enum be a table column: addColumn and QFETCH carry values by metatype, and several
// tables below have a cart type column.
Q_DECLARE_METATYPE(TipoCarrito)

class TstMotor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test matches a table to its test by name, the slot's name plus `_data`, so both must be
    // renamed together or QFETCH finds no columns.
    void rangoRegla_data();
    void rangoRegla();
    void altaRepetida_data();
    void altaRepetida();
    void nivelesYCliente();
    void importeLinea_data();
    void importeLinea();
    void borrarRenumera();
    void totales_data();
    void totales();
    void moneda_data();
    void moneda();
    void desborde_data();
    void desborde();
    void revisaSeleccion_data();
    void revisaSeleccion();
    void textos();
    void altaPorFuente();
    void descuentoGlobalYPreciosCero();
};

// Ranges are written as quantity:price, so "10:9.5,50:8" means 9.50 from 10 units and 8.00 from
// 50. The rows fix which range wins when several are reached, and what a range priced 0 does in
// each kind of cart.
void TstMotor::rangoRegla_data() {
    QTest::addColumn<QString>("rangos");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("esperado"); // -1: no range applies
    QTest::addColumn<bool>("saltaCero");  // the sale window, the kiosk and the checker pass over a 0

    QTest::newRow("sin rangos") << "" << 5.0 << -1.0 << true;
    QTest::newRow("debajo del menor") << "10:9.5,50:8" << 9.0 << -1.0 << true;
    // The lower edge belongs to the range: 10 units already get 9.50, while the 9 units of the row
    // above get no range.
    QTest::newRow("justo en 10") << "10:9.5,50:8" << 10.0 << 9.5 << true;
    QTest::newRow("49") << "10:9.5,50:8" << 49.0 << 9.5 << true;
    // Both ranges are reached and the larger quantity wins. The list runs from high to low here
    // and from low to high in the rows above, so the result may not depend on its order.
    QTest::newRow("50 y más") << "50:8,10:9.5" << 120.0 << 8.0 << true;
    // 12 units reach both ranges; the one at 10 is priced 0 and is passed over, which leaves the
    // 9.00 of the range at 5.
    QTest::newRow("precio 0 se salta") << "10:0,5:9" << 12.0 << 9.0 << true;
    QTest::newRow("solo precio 0") << "10:0" << 12.0 << -1.0 << true;
    QTest::newRow("decimales") << "2.5:7,0.3:9" << 2.5 << 7.0 << true;
    // Quantities are compared with their decimals: 2.4 falls short of 2.5, so the range at 0.3
    // gives 9.00.
    QTest::newRow("decimales debajo") << "2.5:7,0.3:9" << 2.4 << 9.0 << true;
    // For two ranges with the same quantity the earlier in the list stays, so the search must not
    // replace a match by an equal one.
    QTest::newRow("iguales, gana el primero") << "5:7,5:6" << 5.0 << 7.0 << true;
    // A quote: the largest range reached decides; priced 0, the line keeps its level price.
    QTest::newRow("cotización: precio 0 da el nivel") << "10:0,5:9" << 12.0 << -1.0 << false;
    // The 0 at 10 units is not reached with 7, so it has no say and the range at 5 gives its 9.00.
    QTest::newRow("cotización: debajo del rango en 0") << "10:0,5:9" << 7.0 << 9.0 << false;
    // A 0 on a smaller range does not matter once a larger range with a price is reached.
    QTest::newRow("cotización: rango con precio") << "10:8,5:0" << 12.0 << 8.0 << false;
    QTest::newRow("cotización: sin rango alcanzado") << "10:0,5:9" << 4.0 << -1.0 << false;
}

void TstMotor::rangoRegla() {
    QFETCH(QString, rangos);
    QFETCH_DINERO(cantidad);
    QFETCH_DINERO(esperado);
    QFETCH(bool, saltaCero);
    const auto p = ReglasPrecio::PrecioPorRango(Rangos(rangos), cantidad, saltaCero);
    // An empty result means the line keeps its level price. Folding it to -1 lets one comparison
    // cover both outcomes, which works as long as no row expects a real price of -1.
    QCOMPARE(p.value_or(TDinero(-1)), esperado);
}

// The same product is added `altas` times, one unit each. The expected PLista tells where the
// price came from: 0 once a repeated add has priced the line by a range, 1 while it stands at
// level 1. A first add keeps 1 even when a range for one unit replaces its price.
void TstMotor::altaRepetida_data() {
    QTest::addColumn<QString>("rangos");
    QTest::addColumn<int>("altas");
    QTest::addColumn<double>("precio");
    QTest::addColumn<int>("pLista");
    QTest::addColumn<TipoCarrito>("tipo");

    // List price of level 1 is 10.00.
    const TipoCarrito venta = TipoCarrito::Venta, kiosko = TipoCarrito::Kiosko,
                      cotizacion = TipoCarrito::Cotizacion;
    QTest::newRow("primer alta al rango de 1") << "10:8,1:9.5" << 1 << 9.5 << 1 << venta;
    // The tenth add brings the line to 10 units, so the whole line moves to 8.00 and no longer
    // counts as a level price.
    QTest::newRow("décima alta al rango de 10") << "10:8,1:9.5" << 10 << 8.0 << 0 << venta;
    // Same price as the first add, 9.50, but now reached through the quantity rule, hence PLista 0
    // instead of 1.
    QTest::newRow("novena alta al rango de 1") << "10:8,1:9.5" << 9 << 9.5 << 0 << venta;
    QTest::newRow("rango de 5, cuarta alta") << "5:8" << 4 << 10.0 << 1 << venta;
    QTest::newRow("rango de 5, quinta alta") << "5:8" << 5 << 8.0 << 0 << venta;
    QTest::newRow("sin rangos") << "" << 3 << 10.0 << 1 << venta;
    // A range priced 0 must not give the product away: the list price of 10.00 stays.
    QTest::newRow("rango de 1 a precio 0 no sustituye") << "1:0" << 1 << 10.0 << 1 << venta;
    // The sale window stops at the largest range of one unit or less; the kiosk passes over a 0.
    QTest::newRow("venta: rango de 1 a 0 antes que el de 0.5") << "1:0,0.5:8" << 1 << 10.0 << 1 << venta;
    // Same ranges as the row above with the other outcome: the kiosk goes on to the range at 0.5
    // and takes 8.00.
    QTest::newRow("kiosko: rango de 1 a 0 antes que el de 0.5") << "1:0,0.5:8" << 1 << 8.0 << 1 << kiosko;
    QTest::newRow("kiosko: rango de 1 a precio 0 no sustituye") << "1:0" << 1 << 10.0 << 1 << kiosko;
    // A negative price is treated like a 0 and does not replace the list price.
    QTest::newRow("kiosko: rango negativo no sustituye") << "1:-2" << 1 << 10.0 << 1 << kiosko;
    // Reaching a range priced 0: the sale window passes to the smaller one, a quote takes the level price.
    QTest::newRow("venta: rango de 3 a 0 pasa al de 2") << "3:0,2:9" << 3 << 9.0 << 0 << venta;
    // The third add reaches the range at 3, whose 0 sends a quote back to 10.00 and PLista 1,
    // where the sale above falls to 9.00.
    QTest::newRow("cotización: rango de 3 a 0 da el nivel") << "3:0,2:9" << 3 << 10.0 << 1 << cotizacion;
    // Two units do not reach the range at 3 yet, so its 0 does not interfere and the range at 2
    // applies.
    QTest::newRow("cotización: segunda alta al rango de 2") << "3:0,2:9" << 2 << 9.0 << 0 << cotizacion;
}

void TstMotor::altaRepetida() {
    QFETCH(QString, rangos);
    QFETCH(int, altas);
    QFETCH_DINERO(precio);
    QFETCH(int, pLista);
    QFETCH(TipoCarrito, tipo);
    TMotorVenta motor(TPerfilMotor::Para(tipo));
    // Mode 4 adds no VAT to a line amount, so Importe can be checked as plain price × quantity,
    // for example 8.00 × 10 = 80.00.
    motor.ManejoIVA = 4;
    const auto producto = Producto(7, 10.0);
    for (int i = 0; i < altas; ++i)
        motor.AgregaProducto(producto, Rangos(rangos));
    // Repeated adds must grow the one line of the product, not append new lines.
    QCOMPARE(motor.Detalles().RecordCount(), 1);
    const auto& r = motor.Detalles().Renglon(0);
    QCOMPARE(r.Cantidad, double(altas));
    QCOMPARE(r.Precio, precio);
    QCOMPARE(r.PLista, pLista);
    QCOMPARE(r.Importe, precio * altas);
    QCOMPARE(motor.Detalles().CantidadTotalProducto(7), double(altas));
}

// The helper's products cost 1.00 more at each level checked here: 10.00 at level 1 is 12.00 at
// level 3, and 20.00 is 22.00 at level 3 and 24.00 at level 5.
void TstMotor::nivelesYCliente() {
    TMotorVenta motor;
    motor.ManejoIVA = 4;
    const auto conRangos = Producto(1, 10.0);
    const auto sinRangos = Producto(2, 20.0);
    // 100 units are never reached here. The range is there just to make this a product with
    // ranges, which is what changes how a repeated add treats its level.
    const auto rangos = Rangos("100:5");
    motor.AgregaProducto(conRangos, rangos);
    motor.AgregaProducto(sinRangos, {});

    // Level 3 on the detail page; a repeated add with ranges returns to the document's level.
    QVERIFY(motor.CambiaNivel(1, 3));
    QVERIFY(motor.CambiaNivel(2, 3));
    QCOMPARE(motor.Detalles().Renglon(0).Precio, 12.0);
    motor.AgregaProducto(conRangos, rangos);
    motor.AgregaProducto(sinRangos, {});
    QCOMPARE(motor.Detalles().Renglon(0).Precio, 10.0);
    QCOMPARE(motor.Detalles().Renglon(0).PLista, 1);
    // Without ranges the repeated add keeps the level chosen by hand: 20.00 at level 3 stays
    // 22.00.
    QCOMPARE(motor.Detalles().Renglon(1).Precio, 22.0);
    QCOMPARE(motor.Detalles().Renglon(1).PLista, 3);

    // A customer at level 0 or 7 is clamped; the same level re-prices nothing.
    QVERIFY(!motor.CambiaNivelDocumento(0));
    QVERIFY(motor.CambiaNivelDocumento(7));
    QCOMPARE(motor.PrecioVentaDefault(), 5);
    // The new document level also overrides the level 3 set by hand on this line: 24.00 each, and
    // 48.00 for its two units.
    QCOMPARE(motor.Detalles().Renglon(1).Precio, 24.0);
    QCOMPARE(motor.Detalles().Renglon(1).PLista, 5);
    QCOMPARE(motor.Detalles().Renglon(1).Importe, 48.0);
    // A level set on a single line is clamped in the same way, 9 to 5, and still counts as a
    // change.
    QVERIFY(motor.CambiaNivel(1, 9));
    QCOMPARE(motor.Detalles().Renglon(0).PLista, 5);

    // The price checker always prices at level 1.
    TMotorVenta verificador(TPerfilMotor::Para(TipoCarrito::Verificador));
    QVERIFY(!verificador.CambiaNivelDocumento(3));
    QCOMPARE(verificador.PrecioVentaDefault(), 1);
}

// The line is 2 × 100.00 less 10 % = 180.00. Modes 2 and 3 add 16 % VAT, 180.00 × 1.16 = 208.80;
// modes 1 and 4 leave the amount without adding any.
void TstMotor::importeLinea_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("importe"); // -1: left as it was
    QTest::newRow("modo 1") << 1 << 180.0;
    QTest::newRow("modo 2") << 2 << 208.8;
    QTest::newRow("modo 3") << 3 << 208.8;
    QTest::newRow("modo 4") << 4 << 180.0;
    QTest::newRow("modo 0") << 0 << -1.0;
}

void TstMotor::importeLinea() {
    QFETCH(int, modo);
    QFETCH_DINERO(importe);
    const auto r = ReglasPrecio::ImporteLinea(2, 100, 16, 10, modo);
    // The -1 row stands for an unknown mode: ImporteLinea gives no value, and RecalculaImporte
    // must then leave the stored amount alone, so 55 stays 55 instead of turning into 0.
    if (importe < 0) {
        QVERIFY(!r);
        TRenglonDetalle renglon;
        renglon.Importe = 55;
        ReglasPrecio::RecalculaImporte(renglon, modo);
        QCOMPARE(renglon.Importe, 55.0);
    } else {
        QVERIFY(r);
        // Checked as the user sees it and then as the exact amount, since formatting alone could
        // hide a difference below a cent.
        QCOMPARE(Redondeo::FormatoMoneda(*r), Redondeo::FormatoMoneda(importe));
        QCOMPARE(*r, importe);
    }
}

void TstMotor::borrarRenumera() {
    TMotorVenta motor;
    for (int id = 1; id <= 3; ++id)
        motor.AgregaProducto(Producto(id, 10), {});
    // `posicion` counts from 1, whereas Renglon and RegresaPosicionProducto work with indexes from
    // 0.
    QCOMPARE(motor.Detalles().Renglon(2).posicion, 3);
    QVERIFY(motor.BorraProducto(2));
    QCOMPARE(motor.Detalles().RecordCount(), 2);
    QCOMPARE(motor.Detalles().Renglon(0).posicion, 1);
    QCOMPARE(motor.Detalles().Renglon(1).posicion, 2);
    QCOMPARE(motor.Detalles().Renglon(1).ID, 3);
    // After the middle line goes, product 3 has index 1 and `posicion` 2; a product no longer in
    // the cart answers -1.
    QCOMPARE(motor.Detalles().RegresaPosicionProducto(3), 1);
    QCOMPARE(motor.Detalles().RegresaPosicionProducto(2), -1);
    QVERIFY(!motor.BorraProducto(2));
    motor.AgregaProducto(Producto(4, 10), {});
    // The next line continues from the renumbered ones. Without renumbering, product 3 would still
    // hold 3 and two lines would share it.
    QCOMPARE(motor.Detalles().Renglon(2).posicion, 3);
    motor.Reinicia();
    QVERIFY(motor.Detalles().IsEmpty());
    QCOMPARE(motor.TotalizaVentaActual().TotalDocumento, 0.0);
}

// One line per row, with the expected document figures. IEPS is worked out on the amount after
// discount, and VAT on that amount plus the IEPS; the mode decides whether the price already holds
// VAT, has it added, or carries none of its own.
void TstMotor::totales_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("precio");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("ieps");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("descuento");
    QTest::addColumn<double>("importe");
    QTest::addColumn<double>("desc");
    QTest::addColumn<double>("tIeps");
    QTest::addColumn<double>("tIva");
    QTest::addColumn<double>("total");

    // In mode 1 the price includes VAT, so it is taken out first: 116.00 ÷ 1.16 = 100.00, and
    // 16.00 is VAT.
    QTest::newRow("modo 1") << 1 << 116.0 << 16.0 << 0.0 << 1.0 << 0.0 << 100.0 << 0.0 << 0.0 << 16.0
                            << 116.0;
    // IEPS is not part of the price and goes on top: 8 % of 100.00 is 8.00, VAT is 16 % of 108.00
    // = 17.28, and the total rises to 125.28.
    QTest::newRow("modo 1 con IEPS") << 1 << 116.0 << 16.0 << 8.0 << 1.0 << 0.0 << 100.0 << 0.0 << 8.0
                                     << 17.28 << 125.28;
    QTest::newRow("modo 2") << 2 << 100.0 << 16.0 << 0.0 << 2.0 << 10.0 << 200.0 << 20.0 << 0.0 << 28.8
                            << 208.8;
    // 200.00 − 20.00 = 180.00; IEPS 8 % = 14.40; VAT 16 % of 194.40 = 31.104, shown as 31.10;
    // total 225.50.
    QTest::newRow("modo 2 con IEPS") << 2 << 100.0 << 16.0 << 8.0 << 2.0 << 10.0 << 200.0 << 20.0 << 14.4
                                     << 31.1 << 225.5;
    QTest::newRow("modo 3 con IEPS") << 3 << 100.0 << 16.0 << 8.0 << 2.0 << 10.0 << 200.0 << 20.0 << 14.4
                                     << 31.1 << 225.5;
    QTest::newRow("modo 4") << 4 << 100.0 << 16.0 << 0.0 << 2.0 << 10.0 << 200.0 << 20.0 << 0.0 << 0.0
                            << 180.0;
    // No VAT on the line in mode 4, but the VAT on the IEPS is still added: 16 % of 14.40.
    QTest::newRow("modo 4 con IEPS") << 4 << 100.0 << 16.0 << 8.0 << 2.0 << 10.0 << 200.0 << 20.0 << 14.4
                                     << 2.3 << 196.7;
    // 100 + IEPS 8.00 + VAT on the IEPS 1.28.
    QTest::newRow("modo 4, 100 con IVA 16 e IEPS 8")
        << 4 << 100.0 << 16.0 << 8.0 << 1.0 << 0.0 << 100.0 << 0.0 << 8.0 << 1.28 << 109.28;
    // With a VAT rate of 0 there is no VAT on the IEPS either, so the total is just 100.00 + 8.00.
    QTest::newRow("modo 4, IEPS sin IVA")
        << 4 << 100.0 << 0.0 << 8.0 << 1.0 << 0.0 << 100.0 << 0.0 << 8.0 << 0.0 << 108.0;
    // An unknown mode yields zeros throughout instead of falling back to one of the known modes.
    QTest::newRow("modo desconocido")
        << 0 << 100.0 << 16.0 << 8.0 << 2.0 << 10.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // Taxes follow the discounted amount, so a full discount leaves neither IEPS nor VAT while the
    // gross of 200.00 is still reported.
    QTest::newRow("descuento 100%") << 2 << 100.0 << 16.0 << 8.0 << 2.0 << 100.0 << 200.0 << 200.0 << 0.0
                                    << 0.0 << 0.0;
    // Half a cent rounds up. In binary floating point 1.005 lies slightly below its written value
    // and would round to 1.00, so this row guards the decimal arithmetic.
    QTest::newRow("1.005 sube a 1.01")
        << 4 << 1.005 << 0.0 << 0.0 << 1.0 << 0.0 << 1.01 << 0.0 << 0.0 << 0.0 << 1.01;
    // VAT comes from the unrounded price: 0.78125 × 16 % = 0.125, up to 0.13. Taken from the
    // rounded 0.78 it would be 0.1248 and end as 0.12.
    QTest::newRow("IVA 0.125 sube") << 2 << 0.78125 << 16.0 << 0.0 << 1.0 << 0.0 << 0.78 << 0.0 << 0.0 << 0.13
                                    << 0.91;
    QTest::newRow("cantidad a 6 decimales")
        << 4 << 10.0 << 0.0 << 0.0 << 1.0000004 << 0.0 << 10.0 << 0.0 << 0.0 << 0.0 << 10.0;
    // The discount of 10.005 counts as 10.01, and the total is 100.00 − 10.01 = 89.99, so the
    // three figures add up on paper.
    QTest::newRow("descuento a 2 decimales")
        << 4 << 100.0 << 0.0 << 0.0 << 1.0 << 10.005 << 100.0 << 10.01 << 0.0 << 0.0 << 89.99;
}

void TstMotor::totales() {
    QFETCH(int, modo);
    QFETCH_DINERO(precio);
    QFETCH_DINERO(iva);
    QFETCH_DINERO(ieps);
    QFETCH_DINERO(cantidad);
    QFETCH_DINERO(descuento);
    TMotorVenta motor;
    motor.ManejoIVA = modo;
    motor.AgregaProducto(Producto(1, precio, iva, ieps), {});
    // Written straight into the line, without going through CambiaCantidad, so that neither its
    // stock check nor its range rule takes part; the totals must still follow the new quantity.
    motor.Detalles().Renglon(0).Cantidad = cantidad;
    motor.CambiaDescuento(1, descuento);
    const auto t = motor.TotalizaVentaActual();
    QTEST_DINERO(t.ImporteDocumento, "importe");
    // Shares the column of the line above because the subtotal is the figure before discount; the
    // net one is SubtotalNeto().
    QTEST_DINERO(t.SubtotalDocumento, "importe");
    QTEST_DINERO(t.DescuentoDocumento, "desc");
    QTEST_DINERO(t.IepsDocumento, "tIeps");
    QTEST_DINERO(t.IvaDocumento, "tIva");
    QTEST_DINERO(t.TotalDocumento, "total");
    QVERIFY(!t.ConversionIncompleta);
}

void TstMotor::moneda_data() {
    QTest::addColumn<int>("docID");
    QTest::addColumn<double>("docTasa");
    QTest::addColumn<int>("lineaMoneda");
    QTest::addColumn<double>("lineaTasa");
    QTest::addColumn<double>("precio");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<TipoCarrito>("tipo");
    QTest::addColumn<double>("importe");
    QTest::addColumn<double>("tIeps");
    QTest::addColumn<double>("tIva");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("incompleta");

    // Currencies: 1 pesos (multiplies, rate 1); 2 dollars as the currencies editor makes them (pesos per
    // dollar, `multiplica` 0: into it ÷ rate, out of it × rate); 3 dollars that multiply (dollars per
    // peso: into it × r2(rate), out of it ÷ r2(rate)).
    const auto V = TipoCarrito::Venta;
    // Out of the editor's dollars multiplies: 10.00 × 18 = 180.00.
    QTest::newRow("dólares en documento en pesos")
        << 1 << 1.0 << 2 << 18.0 << 10.0 << 4 << 1 << V << 180.0 << 0.0 << 0.0 << 180.0 << false;
    // No conversion takes place within one currency, even though the rates of line and document
    // differ: 10.00 stays 10.00.
    QTest::newRow("misma moneda") << 2 << 17.12 << 2 << 17.0 << 10.0 << 4 << 1 << V << 10.0 << 0.0 << 0.0
                                  << 10.0 << false;
    // Three peso products of 172.36 in all quoted in dollars: $9.58, not 172.36 × 18.
    QTest::newRow("pesos en documento en dólares del editor")
        << 2 << 18.0 << 1 << 1.0 << 172.36 << 4 << 1 << V << 9.58 << 0.0 << 0.0 << 9.58 << false;
    QTest::newRow("pesos en documento que divide, tasa tal cual")
        << 2 << 17.1234 << 1 << 1.0 << 171.234 << 4 << 1 << V << 10.0 << 0.0 << 0.0 << 10.0 << false;
    // The rate is rounded before use: 0.0525 becomes 0.05, so 100.00 gives 5.00 and not 5.25.
    QTest::newRow("pesos en documento que multiplica, tasa a 2 decimales")
        << 3 << 0.0525 << 1 << 1.0 << 100.0 << 4 << 1 << V << 5.0 << 0.0 << 0.0 << 5.0 << false;
    // Out of a currency that multiplies divides: 5.00 ÷ 0.05 = 100.00 pesos.
    QTest::newRow("línea en moneda que multiplica a pesos")
        << 1 << 1.0 << 3 << 0.05 << 5.0 << 4 << 1 << V << 100.0 << 0.0 << 0.0 << 100.0 << false;
    // A third currency goes through the line's own rate first: 10 × 18 = 180 pesos, × 0.05.
    QTest::newRow("dólares del editor en documento que multiplica")
        << 3 << 0.05 << 2 << 18.0 << 10.0 << 4 << 1 << V << 9.0 << 0.0 << 0.0 << 9.0 << false;
    // Each line's IEPS converted once: 2 × (170 + 13.60 IEPS + 27.20 VAT + 2.176 VAT on IEPS).
    QTest::newRow("dos líneas en dólares con IEPS")
        << 1 << 1.0 << 2 << 17.0 << 10.0 << 2 << 2 << V << 340.0 << 27.2 << 58.75 << 425.95 << false;
    // Currency 9 is not in the list given to the engine. The amount stays as it is and the totals
    // are marked incomplete, which is what makes checkout refuse them.
    QTest::newRow("moneda desconocida")
        << 1 << 1.0 << 9 << 17.0 << 10.0 << 4 << 1 << V << 10.0 << 0.0 << 0.0 << 10.0 << true;
    // A rate of 0 cannot convert anything, so the amount is left at 10.00 and marked instead of
    // being divided by zero or wiped out.
    QTest::newRow("tasa del documento 0")
        << 2 << 0.0 << 1 << 1.0 << 10.0 << 4 << 1 << V << 10.0 << 0.0 << 0.0 << 10.0 << true;
    QTest::newRow("tasa de la línea 0")
        << 1 << 1.0 << 2 << 0.0 << 10.0 << 4 << 1 << V << 10.0 << 0.0 << 0.0 << 10.0 << true;
    // The price checker leaves the amount in the product's own currency, and this does not count
    // as a failed conversion.
    QTest::newRow("verificador no convierte")
        << 1 << 1.0 << 2 << 17.0 << 10.0 << 4 << 1 << TipoCarrito::Verificador << 10.0 << 0.0 << 0.0 << 10.0
        << false;
    QTest::newRow("compra por su tasa de compra")
        << 1 << 1.0 << 2 << 16.5 << 10.0 << 4 << 1 << TipoCarrito::Compra << 165.0 << 0.0 << 0.0 << 165.0
        << false;
    QTest::newRow("compra: pesos en documento en dólares del editor")
        << 2 << 18.0 << 1 << 1.0 << 180.0 << 4 << 1 << TipoCarrito::Compra << 10.0 << 0.0 << 0.0 << 10.0
        << false;
    QTest::newRow("compra: pesos en documento que multiplica")
        << 3 << 0.05 << 1 << 1.0 << 100.0 << 4 << 1 << TipoCarrito::Compra << 5.0 << 0.0 << 0.0 << 5.0
        << false;
    QTest::newRow("cotización: dólares del editor en documento en pesos")
        << 1 << 1.0 << 2 << 18.0 << 10.0 << 4 << 1 << TipoCarrito::Cotizacion << 180.0 << 0.0 << 0.0 << 180.0
        << false;
    QTest::newRow("kiosko: pesos en documento en dólares del editor")
        << 2 << 18.0 << 1 << 1.0 << 180.0 << 4 << 1 << TipoCarrito::Kiosko << 10.0 << 0.0 << 0.0 << 10.0
        << false;
}

// Figures past the document bound leave the totals marked, and checkout refuses them; a document
// at the bound itself is sound.
void TstMotor::desborde_data() {
    // Amounts travel as text and are parsed by TDinero::DeTexto, so figures this large never pass
    // through a double.
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("precio");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("descuento");
    QTest::addColumn<bool>("fuera");
    QTest::addColumn<QString>("costo"); // the product's purchase price
    // The line's currency: 1 the document's, 4 one at rate 200 that multiplies.
    QTest::addColumn<int>("moneda");
    QTest::newRow("1e8 a 99,999.99") << "100000000"
                                     << "99999.99" << 1 << "0" << true << "0" << 1;
    QTest::newRow("dos líneas de 5e12") << "1"
                                        << "5000000000000" << 2 << "0" << true << "0" << 1;
    QTest::newRow("descuento sobre una línea enorme") << "1000000"
                                                      << "9000000000" << 1 << "50" << true << "0" << 1;
    // Each line of 6e10 fits under the bound of 1e11; the check has to look at their sum, 1.2e11.
    QTest::newRow("dos líneas que juntas pasan") << "1"
                                                 << "60000000000" << 2 << "0" << true << "0" << 1;
    QTest::newRow("justo en el tope") << "1"
                                      << "100000000000" << 1 << "0" << false << "0" << 1;
    // Gross 1.5e11 refused, its 50 % discount alone would show a negative total.
    QTest::newRow("bruto de 1.5e11 al 50 %") << "1"
                                             << "150000000000" << 1 << "50" << true << "0" << 1;
    // 1e13 in its own currency is 5e10 converted: the line's own amount does not fit where it is stored.
    QTest::newRow("línea extranjera que satura en su moneda") << "1000000"
                                                              << "10000000" << 1 << "0" << true << "0" << 4;
    // 1e6 × 1e5 is exactly 1e11 in the line's currency, still within the bound, and 1e11 ÷ 200 =
    // 5e8 once converted.
    QTest::newRow("línea extranjera dentro del tope") << "1000000"
                                                      << "100000" << 1 << "0" << false << "0" << 4;
    // The sale itself is a mere 1e6, but its cost is 1e6 × 1e7 = 1e13: costs are held to the bound
    // as well.
    QTest::newRow("costo que pasa del tope") << "1000000"
                                             << "1" << 1 << "0" << true << "10000000" << 1;
    QTest::newRow("costos que juntos pasan") << "1"
                                             << "1" << 2 << "0" << true << "60000000000" << 1;
}

void TstMotor::desborde() {
    QFETCH(QString, cantidad);
    QFETCH(QString, precio);
    QFETCH(int, lineas);
    QFETCH(QString, descuento);
    QFETCH(bool, fuera);
    QFETCH(QString, costo);
    QFETCH(int, moneda);
    TMotorVenta motor;
    motor.ManejoIVA = 2;
    motor.FijaMonedas({{1, "PESOS", "MXN", 1, 1, true}, {4, "MONEDA 200", "M20", 200, 200, true}});
    motor.FijaMonedaDocumento({true, 1, true, 1});
    // Each pass uses its own product id, so every product gets its own line; the line index is i −
    // 1, while CambiaDescuento looks it up by id.
    for (int i = 1; i <= lineas; ++i) {
        auto p = Producto(i, TDinero::DeTexto(precio));
        p.pCompra = TDinero::DeTexto(costo);
        p.Moneda = moneda;
        p.tipoCambioVenta = moneda == 4 ? TDinero(200) : TDinero(1);
        motor.AgregaProducto(p, {});
        motor.Detalles().Renglon(i - 1).Cantidad = TDinero::DeTexto(cantidad);
        motor.CambiaDescuento(i, TDinero::DeTexto(descuento));
    }
    const TTotalesDocumento t = motor.TotalizaVentaActual();
    QCOMPARE(t.FueraDeTope, fuera);
    QCOMPARE(TotalesDocumento::RevisaTotales(t), fuera ? MensajeTopeTotal() : QString());
    // Among the sound rows in currency 1 there is just the one at the bound. A new sound row in
    // that currency would also have to total exactly TopeDocumento, or this condition must change.
    if (!fuera && moneda == 1)
        QCOMPARE(t.TotalDocumento, TopeDocumento);
    QVERIFY(!t.TotalDocumento.Negativo());
    // Past the bound no figure is shown, only the refusal.
    if (fuera) {
        for (TDinero v : {t.ImporteDocumento, t.DescuentoDocumento, t.SubtotalDocumento, t.IvaDocumento,
                          t.IepsDocumento, t.TotalDocumento})
            QCOMPARE(v, TDinero());
        QCOMPARE(TotalesDocumento::TextoTotal(t), MensajeTopeTotal());
    } else {
        QCOMPARE(TotalesDocumento::TextoTotal(t), "Total= " + t.TotalDocumento.Moneda());
    }
}

void TstMotor::moneda() {
    QFETCH(int, docID);
    QFETCH_DINERO(docTasa);
    QFETCH(int, lineaMoneda);
    QFETCH_DINERO(lineaTasa);
    QFETCH_DINERO(precio);
    QFETCH(int, modo);
    QFETCH(int, lineas);
    QFETCH(TipoCarrito, tipo);
    TMotorVenta motor(TPerfilMotor::Para(tipo));
    motor.ManejoIVA = modo;
    motor.FijaMonedas({{1, "PESOS", "MXN", 1, 1, true},
                       {2, "DOLAR AMERICANO", "USD", 17.5_d, 18, false},
                       {3, "DOLAR POR PESO", "USX", 0.05_d, 0.05_d, true}});
    // Must agree with the last field of the currency list above, where 2 is the one that divides.
    const bool multiplica = docID != 2;
    motor.FijaMonedaDocumento({true, docID, multiplica, docTasa});
    for (int i = 1; i <= lineas; ++i) {
        auto p = Producto(i, precio, 16, 8);
        // Mode 4 rows drop both taxes so that their figures show the conversion alone; the mode 2
        // row keeps 16 % and 8 % to see taxes converted.
        if (modo == 4)
            p.porcentajeImpuesto = p.ieps = 0;
        p.Moneda = lineaMoneda;
        // Both rates and the cost take the row's values, so a row reads the same for a sale and
        // for a purchase.
        p.tipoCambioVenta = lineaTasa;
        p.tipoCambioCompra = lineaTasa;
        p.pCompra = precio;
        motor.AgregaProducto(p, {});
    }
    const auto t = motor.TotalizaVentaActual();
    QTEST_DINERO(t.ImporteDocumento, "importe");
    QTEST_DINERO(t.IepsDocumento, "tIeps");
    QTEST_DINERO(t.IvaDocumento, "tIva");
    QTEST_DINERO(t.TotalDocumento, "total");
    QTEST(t.ConversionIncompleta, "incompleta");
    // Checkout refuses a document that did not convert, naming the currency.
    const QString rechazo = TotalesDocumento::RevisaTotales(t);
    QCOMPARE(rechazo.isEmpty(), !t.ConversionIncompleta);
    // The message names the currency that failed, not always the line's: with a document rate of 0
    // the line is in pesos and the dollar is named. A currency missing from the list has no name
    // and appears by its key.
    if (t.ConversionIncompleta)
        QVERIFY2(rechazo.contains(lineaMoneda == 9 ? "clave 9" : "DOLAR AMERICANO"), qPrintable(rechazo));
}

void TstMotor::revisaSeleccion_data() {
    QTest::addColumn<TipoCarrito>("tipo");
    QTest::addColumn<double>("precio");
    QTest::addColumn<bool>("abierto");
    QTest::addColumn<double>("existencia");
    QTest::addColumn<bool>("permite");
    QTest::addColumn<bool>("solicita");
    QTest::addColumn<QString>("mensaje");

    const QString precio0 = "No se permite introducir Productos con Precio <= 0";
    const QString vender = "No se permite vender SIN existencias";
    const QString cotizar = "No se permite cotizar SIN existencias";
    // The cart already holds 3 units of the product.
    QTest::newRow("venta, precio 0") << TipoCarrito::Venta << 0.0 << false << 10.0 << false << false
                                     << precio0;
    // An open price may come in at 0 in a sale, where it can be typed later; the quote and price
    // checker rows below refuse the same product.
    QTest::newRow("venta, precio abierto")
        << TipoCarrito::Venta << 0.0 << true << 10.0 << false << false << "";
    QTest::newRow("cotización, precio abierto")
        << TipoCarrito::Cotizacion << 0.0 << true << 10.0 << false << false << precio0;
    QTest::newRow("verificador, precio abierto")
        << TipoCarrito::Verificador << 0.0 << true << 10.0 << false << false << precio0;
    QTest::newRow("sin existencia") << TipoCarrito::Venta << 5.0 << false << 0.0 << false << false << vender;
    QTest::newRow("cotizar sin existencia")
        << TipoCarrito::Cotizacion << 5.0 << false << -2.0 << false << false << cotizar;
    // The unit being added counts together with the cart: 3 + 1 = 4 exceeds a stock of 3, though 3
    // alone would fit.
    QTest::newRow("una más que la existencia")
        << TipoCarrito::Kiosko << 5.0 << false << 3.0 << false << false << vender;
    QTest::newRow("cabe una más") << TipoCarrito::Venta << 5.0 << false << 4.0 << false << false << "";
    // When the quantity is going to be asked for, the units in the cart are not added, so the same
    // stock of 3 passes.
    QTest::newRow("con teclado no suma") << TipoCarrito::Venta << 5.0 << false << 3.0 << false << true << "";
    QTest::newRow("permite sin existencias")
        << TipoCarrito::Venta << 5.0 << false << 0.0 << true << false << "";
    QTest::newRow("verificador no revisa existencias")
        << TipoCarrito::Verificador << 5.0 << false << 0.0 << false << false << "";
    // A purchase skips both checks, the price of 0 and the stock of 0, since it is what brings
    // goods in.
    QTest::newRow("compra a costo 0") << TipoCarrito::Compra << 0.0 << false << 0.0 << false << false << "";
}

void TstMotor::revisaSeleccion() {
    QFETCH(TipoCarrito, tipo);
    QFETCH_DINERO(precio);
    QFETCH(bool, abierto);
    QFETCH_DINERO(existencia);
    QFETCH(bool, permite);
    QFETCH(bool, solicita);
    TMotorVenta motor(TPerfilMotor::Para(tipo));
    motor.PermiteSinExistencias = permite;
    motor.SolicitarCantidad = solicita;
    auto p = Producto(1, 5);
    // Ample stock on the product itself; the figure under test is the one passed to
    // RevisaSeleccion.
    p.Existencia = 100;
    for (int i = 0; i < 3; ++i)
        motor.AgregaProducto(p, {});
    QTEST(motor.RevisaSeleccion(1, precio, abierto, existencia, true), "mensaje");
    // A product that keeps no stock is never refused for stock.
    if (precio > 0)
        QCOMPARE(motor.RevisaSeleccion(1, precio, abierto, -5, false), QString());
}

void TstMotor::textos() {
    using namespace ReglasPrecio;
    // Only ASCII letters are raised, so the accented ó stays small. The 2 is the number of
    // decimals for the quantity.
    QCOMPARE(TextoLineaNueva(MayusculasASCII("jabón zote"), 1234.5_d, 2, "PZA"),
             QString("JABóN ZOTE<br><font color=\"#1E90FF\">1,234.50 PZA</font>"));
    // An empty note still leaves its separating space before the break, and 0 decimals print the
    // quantity as 1.
    QCOMPARE(TextoLineaExistente("AGUA", "", 1, 0, "LT"),
             QString("AGUA <br><font color=\"#1E90FF\">1 LT</font>"));
    QCOMPARE(NotaNormalizada("  sin cebolla"), QString("SIN CEBOLLA"));

    TMotorVenta motor;
    motor.ManejoIVA = 2;
    motor.AgregaProducto(Producto(1, 100, 16), {});
    QVERIFY(motor.CambiaNota(1, "  sin hielo "));
    QCOMPARE(motor.TextoExistente(0),
             QString("PRODUCTO 1 SIN HIELO<br><font color=\"#1E90FF\">1.00 PZA</font>"));
    // The badge shows the line amount with VAT, 100.00 × 1.16, while the cart record below keeps
    // the price before VAT.
    QCOMPARE(motor.Insignia(0), QString("$116.00"));
    const auto carrito = ReglasPrecio::CarritoVenta(motor.Detalles().Renglon(0));
    QCOMPARE(carrito.NombreProducto, QString("PRODUCTO 1"));
    QCOMPARE(carrito.PrecioVenta, 100.0);
    QCOMPARE(carrito.CantidadAVender, 1.0);

    // A purchase line keeps its note as typed, only trimmed.
    TMotorVenta compra(TPerfilMotor::Para(TipoCarrito::Compra));
    compra.AgregaProducto(Producto(1, 100, 16), {});
    QVERIFY(compra.CambiaNota(1, "  sin hielo "));
    QCOMPARE(compra.Detalles().Renglon(0).Nota, QString("sin hielo"));
}

void TstMotor::altaPorFuente() {
    // Declared before the engines because they receive its address, so it must outlive them.
    FuenteFalsa fuente;
    auto pesado = Producto(5, 30);
    pesado.utilizaBascula = 1;
    pesado.Foto = "PNG";
    fuente.productos.insert(5, pesado);
    fuente.productos.insert(6, Producto(6, 10));
    fuente.rangos.insert(6, Rangos("1:9"));

    TMotorVenta motor(TPerfilMotor::Para(TipoCarrito::Venta), &fuente);
    // Blank and unknown codes are answered with Encontrado false and add no line; the later check
    // that product 6 lands at index 1 relies on it.
    QVERIFY(!motor.AgregaPorCodigo("  ").Encontrado);
    QVERIFY(!motor.AgregaPorCodigo("NOEXISTE").Encontrado);
    // Spaces around a code are trimmed before the lookup, as a scanner or keyboard may add them.
    auto r = motor.AgregaPorCodigo(" C5 ");
    QVERIFY(r.Encontrado);
    QVERIFY(r.Nueva);
    QVERIFY(r.AbreTeclado); // sold by weight
    QCOMPARE(r.Foto, QByteArray("PNG"));
    r = motor.AgregaPorId(6);
    QVERIFY(r.Nueva);
    QVERIFY(!r.AbreTeclado);
    QCOMPARE(r.Indice, 1);
    QCOMPARE(motor.Detalles().Renglon(1).Precio, 9.0);
    QCOMPARE(motor.Detalles().Renglon(1).PLista, 1);
    r = motor.AgregaPorId(6);
    QVERIFY(!r.Nueva);
    QCOMPARE(motor.Detalles().Renglon(1).Cantidad, 2.0);

    // Quantity on the detail page: stock check, then the range rule.
    motor.Detalles().Renglon(1).ManejaInventarios = true;
    motor.Detalles().Renglon(1).Existencia = 5;
    // The stock of 5 refuses 6, a quantity of 0 changes nothing, and exactly 5 is accepted; at the
    // range price of 9.00 that makes the 45.00 checked next.
    QCOMPARE(motor.CambiaCantidad(6, 6), TResultadoCambio::SinExistencias);
    QCOMPARE(motor.CambiaCantidad(6, 0), TResultadoCambio::SinCambio);
    QCOMPARE(motor.CambiaCantidad(6, 5), TResultadoCambio::Cambiado);
    QCOMPARE(motor.Detalles().Renglon(1).Importe, 45.0);

    TMotorVenta verificador(TPerfilMotor::Para(TipoCarrito::Verificador), &fuente);
    r = verificador.AgregaPorCodigo("C5");
    // The same weighed product opens no keypad in the price checker, and its line earns no points.
    QVERIFY(!r.AbreTeclado);
    QVERIFY(!verificador.Detalles().Renglon(0).bonificaPuntos);
}

void TstMotor::descuentoGlobalYPreciosCero() {
    TMotorVenta motor;
    motor.ManejoIVA = 2;
    motor.AgregaProducto(Producto(1, 50, 16), {});
    motor.AgregaProducto(Producto(1, 50, 16), {});
    QVERIFY(motor.CambiaDescuento(1, 20));
    QVERIFY(!motor.CambiaDescuento(1, -1));
    // The document discount replaces the line's 20 %, it is not added to it: the line ends at 10
    // %, and 2 × 50.00 × 0.90 × 1.16 = 104.40.
    motor.DescuentoGlobal(10);
    QCOMPARE(motor.Detalles().Renglon(0).Descuento, 10.0);
    QCOMPARE(Redondeo::FormatoMoneda(motor.Detalles().Renglon(0).Importe), QString("$104.40"));
    const auto t = motor.TotalizaVentaActual();
    QCOMPARE(t.ImporteDocumento, 100.0);
    QCOMPARE(t.DescuentoDocumento, 10.0);
    QCOMPARE(t.SubtotalNeto(), 90.0);
    QCOMPARE(t.IvaDocumento, 14.4);
    QCOMPARE(t.TotalDocumento, 104.4);

    QVERIFY(!motor.HayPreciosCero());
    auto abierto = Producto(2, 0);
    // A product with an open price may sit at 0 without counting as a zero price; product 3
    // further down has no such mark and does count.
    abierto.precioAbierto = 1;
    motor.AgregaProducto(abierto, {});
    QVERIFY(!motor.HayPreciosCero());
    // Typing a 0 is refused even for an open price.
    QVERIFY(!motor.CambiaPrecio(2, 0));
    QVERIFY(motor.CambiaPrecio(2, 15));
    QCOMPARE(motor.Detalles().Renglon(1).Precio, 15.0);
    // AgregaProducto itself lets a price of 0 in. The refusal belongs to RevisaSeleccion, and
    // HayPreciosCero finds such lines afterwards.
    motor.AgregaProducto(Producto(3, 0), {});
    QVERIFY(motor.HayPreciosCero());
}

// Runs on a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstMotor)
#include "tst_motor.moc"
