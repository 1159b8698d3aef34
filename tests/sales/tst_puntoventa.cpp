#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "../catalogue/Ayudas.h"
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "core/data/TModuloDeDatos.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPuntoVentaF.h"
#include "sales/TVentasF.h"
#include "shell/TRegistroPantallas.h"
#include "tickets/TTicketPDF.h"
#include "ui/TCantidadManualF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TListaVista.h"
#include "ui/TVisorPDFF.h"

namespace {
// Two currencies, a unit, the default customer 1 at level 1 and customer 2 at level 2 with points, and
// three products: 1 (barcode 7501) at 10.00 / level 2 9.00 with 16 % VAT, 2 (7502) at 20.00 / 18.00, and
// 3 (7503) sold by weight. Prices include VAT (mode 1).
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1), (2, 1, 'Dolar', 'USD', 17.5, 0)");
    e.Sql("update Configura set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, clienteDefaultRem = 1"
          " where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    e.Sql("insert into Clientes (ID, empresaID, nombre, precioVenta, puntos) values"
          " (1, 1, 'PUBLICO EN GENERAL', 1, 0), (2, 1, 'ANA', 2, 7.5), (3, 1, 'LUIS', 1, 0)");
    e.Sql(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, precio,"
        " precio2, porcentajeImpuesto, utilizaBascula) values"
        " (1, 1, 'A1', 'agua', '7501', 1, 1, 1, 10, 9, 16, 0), (2, 1, 'B2', 'pan', '7502', 1, 1, 1, 20, 18, "
        "0, 0),"
        " (3, 1, 'C3', 'queso', '7503', 1, 1, 1, 100, 90, 0, 1)");
}

TPuntoVentaF* Abre(int numero = 1) {
    auto* v = new TPuntoVentaF(numero);
    v->show();
    Espera();
    return v;
}

void Teclea(TPuntoVentaF* v, const QString& codigo) {
    v->BuscarProducto->setText(codigo);
    QTest::keyClick(v->BuscarProducto, Qt::Key_Return);
    Espera();
}

void Cierra(TPuntoVentaF* v) {
    v->Motor().Reinicia();
    delete v;
}
} // namespace

class TstPuntoVenta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }
    void init() {
        TMensajes::Historial.clear();
        TMensajes::RespuestaAutomatica = 100;
    }
    void cleanup() {
        for (TPuntoVentaF* v : TPuntoVentaF::Abiertas())
            delete v;
        delete CantidadManualF;
        delete VisorPDFF;
        delete VentasF;
    }

    void paginas();
    void inicio();
    void carrito();
    void fallaServidor();
    void teclado();
    void tecladoServidorDetenido();
    void atras();
    void cierreVentana_data();
    void cierreVentana();
    void cierreDeSesionConVenta();
    void reinicio();
    void ventaEnEspera();
    void cliente();
    void descuentoGlobal();
    void cancela();
    void ventas();
};

void TstPuntoVenta::paginas() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    auto* p = v->findChild<QStackedWidget*>("PaginadorDatos");
    QVERIFY(p);
    const QStringList nombres{"CarritoCompra", "ConsultaProductos", "ConsultaProductosDetalles",
                              "FinalizarTransaccion"};
    QCOMPARE(p->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(p->widget(i)->objectName(), nombres[i]);
    for (const char* n :
         {"ProductosUsuario", "BuscarProducto", "GrupoTotalVenta", "EtiquetaTotalVenta", "VentaEnEspera",
          "EtiquetaNombreCliente", "GrupoBotonSiguiente", "BotonCancelarVenta", "BotonVentaEnEspera",
          "BotonSeleccionaCliente", "BotonDescuentoGlobal", "BotonCajaChica", "BotonCobrarComanda",
          "BotonRemisionarCotizacion", "PreguntaDescuentoGlobal", "CantidadDescuentoGlobal",
          "PreguntaVentaEnEspera"})
        QVERIFY2(v->findChild<QWidget*>(n), n);
    QCOMPARE(v->Titulo(), QString("Punto de Venta 1"));
    QCOMPARE(v->windowTitle(), QString("Punto de Venta"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    QCOMPARE(v->EtiquetaNombreCliente->text(), QString("Venta al Público en General"));
    // An empty cart offers neither next, cancel nor discount; no restaurant control hides the order item.
    QVERIFY(v->GrupoBotonSiguiente->isHidden());
    QVERIFY(v->BotonCancelarVenta->isHidden());
    QVERIFY(v->BotonDescuentoGlobal->isHidden());
    QVERIFY(v->BotonCobrarComanda->isHidden());
    QVERIFY(!v->BotonVentaEnEspera->isHidden());
    TPuntoVentaF::ControlRestaurantes = [] { return true; };
    v->ActualizaControles();
    QVERIFY(!v->BotonCobrarComanda->isHidden());
    TPuntoVentaF::ControlRestaurantes = nullptr;
    // The drawer opens from the title's centre on the cart page only.
    QTest::mouseClick(v->EtiquetaSubPanelTituloForma, Qt::LeftButton);
    QVERIFY(v->MenuLateralAbierto());
    QTest::mouseClick(v->ListaOpcionesMenuLateral, Qt::LeftButton, {}, QPoint(5, v->height() - 5));
    QVERIFY(v->MenuLateralAbierto()); // the panel's blank area
    QTest::mouseClick(v->MenuLateral, Qt::LeftButton, {}, QPoint(v->width() - 5, v->height() / 2));
    QVERIFY(!v->MenuLateralAbierto()); // the veil beside it
    v->MuestraPagina(PaginaVenta::Detalle);
    QTest::mouseClick(v->EtiquetaSubPanelTituloForma, Qt::LeftButton);
    QVERIFY(!v->MenuLateralAbierto());
    QVERIFY(v->EtiquetaNombreCliente->isHidden());
    // Updating the controls plays nothing: "Deslizar.mp3" comes from a page change, once.
    QuorvandelF->ReproductorAudio->Reproducidos.clear();
    for (int i = 0; i < 5; ++i)
        v->ActualizaControles();
    QCOMPARE(Sonidos().count("Deslizar.mp3"), 0);
}

void TstPuntoVenta::inicio() {
    TEntornoPrueba env;
    Prepara(env);
    env.Sql("delete from FEMetodosPago where empresaID = 1");
    env.Sql("insert into FEMetodosPago (id, empresaID, descripcion, claveSAT, usaCuenta) values"
            " (11, 1, 'EFECTIVO', '01', 1), (12, 1, 'TARJETA', '04', 1), (13, 1, 'POR DEFINIR', '99', 0)");
    env.Sql("update Configura set feMetodoIDRem = 12, permiteCambiarVendedorRem = 1, monedaIDRem = 2,"
            " DecimalesCantKioskoPV = 3, tipoPagoRemision = 1, remSinExistencia = 0 where empresaID = 1");
    env.Sql("insert into ConfiguraImpresiones (empresaID, imprimeLogotipoRemision, pieRemision) values"
            " (1, 1, 'GRACIAS')");
    env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, activo) values (2, 'BETO', 'beto', 1),"
            " (3, 'ZOE', 'zoe', 0)");
    QuorvandelF->PermisoCambiarVendedorRemision = false;
    auto* v = Abre();
    const TAjustesVenta& a = v->Ajustes();
    QVERIFY(a.Completos);
    QCOMPARE(a.ManejoIVA, 1);
    QCOMPARE(v->Motor().ManejoIVA, 1);
    QVERIFY(!a.PermiteVenderSINExistencias);
    QVERIFY(!v->Motor().PermiteSinExistencias);
    QCOMPARE(a.tipoPagoRemision, 1);
    QCOMPARE(a.DecimalesCantKioskoPV, 3);
    QCOMPARE(a.FormasPago.size(), 2); // only the methods offered at the till
    QCOMPARE(a.FormasPago[1].descripcion, QString("TARJETA"));
    QCOMPARE(a.TipoPagoDefaultRemision, 12);
    QVERIFY(a.PermisoCambiarVendedorRemision);
    QVERIFY(QuorvandelF->PermisoCambiarVendedorRemision);
    QVERIFY(QuorvandelF->PermiteAlmacenarPDF);
    QCOMPARE(a.Monedas.size(), 2);
    QCOMPARE(a.MonedaDefaultRemision, 1);
    QCOMPARE(v->Motor().MonedaDocumento().ID, 2);
    QCOMPARE(v->Motor().MonedaDocumento().TipoCambio, 17.5);
    QStringList vendedores;
    for (const auto& s : a.Vendedores)
        vendedores << s.Nombre;
    QCOMPARE(vendedores, QStringList({"ADMINISTRADOR", "BETO"})); // active users by name
    QVERIFY(a.Impresion.imprimeLogotipoRemision);
    QCOMPARE(a.Impresion.pieRemision, QString("GRACIAS"));
    QCOMPARE(v->Cliente().ID, 1);
    QCOMPARE(v->Cliente().nombre, QString("PUBLICO EN GENERAL"));
    QCOMPARE(v->Motor().PrecioVentaDefault(), 1); // the default customer's level is not applied
    QCOMPARE(v->EtiquetaNombreCliente->text(), QString("Venta al Público en General"));
    delete v;

    // A non-administrator gets the sales profile's discount right.
    env.Sql("update Usuarios set perfilID = 5 where usuarioID = 1");
    env.Sql("insert into PerfilesUsuariosVentas (perfilID, precio2, descuento) values (5, 1, 1)");
    QuorvandelF->EsAdmin = 0;
    v = Abre();
    QVERIFY(v->Ajustes().AplicaDescuento);
    QVERIFY(v->Ajustes().PerfilUsuario.Precio[1]);
    QVERIFY(!v->Ajustes().PerfilUsuario.Precio[0]);
    delete v;

    // No currency: tax mode 4, no currency selected, and a lookup failure is reported.
    env.Sql("delete from Monedas");
    env.Sql("drop table ConfiguraImpresiones");
    QuorvandelF->PermiteAlmacenarPDF = false;
    v = Abre();
    QCOMPARE(UltimoMensaje(), QString("Error al obtener los datos, Intente de nuevo"));
    QVERIFY(!v->Ajustes().Completos);
    QVERIFY(!QuorvandelF->PermiteAlmacenarPDF);
    QCOMPARE(v->Ajustes().ManejoIVA, 4);
    QVERIFY(v->Ajustes().Monedas.isEmpty());
    QVERIFY(!v->Motor().MonedaDocumento().Seleccionada);
    delete v;
}

void TstPuntoVenta::carrito() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    Teclea(v, " 7501 ");
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(v->ProductosUsuario->Elemento(0).Tag, 1);
    QCOMPARE(v->ProductosUsuario->Elemento(0).Texto, QString("AGUA<br><font color=\"#1E90FF\">1 PZA</font>"));
    QVERIFY(v->BuscarProducto->text().isEmpty());
    QVERIFY(Sonidos().contains("MostrarResultados.mp3"));
    // The same product again raises the line, in the existing-line form.
    Teclea(v, "7501");
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 2.0);
    QCOMPARE(v->ProductosUsuario->Elemento(0).Texto,
             QString("AGUA <br><font color=\"#1E90FF\">2 PZA</font>"));
    QCOMPARE(v->ProductosUsuario->Elemento(0).Insignia, QString("$20.00"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $20.00"));
    QCOMPARE(v->ProductosUsuario->TextoPie(), QString("Total= $20.00"));
    // By id, as the search and the tiles hand a product over.
    v->AgregaProducto(2);
    Espera();
    QCOMPARE(v->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(v->Motor().Detalles().Renglon(1).posicion, 2);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $40.00"));
    QVERIFY(!v->GrupoBotonSiguiente->isHidden());
    QVERIFY(!v->BotonCancelarVenta->isHidden());
    QVERIFY(!v->BotonDescuentoGlobal->isHidden()); // an administrator

    // Not found: the code box goes through the search, which says so; an add by code says its own
    // text, unless scanning continuously.
    Teclea(v, "999");
    QCOMPARE(UltimoMensaje(), QString("No se localizaron registros con esa Información"));
    v->AgregaProducto(0, "999");
    Espera();
    QCOMPARE(UltimoMensaje(), QString("No se localizaron Productos con el identificador: 999"));
    QVERIFY(Sonidos().contains("Error.mp3"));
    const int mensajes = TMensajes::Historial.size();
    v->AgregaProducto(0, "998", true);
    Espera();
    QCOMPARE(TMensajes::Historial.size(), mensajes);
    QCOMPARE(v->ProductosUsuario->Cuenta(), 2);

    // Deleting the first line renumbers the rest.
    v->ProductosUsuarioItemMoreOptionClick(0);
    Espera();
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(v->ProductosUsuario->Elemento(0).Tag, 2);
    QCOMPARE(v->Motor().Detalles().RecordCount(), 1);
    QCOMPARE(v->Motor().Detalles().Renglon(0).posicion, 1);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $20.00"));
    QVERIFY(Sonidos().contains("FinalizarComanda.mp3"));
    v->ProductosUsuarioItemMoreOptionClick(0);
    Espera();
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    QVERIFY(v->GrupoBotonSiguiente->isHidden());
    delete v;
}

void TstPuntoVenta::fallaServidor() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    env.Sql("drop table ProductosRangosPrecios");
    Teclea(v, "7501");
    QCOMPARE(UltimoMensaje(), QString("Error al obtener los datos, Intente de nuevo"));
    QCOMPARE(v->ProductosUsuario->Cuenta(), 0);
    QVERIFY(v->Motor().Detalles().IsEmpty());
    delete v;
}

void TstPuntoVenta::teclado() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    // A product sold by weight opens the keypad on its line; what it writes comes back to the entry.
    Teclea(v, "7503");
    QVERIFY(CantidadManualF);
    QCOMPARE(CantidadManualF->ProductoID(), 3);
    CantidadManualF->TecladoButtonUpChanged("2");
    CantidadManualF->TecladoButtonUpChanged(".");
    CantidadManualF->TecladoButtonUpChanged("5");
    CantidadManualF->TecladoButtonUpChanged("Enter");
    Espera();
    QVERIFY(!CantidadManualF);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 2.5);
    QVERIFY(v->ProductosUsuario->Elemento(0).Texto.startsWith("QUESO<br>"));
    QCOMPARE(v->ProductosUsuario->Elemento(0).Insignia, QString("$250.00"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $250.00"));
    // Without the quantity preference a plain product does not open it; with it, every product does.
    Teclea(v, "7502");
    QVERIFY(!CantidadManualF);
    QuorvandelF->SolicitarCantidadAlElegirProductoPV = true;
    auto* w = Abre(2);
    Teclea(w, "7502");
    QVERIFY(CantidadManualF);
    delete CantidadManualF;
    QuorvandelF->SolicitarCantidadAlElegirProductoPV = false;
    delete w;
    delete v;
}

// "Enter" prices the line from its volume ranges on the server; with the server stopped the keypad says
// so and stays, and the line and the sale keep what they had.
void TstPuntoVenta::tecladoServidorDetenido() {
    TEntornoPrueba env;
    Prepara(env);
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    relevo.Desvia(*ModuloDeDatos->ConexionBD);
    auto* v = Abre();
    Teclea(v, "7503");
    QVERIFY(CantidadManualF);
    QPointer<TCantidadManualF> teclado = CantidadManualF;
    auto* enter = teclado->findChild<QPushButton*>("TeclaEnter");
    QVERIFY(enter);
    QTest::mouseClick(teclado->findChild<QPushButton*>("Tecla4"), Qt::LeftButton);

    relevo.RetieneSolicitudes(true);
    TMensajes::Historial.clear();
    QTest::mouseClick(enter, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
    QCOMPARE(UltimoMensaje(), QString("Error al obtener los datos, Intente de nuevo"));
    QVERIFY(Sonidos().contains("Error.mp3"));
    QVERIFY(teclado && teclado->isVisible());
    QCOMPARE(teclado->Cantidad->text(), QString("4"));
    QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 1.0);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $100.00"));

    // The server answers again: the same "Enter" writes the line.
    relevo.RetieneSolicitudes(false);
    QTest::mouseClick(enter, Qt::LeftButton);
    Espera();
    QVERIFY(!teclado);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 4.0);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $400.00"));
    Cierra(v);
}

void TstPuntoVenta::atras() {
    TEntornoPrueba env;
    Prepara(env);
    // Empty cart: closes at once.
    QPointer<TPuntoVentaF> v = Abre();
    v->BotonAnteriorClick();
    Espera();
    QVERIFY(!v);
    QVERIFY(Sonidos().contains("Regresar.mp3"));

    v = Abre();
    Teclea(v, "7501");
    // Lines: asks, and "Cancelar" keeps everything.
    TMensajes::RespuestaAutomatica = 101;
    v->BotonAnteriorClick();
    Espera();
    QVERIFY(v);
    QCOMPARE(UltimoMensaje(), QString("¿Aún así desea salir?"));
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);

    // From checkout the back action waits one step and returns to the cart with the window's title.
    v->GrupoBotonSiguienteClick();
    QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
    QCOMPARE(v->Titulo(), QString("Finalizar Transacción"));
    QVERIFY(!v->GrupoBotonSiguiente->isHidden());
    bool editor = true, cerrado = false;
    v->EnlazaPagina(PaginaVenta::Cobro, {nullptr, [&] { return editor; },
                                         [&] {
                                             editor = false;
                                             cerrado = true;
                                         },
                                         nullptr, nullptr, nullptr});
    v->ActualizaControles();
    QVERIFY(v->GrupoBotonSiguiente->isHidden()); // a row editor is open
    QuorvandelF->ReproductorAudio->Reproducidos.clear();
    v->BotonAnteriorClick();
    QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro); // deferred
    Espera();
    QVERIFY(cerrado);
    QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
    v->BotonAnteriorClick();
    Espera();
    QCOMPARE(v->PaginaActual(), PaginaVenta::Carrito);
    QCOMPARE(v->Titulo(), QString("Punto de Venta 1"));
    QCOMPARE(v->windowTitle(), QString("Punto de Venta 1"));
    QCOMPARE(Sonidos().count("Deslizar.mp3"), 2);

    // The results page empties itself and the code box on the way back.
    bool vaciada = false;
    v->EnlazaPagina(PaginaVenta::Consulta,
                    {nullptr, nullptr, nullptr, [&] { vaciada = true; }, nullptr, nullptr});
    v->BuscarProducto->setText("agu");
    v->MuestraPagina(PaginaVenta::Consulta);
    v->BotonAnteriorClick();
    Espera();
    QVERIFY(vaciada);
    QCOMPARE(v->PaginaActual(), PaginaVenta::Carrito);
    QVERIFY(v->BuscarProducto->text().isEmpty());

    // "Aceptar" empties the cart and closes the window.
    TMensajes::RespuestaAutomatica = 100;
    v->BotonAnteriorClick();
    Espera();
    QVERIFY(!v);
}

void TstPuntoVenta::cierreVentana_data() {
    QTest::addColumn<bool>("conLinea");
    QTest::addColumn<bool>("enCobro");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("cerrada");
    QTest::newRow("carrito vacío") << false << false << 100 << false << true;
    QTest::newRow("línea, Cancelar") << true << false << 101 << true << false;
    QTest::newRow("línea, Aceptar") << true << false << 100 << true << true;
    // The close box leaves the whole window, not one page: from checkout it asks the same question.
    QTest::newRow("línea en el cobro, Cancelar") << true << true << 101 << true << false;
    QTest::newRow("línea en el cobro, Aceptar") << true << true << 100 << true << true;
}

// The window's close box asks what the back button asks before the cart is lost.
void TstPuntoVenta::cierreVentana() {
    QFETCH(bool, conLinea);
    QFETCH(bool, enCobro);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, cerrada);
    TEntornoPrueba env;
    Prepara(env);
    QPointer<TPuntoVentaF> v = Abre();
    if (conLinea)
        Teclea(v, "7501");
    if (enCobro) {
        v->GrupoBotonSiguienteClick();
        QCOMPARE(v->PaginaActual(), PaginaVenta::Cobro);
    }
    TMensajes::Historial.clear();
    TMensajes::RespuestaAutomatica = respuesta;
    v->BotonCerrarVentanaClick();
    Espera();
    QCOMPARE(TMensajes::Historial.contains("¿Aún así desea salir?"), pregunta);
    QCOMPARE(v.isNull(), cerrada);
    if (!cerrada) {
        QVERIFY(v->isVisible());
        QCOMPARE(v->ProductosUsuario->Cuenta(), 1);
        QCOMPARE(v->Motor().Detalles().Renglones().size(), 1);
    }
}

// Signing out asks each open screen: a sale window whose cashier keeps the cart stops the sign-out.
void TstPuntoVenta::cierreDeSesionConVenta() {
    TEntornoPrueba env;
    Prepara(env);
    QPointer<TPuntoVentaF> v = Abre();
    Teclea(v, "7501");
    TMensajes::RespuestaAutomatica = 101;
    QVERIFY(!RegistroPantallas::CierraTodas());
    QCOMPARE(UltimoMensaje(), QString("¿Aún así desea salir?"));
    QVERIFY(v && v->isVisible());
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);

    TMensajes::RespuestaAutomatica = 100;
    QVERIFY(RegistroPantallas::CierraTodas());
    QVERIFY(!v);
}

void TstPuntoVenta::reinicio() {
    TEntornoPrueba env;
    Prepara(env);
    {
        QPdfWriter pdf(TTicketPDF::RutaArchivo());
        QPainter p(&pdf);
        p.drawText(100, 100, "ticket");
    }
    auto* v = Abre();
    QVERIFY(QuorvandelF->PermiteAlmacenarPDF);
    Teclea(v, "7501");
    v->Vinculo().cotizacionID = 5;
    v->FijaIndiceFinalizarTransaccion(202);
    v->ReiniciaVenta(true, "15");
    QVERIFY(!VisorPDFF);
    QCOMPARE(v->ProductosUsuario->Cuenta(), 0);
    QVERIFY(v->Motor().Detalles().IsEmpty());
    QCOMPARE(v->Vinculo().cotizacionID, 0);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    v->FijaIndiceFinalizarTransaccion(201);
    v->ReiniciaVenta(false, QString());
    QVERIFY(!VisorPDFF); // a plain reset shows nothing
    v->ReiniciaVenta(true, "16");
    QVERIFY(VisorPDFF);
    QCOMPARE(VisorPDFF->NombreArchivoPDF, QString("Remisión_16.pdf"));
    delete VisorPDFF;
    // The choice is a device setting: a new window starts with it.
    auto* w = Abre(2);
    QCOMPARE(w->IndiceFinalizarTransaccion(), 201);
    delete w;
    delete v;
}

void TstPuntoVenta::ventaEnEspera() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    Teclea(v, "7501");
    // The only window: a second one opens at once, numbered 2, and this cart stays.
    v->ListaOpcionesMenuLateralItemClick(2);
    Espera();
    QCOMPARE(TPuntoVentaF::Abiertas().size(), 2);
    TPuntoVentaF* dos = TPuntoVentaF::Abiertas().last();
    QCOMPARE(dos->ManejadorVentana(), 2);
    QCOMPARE(dos->Titulo(), QString("Punto de Venta 2"));
    QCOMPARE(dos->windowTitle(), QString("Punto de Venta 2"));
    QCOMPARE(v->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(dos->ProductosUsuario->Cuenta(), 0);
    // Another window numbered 1 (opened from the picker) is not listed by this one.
    auto* otraUno = Abre(1);
    v->VentaEnEsperaClick();
    Espera();
    QCOMPARE(v->PreguntaVentaEnEspera->TextosOpciones(), QStringList{"Punto de Venta 2"});
    QCOMPARE(v->PreguntaVentaEnEspera->RadioButton(), -1);
    v->PreguntaVentaEnEspera->Pulsa(100);
    QCOMPARE(UltimoMensaje(), QString("Debe seleccionar una Opción"));
    v->PreguntaVentaEnEspera->EstableceRadio(200);
    v->PreguntaVentaEnEspera->Pulsa(100);
    QCOMPARE(TPuntoVentaF::Abiertas().size(), 3);
    // "Venta Nueva": the highest number + 1.
    v->ListaOpcionesMenuLateralItemClick(2);
    v->PreguntaVentaEnEspera->Pulsa(102);
    Espera();
    QCOMPARE(TPuntoVentaF::Abiertas().size(), 4);
    QCOMPARE(TPuntoVentaF::Abiertas().last()->Titulo(), QString("Punto de Venta 3"));
    delete otraUno;
    v->Motor().Reinicia();
}

void TstPuntoVenta::cliente() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    Teclea(v, "7501");
    Teclea(v, "7501");
    Teclea(v, "7502");
    // The cashier had chosen dollars.
    v->Motor().FijaMonedaDocumento({true, 2, true, 17.5_d});
    // The picker fills the record and hands it back.
    v->Cliente() = {2, "ANA", "", 0, 2, "", 0, 0, 0, 0};
    env.Sql("update Clientes set puntos = 8.25 where ID = 2");
    v->DevuelveSeleccionClientes();
    Espera();
    QCOMPARE(v->Motor().PrecioVentaDefault(), 2);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Precio, 9.0);
    QCOMPARE(v->Motor().Detalles().Renglon(0).PLista, 2);
    QCOMPARE(v->ProductosUsuario->Elemento(0).Insignia, QString("$18.00"));
    QCOMPARE(v->ProductosUsuario->Elemento(1).Insignia, QString("$18.00"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $36.00"));
    QCOMPARE(v->Motor().MonedaDocumento().ID, 1); // the default currency again
    QCOMPARE(v->EtiquetaNombreCliente->text(), QString("ANA"));
    QCOMPARE(v->EtiquetaNombreCliente->property("Tag").toInt(), 2);
    QCOMPARE(v->Cliente().puntos, 8.25); // read again from the database
    // A repeated add keeps the customer's level.
    Teclea(v, "7502");
    QCOMPARE(v->Motor().Detalles().Renglon(1).Cantidad, 2.0);
    QCOMPARE(v->Motor().Detalles().Renglon(1).Precio, 18.0);

    // The same level changes no price, even one typed on the detail page.
    v->Motor().CambiaPrecio(1, 7);
    v->Cliente() = {3, "LUIS", "", 0, 2, "", 0, 0, 0, 0};
    v->DevuelveSeleccionClientes();
    Espera();
    QCOMPARE(v->Motor().Detalles().Renglon(0).Precio, 7.0);
    // A level outside 1..5 counts as the nearest level.
    v->Cliente() = {3, "LUIS", "", 0, 9, "", 0, 0, 0, 0};
    v->DevuelveSeleccionClientes();
    Espera();
    QCOMPARE(v->Motor().PrecioVentaDefault(), 5);
    Cierra(v);
}

void TstPuntoVenta::descuentoGlobal() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    Teclea(v, "7501");
    Teclea(v, "7502");
    v->ListaOpcionesMenuLateralItemClick(4);
    QVERIFY(v->PreguntaDescuentoGlobal->isVisible());
    QCOMPARE(v->CantidadDescuentoGlobal->text(), QString("0.00"));
    v->CantidadDescuentoGlobal->setText("10");
    v->PreguntaDescuentoGlobal->Pulsa(100);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Descuento, 10.0);
    QCOMPARE(v->ProductosUsuario->Elemento(1).Insignia, QString("$18.00"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $27.00"));
    // Outside 0..100 nothing changes.
    for (const char* t : {"150", "-5"}) {
        QVERIFY(!v->AplicaDescuentoGlobal(t));
        QCOMPARE(UltimoMensaje(), QString("El descuento debe estar entre 0 y 100 %"));
        QCOMPARE(v->Motor().Detalles().Renglon(0).Descuento, 10.0);
    }
    QVERIFY(v->AplicaDescuentoGlobal("100"));
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    // "Cancelar" applies nothing.
    v->CantidadDescuentoGlobal->setText("5");
    v->PreguntaDescuentoGlobal->Pulsa(101);
    QCOMPARE(v->Motor().Detalles().Renglon(0).Descuento, 100.0);
    Cierra(v);

    // A cashier without the right: the item is hidden and the step refuses it anyway.
    QuorvandelF->EsAdmin = 0;
    v = Abre();
    Teclea(v, "7501");
    QVERIFY(v->BotonDescuentoGlobal->isHidden());
    QVERIFY(!v->AplicaDescuentoGlobal("10"));
    QCOMPARE(UltimoMensaje(), QString("No tiene permiso para aplicar descuentos"));
    QCOMPARE(v->Motor().Detalles().Renglon(0).Descuento, 0.0);
    Cierra(v);
}

void TstPuntoVenta::cancela() {
    TEntornoPrueba env;
    Prepara(env);
    auto* v = Abre();
    Teclea(v, "7501");
    v->Cliente() = {2, "ANA", "", 0, 2, "", 0, 0, 0, 0};
    v->DevuelveSeleccionClientes();
    Espera();
    v->Vinculo().comandaID = 4;
    v->Motor().FijaMonedaDocumento({true, 2, true, 17.5_d});
    auto* cobro = v->findChild<TPaginaCobroPV*>("FinalizarTransaccion");
    QVERIFY(cobro);
    cobro->Observaciones->setText("ENTREGAR EN MOSTRADOR");
    emit cobro->Observaciones->editingFinished();
    const int filaObs = TCobroVenta::FilaObservaciones;
    QCOMPARE(cobro->TablaFinalizarTransaccion->item(filaObs, 1)->text(), QString("ENTREGAR EN MOSTRADOR"));
    v->FijaTitulo("Finalizar Transacción");
    v->ListaOpcionesMenuLateralItemClick(1);
    QVERIFY(Sonidos().contains("Recargar.mp3"));
    QCOMPARE(v->ProductosUsuario->Cuenta(), 0);
    QVERIFY(v->Motor().Detalles().IsEmpty());
    QCOMPARE(v->Motor().PrecioVentaDefault(), 1);
    QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    QCOMPARE(v->EtiquetaNombreCliente->text(), QString("Venta al Público en General"));
    QCOMPARE(v->Cliente().ID, 1);
    QCOMPARE(v->Vinculo().comandaID, 0);
    QCOMPARE(v->Motor().MonedaDocumento().ID, 1);
    QCOMPARE(v->Titulo(), QString("Finalizar Transacción")); // the title is left as it is
    // So are the observations and the checkout rows typed for it.
    QCOMPARE(cobro->Observaciones->text(), QString("ENTREGAR EN MOSTRADOR"));
    QCOMPARE(cobro->TablaFinalizarTransaccion->item(filaObs, 1)->text(), QString("ENTREGAR EN MOSTRADOR"));
    delete v;
}

void TstPuntoVenta::ventas() {
    TEntornoPrueba env;
    Prepara(env);
    VentasF = new TVentasF();
    VentasF->show();
    Espera();
    QCOMPARE(VentasF->windowTitle(), QString("Ventas"));
    QCOMPARE(VentasF->EtiquetaSubPanelTituloForma->text(), QString("Seleccione Operación"));
    // An administrator in a company without restaurant control: quotes, sale, kiosk and the checker.
    QCOMPARE(VentasF->TablaTipoOperacion->Cuenta(), 4);
    QCOMPARE(VentasF->TablaTipoOperacion->Elemento(1).Tag, 1);
    VentasF->TablaTipoOperacionItemClick(1);
    Espera();
    VentasF->TablaTipoOperacionItemClick(1);
    Espera();
    QCOMPARE(TPuntoVentaF::Abiertas().size(), 2);
    for (TPuntoVentaF* v : TPuntoVentaF::Abiertas()) {
        QCOMPARE(v->ManejadorVentana(), 1);
        QCOMPARE(v->Titulo(), QString("Punto de Venta 1"));
    }
    QVERIFY(VentasF->isVisible()); // it stays underneath
    // A row registered by another screen opens through the registry.
    int abiertos = 0;
    TVentasF::RegistraOperacion(6, [&] {
        ++abiertos;
        return nullptr;
    });
    VentasF->TablaTipoOperacionItemClick(3);
    Espera();
    QCOMPARE(abiertos, 1);
    TVentasF::QuitaOperacion(6);
    delete VentasF;

    // A cashier with the sale right only: the other rows show "ND" and ignore clicks.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoRemisionar = true;
    VentasF = new TVentasF();
    Espera();
    QCOMPARE(VentasF->TablaTipoOperacion->Elemento(0).Insignia, QString("ND"));
    QCOMPARE(VentasF->TablaTipoOperacion->Elemento(2).Insignia, QString("ND"));
    const int antes = TPuntoVentaF::Abiertas().size();
    VentasF->TablaTipoOperacionItemClick(0);
    VentasF->TablaTipoOperacionItemClick(2);
    Espera();
    QVERIFY(!VentasF->UltimaAbierta());
    VentasF->TablaTipoOperacionItemClick(1);
    Espera();
    QCOMPARE(TPuntoVentaF::Abiertas().size(), antes + 1);
}

QTEST_MAIN(TstPuntoVenta)
#include "tst_puntoventa.moc"
