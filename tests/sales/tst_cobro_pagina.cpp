/*
 * Drives the point of sale window through its buttons, table rows and editors, then checks the
 * page, the messages gathered in TMensajes::Historial and the rows stored in the test database.
 * Prepara seeds that database before a window is built, because the window starts from its
 * defaults. Adding a product and storing a sale finish later through the event loop, so those
 * steps are awaited with QTRY macros, while many clicks and committed edits are checked at once.
 * An amount goes in by three calls in order: click the row, set the editor's text, call its Change
 * method.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "TImpresorasArchivo.h"
#include "core/session/TContextoSesion.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TVisorPDFF.h"

namespace {
// One currency, two payment methods (cash the default), customer 5 as the default customer and two
// products: 1 at 10.00 (VAT included) and 2 with an open price of 0.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    // Clears the methods already there, so the checkout's rows depend on the three below alone:
    // the tests count on TARJETA at row 10 and EFECTIVO at row 11.
    e.Sql("delete from FEMetodosPago where empresaID = 1");
    e.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
          " (101, 1, 'EFECTIVO', '01', 1), (102, 1, 'TARJETA', '04', 1), (103, 1, 'CHEQUE', '02', 0)");
    e.Sql("insert into Clientes (Id, empresaID, nombre, limiteCredito, diasCredito) values (5, 1, "
          "'MOSTRADOR', 0, 0)");
    // Points the sale's defaults at the rows just inserted: currency 1, method 101 and customer 5.
    // A test that wants another default changes it after Prepara and before it builds the window.
    e.Sql("update Configura set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, feMetodoIDRem = 101,"
          " clienteDefaultRem = 5, tipoPagoRemision = 0 where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    // Product 2 has both precio and precioAbierto at 0, which is what gets it refused at checkout;
    // product 1 is 10.00 with a 16% tax inside.
    e.Sql(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, precio,"
        " porcentajeImpuesto, precioAbierto) values (1, 1, 'A1', 'agua', '7501', 1, 1, 1, 10, 16, 0),"
        " (2, 1, 'B2', 'flete', '7502', 1, 1, 1, 0, 0, 0)");
}
} // namespace

// The checkout page in its window, driven as the cashier would.
class TstCobroPagina : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }

    void cobroEnEfectivo() {
        TEntornoPrueba env;
        Prepara(env);
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        QVERIFY(siguiente && pagina);

        // A line priced 0 without an open price keeps the cart page.
        v->AgregaProducto(2, "7502");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        TMensajes::Historial.clear();
        siguiente->click();
        QCOMPARE(v->PaginaActual(), PaginaVenta::Carrito);
        QVERIFY(TMensajes::Historial.join('|').contains("Hay productos con Precio Cero, No podrá continuar"));
        // 2 is the product's id, not a position: the cart holds one line. The motor is changed
        // directly here, so the page has to be refreshed by hand.
        v->Motor().BorraProducto(2);
        v->RefrescaCarrito();

        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
        QCOMPARE(v->Titulo(), QString("Finalizar Transacción"));
        QTableWidget* t = pagina->TablaFinalizarTransaccion;
        QCOMPARE(t->item(10, 0)->text(), QString("TARJETA"));
        QCOMPARE(t->item(11, 0)->text(), QString("EFECTIVO"));
        QVERIFY(t->isRowHidden(5) && t->isRowHidden(6));
        // 10.00 with 16% inside is 10 / 1.16 = 8.6207, shown as $8.62.
        QCOMPARE(t->item(pagina->Cobro().FilaResumen(0), 1)->text(), QString("$8.62")); // Importe, net of VAT

        // Only cash gives change: the card is lowered to what is owed, and the cashier is told.
        pagina->TablaFinalizarTransaccionItemClick(10);
        // The card row gets 50 against 10.00 owed: it is cut to 10, which leaves a change of 0
        // rather than 40.
        pagina->ImportePago->setText("50");
        TMensajes::Historial.clear();
        pagina->ImportePagoChange();
        QCOMPARE(t->item(10, 1)->text(), QString("$10.00"));
        QCOMPARE(pagina->EtiquetaCambio->text(), QString("Cambio= $0.00"));
        QVERIFY2(TMensajes::Historial.join('|').contains(
                     "Sólo el efectivo da cambio: de TARJETA se toman $10.00, lo que falta por pagar"),
                 qPrintable(TMensajes::Historial.join('|')));
        // Back to 0, or the card would already cover the total and the shortfall below could not
        // arise.
        pagina->TablaFinalizarTransaccionItemClick(10);
        pagina->ImportePago->setText("0");
        pagina->ImportePagoChange();

        // Not enough: refused with the payments' message.
        pagina->TablaFinalizarTransaccionItemClick(11);
        QVERIFY(!pagina->ImportePago->isHidden());
        pagina->ImportePago->setText("5");
        pagina->ImportePagoChange();
        QCOMPARE(pagina->EtiquetaCambio->text(), QString("Falta= $5.00"));
        TMensajes::Historial.clear();
        siguiente->click();
        QVERIFY(TMensajes::Historial.join('|').contains("No se cubre el Total de la Remisión"));

        // The new amount replaces the 5 typed before: the row shows 20 and the change is 20 - 10 =
        // 10, not 15.
        pagina->TablaFinalizarTransaccionItemClick(11);
        pagina->ImportePago->setText("20");
        pagina->ImportePagoChange();
        QCOMPARE(pagina->EtiquetaCambio->text(), QString("Cambio= $10.00"));
        QCOMPARE(t->item(11, 1)->text(), QString("$20.00"));

        // No choice yet on this device: the dialog asks for one.
        TMensajes::Historial.clear();
        siguiente->click();
        // 100 is the code that accepts the dialog. Without a choice it is refused and nothing is
        // stored, yet the dialog stays usable: the next Pulsa goes on without another click on
        // siguiente.
        pagina->FinalizarOperacion->Pulsa(100);
        QVERIFY(TMensajes::Historial.join('|').contains("Debe seleccionar una Opción"));
        QCOMPARE(env.Valor("select count(*) from Remision").toInt(), 0);

        pagina->FinalizarOperacion->EstableceRadio(202);
        pagina->FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
        // The store completes on its own time, and the return to the cart is awaited too, since
        // the row may be in the table before the page has moved on.
        QTRY_COMPARE(v->PaginaActual(), PaginaVenta::Carrito);
        QVERIFY(v->Motor().Detalles().IsEmpty());
        QCOMPARE(env.Valor("select pagada from Remision").toInt(), 1);
        // RemisionPagos keeps what was handed over, 20, not the 10 the sale took.
        QCOMPARE(env.Valor("select sum(importe) from RemisionPagos").toDouble(), 20.0);
        QCOMPARE(Sesion()->LeeEntero("IndiceFinalizarTransaccion", -1), 202);
        // Already in the file, not only in memory: a crash now does not lose the choice.
        QCOMPARE(QSettings(Sesion()->ArchivoINI->FileName(), QSettings::IniFormat)
                     .value("IndiceFinalizarTransaccion/QuorvandelVelantro")
                     .toInt(),
                 202);
        // Deleted by hand while env, a local, still exists, so the window does not outlive the
        // database it works on.
        delete v;
    }

    // A rate that is no number is refused when typed, the rate kept; back with the days editor open
    // commits the days and stays on the page.
    void tipoCambioYAtras() {
        TEntornoPrueba env;
        Prepara(env);
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* atras = v->findChild<QToolButton*>("BotonAnterior");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        QVERIFY(atras);
        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
        TMensajes::Historial.clear();
        pagina->TipoCambio->setText("1.o");
        pagina->TipoCambioChange();
        // value(0) gives an empty string when no message came, so a missing message fails the
        // comparison instead of stopping the program.
        QCOMPARE(TMensajes::Historial.value(0), QString("'1.o' no es un Tipo de Cambio válido"));
        QCOMPARE(v->Motor().MonedaDocumento().TipoCambio, 1.0);

        pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaDias);
        pagina->PlazoPago->setText("4");
        // The 4 is typed with no Change call: back itself has to commit it. Since an editor was
        // open, this click closes that editor; back without one returns to the cart, as in
        // tasaTecleadaTrasReiniciar.
        atras->click();
        QTRY_VERIFY(pagina->PlazoPago->isHidden());
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
        QCOMPARE(pagina->TablaFinalizarTransaccion->item(TCobroVenta::FilaDias, 1)->text(), QString("4"));
        delete v;
    }

    void tasaTecleadaTrasReiniciar_data() {
        QTest::addColumn<QString>("paso"); // what ends the first sale's currency
        QTest::newRow("tras almacenar") << "almacenar";
        QTest::newRow("al cancelar") << "cancelar";
        QTest::newRow("al devolver el cliente") << "cliente";
    }

    // With dollars as the default currency, a rate typed at checkout stays with them: after the reset of
    // a stored sale, a cancel or a customer's hand-back, the next checkout shows it and the sale stores it.
    void tasaTecleadaTrasReiniciar() {
        QFETCH(QString, paso);
        TEntornoPrueba env;
        Prepara(env);
        env.Sql(
            "insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
            " values (2, 1, 'Dolar', 'USD', 20, 0)");
        env.Sql("update Configura set monedaIDRem = 2 where empresaID = 1");
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* atras = v->findChild<QToolButton*>("BotonAnterior");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        QTableWidget* t = pagina->TablaFinalizarTransaccion;
        // Pays and stores from an open checkout page and returns without waiting; the caller
        // awaits the outcome. Product 1 is priced 10 in currency 1, about 0.51 dollars at 19.50,
        // so an amount of 1 covers it.
        const auto almacena = [&] {
            pagina->TablaFinalizarTransaccionItemClick(11); // EFECTIVO
            pagina->ImportePago->setText("1");
            pagina->ImportePagoChange();
            siguiente->click();
            pagina->FinalizarOperacion->EstableceRadio(202);
            pagina->FinalizarOperacion->Pulsa(100);
        };
        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        QCOMPARE(t->item(TCobroVenta::FilaTipoCambio, 1)->text(), QString("$20.00"));
        pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaTipoCambio);
        pagina->TipoCambio->setText("19.50");
        pagina->TipoCambioChange();
        QCOMPARE(v->Motor().MonedaDocumento().TipoCambio, 19.5_d);
        if (paso == "almacenar") {
            almacena();
            QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
            // The reset has to be over before the next product goes in, or it could clear that
            // product as well.
            QTRY_VERIFY(v->Motor().Detalles().IsEmpty());
            v->AgregaProducto(1, "7501");
            QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        } else {
            atras->click();
            QTRY_COMPARE(v->PaginaActual(), PaginaVenta::Carrito);
            if (paso == "cancelar") {
                // Entry 1 of the side menu cancels the sale and empties the cart at once, so a
                // product is added again to reach checkout. The customer's hand-back below keeps
                // the line, and no product is added there.
                v->ListaOpcionesMenuLateralItemClick(1);
                QVERIFY(v->Motor().Detalles().IsEmpty());
                v->AgregaProducto(1, "7501");
                QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
            } else {
                v->DevuelveSeleccionClientes();
                // The hand-back works through a timer that bears the method's name; checking the
                // rate before it stops would test the state before the reset.
                QTRY_VERIFY(!v->findChild<QTimer*>("DevuelveSeleccionClientes")->isActive());
            }
        }
        QCOMPARE(v->Motor().MonedaDocumento().ID, 2);
        QCOMPARE(v->Motor().MonedaDocumento().TipoCambio, 19.5_d);
        siguiente->click();
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
        QCOMPARE(t->item(TCobroVenta::FilaTipoCambio, 1)->text(), QString("$19.50"));
        almacena();
        // After almacenar both sales carry the typed rate, so 2 rows match. On the other two paths
        // the first sale was dropped or kept open, which leaves 1.
        QTRY_COMPARE(env.Valor("select count(*) from Remision where tipoCambio = 19.5").toInt(),
                     paso == "almacenar" ? 2 : 1);
        delete v;
    }

    // On credit within the customer's limit, stored and viewed: the ticket opens in the PDF viewer.
    void creditoVisualizado() {
        TEntornoPrueba env;
        Prepara(env);
        // The limit of 100 covers the 10.00 owed, and the 7 days turn up by themselves in row 0 of
        // the checkout, the days row.
        env.Sql("update Clientes set limiteCredito = 100, diasCredito = 7 where Id = 5");
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        QCOMPARE(pagina->TablaFinalizarTransaccion->item(0, 1)->text(), QString("7"));
        // No amount is typed: on credit the whole total may stay owed, where a cash sale would be
        // refused for not covering it.
        siguiente->click();
        pagina->FinalizarOperacion->EstableceRadio(201);
        pagina->FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
        QCOMPARE(env.Valor("select plazoPago from Remision").toInt(), 7);
        QTRY_VERIFY(VisorPDFF != nullptr);
        QCOMPARE(VisorPDFF->NombreArchivoPDF, QString("Remisión_1.pdf"));
        delete VisorPDFF;
        delete v;
    }

    // The printer row offers the device's printers; the one picked is kept on the device and "Almacenar
    // y Enviar Impresión" prints the ticket there.
    void impresoraElegida() {
        TEntornoPrueba env;
        Prepara(env);
        // Built before the window so the printer row has something to list, and after env, whose
        // folder it uses, so it is destroyed first.
        TImpresorasArchivo impresoras(env.Carpeta(), {"Caja", "Barra"});
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        QTableWidget* t = pagina->TablaFinalizarTransaccion;
        const int fila = pagina->Cobro().FilaImpresora();
        QVERIFY(!t->isRowHidden(fila));
        QCOMPARE(t->item(fila, 0)->text(), QString("Impresora"));
        QCOMPARE(t->item(fila, 1)->text(), QString("Caja")); // nothing picked yet: the default one
        pagina->TablaFinalizarTransaccionItemClick(fila);
        QVERIFY(!pagina->ListaImpresoras->isHidden());
        QCOMPARE(pagina->ListaImpresoras->count(), 2);
        pagina->ListaImpresorasItemClick(1);
        QVERIFY(pagina->ListaImpresoras->isHidden());
        QCOMPARE(t->item(fila, 1)->text(), QString("Barra"));
        QCOMPARE(Sesion()->LeeTexto("ImpresoraRemision", QString()), QString("Barra"));

        pagina->TablaFinalizarTransaccionItemClick(11);
        pagina->ImportePago->setText("10");
        pagina->ImportePagoChange();
        siguiente->click();
        pagina->FinalizarOperacion->EstableceRadio(200);
        pagina->FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
        QTRY_COMPARE(impresoras.trabajos.size(), 1);
        QCOMPARE(impresoras.trabajos[0].Impresora, QString("Barra"));
        QCOMPARE(impresoras.trabajos[0].Copias, 1);
        delete v;

        // Another window of the device starts on the printer picked.
        auto* otra = new TPuntoVentaF(2);
        // A new window with no pick of its own: Barra has to come from the name saved earlier, as
        // the default would be Caja.
        QTRY_VERIFY(otra->Iniciada());
        otra->AgregaProducto(1, "7501");
        QTRY_COMPARE(otra->Motor().Detalles().RecordCount(), 1);
        otra->findChild<QToolButton*>("GrupoBotonSiguiente")->click();
        auto* p2 = otra->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        QCOMPARE(p2->TablaFinalizarTransaccion->item(p2->Cobro().FilaImpresora(), 1)->text(),
                 QString("Barra"));
        delete otra;
    }
};

QTEST_MAIN(TstCobroPagina)
#include "tst_cobro_pagina.moc"
