/*
 * Drives the quantity keypad, first as bare logic on top of a sale engine and at the end through
 * its real window. The tests put a line in a TMotorVenta, open a TTecladoCantidad on the product's
 * ID, call MuestraCantidad to load the proposed entry and then send keys. The response tells
 * whether the keypad updated, refused or closed, and the engine's line is read afterwards: changed
 * after an accepted "Enter", untouched after a refusal. Stock, price ranges, money entry and the
 * type of cart change how the same keys are taken.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "FuenteFalsa.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TTecladoCantidad.h"
#include "ui/TCantidadManualF.h"
#include "ui/TMensajes.h"

// The slots are defined further down, with their helper functions between them. QTest runs them in
// the order declared here and pairs a _data slot with its test by name.
class TstTeclado : public QObject {
    Q_OBJECT
private slots:
    void entrada_data();
    void entrada();
    void rangos_data();
    void rangos();
    void dinero();
    void existencias();
    void compraYKit();
    void ventana();
};

namespace {
// Keys are separated by spaces, so "Enter" can stand in the same string as digits. Only the
// response to the last key is returned; what earlier keys reported is dropped.
TRespuestaTeclado Teclea(TTecladoCantidad& t, const QString& teclas) {
    TRespuestaTeclado r;
    for (const auto& k : teclas.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        r = t.Tecla(k);
    return r;
}
} // namespace

void TstTeclado::entrada_data() {
    QTest::addColumn<double>("existencia"); // stock of a stocked product, no permission
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("mensaje");

    // The keypad opens with "1" proposed. The first digit replaces it, so "2 5" reads 25 and not
    // 125.
    QTest::newRow("la primera tecla sustituye") << 100.0 << "2 5"
                                                << "25" << int(TRespuestaTeclado::Actualiza) << "";
    QTest::newRow("un segundo punto no cuenta") << 100.0 << "1 . 5 . 2"
                                                << "1.52" << int(TRespuestaTeclado::Actualiza) << "";
    // With half a piece in stock the proposal is "0.500000". A point typed over a proposal that
    // already has one leaves the entry empty, and "Enter" on an empty entry neither refuses nor
    // closes.
    QTest::newRow("punto sobre existencia con punto vacía") << 0.5 << ". Enter"
                                                            << "" << int(TRespuestaTeclado::Nada) << "";
    // Here the proposal is "1", without a point, so the typed point becomes the entry. It is
    // refused as a quantity and stays on display.
    QTest::newRow("un punto solo no es cantidad")
        << 100.0 << ". Enter"
        << "." << int(TRespuestaTeclado::Rechaza) << TTecladoCantidad::MensajeCantidad;
    QTest::newRow("cero") << 100.0 << "0 Enter"
                          << "0" << int(TRespuestaTeclado::Rechaza) << TTecladoCantidad::MensajeCantidad;
    QTest::newRow("acepta") << 100.0 << "3 Enter"
                            << "3" << int(TRespuestaTeclado::Cierra) << "";
    // The stock of 1e13 is above the 1e12 typed, so the refusal comes from the cap on quantities
    // and not from a lack of stock.
    QTest::newRow("arriba del tope") << 1e13 << "1 0 0 0 0 0 0 0 0 0 0 0 0 Enter"
                                     << "1000000000000" << int(TRespuestaTeclado::Rechaza)
                                     << MensajeTopeCantidad();
}

void TstTeclado::entrada() {
    QFETCH_DINERO(existencia);
    QFETCH(QString, teclas);
    TMotorVenta motor;
    auto p = Producto(1, 10);
    p.manejaInventarios = 1;
    p.Existencia = existencia;
    motor.AgregaProducto(p, {});
    TTecladoCantidad t(motor, 1);
    // Has to run before the first key, since it loads the proposal that this key replaces.
    t.MuestraCantidad();
    // The proposal is 1, or the whole stock when less than 1 is left: 0.5 shows as 0.500000.
    QCOMPARE(t.Entrada(), existencia < 1 ? QString("0.500000") : QString("1"));
    const auto r = Teclea(t, teclas);
    // QTEST compares with the column named in the string, so these columns need no QFETCH.
    QTEST(t.Entrada(), "entrada");
    QTEST(int(r.accion), "accion");
    QTEST(r.Mensaje, "mensaje");
}

// Ranges are written quantity:price, so "10:8,5:9" charges 8.00 from 10 pieces and 9.00 from 5.
// pLista is 0 when a range sets the price and 1 when it falls back to the level price; the row
// without ranges keeps the level 3 it started with.
void TstTeclado::rangos_data() {
    QTest::addColumn<QString>("rangos");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<double>("precio");
    QTest::addColumn<int>("pLista");

    // Level price 10.00, level 1; the line starts at level 3 (12.00) as if chosen on the detail page.
    QTest::newRow("12 al rango de 10") << "10:8,5:9"
                                       << "1 2" << 8.0 << 0;
    QTest::newRow("7 al rango de 5") << "10:8,5:9"
                                     << "7" << 9.0 << 0;
    QTest::newRow("3 al precio del nivel") << "10:8,5:9"
                                           << "3" << 10.0 << 1;
    // 12 reaches the range of 10, but its price is 0, so the next one down applies: 12 is also at
    // least 5, which gives 9.00.
    QTest::newRow("rango a precio 0 se salta") << "10:0,5:9"
                                               << "1 2" << 9.0 << 0;
    QTest::newRow("sin rangos conserva") << ""
                                         << "1 2" << 12.0 << 3;
    // The money has to buy the range's quantity at the range's own price: 80 / 8 = 10 reaches the
    // range of 10.
    QTest::newRow("dinero 80 compra 10 a 8") << "10:8,5:9"
                                             << "$ 8 0" << 8.0 << 0;
    // 45 / 8 is under 10, so the first range does not apply, while 45 / 9 = 5 just meets the
    // second.
    QTest::newRow("dinero 45 compra 5 a 9") << "10:8,5:9"
                                            << "$ 4 5" << 9.0 << 0;
    // 30 / 9 is under 5 as well, so the level price stays and 30 / 10 buys 3.
    QTest::newRow("dinero 30 al nivel") << "10:8,5:9"
                                        << "$ 3 0" << 10.0 << 1;
}

void TstTeclado::rangos() {
    QFETCH(QString, rangos);
    QFETCH(QString, teclas);
    FuenteFalsa fuente;
    // The ranges are filed under product 1 in the source, while AgregaProducto gets an empty list,
    // so the engine can learn them only through the pointer it is given.
    fuente.rangos.insert(1, Rangos(rangos));
    TMotorVenta motor(TPerfilMotor::Para(TipoCarrito::Venta), &fuente);
    motor.ManejoIVA = 4;
    motor.AgregaProducto(Producto(1, 10), {});
    motor.CambiaNivel(1, 3);
    TTecladoCantidad t(motor, 1);
    t.MuestraCantidad();
    QString k = teclas;
    // "$" is a mark of the table and not a key: it turns money mode on and is removed before the
    // rest is typed.
    if (k.startsWith('$')) {
        t.FijaDinero(true);
        k.remove(0, 1);
    }
    QCOMPARE(int(Teclea(t, k + " Enter").accion), int(TRespuestaTeclado::Cierra));
    const auto& r = motor.Detalles().Renglon(0);
    QTEST_DINERO(r.Precio, "precio");
    QTEST(r.PLista, "pLista");
    // The amount must follow the new quantity and price, for example 12 * 8 = 96 in the first row.
    QCOMPARE(r.Importe, r.Cantidad * r.Precio);
}

void TstTeclado::dinero() {
    TMotorVenta motor;
    motor.ManejoIVA = 2;
    motor.AgregaProducto(Producto(1, 20, 16), {});
    // A unit costs 20 less 10 %, which is 18, plus 16 % tax, which is 20.88; two of them make the
    // 41.76 expected below.
    motor.CambiaDescuento(1, 10);
    TTecladoCantidad t(motor, 1);
    t.MuestraCantidad();
    Teclea(t, "2");
    QCOMPARE(t.ValorCantidad(), QString("2"));
    QCOMPARE(t.ValorDinero(), QString("$41.76"));

    // Switching to money empties the entry, so the 2 typed as a quantity is not taken for an
    // amount.
    t.FijaDinero(true);
    QCOMPARE(t.Entrada(), QString());
    QCOMPARE(t.ValorDinero(), QString("$0.00"));
    // 41.76 / 20.88 = 2. While money is typed, ValorDinero shows the raw entry without a dollar
    // sign and the quantity is the derived side.
    Teclea(t, "4 1 . 7 6");
    QCOMPARE(t.ValorCantidad(), QString("2"));
    QCOMPARE(t.ValorDinero(), QString("41.76"));
    const auto r = t.Tecla("Enter");
    QCOMPARE(int(r.accion), int(TRespuestaTeclado::Cierra));
    // 0 is the position of the line in the cart; the product's ID is 1.
    QCOMPARE(r.Indice, 0);
    QCOMPARE(motor.Detalles().Renglon(0).Cantidad, 2.0);
    QCOMPARE(Redondeo::FormatoMoneda(motor.Detalles().Renglon(0).Importe), QString("$41.76"));

    // A taxed price of 0 cannot turn money into a quantity.
    auto abierto = Producto(2, 0);
    // With a price of 0 the 50 cannot be divided into pieces, so "Enter" is refused and the line
    // keeps its quantity of 1.
    abierto.precioAbierto = 1;
    motor.AgregaProducto(abierto, {});
    TTecladoCantidad t2(motor, 2);
    t2.MuestraCantidad();
    t2.FijaDinero(true);
    const auto r2 = Teclea(t2, "5 0 Enter");
    QCOMPARE(int(r2.accion), int(TRespuestaTeclado::Rechaza));
    QCOMPARE(r2.Mensaje, TTecladoCantidad::MensajePrecioCero);
    QCOMPARE(motor.Detalles().Renglon(1).Cantidad, 1.0);
}

void TstTeclado::existencias() {
    TMotorVenta motor;
    motor.ManejoIVA = 4;
    auto p = Producto(1, 10);
    p.manejaInventarios = 1;
    p.Existencia = 2;
    // The range passed here charges 9.00 from the first piece, in place of the product's 10.00.
    motor.AgregaProducto(p, Rangos("1:9"));
    TTecladoCantidad t(motor, 1);
    t.MuestraCantidad();
    // 3 is more than the 2 in stock. The refusal leaves the line alone and puts the stock in the
    // entry, so a second "Enter" sells what there is.
    auto r = Teclea(t, "3 Enter");
    QCOMPARE(int(r.accion), int(TRespuestaTeclado::Rechaza));
    QCOMPARE(r.Mensaje, TTecladoCantidad::MensajeExistencias);
    QCOMPARE(t.Entrada(), QString("2.000000"));
    QCOMPARE(motor.Detalles().Renglon(0).Cantidad, 1.0);
    QCOMPARE(motor.Detalles().Renglon(0).Precio, 9.0);
    r = t.Tecla("Enter");
    QCOMPARE(int(r.accion), int(TRespuestaTeclado::Cierra));
    QCOMPARE(motor.Detalles().Renglon(0).Cantidad, 2.0);

    // The stock shown after a refusal reads back, also in thousands; a money entry turns into a quantity.
    motor.Detalles().Renglon(0).Existencia = 1500;
    TTecladoCantidad t2(motor, 1);
    t2.MuestraCantidad();
    t2.FijaDinero(true);
    // At 9.00 each, 20000 buys about 2222 pieces, more than the 1500 in stock. Money mode has to
    // go off with the refusal, or the proposed 1500.000000 would be read as money at the next
    // "Enter".
    r = Teclea(t2, "2 0 0 0 0 Enter");
    QCOMPARE(int(r.accion), int(TRespuestaTeclado::Rechaza));
    QVERIFY(r.DineroApagado);
    QVERIFY(!t2.EsDinero());
    QCOMPARE(t2.Entrada(), QString("1500.000000"));
    QCOMPARE(int(t2.Tecla("Enter").accion), int(TRespuestaTeclado::Cierra));
    QCOMPARE(motor.Detalles().Renglon(0).Cantidad, 1500.0);

    // Allowed to sell without stock: the keypad proposes 1 and takes any quantity.
    motor.PermiteSinExistencias = true;
    // Without the permission this stock would be proposed as 0.500000, as in the entrada test.
    motor.Detalles().Renglon(0).Existencia = 0.5_d;
    TTecladoCantidad t3(motor, 1);
    t3.MuestraCantidad();
    QCOMPARE(t3.Entrada(), QString("1"));
    QCOMPARE(int(Teclea(t3, "9 Enter").accion), int(TRespuestaTeclado::Cierra));
}

void TstTeclado::compraYKit() {
    FuenteFalsa fuente;
    // If a purchase looked at ranges, this one would apply from the first piece. The count of
    // reads checked below shows that the source is not consulted.
    fuente.rangos.insert(1, Rangos("1:1"));
    TMotorVenta compra(TPerfilMotor::Para(TipoCarrito::Compra), &fuente);
    compra.ManejoIVA = 2;
    auto p = Producto(1, 10, 16);
    // A purchase charges the cost and not the sale price: 50 plus 16 % is 58, so 116 of money buys
    // 2.
    p.pCompra = 50;
    p.manejaInventarios = 1;
    compra.AgregaProducto(p, {});
    QCOMPARE(compra.Detalles().Renglon(0).Importe, 58.0);
    TTecladoCantidad t(compra, 1);
    t.MuestraCantidad();
    t.FijaDinero(true);
    QCOMPARE(int(Teclea(t, "1 1 6 Enter").accion), int(TRespuestaTeclado::Cierra));
    QCOMPARE(compra.Detalles().Renglon(0).Cantidad, 2.0); // no stock check, no ranges
    QCOMPARE(compra.Detalles().Renglon(0).PCompra, 50.0);
    QCOMPARE(compra.Detalles().Renglon(0).Importe, 116.0);
    QCOMPARE(fuente.lecturasRangos, 0);

    TMotorVenta kit(TPerfilMotor::Para(TipoCarrito::Kit));
    kit.AgregaProducto(Producto(4, 10), {});
    // The keypad opens with the quantity the kit line already has, and not with 1.
    kit.Detalles().Renglon(0).Cantidad = 2.5_d;
    TTecladoCantidad tk(kit, 4);
    tk.MuestraCantidad();
    QCOMPARE(tk.Entrada(), QString("2.500000"));
    // A kit has no money mode: the request is ignored and the entry stays a quantity.
    tk.FijaDinero(true);
    QVERIFY(!tk.EsDinero());
    // This is a switch on the keypad; it reaches the line as compuestoBase with the accepted
    // "Enter".
    tk.ComponenteBase = true;
    QCOMPARE(int(Teclea(tk, "3 Enter").accion), int(TRespuestaTeclado::Cierra));
    QCOMPARE(kit.Detalles().Renglon(0).Cantidad, 3.0);
    QVERIFY(kit.Detalles().Renglon(0).compuestoBase);
    QCOMPARE(kit.Insignia(0), QString("3.000"));
}

namespace {
// An opener that records the keypad's call-backs in order.
class AbridorFalso : public QWidget, public IReceptorCantidad {
public:
    // Held by reference, so a callback reads the line as the keypad has left it by then. The
    // engine has to outlive the opener.
    TMotorVenta& motor;
    QStringList llamadas;
    explicit AbridorFalso(TMotorVenta& m) : motor(m) {}
    QWidget* VentanaReceptora() override { return this; }
    // The method is const in the interface, yet the call has to be logged. The cast is valid
    // because the openers built in this test are not const objects.
    int RegresaPosicionProducto(int productoID) const override {
        const_cast<AbridorFalso*>(this)->llamadas << QStringLiteral("posicion %1").arg(productoID);
        return motor.Detalles().RegresaPosicionProducto(productoID);
    }
    // The quantity is read at the moment of the call, so "escribe 0 30" shows that the line was
    // written before the opener was told.
    void EscribeElementoCantidad(int indice) override {
        llamadas << QStringLiteral("escribe %1 %2")
                        .arg(indice)
                        .arg(motor.Detalles().Renglon(indice).Cantidad.ADouble());
    }
    void TotalizaVentaActual() override { llamadas << QStringLiteral("totaliza"); }
};

// Clicks real buttons found by object name: "4" is Tecla4, "Enter" is TeclaEnter and "." is
// TeclaPunto.
void Pulsa(TCantidadManualF* k, const QString& teclas) {
    for (const auto& t : teclas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        auto* b =
            k->findChild<QPushButton*>(QStringLiteral("Tecla") + (t == "." ? QStringLiteral("Punto") : t));
        // Keeps a null button from being clicked. QVERIFY2 marks the test as failed but returns
        // from this helper only, so the caller goes on.
        QVERIFY2(b, qPrintable(t));
        QTest::mouseClick(b, Qt::LeftButton);
    }
}
} // namespace

void TstTeclado::ventana() {
    TMensajes::Automatico = true;
    // The history is shared by the whole program, so it is emptied here to keep last() from
    // finding an older message.
    TMensajes::Historial.clear();
    TMotorVenta motor;
    motor.ManejoIVA = 4;
    auto p = Producto(1, 10);
    p.manejaInventarios = 1;
    p.Existencia = 30;
    motor.AgregaProducto(p, {});
    motor.AgregaProducto(Producto(2, 10), {});
    AbridorFalso abridor(motor);

    // A refusal keeps the window and calls nothing back; the entry then commits and the opener is
    // asked for the entry, its rewrite and the totals, in that order, before the window closes.
    QPointer<TCantidadManualF> k =
        TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(motor, 1), &abridor);
    QCOMPARE(k->parentWidget(), &abridor);
    // isVisibleTo asks whether the control is hidden within the keypad, whatever the state of the
    // windows around it.
    QVERIFY(k->EsDinero->isVisibleTo(k));
    QVERIFY(!k->GrupoKits->isVisibleTo(k));
    QCOMPARE(k->Cantidad->text(), QString("1"));
    Pulsa(k, "4 0 Enter");
    QCOMPARE(TMensajes::Historial.last(), TTecladoCantidad::MensajeExistencias);
    QCOMPARE(k->Cantidad->text(), QString("30.000000"));
    QVERIFY(abridor.llamadas.isEmpty());
    Pulsa(k, "Enter");
    QCOMPARE(abridor.llamadas, (QStringList{"posicion 1", "escribe 0 30", "totaliza"}));
    // The window may be destroyed only once events run, and the QPointer turns null when that
    // happens.
    QTRY_VERIFY(k.isNull());
    QVERIFY(!CantidadManualF);

    // Money mode on the second line: the summary previews, the clear button empties it.
    abridor.llamadas.clear();
    k = TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(motor, 2), &abridor);
    k->EsDinero->setChecked(true);
    // 24 of money at 10.00 each previews 2.4 pieces.
    Pulsa(k, "2 4");
    QCOMPARE(k->ValorCantidad->text(), QString("2.4"));
    QCOMPARE(k->ValorDinero->text(), QString("24"));
    k->GrupoBotonSiguienteClick();
    QCOMPARE(k->Cantidad->text(), QString());
    QCOMPARE(k->ValorDinero->text(), QString("$0.00"));
    // Closing without "Enter" abandons the entry, so the opener gets no call.
    k->close();
    QTRY_VERIFY(k.isNull());
    QVERIFY(abridor.llamadas.isEmpty());

    // A kit line: the check boxes instead of money mode, written at "Enter".
    TMotorVenta kit(TPerfilMotor::Para(TipoCarrito::Kit));
    kit.AgregaProducto(Producto(4, 10), {});
    AbridorFalso abridorKit(kit);
    k = TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(kit, 4), &abridorKit);
    QVERIFY(!k->EsDinero->isVisibleTo(k));
    QVERIFY(!k->GrupoResumen->isVisibleTo(k));
    QVERIFY(k->GrupoKits->isVisibleTo(k));
    // The tick is expected on the line as seleccionado, together with the quantity.
    k->ValorSeleccionado->setChecked(true);
    Pulsa(k, "2 Enter");
    QTRY_VERIFY(k.isNull());
    QCOMPARE(kit.Detalles().Renglon(0).Cantidad, 2.0);
    QVERIFY(kit.Detalles().Renglon(0).seleccionado);
    // The product's ID is 4 but its line is at position 0, so the first two calls carry different
    // numbers.
    QCOMPARE(abridorKit.llamadas, (QStringList{"posicion 4", "escribe 0 2", "totaliza"}));
}

QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
