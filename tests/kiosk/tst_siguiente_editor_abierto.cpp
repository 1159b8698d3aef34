// "›" on every checkout with an editor still open, over the real server: what is typed there and not yet
// confirmed with Enter is committed before the checks, so the checks and the store read it, and the
// checks run again right before the store.
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "VentanaPrueba.h"

#include "../catalogue/Ayudas.h"
#include "../purchasing/TiendaCompras.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "quotes/TCotizacionesF.h"
#include "quotes/TCxCF.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TFormaCarrito.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"
#include "ui/TVistaRegistro.h"

namespace {

const QString kNoCubre = QStringLiteral("No se cubre el Total de la Remisión con la(s) forma(s) de pago");

// Types into an open editor as the user does, without Enter.
void Teclea(QLineEdit* e, const QString& texto) {
    e->selectAll();
    e->del();
    QTest::keyClicks(e, texto);
}

// A sales-note shop: one currency, cash only, product 1 AGUA at 10.00 offered as a tile, and the default
// customer 5 with 30 days of credit and room for them.
void TiendaVentas(TEntornoPrueba& e) {
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    e.Sql("delete from FEMetodosPago where empresaID = 1");
    e.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
          " (101, 1, 'EFECTIVO', '01', 1)");
    e.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta, limiteCredito, diasCredito) values"
          " (5, 1, 'MOSTRADOR', 1, 1000, 30)");
    e.Sql("update Configura set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, feMetodoIDRem = 101,"
          " clienteDefaultRem = 5, tipoPagoRemision = 0, DecimalesCantKioskoPV = 2 where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    e.Sql("insert into Lineas (ID, empresaID, linea, padre) values (1, 1, 'BEBIDAS', 0)");
    e.Sql("insert into Productos (id, empresaID, linea, clave, producto, codigoBarra, unidad, moneda, activo,"
          " precio, porcentajeImpuesto, precioAbierto, MostrarKioskoPV) values"
          " (1, 1, 1, 'A1', 'AGUA', '7501', 1, 1, 1, 10, 16, 0, 1)");
}

// What "›" left: the first message it showed ("" for none), whether the editor is still open and what
// the editor's row shows.
struct TDesenlace {
    QString Mensaje;
    bool EditorAbierto = true;
    QString Fila;
};

// The first message "›" showed that is not the finish question itself.
QString Primero() {
    for (const QString& m : TMensajes::Historial)
        if (!m.startsWith(QStringLiteral("Seleccione el Tipo de Operación")))
            return m;
    return QString();
}

// The sale window: cash 100 confirmed with Enter, then 0 days typed without Enter. Committing the days
// drops the payments, so the note is not covered.
TDesenlace Venta(TEntornoPrueba& env) {
    TiendaVentas(env);
    auto* v = new TPuntoVentaF(1);
    QPointer<TPuntoVentaF> guarda(v);
    TDesenlace d;
    if (!QTest::qWaitFor([v] { return v->Iniciada(); }))
        return d;
    auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
    auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
    v->AgregaProducto(1, "7501");
    QTest::qWaitFor([v] { return v->Motor().Detalles().RecordCount() == 1; });
    siguiente->click();
    pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::PrimeraFilaPago);
    Teclea(pagina->ImportePago, "100");
    QTest::keyClick(pagina->ImportePago, Qt::Key_Return);
    pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaDias);
    Teclea(pagina->PlazoPago, "0");
    TMensajes::Historial.clear();
    siguiente->click();
    d.Mensaje = Primero();
    d.EditorAbierto = !pagina->PlazoPago->isHidden();
    d.Fila = pagina->Cobro().Fila(TCobroVenta::FilaDias).Description;
    if (pagina->FinalizarOperacion->isVisible()) {
        pagina->FinalizarOperacion->EstableceRadio(202);
        pagina->FinalizarOperacion->Pulsa(100);
        QTest::qWait(100);
    }
    delete guarda;
    return d;
}

// From the tiles shown: BEBIDAS, then AGUA, until the cart holds its line.
void EligeAgua(TFormaCarrito* f) {
    f->GrupoKioskoPV->KioskoProductosItemClick(0); // BEBIDAS
    QTest::qWaitFor([f] { return f->GrupoKioskoPV->CuadroEn(1) != nullptr; });
    f->GrupoKioskoPV->KioskoProductosItemClick(1); // AGUA
    QTest::qWaitFor([f] { return f->ProductosUsuario->Cuenta() == 1; });
}

// The kiosk, the same sale from its tile.
TDesenlace Kiosko(TEntornoPrueba& env) {
    TiendaVentas(env);
    QPointer<TPuntoVentaKioskoF> f = AbreVentana<TPuntoVentaKioskoF>(1);
    TDesenlace d;
    if (!QTest::qWaitFor([&f] { return f->GrupoKioskoPV->CuadroEn(0) != nullptr; }))
        return d;
    EligeAgua(f);
    f->GrupoBotonSiguienteClick();
    f->TablaFinalizarTransaccionItemClick(f->FilaPago(0));
    Teclea(f->ImportePago, "100");
    QTest::keyClick(f->ImportePago, Qt::Key_Return);
    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaDias);
    Teclea(f->PlazoPago, "0");
    f->RadioFinalizarOperacion = 2;
    TMensajes::Historial.clear();
    f->GrupoBotonSiguienteClick();
    d.Mensaje = Primero();
    d.EditorAbierto = !f->PlazoPago->isHidden();
    d.Fila = f->Cobro().Fila(TCobroVenta::FilaDias).Description;
    QTest::qWait(100);
    delete f;
    return d;
}

// The quote window: 15 days of validity typed without Enter.
TDesenlace Cotizacion(TEntornoPrueba& env) {
    TiendaVentas(env);
    env.Sql(
        "update Configura set desglosaCot = 2, monedaIDCot = 1, clienteDefaultCot = 5 where empresaID = 1");
    Sesion()->PermiteCotizarSinExistencia = true;
    QPointer<TCotizacionesF> f = AbreVentana<TCotizacionesF>(1);
    TDesenlace d;
    if (!QTest::qWaitFor([&f] { return f->Iniciada(); }))
        return d;
    QTest::qWaitFor([&f] { return f->GrupoKioskoPV->CuadroEn(0) != nullptr; });
    EligeAgua(f);
    f->GrupoBotonSiguienteClick();
    f->TablaFinalizarTransaccionItemClick(TCotizacionesF::FVigencia);
    Teclea(f->PlazoPago, "15");
    f->RadioFinalizarOperacion = 2;
    TMensajes::Historial.clear();
    f->GrupoBotonSiguienteClick();
    d.Mensaje = Primero();
    d.EditorAbierto = !f->PlazoPago->isHidden();
    d.Fila = f->TablaFinalizarTransaccion->item(TCotizacionesF::RenglonCobro(TCotizacionesF::FVigencia), 1)
                 ->text();
    QTest::qWaitFor([&env] { return env.Valor("select count(*) from Cotizacion").toInt() == 1; });
    delete f;
    return d;
}

// A purchase receipt loaded from an order: 30 days of credit typed without Enter.
TDesenlace Compra(TEntornoPrueba& env) {
    TiendaCompras::Llena(env);
    TiendaCompras::OrdenAbierta(env);
    ComprasModulosDiversosF = new TComprasModulosDiversosF(1);
    QPointer<TComprasModulosDiversosF> v = ComprasModulosDiversosF;
    v->show();
    Espera();
    v->MenuLateralClick(v->BotonRecibirOrdenCompra);
    Espera();
    v->ListaOrdenesCompraItemClick(0);
    Espera();
    v->GrupoBotonSiguienteClick();
    v->TablaFinalizarTransaccion->PulsaFila(v->FilaCheckout(1));
    Teclea(v->PlazoPago, "30");
    TMensajes::Historial.clear();
    v->GrupoBotonSiguienteClick();
    TDesenlace d;
    d.Mensaje = Primero();
    d.EditorAbierto = v->TablaFinalizarTransaccion->EnDetalle();
    d.Fila = v->TablaFinalizarTransaccion->Fila(v->FilaCheckout(1)).Description;
    if (v->FinalizarOperacion->isVisible()) {
        v->FinalizarOperacion->EstableceRadio(202);
        v->FinalizarOperacionDialogButtonClick(100);
        Espera();
    }
    delete v;
    return d;
}

// A payment on account of a note owing 60.00: its notes typed without Enter.
TDesenlace Cuenta(TEntornoPrueba& env) {
    env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta, multiplica) Values (1, 1, 'PESO MEXICANO', 'MXN', 1, 1, 1)");
    env.Sql("Delete From FEMetodosPago");
    env.Sql(
        "Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (1, 1, 'EFECTIVO', '01')");
    env.Sql("Update Configura Set feMetodoIDCxCRem = 1, folioPagosRemision = 5 Where empresaID = 1");
    env.Sql("Insert Into Clientes (Id, empresaID, nombre, limiteCredito) Values (7, 1, 'ANA LOPEZ', 5000)");
    env.Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, cancelada, pagada, totalRemision, "
            "moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, '2026-01-10 10:00:00', 7, 0, 0, "
            "60, 1, 1, 60, 30)");
    QPointer<TCxCF> f = new TCxCF();
    TDesenlace d;
    if (!QTest::qWaitFor([&f] { return f->ListaResumen->Cuenta() == 1; }))
        return d;
    f->ListaResumenItemClick(0);
    QTest::qWaitFor([&f] { return f->PaginadorDatos->currentWidget() == f->ConsultaParte; });
    f->ListaDocumentosItemClick(0);
    QTest::qWaitFor([&f] { return f->PaginadorDatos->currentWidget() == f->ConsultaDetalles; });
    f->BotonPagarClick();
    f->TablaPago->PulsaFila(3); // the notes
    Teclea(f->Observaciones, "ABONO EN CAJA");
    TMensajes::Historial.clear();
    f->BotonEnviarPagoClick();
    d.Mensaje = Primero();
    d.EditorAbierto = f->TablaPago->EnDetalle();
    d.Fila = f->TablaPago->Fila(3).Description;
    if (f->FinalizarOperacion->isVisible()) {
        f->FinalizarOperacion->EstableceRadio(202);
        f->FinalizarOperacion->Pulsa(100);
        QTest::qWaitFor([&f] { return f->PaginadorDatos->currentWidget() == f->ConsultaParte; });
    }
    delete f;
    return d;
}

} // namespace

class TstSiguienteEditorAbierto : public QObject {
    Q_OBJECT
private slots:
    void init() { RespuestasAutomaticas(); }

    void siguienteConfirmaElEditor_data() {
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<QString>("fila");     // what the editor's row shows after "›"
        QTest::addColumn<QString>("mensaje");  // the first one "›" showed; "" when it went on to store
        QTest::addColumn<QString>("consulta"); // what was stored
        QTest::addColumn<QString>("guardado");
        const QString notas = "select count(*) || ':' || (select count(*) from RemisionPagos) from Remision";
        // The days typed drop the cash: the note is not covered and nothing is stored (it was stored
        // as paid with no payment row).
        QTest::newRow("venta") << "venta"
                               << "0" << kNoCubre << notas << "0:0";
        QTest::newRow("kiosko") << "kiosko"
                                << "0" << kNoCubre << notas << "0:0";
        QTest::newRow("cotización") << "cotizacion"
                                    << "15"
                                    << ""
                                    << "select count(*) || ':' || max(vigencia) from Cotizacion"
                                    << "1:15";
        QTest::newRow("compra") << "compra"
                                << "30"
                                << ""
                                << "select count(*) || ':' || max(plazoPago) from OrdenCompra"
                                << "1:30";
        QTest::newRow("pago a cuenta")
            << "cuenta"
            << "ABONO EN CAJA"
            << ""
            << "select count(*) || ':' || max(observaciones) from PagosRemision where folio = 5"
            << "1:ABONO EN CAJA";
    }
    void siguienteConfirmaElEditor() {
        QFETCH(QString, pantalla);
        QFETCH(QString, fila);
        QFETCH(QString, mensaje);
        QFETCH(QString, consulta);
        QFETCH(QString, guardado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        const TDesenlace d = pantalla == "venta"        ? Venta(env)
                             : pantalla == "kiosko"     ? Kiosko(env)
                             : pantalla == "cotizacion" ? Cotizacion(env)
                             : pantalla == "compra"     ? Compra(env)
                                                        : Cuenta(env);
        QCOMPARE(d.Mensaje, mensaje);
        QVERIFY(!d.EditorAbierto);
        QCOMPARE(d.Fila, fila);
        QCOMPARE(env.Valor(consulta).toString(), guardado);
    }

    // What changed between "›" and the store is checked again before anything is stored: days typed
    // and confirmed while the finish question was up drop the cash.
    void revisaAntesDeGuardar() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaVentas(env);
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        v->AgregaProducto(1, "7501");
        QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
        siguiente->click();
        pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaDias);
        Teclea(pagina->PlazoPago, "0");
        QTest::keyClick(pagina->PlazoPago, Qt::Key_Return);
        pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::PrimeraFilaPago);
        Teclea(pagina->ImportePago, "100");
        QTest::keyClick(pagina->ImportePago, Qt::Key_Return);
        siguiente->click();
        QVERIFY(pagina->FinalizarOperacion->isVisible());
        // The days confirmed again behind the question's back: that drops the cash.
        pagina->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaDias);
        Teclea(pagina->PlazoPago, "0");
        QTest::keyClick(pagina->PlazoPago, Qt::Key_Return);
        QCOMPARE(pagina->Cobro().Fila(TCobroVenta::PrimeraFilaPago).TagFloat, TDinero());
        TMensajes::Historial.clear();
        pagina->FinalizarOperacion->EstableceRadio(202);
        pagina->FinalizarOperacion->Pulsa(100);
        QTRY_COMPARE(TMensajes::Historial.value(0), kNoCubre);
        QCOMPARE(env.Valor("select count(*) from Remision").toInt(), 0);
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
        delete v;
    }
};

QTEST_MAIN(TstSiguienteEditorAbierto)
#include "tst_siguiente_editor_abierto.moc"
