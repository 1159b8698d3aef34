/*
 * Checks the edits a cashier can make to a cart line (price level, quantity, open price, discount
 * and note) and the price data shown on the product page. Most cases build a small cart over a
 * fake product source, call one EdicionLinea function on its engine, then compare the outcome and
 * the line read back from the engine. A refused or ignored edit must leave the line as it was, so
 * those cases check the old values too. The last case uses a real test database instead, to check
 * how a product's details are read.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "FuenteFalsa.h"
#include "TEntornoPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/EdicionLinea.h"

// Qt Test stores column values in QVariant, so the enum must be registered before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(TResultadoEdicion::Tipo)

namespace {

// A cart with one line of product 1: list prices 100..104, VAT 16 %, stock 5, kept in stock; product 2 has
// an open price; product 3 has ranges from 10 at 80.
struct Carrito {
    // Declared before the engine because the engine receives its address: members are built in
    // this order and destroyed in reverse, so the source outlives its user.
    FuenteFalsa fuente;
    TMotorVenta motor{TPerfilMotor::Para(TipoCarrito::Venta), &fuente};
    // The VAT mode decides what a line amounts to: two units at 100 with 16 % come to 200 in mode
    // 1 and 232 in mode 2.
    explicit Carrito(int manejoIVA = 1) {
        motor.ManejoIVA = manejoIVA;
        TProductoVenta p = Producto(1, 100, 16);
        // Stock only limits the quantity because manejaInventarios is set as well; 5 is the
        // boundary the quantity cases use.
        p.Existencia = 5;
        p.manejaInventarios = 1;
        fuente.productos.insert(1, p);
        TProductoVenta abierto = Producto(2, 0);
        abierto.precioAbierto = 1;
        fuente.productos.insert(2, abierto);
        fuente.productos.insert(3, Producto(3, 100));
        fuente.rangos.insert(3, Rangos(QStringLiteral("10:80")));
        // The products must be in the source by now, since the engine looks them up by id. Each
        // call adds one line of quantity 1.
        motor.AgregaPorId(1);
        motor.AgregaPorId(2);
        motor.AgregaPorId(3);
    }
    // Precondition: the product is in the cart, because the pointer found is dereferenced
    // directly. Here that means ids 1 to 3.
    const TRenglonDetalle& Linea(int id) { return *motor.Detalles().BuscaProducto(id); }
};

// Rights of a cashier who is not made an administrator here. Levels are numbered from 1 and stored
// from 0, so {1, 3} sets niveles[0] and niveles[2]; a level of 0 would write before the array.
TDerechosLinea Cajero(bool descuento, std::initializer_list<int> niveles) {
    TDerechosLinea d;
    d.aplicaDescuento = descuento;
    for (int n : niveles)
        d.niveles[n - 1] = true;
    return d;
}

} // namespace

class TstEdicionLinea : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its data by the _data suffix and calls it once per row, so both
    // names must change together.
    void nivel_data();
    void nivel();
    void cantidad_data();
    void cantidad();
    void cantidadConRangos();
    void topeDeCaptura();
    void precioAbierto_data();
    void precioAbierto();
    void descuento_data();
    void descuento();
    void nota();
    void preciosDePagina();
    void lecturaDetalle();
};

void TstEdicionLinea::nivel_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<TResultadoEdicion::Tipo>("tipo");
    QTest::addColumn<double>("precio");
    using T = TResultadoEdicion::Tipo;
    // The cashier's profile grants levels 1 and 3 only.
    QTest::newRow("cajero, nivel 3") << false << 3 << T::Cambiado << 102.0;
    // A level without permission is refused and the line stays at level 1, price 100.
    QTest::newRow("cajero, nivel 2 negado") << false << 2 << T::Rechazado << 100.0;
    QTest::newRow("cajero, nivel 5 negado") << false << 5 << T::Rechazado << 100.0;
    // The administrator flag outweighs the list of levels, which still holds just 1 and 3. Level 5
    // is the fifth list price, 104.
    QTest::newRow("administrador, nivel 5") << true << 5 << T::Cambiado << 104.0;
    // Levels outside 1 to 5 are ignored rather than refused, even for an administrator, so no
    // message is expected.
    QTest::newRow("nivel 0") << true << 0 << T::SinCambio << 100.0;
    QTest::newRow("nivel 6") << true << 6 << T::SinCambio << 100.0;
}

void TstEdicionLinea::nivel() {
    QFETCH(bool, admin);
    QFETCH(int, nivel);
    QFETCH(TResultadoEdicion::Tipo, tipo);
    QFETCH_DINERO(precio);
    Carrito c;
    TDerechosLinea d = Cajero(false, {1, 3});
    d.esAdmin = admin;
    const TResultadoEdicion e = EdicionLinea::CambiaNivel(c.motor, 1, nivel, d);
    QCOMPARE(e.tipo, tipo);
    QCOMPARE(c.Linea(1).Precio, precio);
    // PLista follows the level only when the edit went through; otherwise it stays at the 1 the
    // line was added with.
    QCOMPARE(c.Linea(1).PLista, tipo == TResultadoEdicion::Tipo::Cambiado ? nivel : 1);
    if (tipo == TResultadoEdicion::Tipo::Rechazado)
        QCOMPARE(e.mensaje, QStringLiteral("No tiene permiso para vender con el Precio %1").arg(nivel));
}

void TstEdicionLinea::cantidad_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sinExistencias");
    QTest::addColumn<TResultadoEdicion::Tipo>("tipo");
    QTest::addColumn<double>("cantidad");
    using T = TResultadoEdicion::Tipo;
    // Text that gives no positive quantity is ignored without a message, and the line keeps its 1.
    QTest::newRow("vacío") << "" << false << T::SinCambio << 1.0;
    QTest::newRow("cero") << "0" << false << T::SinCambio << 1.0;
    QTest::newRow("negativo") << "-2" << false << T::SinCambio << 1.0;
    QTest::newRow("texto") << "dos" << false << T::SinCambio << 1.0;
    QTest::newRow("infinito") << "inf" << false << T::SinCambio << 1.0;
    // The limit is inclusive: 5 of 5 in stock is accepted, 6 is refused.
    QTest::newRow("toda la existencia") << "5" << false << T::Cambiado << 5.0;
    // Surrounding spaces are dropped and fractions are kept: 2.5 × 100 gives an amount of 250.
    QTest::newRow("decimales") << " 2.5 " << false << T::Cambiado << 2.5;
    QTest::newRow("más que la existencia") << "6" << false << T::Rechazado << 1.0;
    QTest::newRow("más, vendiendo sin existencias") << "6" << true << T::Cambiado << 6.0;
}

void TstEdicionLinea::cantidad() {
    QFETCH(QString, texto);
    QFETCH(bool, sinExistencias);
    QFETCH(TResultadoEdicion::Tipo, tipo);
    QFETCH_DINERO(cantidad);
    Carrito c;
    c.motor.PermiteSinExistencias = sinExistencias;
    const TResultadoEdicion e = EdicionLinea::CambiaCantidad(c.motor, 1, texto);
    QCOMPARE(e.tipo, tipo);
    QCOMPARE(c.Linea(1).Cantidad, cantidad);
    // In mode 1 the price already includes the VAT, so the line amounts to quantity × 100 with
    // nothing added. It also proves that the amount is recalculated after a change.
    QCOMPARE(c.Linea(1).Importe, cantidad * 100);
    if (tipo == TResultadoEdicion::Tipo::Rechazado)
        QCOMPARE(e.mensaje, QStringLiteral("No se permite vender SIN existencias"));
}

// Follows one line through level, range and back, so the order of the edits is the test: 102 at
// level 3, 80 from 10 units, 100 again at 9.
void TstEdicionLinea::cantidadConRangos() {
    Carrito c;
    const TDerechosLinea admin = [] {
        TDerechosLinea d;
        d.esAdmin = true;
        return d;
    }();
    QVERIFY(EdicionLinea::CambiaNivel(c.motor, 3, 3, admin).Cambio());
    QCOMPARE(c.Linea(3).Precio, 102.0);
    QVERIFY(EdicionLinea::CambiaCantidad(c.motor, 3, QStringLiteral("10")).Cambio());
    QCOMPARE(c.Linea(3).Precio, 80.0);
    // 0 marks a price that comes from a range and not from a list level.
    QCOMPARE(c.Linea(3).PLista, 0);
    // Back below the range: the sale's level, not the one chosen before.
    QVERIFY(EdicionLinea::CambiaCantidad(c.motor, 3, QStringLiteral("9")).Cambio());
    QCOMPARE(c.Linea(3).Precio, 100.0);
    QCOMPARE(c.Linea(3).PLista, 1);
    QCOMPARE(c.Linea(3).Importe, 900.0);
}

// A quantity or an open price past the document bound is refused as typed, with its message, and the
// line keeps what it had.
void TstEdicionLinea::topeDeCaptura() {
    Carrito c;
    // With stock of 5 enforced, such quantities could be refused for lack of stock, and the
    // bound's own message would not be tested.
    c.motor.PermiteSinExistencias = true;
    // One cent over the bound. The same figure without the cent is accepted below, so the bound
    // itself is still allowed.
    TResultadoEdicion e = EdicionLinea::CambiaCantidad(c.motor, 1, QStringLiteral("100000000000.01"));
    QCOMPARE(e.tipo, TResultadoEdicion::Tipo::Rechazado);
    QCOMPARE(e.mensaje, MensajeTopeCantidad());
    QCOMPARE(c.Linea(1).Cantidad, 1.0);
    QVERIFY(EdicionLinea::CambiaCantidad(c.motor, 1, QStringLiteral("100000000000")).Cambio());
    e = EdicionLinea::CambiaPrecioAbierto(c.motor, 2, QStringLiteral("999999999999"));
    QCOMPARE(e.tipo, TResultadoEdicion::Tipo::Rechazado);
    QCOMPARE(e.mensaje, MensajeTopeImporte());
    // Product 2 was added at 0 and the refused price leaves it there.
    QCOMPARE(c.Linea(2).Precio, 0.0);
}

// The column says only whether the line changed, so these rows do not tell an ignored price from a
// refused one.
void TstEdicionLinea::precioAbierto_data() {
    QTest::addColumn<int>("producto");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("cambia");
    QTest::addColumn<double>("precio");
    QTest::newRow("precio tecleado") << 2 << "12.50" << true << 12.5;
    QTest::newRow("cero") << 2 << "0" << false << 0.0;
    QTest::newRow("vacío") << 2 << " " << false << 0.0;
    // Product 1 has no open price, so a valid amount is not enough: its list price of 100 stays.
    QTest::newRow("producto de precio fijo") << 1 << "12.50" << false << 100.0;
}

void TstEdicionLinea::precioAbierto() {
    QFETCH(int, producto);
    QFETCH(QString, texto);
    QFETCH(bool, cambia);
    QFETCH_DINERO(precio);
    Carrito c;
    // Taken before the edit, to show that typing a price does not move the line to another list
    // level.
    const int plista = c.Linea(producto).PLista;
    QCOMPARE(EdicionLinea::CambiaPrecioAbierto(c.motor, producto, texto).Cambio(), cambia);
    QCOMPARE(c.Linea(producto).Precio, precio);
    QCOMPARE(c.Linea(producto).PLista, plista);
}

void TstEdicionLinea::descuento_data() {
    QTest::addColumn<bool>("derecho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<TResultadoEdicion::Tipo>("tipo");
    QTest::addColumn<double>("importe"); // mode 2, price 100 + 16 % VAT, quantity 2
    QTest::addColumn<QString>("mensaje");
    using T = TResultadoEdicion::Tipo;
    // 2 × 100 less 10 % is 180, and 16 % VAT on that gives 208.80. Rows without a change expect
    // 232, which is 200 plus VAT.
    QTest::newRow("10 %") << true << "10" << T::Cambiado << 208.8 << "";
    // The line has no discount yet: 0 is the value it holds, no change.
    QTest::newRow("0 %, el que ya tiene") << true << "0" << T::SinCambio << 232.0 << "";
    QTest::newRow("100 %") << true << "100" << T::Cambiado << 0.0 << "";
    // The two sides of the range differ: above 100 is refused with a message, while a negative
    // value is ignored silently.
    QTest::newRow("150 % rechazado") << true << "150" << T::Rechazado << 232.0
                                     << "El descuento debe estar entre 0 y 100 %";
    QTest::newRow("negativo ignorado") << true << "-5" << T::SinCambio << 232.0 << "";
    QTest::newRow("sin derecho") << false << "10" << T::Rechazado << 232.0
                                 << "No tiene permiso para aplicar descuentos";
}

void TstEdicionLinea::descuento() {
    QFETCH(bool, derecho);
    QFETCH(QString, texto);
    QFETCH(TResultadoEdicion::Tipo, tipo);
    QFETCH_DINERO(importe);
    QFETCH(QString, mensaje);
    Carrito c(2);
    // The quantity is changed first, so the discount is seen to act on the whole line and not on a
    // single unit.
    QVERIFY(EdicionLinea::CambiaCantidad(c.motor, 1, QStringLiteral("2")).Cambio());
    const TResultadoEdicion e = EdicionLinea::CambiaDescuento(c.motor, 1, texto, Cajero(derecho, {1}));
    QCOMPARE(e.tipo, tipo);
    QCOMPARE(e.mensaje, mensaje);
    QCOMPARE(c.Linea(1).Importe, importe);
}

void TstEdicionLinea::nota() {
    Carrito c;
    // The note is stored trimmed and in capitals.
    QVERIFY(EdicionLinea::CambiaNota(c.motor, 1, QStringLiteral("  sin cebolla")).Cambio());
    QCOMPARE(c.Linea(1).Nota, QStringLiteral("SIN CEBOLLA"));
    // The comparison is made on the normalized text, so a trailing space is no change.
    QVERIFY(!EdicionLinea::CambiaNota(c.motor, 1, QStringLiteral("SIN CEBOLLA ")).Cambio());
    // A product that is not in the cart gives no change instead of a failure.
    QVERIFY(!EdicionLinea::CambiaNota(c.motor, 99, QStringLiteral("x")).Cambio());
}

void TstEdicionLinea::preciosDePagina() {
    Carrito c(2);
    TDetalleProducto d;
    d.producto = c.fuente.productos.value(1);
    // Mode 2: the page shows the price with VAT, the line keeps the stored one.
    auto p = EdicionLinea::Precios(d, &c.Linea(1), 2);
    // 100 plus 16 % is 116 for display; almacenado keeps the 100 that the line works with.
    QCOMPARE(p.mostrado[0], 116.0);
    QCOMPARE(p.almacenado[0], 100.0);
    QCOMPARE(p.precio, 116.0);
    QCOMPARE(c.Linea(1).Precio, 100.0);

    // A range that covers the line's quantity stands for every level.
    TDetalleProducto r;
    r.producto = c.fuente.productos.value(3);
    r.rangos = Rangos(QStringLiteral("10:80"));
    // The line must reach 10 units first: the range is chosen by the line's quantity, and at 1
    // unit it would not apply.
    QVERIFY(EdicionLinea::CambiaCantidad(c.motor, 3, QStringLiteral("10")).Cambio());
    p = EdicionLinea::Precios(r, &c.Linea(3), 2);
    // All five levels show 80 in place of 100 to 104, so choosing another level on the page would
    // not change the price.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(p.mostrado[i], 80.0);
    QCOMPARE(p.nivel, 0);
    QCOMPARE(p.precio, 80.0);

    // An open price not typed yet shows the level's list price; once typed, the typed one.
    TDetalleProducto a;
    a.producto = c.fuente.productos.value(2);
    // Changes the copy only. The source and the cart line keep 0, so the 7 expected below can come
    // only from the details passed in.
    a.producto.VPrecioVenta[0] = 7;
    QCOMPARE(EdicionLinea::Precios(a, &c.Linea(2), 1).precio, 7.0);
    QVERIFY(EdicionLinea::CambiaPrecioAbierto(c.motor, 2, QStringLiteral("9.5")).Cambio());
    QCOMPARE(EdicionLinea::Precios(a, &c.Linea(2), 1).precio, 9.5);
}

// The page's product lookup: every photo by position, and the ranges.
void TstEdicionLinea::lecturaDetalle() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PIEZA')");
    // Replaces currency 1 if the test database already has it, where a plain insert would clash on
    // the id.
    env.Sql("insert or replace into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta) "
            "values (1, 1, 'PESOS', 'MXN', 1)");
    // One product with everything, one without a photo and one inactive, each for a different
    // outcome below.
    env.Sql("insert into Productos (id, empresaID, clave, producto, unidad, moneda, precio, precio2, activo, "
            "porcentajeImpuesto) values (1, 1, 'L001', 'LECHE', 1, 1, 20, 19, 1, 16), "
            "(2, 1, 'L002', 'SIN FOTO', 1, 1, 5, 5, 1, 0), (3, 1, 'L003', 'INACTIVO', 1, 1, 5, 5, 0, 0)");
    // Position 2 is inserted first, so the photos come out in the expected order only if they are
    // sorted by position.
    env.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (1, 2, X'02'), (1, 1, X'01')");
    env.Sql("insert into ProductosRangosPrecios (empresaID, productoID, rango, precioVenta) values "
            "(1, 1, 1, 19.5), (1, 1, 10, 18)");
    const auto d = EdicionLinea::LeeDetalle(env.Conexion(), 1, 1);
    QVERIFY(d);
    QCOMPARE(d->producto.Clave, QStringLiteral("L001"));
    // The array starts at 0, so index 1 is the second price, precio2.
    QCOMPARE(d->producto.VPrecioVenta[1], 19.0);
    QCOMPARE(d->fotos, (QVector<QByteArray>{QByteArray("\x01"), QByteArray("\x02")}));
    QCOMPARE(d->rangos.size(), 2);
    // The range from 10 comes first although it was inserted last: the higher range precedes the
    // lower.
    QCOMPARE(d->rangos.first().Rango, 10.0);
    const auto sinFoto = EdicionLinea::LeeDetalle(env.Conexion(), 1, 2);
    // A product without photos is still found; it is flagged and its list is empty.
    QVERIFY(sinFoto && sinFoto->sinFoto && sinFoto->fotos.isEmpty());
    // An inactive product gives no result, and neither does product 1 when it is asked for under
    // company 2.
    QVERIFY(!EdicionLinea::LeeDetalle(env.Conexion(), 1, 3));
    QVERIFY(!EdicionLinea::LeeDetalle(env.Conexion(), 2, 1));
}

QTEST_MAIN(TstEdicionLinea)
#include "tst_edicionlinea.moc"
