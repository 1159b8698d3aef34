// Leaving a screen whose store got no answer, over the real server behind a relay that loses the answer:
// the screen settles the store before it lets the work go. The server answers: the user is told whether
// it was stored, and it is there once. The server still does not answer: the user is asked, naming what
// is unknown, and the screen stays unless told to go.
#include <QPointer>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "TiendaCompras.h"
#include "catalogue/TClientesEditaF.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "purchasing/TGastosF.h"
#include "purchasing/logic/TGuardaCompra.h"
#include "quotes/TCotizacionesF.h"
#include "quotes/TCxCF.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "sales/TCajaChicaF.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "shell/TRegistroPantallas.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TDialogoTarea.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

namespace {

// The order matters: the values index the row names in salidaTrasRespuestaPerdida_data, and the
// test p < Venta there separates the plain editors from the document screens, so a new screen must
// go on its proper side of Venta.
enum Pantalla { EditorCliente, CajaDeEfectivo, Gasto, Venta, Cotizacion, Compra, Pago };
// In Guardado and SinServidor the server does store and only its answer is lost; SinServidor also
// has no server at the first attempt to leave. In NoGuardado a trigger makes the store fail.
enum Desenlace { Guardado, NoGuardado, SinServidor };
enum Salida { Cierre, Atras, CierreSesion };

// A screen with its work typed in, ready to store.
struct TCaso {
    // Turns null when the screen is destroyed, which is how the tests tell a screen that was left
    // from one that stayed.
    QPointer<TFormaBase> Forma;
    // The closures hold raw pointers into the screen, so call this only while Forma is not null.
    std::function<void()> Guarda;
    // Must give 0 before the store and 1 after it: rows seeded by Abre may not match it.
    QString Cuenta;       // counts what the store leaves
    QString Nombre;       // how the messages name it, with its article
    QString Registrado;   // "registrado" or "registrada"
    bool ConFolio = true; // the stored message gives its folio
};

// Seeds what the screen needs, opens it and types the work, stopping just short of the store,
// which is left in Guarda. The rows go in before the screen is built, since it loads its lists
// from them. It runs before the connection is diverted to the relay, so no loading here depends on
// a held answer.
TCaso Abre(TEntornoPrueba& env, Pantalla p) {
    TCaso c;
    switch (p) {
    case EditorCliente: {
        auto* e = new TClientesEditaF();
        e->show();
        Espera();
        EscribeFila(e, TClientesEditaF::FilaNombre, "rosa diaz");
        c.Forma = e;
        c.Guarda = [e] { e->BotonSiguienteClick(); };
        // The name was typed in lower case and is looked for in capitals, as the editor stores it.
        c.Cuenta = "Select Count(*) From Clientes Where nombre = 'ROSA DIAZ'";
        c.Nombre = "el registro";
        c.Registrado = "registrado";
        c.ConFolio = false;
        break;
    }
    case CajaDeEfectivo: {
        auto* f = new TCajaChicaF();
        f->show();
        f->TablaCajaChica->PulsaFila(0);
        f->CantidadCajaChica->setText("150");
        // The change handlers are called by hand after each setText, so the screen takes the value
        // without any key being typed.
        f->CantidadCajaChicaChange();
        f->TablaCajaChica->PulsaFila(1);
        f->NotaCajaChica->setText("cambio");
        f->NotaCajaChicaChange();
        c.Forma = f;
        c.Guarda = [f] { f->BotonSiguienteClick(); };
        c.Cuenta = "Select Count(*) From FlujoEfectivo";
        c.Nombre = "el movimiento de caja chica";
        c.Registrado = "registrado";
        break;
    }
    case Gasto: {
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta) Values "
                "(1, 1, 'PESO', 1, 1)");
        // Leaves EFECTIVO as the only payment method, so index 0 of the payment list below can be
        // no other.
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (3, 1, "
                "'EFECTIVO', '01')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (9, 1, 'DISTRIBUIDORA')");
        auto* f = new TGastosF();
        f->show();
        // The QTRY macros leave the enclosing function with a bare return when they fail, which
        // does not compile in a function that returns a TCaso. The lambda gives them a void
        // function to leave. A failure is therefore recorded, but Abre goes on to its next line.
        [&] { QTRY_COMPARE(f->TablaGastos->Fila(2).Description, QString("PESO")); }();
        f->ListaItemClick(f->ListaProveedor, 0);
        f->ListaItemClick(f->ListaFormaPago, 0);
        f->Importe->setText("150");
        f->ImporteChange();
        c.Forma = f;
        c.Guarda = [f] { f->BotonSiguienteClick(); };
        c.Cuenta = "Select Count(*) From Gastos";
        c.Nombre = "el gasto";
        c.Registrado = "registrado";
        break;
    }
    case Venta: {
        // One product at 10.00 paid with 20 in cash, closed without a ticket.
        env.Sql(
            "Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
            "Values (1, 1, 'Peso', 'MXN', 1, 1)");
        env.Sql("Delete From FEMetodosPago Where empresaID = 1");
        env.Sql("Insert Into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) Values (101, 1, "
                "'EFECTIVO', '01', 1), (102, 1, 'TARJETA', '04', 1)");
        env.Sql("Insert Into Clientes (Id, empresaID, nombre, limiteCredito, diasCredito) Values (5, 1, "
                "'MOSTRADOR', 0, 0)");
        env.Sql(
            "Update Configura Set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, feMetodoIDRem = "
            "101, clienteDefaultRem = 5, tipoPagoRemision = 0 Where empresaID = 1");
        env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PZA')");
        env.Sql("Insert Into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, "
                "precio, porcentajeImpuesto, precioAbierto) Values (1, 1, 'A1', 'agua', '7501', 1, 1, 1, 10, "
                "16, 0)");
        auto* v = new TPuntoVentaF(1);
        v->show();
        [&] { QTRY_VERIFY(v->Iniciada()); }();
        v->AgregaProducto(1, "7501");
        // The product is looked up after the call returns, so the cart must show its line before
        // going on to the payment page.
        [&] { QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1); }();
        auto* siguiente = v->findChild<QToolButton*>("GrupoBotonSiguiente");
        auto* pagina = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
        siguiente->click();
        const int efectivo = 11;
        pagina->TablaFinalizarTransaccionItemClick(efectivo);
        pagina->ImportePago->setText("20");
        pagina->ImportePagoChange();
        c.Forma = v;
        // The same button has already been clicked once to reach the payment page; this second
        // click goes on to closing the sale, where the option is chosen and then confirmed.
        c.Guarda = [siguiente, pagina] {
            siguiente->click();
            pagina->FinalizarOperacion->EstableceRadio(202);
            pagina->FinalizarOperacion->Pulsa(100);
        };
        c.Cuenta = "Select Count(*) From Remision";
        c.Nombre = "la venta";
        c.Registrado = "registrada";
        break;
    }
    case Cotizacion: {
        // AGUA at 10.00 from its tile, stored without a PDF.
        env.Sql(
            "Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
            "Values (1, 1, 'Peso', 'MXN', 1, 1)");
        env.Sql(
            "Insert Into Clientes (Id, empresaID, nombre, precioVenta, limiteCredito, diasCredito) Values "
            "(5, 1, 'MOSTRADOR', 1, 1000, 30)");
        env.Sql(
            "Update Configura Set desglosaCot = 2, monedaIDCot = 1, clienteDefaultCot = 5 Where empresaID "
            "= 1");
        env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PZA')");
        env.Sql("Insert Into Lineas (ID, empresaID, linea, padre) Values (1, 1, 'BEBIDAS', 0)");
        env.Sql("Insert Into Productos (id, empresaID, linea, clave, producto, codigoBarra, unidad, moneda, "
                "activo, precio, porcentajeImpuesto, precioAbierto, MostrarKioskoPV) Values (1, 1, 1, 'A1', "
                "'AGUA', '7501', 1, 1, 1, 10, 16, 0, 1)");
        // The product above is inserted without a stock figure, and the quote must accept it all
        // the same. Set before the window is built.
        Sesion()->PermiteCotizarSinExistencia = true;
        auto* f = new TCotizacionesF(1);
        f->show();
        [&] { QTRY_VERIFY(f->Iniciada()); }();
        // Tiles arrive some time after the window is ready, and AGUA gets its tile only once its
        // line BEBIDAS is opened, so each click waits for its own tile.
        [&] { QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0) != nullptr); }();
        f->GrupoKioskoPV->KioskoProductosItemClick(0); // BEBIDAS
        [&] { QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1) != nullptr); }();
        f->GrupoKioskoPV->KioskoProductosItemClick(1); // AGUA
        [&] { QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1); }();
        // Goes from the cart to the checkout page. The same handler, called again in Guarda, does
        // the store.
        f->GrupoBotonSiguienteClick();
        c.Forma = f;
        c.Guarda = [f] {
            f->RadioFinalizarOperacion = 2;
            f->GrupoBotonSiguienteClick();
        };
        c.Cuenta = "Select Count(*) From Cotizacion";
        // Taken from the class that stores the quote, so the expected messages follow its wording.
        c.Nombre = TGuardaCotizacion::Clase().Nombre;
        c.Registrado = "registrada";
        break;
    }
    case Compra: {
        // A goods receipt of 3 units from order 12, stored without a PDF.
        TiendaCompras::Llena(env);
        TiendaCompras::OrdenAbierta(env);
        auto* v = new TComprasModulosDiversosF(1);
        ComprasModulosDiversosF = v;
        v->show();
        Espera();
        v->MenuLateralClick(v->BotonRecibirOrdenCompra);
        Espera();
        v->ListaOrdenesCompraItemClick(0);
        Espera();
        c.Forma = v;
        c.Guarda = [v] {
            v->GrupoBotonSiguienteClick();
            v->FinalizarOperacion->EstableceRadio(202);
            v->FinalizarOperacionDialogButtonClick(100);
        };
        // The order being received is already seeded, so the count is narrowed by folio to see
        // only what the store adds.
        c.Cuenta = "Select Count(*) From OrdenCompra Where folio <> 0";
        c.Nombre = TGuardaCompra::Clase(1).Nombre;
        // The participle has to agree with the noun that names this kind of purchase, so its
        // gender is asked of the same class that gives the name.
        c.Registrado = TGuardaCompra::Clase(1).Femenino ? "registrada" : "registrado";
        break;
    }
    case Pago: {
        // The whole 60.00 in cash on account of a note owing it.
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
                "tipoCambioVenta, multiplica) Values (1, 1, 'PESO MEXICANO', 'MXN', 1, 1, 1)");
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (1, 1, 'EFECTIVO', "
                "'01')");
        env.Sql("Update Configura Set feMetodoIDCxCRem = 1, folioPagosRemision = 5 Where empresaID = 1");
        env.Sql(
            "Insert Into Clientes (Id, empresaID, nombre, limiteCredito) Values (7, 1, 'ANA LOPEZ', 5000)");
        env.Sql(
            "Insert Into Remision (id, empresaID, folio, fecha, cliente, cancelada, pagada, totalRemision, "
            "moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 3, '2026-01-10 10:00:00', 7, 0, "
            "0, 60, 1, 1, 60, 30)");
        auto* f = new TCxCF();
        f->show();
        // One client owes one note, so index 0 is the right row at both levels. Each page is
        // awaited before the next click, because the click acts on rows that the previous step
        // loads.
        [&] { QTRY_COMPARE(f->ListaResumen->Cuenta(), 1); }();
        f->ListaResumenItemClick(0);
        [&] { QTRY_VERIFY(f->PaginadorDatos->currentWidget() == f->ConsultaParte); }();
        f->ListaDocumentosItemClick(0);
        [&] { QTRY_VERIFY(f->PaginadorDatos->currentWidget() == f->ConsultaDetalles); }();
        f->BotonPagarClick();
        c.Forma = f;
        c.Guarda = [f] {
            f->BotonEnviarPagoClick();
            f->FinalizarOperacion->EstableceRadio(202);
            f->FinalizarOperacion->Pulsa(100);
        };
        c.Cuenta = "Select Count(*) From PagosRemision";
        c.Nombre = "el pago";
        c.Registrado = "registrado";
        break;
    }
    }
    return c;
}

// What the test itself reads goes straight to the server with the usual time limits: the screens' own
// connection waits only a second, too little on a busy machine.
TResultadoBD Directa(TEntornoPrueba& env, const QString& sql) {
    // A connection of its own, apart from the one the screens share, so it works while the relay
    // is holding traffic or the shared connection is down, and leaves that one's state alone.
    TConexionBD c;
    c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
    c.UserName = env.UsuarioServicio();
    c.Password = env.ContrasenaServicio();
    c.SetConnected(true);
    return c.Ejecuta(sql);
}

// Gives -1 when the query brings no row, so a failed count cannot pass for the 0 expected of a
// store that was not done.
int Cuenta(TEntornoPrueba& env, const QString& sql) {
    const TResultadoBD r = Directa(env, sql);
    return r.Filas.isEmpty() || r.Filas.first().isEmpty() ? -1 : r.Filas.first().first().toInt();
}

void Sal(TFormaBase* f, Salida s) {
    switch (s) {
    case Cierre:
        f->BotonCerrarVentanaClick();
        break;
    case Atras: {
        // The back key: the screen's own back path, which ends in close().
        QKeyEvent tecla(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        // Delivered at once and straight to the screen, so it depends neither on the focus nor on
        // the window being active.
        QCoreApplication::sendEvent(f, &tecla);
        break;
    }
    case CierreSesion:
        // Goes through the registry of screens and not through f, as the end of a session does.
        RegistroPantallas::CierraTodas();
        break;
    }
    QTest::qWait(20); // a back path's close waits for its settling outside the close
    Espera();
}

} // namespace

// Each test opens a screen, loses the answer to its store and then leaves it, comparing three
// things: whether the screen is still alive, what the user was told, and what the server really
// holds. The messages are answered automatically and kept in TMensajes, whose state is shared by
// all the tests, so the history is cleared before each step whose messages are checked.
class TstSalidaIncierta : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row too, so a row that fails while the automatic answer is 101 does
    // not pass it on to the next one.
    void init() {
        TMensajes::Automatico = true;
        TMensajes::RespuestaAutomatica = 100;
        TMensajes::Historial.clear();
    }

    void salidaTrasRespuestaPerdida_data() {
        QTest::addColumn<int>("pantalla");
        QTest::addColumn<int>("desenlace");
        QTest::addColumn<int>("salida");
        const char* pantallas[] = {"cliente", "caja chica", "gasto", "venta", "cotización", "compra", "pago"};
        const char* desenlaces[] = {"guardado", "no guardado", "sin servidor"};
        const char* salidas[] = {"cierre", "atrás", "cierre de sesión"};
        // Three editors by three outcomes by three exits give 27 rows; the four document screens
        // go without the back key and give 4 × 3 × 2 = 24, so 51 in all.
        for (int p = 0; p < 7; ++p)
            for (int d = 0; d < 3; ++d)
                for (int s = 0; s < 3; ++s)
                    // A document's back key first goes from its checkout page back to its cart.
                    if (p < Venta || s != Atras)
                        QTest::newRow(qPrintable(
                            QStringLiteral("%1, %2, %3").arg(pantallas[p], desenlaces[d], salidas[s])))
                            << p << d << s;
    }
    // Stores with the answers held, checks that the screen knows its store is uncertain, lets the
    // answers through and then leaves. With SinServidor there is a first attempt to leave that
    // must be declined, and the normal exit follows, so all three outcomes end in the same checks.
    void salidaTrasRespuestaPerdida() {
        QFETCH(int, pantalla);
        QFETCH(int, desenlace);
        QFETCH(int, salida);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("Update Configura Set FolioGasto = 7");
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TCaso c = Abre(env, Pantalla(pantalla));
        QVERIFY(c.Forma);
        // Only after Abre, so that the loading of the screen does not pass through the relay.
        relevo.Desvia(*ModuloDeDatos->ConexionBD);
        // Storing a document also inserts its token, so refusing that insert makes the whole store
        // fail, and the count below must find no document either.
        if (desenlace == NoGuardado)
            Directa(env, "Create Trigger FallaDePrueba Before Insert On TokensDocumentos Begin "
                         "Select Raise(Abort, 'falla de prueba'); End");

        relevo.RetieneRespuestas(true);
        TMensajes::Historial.clear();
        c.Guarda();
        // The store first has to give up waiting for its answer; the message it then shows marks
        // that moment.
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
        Espera();
        QVERIFY(c.Forma);
        QVERIFY2(c.Forma->HayIncierto(), qPrintable(UltimoMensaje()));
        relevo.RetieneRespuestas(false);
        // From here on nothing stops an insert, so the 0 counted at the end shows that leaving the
        // screen did not send the store again.
        if (desenlace == NoGuardado)
            Directa(env, "Drop Trigger FallaDePrueba");
        const int esperado = desenlace == NoGuardado ? 0 : 1;
        // Settles what the server really holds before the screen finds out, so the message can be
        // compared with a known fact.
        QCOMPARE(Cuenta(env, c.Cuenta), esperado);

        const QString anterior = QStringLiteral("%1 anterior").arg(c.Nombre);
        // The name opens the sentence in these messages: "el pago anterior" becomes "El pago
        // anterior". In the question of the SinServidor case it falls mid-sentence and keeps its
        // small letter.
        const QString Anterior = anterior.left(1).toUpper() + anterior.mid(1);
        if (desenlace == SinServidor) {
            // Asked, and "Cancelar": the screen stays with its work, the store still unknown. (No server
            // at all: a look-up held by a stalled one would keep its lock until its stream expires.)
            TConexionBD& conexion = *ModuloDeDatos->ConexionBD;
            const QString uri = conexion.ServerUri;
            // The address is changed with the connection down, both here and when it is put back,
            // so no open connection goes on using the old one.
            conexion.SetConnected(false);
            conexion.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
            TMensajes::Historial.clear();
            // Answers "Cancelar" to the question; 100, set again below, is the answer that lets
            // the work go.
            TMensajes::RespuestaAutomatica = 101;
            Sal(c.Forma, Salida(salida));
            QVERIFY(c.Forma);
            QVERIFY(c.Forma->HayIncierto());
            // Exactly one question, whichever way the user leaves.
            QCOMPARE(TMensajes::Historial.size(), 1);
            QCOMPARE(UltimoMensaje(), QStringLiteral("El servidor aún no responde: no se sabe si %1 "
                                                     "quedó %2. Si sale, verifique si se realizó antes de "
                                                     "repetirla. ¿Aún así desea salir?")
                                          .arg(anterior, c.Registrado));
            conexion.SetConnected(false);
            conexion.ServerUri = uri;
            conexion.SetConnected(true);
            TMensajes::RespuestaAutomatica = 100;
        }

        TMensajes::Historial.clear();
        Sal(c.Forma, Salida(salida));
        // The server answers now, so the screen can settle its store and must be gone. If it is
        // still there, the messages shown are printed to tell why.
        QVERIFY2(!c.Forma, qPrintable(TMensajes::Historial.join(" | ")));
        QVERIFY(!TMensajes::Historial.isEmpty());
        const QString dicho = TMensajes::Historial.first();
        // A stored document's message goes on after these words, with the folio where there is
        // one, so only its start is compared; the other message is compared whole.
        if (esperado == 1) {
            QVERIFY2(dicho.startsWith(QStringLiteral("%1 sí quedó %2").arg(Anterior, c.Registrado)),
                     qPrintable(dicho));
            if (c.ConFolio)
                QVERIFY2(dicho.contains("con el folio"), qPrintable(dicho));
        } else {
            QCOMPARE(dicho, QStringLiteral("%1 no quedó %2").arg(Anterior, c.Registrado));
        }
        QCOMPARE(Cuenta(env, c.Cuenta), esperado);
        // The database is new for each row, so the tokens count the stores: a second one would
        // show here as 2.
        QCOMPARE(Cuenta(env, "Select Count(*) From TokensDocumentos"), esperado);
    }

    // The server still does not answer and the user lets the work go: the screen closes, and the store
    // the server did is there once (nothing else was sent).
    void sinServidorElUsuarioSale() {
        // Uses the automatic answer 100 from init, so the question is accepted at the first
        // attempt.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TCaso c = Abre(env, CajaDeEfectivo);
        relevo.Desvia(*ModuloDeDatos->ConexionBD);
        relevo.RetieneRespuestas(true);
        c.Guarda();
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
        QCOMPARE(
            UltimoMensaje(),
            QStringLiteral("Error al Registrar la transacción. Verifique si se realizó antes de repetirla"));
        // The held side is swapped: the store has already reached the server, and now it is the
        // requests that stop at the relay, so the look-up made on leaving gets no answer and the
        // user has to be asked.
        relevo.RetieneRespuestas(false);
        relevo.RetieneSolicitudes(true);
        TMensajes::Historial.clear();
        Sal(c.Forma, Cierre);
        QVERIFY(!c.Forma);
        QCOMPARE(TMensajes::Historial.size(), 1);
        QVERIFY(UltimoMensaje().contains("no se sabe si el movimiento de caja chica anterior quedó"));
        relevo.RetieneSolicitudes(false);
        // The row is the one from the first store. It is read after the requests are let through,
        // so anything else the screen had sent would have its chance to arrive.
        QCOMPARE(Cuenta(env, "Select Count(*) From FlujoEfectivo"), 1);
    }
};

// Creates the full application object, which the widgets of these screens need before any test
// runs.
QTEST_MAIN(TstSalidaIncierta)
#include "tst_salida_incierta.moc"
