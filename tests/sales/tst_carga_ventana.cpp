// A sale window loading documents through its side menu and its CargaDocumentoClonar step: the link it
// keeps, which cancelling or resetting the sale drops, the quote's customer, the refusals, and the
// pickers opened only once.
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/session/TContextoSesion.h"
#include "sales/TCajaChicaF.h"
#include "sales/TComandasPagarF.h"
#include "sales/TCotizacionesClonarF.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TListaVista.h"

// The database lives for the whole run while each case and data row gets a fresh window from
// init(). Whatever a case changes outside its window, such as the session or a table, it must put
// back itself.
class TstCargaVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void reinicioQuitaVinculo_data();
    void reinicioQuitaVinculo();
    void cotizacionTraeCliente();
    void cotizacionRemisionada();
    void fotosYObservaciones();
    void selectorUnaVez_data();
    void selectorUnaVez();
    void cajaChicaNueva();

private:
    TEntornoPrueba* env_ = nullptr;
    TPuntoVentaF* v_ = nullptr;
};

void TstCargaVentana::initTestCase() {
    // Set before the first window exists. The cases answer no message boxes; they look for the
    // texts in TMensajes::Historial.
    TMensajes::Automatico = true;
    env_ = new TEntornoPrueba();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    TEntornoPrueba& e = *env_;
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    // The configuration is written here so that it is in place before init() builds the first
    // window.
    e.Sql("update Configura set desglosarem = 4, remSinExistencia = 1, monedaIDRem = 1 where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    // The two levels differ for both products, so a total shows which level was applied.
    e.Sql("insert into Productos (id, empresaID, clave, producto, unidad, moneda, activo, precio, precio2)"
          " values (1, 1, 'A1', 'agua', 1, 1, 1, 10, 9), (2, 1, 'B2', 'pan', 1, 1, 1, 20, 18)");
    e.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta) values (10, 1, 'ANA RUIZ', 2)");
    e.Sql("insert into Comanda (id, empresaID, folio, nodoComida, usuarioID, observaciones, fechaApertura,"
          " fechaCierre) values (5, 1, 5, 1, 1, 'MESA', '2025-03-10 14:00:00', '2025-03-10 15:00:00')");
    // Product 1 comes twice, with 2 and 3, and must end as one line of 5.
    e.Sql("insert into ComandaDetalle (comanda, empresaID, producto, cantidad, posicion) values"
          " (5, 1, 1, 2, 1), (5, 1, 2, 1, 2), (5, 1, 1, 3, 3)");
    // Quote 1 has no remision and can be loaded; quote 2 already holds number 3 there and must be
    // refused.
    e.Sql(
        "insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, vigencia, fechaCaptura,"
        " remision) values (1, 1, datetime('now', 'localtime'), 10, 'COT', 15, datetime('now', 'localtime'),"
        " null), (1, 2, datetime('now', 'localtime'), 10, 'VENDIDA', 15, datetime('now', 'localtime'), 3)");
    // The quoted 15 differs from both list prices of product 2, 20 and 18, so a line that kept it
    // would be noticed.
    e.Sql("insert into CotizacionDetalle (cotizacion, empresaID, producto, cantidad, precio, posicion) values"
          " (1, 1, 2, 4, 15, 1), (2, 1, 2, 1, 15, 1)");
}

void TstCargaVentana::cleanupTestCase() {
    delete env_;
}

void TstCargaVentana::init() {
    // Emptied for each case, so that a message found later cannot be left over from an earlier
    // one.
    TMensajes::Historial.clear();
    v_ = new TPuntoVentaF(1);
    // The window finishes starting after its constructor returns; no case may use it before
    // Iniciada() is true.
    QTRY_VERIFY(v_->Iniciada());
}

void TstCargaVentana::cleanup() {
    delete v_;
    v_ = nullptr;
}

void TstCargaVentana::reinicioQuitaVinculo_data() {
    QTest::addColumn<bool>("cancelar");
    QTest::newRow("cancelar desde el menu") << true;
    QTest::newRow("reiniciar la venta") << false;
}

// After the reset the cart is empty and no later sale can mark the order paid.
void TstCargaVentana::reinicioQuitaVinculo() {
    QFETCH(bool, cancelar);
    // The load completes after the call returns, so the case waits for the link before it looks at
    // the cart.
    v_->CargaDocumentoClonar(5, "0", 0);
    QTRY_COMPARE(v_->Vinculo().comandaID, 5);
    QCOMPARE(v_->Vinculo().cotizacionID, 0);
    QCOMPARE(v_->Motor().Detalles().RecordCount(), 2);
    QCOMPARE(v_->Motor().Detalles().Renglon(0).Cantidad, 5.0);
    QCOMPARE(v_->ProductosUsuario->Cuenta(), 2);
    // 5 × 10 + 1 × 20 = 70, at list level 1.
    QCOMPARE(v_->EtiquetaTotalVenta->text(), QString("Total= $70.00"));
    // Menu option 1 and a direct reset must leave the same state. The checks that follow do not
    // wait, so both have to finish before they return.
    if (cancelar)
        v_->ListaOpcionesMenuLateralItemClick(1);
    else
        v_->ReiniciaVenta(false, {});
    QCOMPARE(v_->Vinculo().comandaID, 0);
    QCOMPARE(v_->Vinculo().cotizacionID, 0);
    QVERIFY(v_->Motor().Detalles().IsEmpty());
}

// A quote brings its customer, whose level re-prices the loaded lines.
void TstCargaVentana::cotizacionTraeCliente() {
    v_->CargaDocumentoClonar(1, "1", 0);
    QTRY_COMPARE(v_->Vinculo().cotizacionID, 1);
    QCOMPARE(v_->Vinculo().comandaID, 0);
    QCOMPARE(v_->Cliente().ID, 10);
    // The customer's name may reach the label after the link is set, hence a second wait.
    QTRY_COMPARE(v_->EtiquetaNombreCliente->text(), QString("ANA RUIZ"));
    QCOMPARE(v_->Motor().PrecioVentaDefault(), 2);
    // 18 is the level 2 price, so the line was priced again for the customer and kept neither the
    // list price of 20 nor the quoted 15.
    QCOMPARE(v_->Motor().Detalles().Renglon(0).Precio, 18.0);
    // 4 × 18 = 72.
    QTRY_COMPARE(v_->EtiquetaTotalVenta->text(), QString("Total= $72.00"));
}

void TstCargaVentana::cotizacionRemisionada() {
    // A good quote goes first, so the refusal is tested on a window that has already held a link
    // and been reset.
    v_->CargaDocumentoClonar(1, "1", 0);
    QTRY_COMPARE(v_->Vinculo().cotizacionID, 1);
    v_->ReiniciaVenta(false, {});
    v_->CargaDocumentoClonar(2, "1", 0);
    // The wait is on the message because the link is already 0 after the reset, and waiting for
    // that would pass before the load had answered.
    QTRY_VERIFY(TMensajes::Historial.contains("La cotización ya ha sido remisionada, NO podrá continuar."));
    QCOMPARE(v_->Vinculo().cotizacionID, 0);
    QVERIFY(v_->Motor().Detalles().IsEmpty());
}

// With photos on, a loaded line shows its product's photo or the placeholder; the document's
// observations wait in the checkout's "Observaciones" row and are what the sale stores.
void TstCargaVentana::fotosYObservaciones() {
    QByteArray png;
    QBuffer buf(&png);
    QImage(5, 5, QImage::Format_RGB32).save(&buf, "PNG");
    // Only product 2 gets a photo, so product 1 has to show the placeholder in the same load.
    env_->Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (2, 1, :png)", {{"png", png}});
    Sesion()->MostrarFotografiaEnVentas = true;
    v_->CargaDocumentoClonar(5, "0", 0);
    QTRY_COMPARE(v_->Vinculo().comandaID, 5);
    // The session setting and the photo rows are undone before the checks, because a failed
    // QCOMPARE returns at once and later cases share both.
    Sesion()->MostrarFotografiaEnVentas = false;
    env_->Sql("delete from ProductosFotos");
    // Copies of one Qt image share their cache key, so comparing keys tells the placeholder from
    // another picture without comparing pixels.
    const qint64 marcador = IconoRecurso("Sinimagen").cacheKey();
    QCOMPARE(v_->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(v_->ProductosUsuario->Elemento(0).Tag, 1);
    QCOMPARE(v_->ProductosUsuario->Elemento(0).Imagen.cacheKey(), marcador);
    QVERIFY(!v_->ProductosUsuario->Elemento(1).Imagen.isNull());
    QVERIFY(v_->ProductosUsuario->Elemento(1).Imagen.cacheKey() != marcador);
    // The checkout page is found by its object name; renaming that object makes findChild() return
    // null.
    auto* cobro = v_->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
    QCOMPARE(cobro->Cobro().Fila(TCobroVenta::FilaObservaciones).Description, QString("MESA"));
    QCOMPARE(cobro->Observaciones->text(), QString("MESA"));
    // A reset clears them; the quote brings its own.
    v_->ReiniciaVenta(false, {});
    // The row must be empty before the quote loads, otherwise a stale "MESA" could hide a reset
    // that does nothing.
    QCOMPARE(cobro->Cobro().Fila(TCobroVenta::FilaObservaciones).Description, QString());
    v_->CargaDocumentoClonar(1, "1", 0);
    QTRY_COMPARE(v_->Vinculo().cotizacionID, 1);
    QCOMPARE(cobro->Cobro().Fila(TCobroVenta::FilaObservaciones).Description, QString("COT"));
}

void TstCargaVentana::selectorUnaVez_data() {
    QTest::addColumn<int>("opcion");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("comandas") << 7 << "Debe cerrar la ventana de Consulta de Comandas";
    QTest::newRow("cotizaciones") << 8 << "Debe cerrar la ventana de Consulta de Cotización";
}

// Opening a picker resets the sale (and its link); a second opening is refused while it is open.
void TstCargaVentana::selectorUnaVez() {
    QFETCH(int, opcion);
    QFETCH(QString, mensaje);
    // An order is loaded first so that opening the picker has a link and lines to drop.
    v_->CargaDocumentoClonar(5, "0", 0);
    QTRY_COMPARE(v_->Vinculo().comandaID, 5);
    v_->ListaOpcionesMenuLateralItemClick(opcion);
    // Each picker is held in a global pointer. The cast gives both branches of the conditional a
    // common type.
    QWidget* selector = opcion == 7 ? static_cast<QWidget*>(ComandasPagarF) : CotizacionesClonarF;
    QVERIFY(selector);
    QCOMPARE(v_->Vinculo().comandaID, 0);
    QVERIFY(v_->Motor().Detalles().IsEmpty());
    v_->ListaOpcionesMenuLateralItemClick(opcion);
    QVERIFY(TMensajes::Historial.contains(mensaje));
    // The same pointer shows that the second click neither replaced the open picker nor closed it.
    QCOMPARE(opcion == 7 ? static_cast<QWidget*>(ComandasPagarF) : CotizacionesClonarF, selector);
    selector->close();
    // The pointers are cleared some time after close(). The next data row needs them null, or its
    // first opening would be refused.
    QTRY_VERIFY(!ComandasPagarF && !CotizacionesClonarF);
}

void TstCargaVentana::cajaChicaNueva() {
    // Unlike the pickers, option 6 opens another window each time, and the global pointer moves on
    // to the newest.
    v_->ListaOpcionesMenuLateralItemClick(6);
    TCajaChicaF* primera = CajaChicaF;
    QVERIFY(primera);
    v_->ListaOpcionesMenuLateralItemClick(6);
    QVERIFY(CajaChicaF && CajaChicaF != primera);
    // The first window can be reached only through this local pointer by now, so both are closed
    // by hand before waiting for the global one to clear.
    primera->close();
    CajaChicaF->close();
    QTRY_VERIFY(!CajaChicaF);
}

QTEST_MAIN(TstCargaVentana)
#include "tst_carga_ventana.moc"
