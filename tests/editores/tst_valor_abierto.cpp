/*
 * Opens number editors on stored values with more decimals than a row may show, and checks that
 * confirming them is harmless. For each data row abiertoYConfirmado builds a shop, leads the
 * application's database connection through a relay and hands the case to the helper of its
 * screen. The helpers for sales, quotes, kiosk and purchases put the value straight into the sale
 * engine, open the editor, confirm it, then compare the line before and after and require that the
 * relay saw nothing sent. The customer helper reads the values bound for saving instead. Two more
 * tests cover whole numbers: one past its column's range and copies typed or stored with a
 * fraction.
 */
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "VentanaPrueba.h"

#include "../catalogue/Ayudas.h"
#include "catalogue/TClientesEditaF.h"
#include "catalogue/ValoresCliente.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "quotes/TCotizacionesF.h"
#include "sales/TPaginaDetallePV.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TEdicion.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

// Every number editor of a line or a record, opened on a stored value the row shows rounded: it holds
// the exact value, and confirming it untouched changes nothing, re-prices nothing and sends nothing to
// the server. A whole number that does not fit its column is refused with a message.
namespace {

// One shop for every screen, in tax mode 1 throughout: QUESO (levels 100 .. 60, a range from 1 at 50)
// and the open-price PASTEL, neither kept in stock; the customer JUAN PEREZ with a retention of
// 10.6667 and 30 credit days.
void Tienda(TEntornoPrueba& e) {
    // A failed check leaves only this function; the test is marked as failed, but its caller runs
    // on.
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    // Replaces a currency that already has this key, so the peso's rate is 1 whatever the database
    // started with.
    e.Sql("Insert Or Replace Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, "
          "tipoCambioCompra, multiplica) Values (1, 1, 'PESO', 'MXN', 1, 1, 1)");
    // The kiosk shows quantities with 2 decimals, which is what makes its 1.2345 cases worth
    // testing: an editor filled from the row would hold 1.23. Customer 10, inserted below, is the
    // quote's default.
    e.Sql("Update Configura Set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, "
          "DecimalesCantKioskoPV = 2, desglosaCot = 1, monedaIDCot = 1, clienteDefaultCot = 10, "
          "monedaIDRM = 1, desglosaRM = 1 Where empresaID = 1");
    e.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'KG')");
    e.Sql("Insert Into Lineas (ID, empresaID, linea, padre) Values (1, 1, 'QUESOS', 0), (2, 1, 'PAN', 0)");
    // QUESO's third level is 80. PASTEL is the one with precioAbierto set, so the open-price
    // editor is tried on it. Both are offered in the kiosk, each under its own line, which gives
    // the root menu two tiles.
    e.Sql(
        "Insert Into Productos (ID, empresaID, linea, Clave, producto, codigoBarra, unidad, moneda, precio, "
        "precio2, precio3, precio4, precio5, pCompra, porcentajeImpuesto, Existencia, manejaInventarios, "
        "precioAbierto, MostrarKioskoPV, activo) Values "
        "(1, 1, 1, 'Q1', 'QUESO', '7501', 1, 1, 100, 90, 80, 70, 60, 40, 0, 0, 0, 0, 1, 1), "
        "(2, 1, 2, 'P1', 'PASTEL', '7502', 1, 1, 10, 10, 10, 10, 10, 5, 0, 0, 0, 1, 1, 1)");
    // For quantities from 1 up, a line priced again by its range would fall from level 3's 80 to
    // 50, a change the comparison of the line cannot miss.
    e.Sql("Insert Into ProductosRangosPrecios (empresaID, productoID, rango, precioVenta) Values (1, 1, 1, "
          "50)");
    e.Sql("Insert Into Clientes (Id, empresaID, nombre, precioVenta, retencionISR, diasCredito) Values "
          "(10, 1, 'JUAN PEREZ', 1, 10.6667, 30)");
}

// What a line holds, to compare before and after a confirmation.
struct TFoto {
    TDinero cantidad, precio, costo, descuento, importe;
    int nivel = 0;
    // The values follow the order in which the fields are declared, since the braces fill them by
    // position; the level comes from PLista. The result is a copy, so later changes to the line
    // don't reach it.
    static TFoto De(const TRenglonDetalle& r) {
        return {r.Cantidad, r.Precio, r.PCompra, r.Descuento, r.Importe, r.PLista};
    }
};
// Compares the exact amounts and not their rounded texts, so 0.375 turned into 0.38 fails here.
void ComparaFotos(const TFoto& a, const TFoto& b) {
    QCOMPARE(a.cantidad, b.cantidad);
    QCOMPARE(a.precio, b.precio);
    QCOMPARE(a.costo, b.costo);
    QCOMPARE(a.descuento, b.descuento);
    QCOMPARE(a.importe, b.importe);
    QCOMPARE(a.nivel, b.nivel);
}

// The line's stored value of the editor's field; a quantity line is also put at "Precio 3", which a
// re-pricing would drop.
void GuardaValor(TMotorVenta& m, int producto, const QString& editor, TDinero valor) {
    // The value goes in through the engine and not through an editor, so no text format can round
    // it on the way.
    if (editor == "Cantidad") {
        QVERIFY(m.CambiaCantidad(producto, valor) != TResultadoCambio::SinExistencias);
        // Comes after the quantity, because changing the quantity may price the line again and
        // undo the level.
        QVERIFY(m.CambiaNivel(producto, 3));
    } else if (editor == "Descuento") {
        QVERIFY(m.CambiaDescuento(producto, valor));
    } else {
        // What remains is the open-price editor, whose value is the line's price.
        QVERIFY(m.CambiaPrecio(producto, valor));
    }
    // The callers dereference the result of this same search, so the line has to exist by now.
    QVERIFY(m.Detalles().BuscaProducto(producto));
}

// The open-price editor needs PASTEL (2); quantity and discount are tried on QUESO (1).
int ProductoDe(const QString& editor) {
    return editor == "CantidadAbierta" ? 2 : 1;
}

// The sale window's detail page.
void Venta(TRelevoRetenible& relevo, const QString& editor, TDinero guardado, const QString& texto) {
    auto* v = new TPuntoVentaF(1);
    // The window finishes starting in the event loop; until then the engine is not used.
    QTRY_VERIFY(v->Iniciada());
    auto* detalle = v->findChild<TPaginaDetallePV*>("ConsultaProductosDetalles");
    auto* paginas = v->findChild<QStackedWidget*>("PaginadorDatos");
    const int id = ProductoDe(editor);
    QVERIFY(v->Motor().AgregaPorId(id).Encontrado);
    GuardaValor(v->Motor(), id, editor, guardado);
    detalle->Abre(id);
    QTRY_COMPARE(paginas->currentWidget(), detalle);
    // Taken once the page is open, so the comparison covers just the editor's opening and its
    // confirmation.
    const TFoto antes = TFoto::De(*v->Motor().Detalles().BuscaProducto(id));
    TEdicion* e = editor == "Cantidad"    ? detalle->Cantidad
                  : editor == "Descuento" ? detalle->Descuento
                                          : detalle->CantidadAbierta;
    // The row tapped must belong to the editor chosen above; both choices follow the same order
    // and have to be changed together.
    detalle->DatosGeneralesProducto->PulsaFila(editor == "Cantidad"    ? TPaginaDetallePV::FCantidad
                                               : editor == "Descuento" ? TPaginaDetallePV::FDescuento
                                                                       : TPaginaDetallePV::FPrecio);
    QCOMPARE(e->text(), texto);
    // Forgets what adding the line and opening the page sent, so the count below belongs to the
    // confirmation alone.
    relevo.LimpiaEnviado();
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(relevo.Enviado().size(), 0);
    ComparaFotos(TFoto::De(*v->Motor().Detalles().BuscaProducto(id)), antes);
    // The editor is closed again, which tells a confirmation from a key press that was ignored.
    QVERIFY(!detalle->DatosGeneralesProducto->EnDetalle());
    delete v;
}

// The detail page of a cart window (quote or kiosk): the line is added as a tap adds it, the editor of
// its row opened and confirmed with Enter, or with back when `atras`.
template <class F>
void Carrito(F* f, TRelevoRetenible& relevo, const QString& editor, TDinero guardado, const QString& texto,
             bool atras) {
    const int id = ProductoDe(editor);
    f->ProductoElegido(id);
    // The line reaches the cart through the event loop, and GuardaValor needs it there.
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    GuardaValor(f->Motor(), id, editor, guardado);
    f->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    const TFoto antes = TFoto::De(*f->Motor().Detalles().BuscaProducto(id));
    QLineEdit* e = editor == "Cantidad"    ? f->Cantidad
                   : editor == "Descuento" ? f->Descuento
                                           : f->CantidadAbierta;
    // Row numbers of the detail table in both cart windows: 7 is the price, 8 the quantity and 10
    // the discount.
    f->DatosGeneralesProductoItemClick(editor == "Cantidad" ? 8 : editor == "Descuento" ? 10 : 7);
    QVERIFY(e->isVisible());
    QCOMPARE(e->text(), texto);
    relevo.LimpiaEnviado();
    // Back with an editor open has to behave like Enter: it confirms the value and stays on the
    // detail page, as the last check of this function requires.
    if (atras)
        f->BotonAnterior->click();
    else
        QTest::keyClick(e, Qt::Key_Return);
    QTRY_VERIFY(e->isHidden());
    QCOMPARE(relevo.Enviado().size(), 0);
    ComparaFotos(TFoto::De(*f->Motor().Detalles().BuscaProducto(id)), antes);
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
}

void Cotizacion(TRelevoRetenible& relevo, const QString& editor, TDinero guardado, const QString& texto) {
    TCotizacionesF* f = AbreVentana<TCotizacionesF>(1);
    QTRY_VERIFY(f->Iniciada());
    // Quotes are confirmed with Enter only; the way out through back is tried on the kiosk.
    Carrito(f, relevo, editor, guardado, texto, false);
    delete f;
}

void Kiosko(TRelevoRetenible& relevo, const QString& editor, TDinero guardado, const QString& texto,
            bool atras) {
    TPuntoVentaKioskoF* f = AbreVentana<TPuntoVentaKioskoF>(1);
    // Tile 1 is the second of the shop's two root lines, so its presence shows that the menu has
    // been loaded.
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    Carrito(f, relevo, editor, guardado, texto, atras);
    delete f;
}

// The purchase order's detail page: quantity and cost.
void Compra(TRelevoRetenible& relevo, const QString& editor, TDinero guardado, const QString& texto) {
    ComprasModulosDiversosF = new TComprasModulosDiversosF(0);
    TComprasModulosDiversosF* v = ComprasModulosDiversosF;
    v->show();
    Espera();
    // QUESO's bar code matches one product, which goes into the order as product 1.
    v->BuscarProducto->setText("7501");
    v->BuscarProductoEnter();
    QTRY_COMPARE(v->ProductosUsuario->Cuenta(), 1);
    if (editor == "Cantidad")
        QCOMPARE(v->Motor().CambiaCantidad(1, guardado), TResultadoCambio::Cambiado);
    else
        QVERIFY(v->Motor().CambiaPrecio(1, guardado));
    v->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->ConsultaProductosDetalles);
    const TFoto antes = TFoto::De(*v->Motor().Detalles().BuscaProducto(1));
    TEdicion* e = editor == "Cantidad" ? v->Cantidad : v->CantidadAbierta;
    // This window numbers its rows differently from the cart windows: 4 is the cost and 5 the
    // quantity.
    v->DatosGeneralesProductoItemClick(editor == "Cantidad" ? 5 : 4);
    QCOMPARE(e->text(), texto);
    relevo.LimpiaEnviado();
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(relevo.Enviado().size(), 0);
    ComparaFotos(TFoto::De(*v->Motor().Detalles().BuscaProducto(1)), antes);
    delete v;
}

// Returns the first value bound under that name. A missing name gives a marker text rather than an
// empty value, so it can't be taken for a parameter that is bound but null.
QVariant Parametro(const TParametrosBD& p, const QString& nombre) {
    for (const auto& [n, v] : p)
        if (n == nombre)
            return v;
    return QVariant(QStringLiteral("<falta>"));
}

// Opens customer 10, the one Tienda stores with a retention of 10.6667 and 30 days.
TClientesEditaF* AbreCliente() {
    ClientesEditaF = new TClientesEditaF(10);
    ClientesEditaF->show();
    Espera();
    return ClientesEditaF;
}

// The customer editor: the row is what is stored, so the bound values are read from it.
void Cliente(const QString& editor, TDinero guardado, const QString& texto) {
    using F = TClientesEditaF;
    TClientesEditaF* e = AbreCliente();
    QVERIFY(e);
    const int fila = editor == "Retención ISR" ? F::FilaRetencionISR : F::FilaDiasCredito;
    // The retention takes decimals and the credit days don't, so each has its own editor.
    TEdicion* edicion = fila == F::FilaRetencionISR ? e->Cantidad : e->CantidadSinDecimal;
    e->Vista->PulsaFila(fila);
    QCOMPARE(edicion->text(), texto);
    QTest::keyClick(edicion, Qt::Key_Return);
    QCOMPARE(e->Vista->Fila(fila).Description, texto);
    // Confirming the same value must not mark the customer as changed.
    QVERIFY(!e->CambiosSinGuardar());
    const QString parametro = fila == F::FilaRetencionISR ? "retencionISR" : "diasCredito";
    // The row shows "10.666700", yet what is bound for saving must equal 10.6667 as an amount, and
    // the days must equal 30.
    QCOMPARE(TDinero::DeVariant(Parametro(ValoresCliente(e->Vista), parametro)), guardado);
    delete e;
}

} // namespace

class TstValorAbierto : public QObject {
    Q_OBJECT
private slots:
    // Messages are answered by themselves, as no user is there to close them. Once is enough,
    // since no test of this class sets another answer.
    void initTestCase() { RespuestasAutomaticas(); }
    void abiertoYConfirmado_data();
    void abiertoYConfirmado();
    void enteroFueraDeColumna();
    void copiasConDecimales_data();
    void copiasConDecimales();
};

void TstValorAbierto::abiertoYConfirmado_data() {
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("texto"); // the editor's text as it opens
    // Rounded to two decimals the editor would open with 0.38, and confirming it would sell 0.005
    // kg more than the line held.
    QTest::newRow("venta, 0.375 kg") << "venta"
                                     << "Cantidad"
                                     << "0.375"
                                     << "0.375";
    QTest::newRow("venta, descuento 12.345") << "venta"
                                             << "Descuento"
                                             << "12.345"
                                             << "12.345";
    QTest::newRow("venta, precio abierto") << "venta"
                                           << "CantidadAbierta"
                                           << "12345.67"
                                           << "12345.67";
    // Short values are filled up to two decimals, so 1.5 opens as 1.50; longer ones such as 7.125
    // or 1.2345 keep all their digits.
    QTest::newRow("cotización, 1.5 sin decimales") << "cotizacion"
                                                   << "Cantidad"
                                                   << "1.5"
                                                   << "1.50";
    QTest::newRow("cotización, precio abierto") << "cotizacion"
                                                << "CantidadAbierta"
                                                << "12345.67"
                                                << "12345.67";
    QTest::newRow("cotización, descuento 7.125") << "cotizacion"
                                                 << "Descuento"
                                                 << "7.125"
                                                 << "7.125";
    QTest::newRow("kiosko, 1.2345 con Enter") << "kiosko"
                                              << "Cantidad"
                                              << "1.2345"
                                              << "1.2345";
    QTest::newRow("kiosko, 1.2345 con atrás") << "kiosko-atras"
                                              << "Cantidad"
                                              << "1.2345"
                                              << "1.2345";
    QTest::newRow("kiosko, descuento con atrás") << "kiosko-atras"
                                                 << "Descuento"
                                                 << "2.5"
                                                 << "2.50";
    QTest::newRow("compra, 2.125") << "compra"
                                   << "Cantidad"
                                   << "2.125"
                                   << "2.125";
    // Costs keep six decimals in the editor.
    QTest::newRow("compra, costo 10.123457") << "compra"
                                             << "CantidadAbierta"
                                             << "10.123457"
                                             << "10.123457";
    // The retention is written with six decimals, so 10.6667 gains two zeros without changing its
    // value.
    QTest::newRow("cliente, retención 10.6667") << "cliente"
                                                << "Retención ISR"
                                                << "10.6667"
                                                << "10.666700";
    QTest::newRow("cliente, días de crédito") << "cliente"
                                              << "Días de Crédito"
                                              << "30"
                                              << "30";
}

void TstValorAbierto::abiertoYConfirmado() {
    QFETCH(QString, pantalla);
    QFETCH(QString, editor);
    QFETCH(QString, guardado);
    QFETCH(QString, texto);
    // Declared before the relay, so it is destroyed after it: the server outlives the relay that
    // stands in front of it.
    TEntornoPrueba env;
    Tienda(env);
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    // From here the application's own connection passes through the relay, which records what is
    // sent.
    relevo.Desvia(*ModuloDeDatos->ConexionBD);
    // The column holds text so that the amount is read from its decimal digits and never passes
    // through a double.
    const TDinero valor = TDinero::DeTexto(guardado);
    if (pantalla == "venta")
        Venta(relevo, editor, valor, texto);
    else if (pantalla == "cotizacion")
        Cotizacion(relevo, editor, valor, texto);
    else if (pantalla.startsWith("kiosko"))
        Kiosko(relevo, editor, valor, texto, pantalla.endsWith("atras"));
    else if (pantalla == "compra")
        Compra(relevo, editor, valor, texto);
    else
        Cliente(editor, valor, texto);
}

// Ten digits pass the largest whole number a column holds: refused with a message, never stored as 0.
void TstValorAbierto::enteroFueraDeColumna() {
    using F = TClientesEditaF;
    TEntornoPrueba env;
    Tienda(env);
    TClientesEditaF* e = AbreCliente();
    QVERIFY(e);
    e->Vista->PulsaFila(F::FilaDiasCredito);
    e->CantidadSinDecimal->setText("9999999999");
    QTest::keyClick(e->CantidadSinDecimal, Qt::Key_Return);
    QCOMPARE(UltimoMensaje(), ValorEditor::MensajeEntero());
    QCOMPARE(UltimoMensaje(), QString("Escriba un número entero de 0 a 2,147,483,647"));
    // The refused number leaves the row and the bound value at the 30 days stored.
    QCOMPARE(e->Vista->Fila(F::FilaDiasCredito).Description, QString("30"));
    QCOMPARE(Parametro(ValoresCliente(e->Vista), "diasCredito").toInt(), 30);
    // The largest one is taken.
    e->CantidadSinDecimal->setText("2147483647");
    // The row is not tapped again: the same editor takes the second try. 2147483647 is the upper
    // limit itself, so this also checks that the limit is included.
    QTest::keyClick(e->CantidadSinDecimal, Qt::Key_Return);
    QCOMPARE(Parametro(ValoresCliente(e->Vista), "diasCredito").toLongLong(), 2147483647LL);
    delete e;
}

// The copies of the quote's checkout: a fraction is refused with a message and the setting keeps its
// whole number; one an older version stored is read as one copy.
void TstValorAbierto::copiasConDecimales_data() {
    // An empty "tecleado" means that nothing is typed and only the reading of the stored setting
    // is checked; an empty "mensaje" means that no message may appear.
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("2.5 tecleado") << "2"
                                  << "2.5"
                                  << "2" << ValorEditor::MensajeEntero();
    QTest::newRow("3 tecleado") << "2"
                                << "3"
                                << "3" << QString();
    QTest::newRow("2.5 guardado antes") << "2.5"
                                        << ""
                                        << "1" << QString();
}

void TstValorAbierto::copiasConDecimales() {
    QFETCH(QString, guardado);
    QFETCH(QString, tecleado);
    QFETCH(QString, fila);
    QFETCH(QString, mensaje);
    TEntornoPrueba env;
    Tienda(env);
    // Written before the window exists, because the window takes the number of copies from the
    // setting when it starts.
    Sesion()->EscribeTexto("NumeroCopiasCotizacion", guardado);
    // Without this, a message from an earlier data row would be read as this one's.
    TMensajes::Historial.clear();
    TCotizacionesF* f = AbreVentana<TCotizacionesF>(1);
    QTRY_VERIFY(f->Iniciada());
    if (!tecleado.isEmpty()) {
        f->NumeroCopias->setText(tecleado);
        f->NumeroCopiasChange();
    }
    // The number the window works with, which for a stored "2.5" is 1 and after typing "2.5" over
    // a 2 is still 2.
    QCOMPARE(f->NumeroCopiasCotizacion, fila.toInt());
    QCOMPARE(UltimoMensaje(), mensaje);
    if (!tecleado.isEmpty())
        QCOMPARE(Sesion()->LeeTexto("NumeroCopiasCotizacion", QString()), fila);
    delete f;
}

QTEST_MAIN(TstValorAbierto)
#include "tst_valor_abierto.moc"
