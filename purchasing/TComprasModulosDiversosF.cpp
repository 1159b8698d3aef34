/*
 * Runs the purchase editor, one window that serves four document kinds, from the cart to the
 * checkout. The constructor builds the pages, dialogs, menu and timers, and
 * TemporizadorInicialTimer then loads the payment methods, currencies and tax handling. The lines
 * live in motor_ while ProductosUsuario shows them, so a change to one has to reach the other.
 * MuestraPagina switches pages and calls VerPedidoUpdate, which decides from the page, the row
 * count, the kind and the rights what can be seen. Slower or delayed steps go through named
 * timers.
 */
#include "purchasing/TComprasModulosDiversosF.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/logic/ReglasCompra.h"
#include "sales/logic/FuenteProductosBD.h"
#include "tickets/TTicketDocumentoCompra.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVistaRegistro.h"

TComprasModulosDiversosF* ComprasModulosDiversosF = nullptr;

using namespace ReglasCompra;

// A kind outside 0 to 3 becomes 0, so 7 opens the same document as 0. The base class is built
// before TipoOperacion exists and takes its title from the raw argument, which is why the window
// title is set again in the body.
TComprasModulosDiversosF::TComprasModulosDiversosF(int tipoOperacion, QWidget* parent)
    : TFormaBase(QStringLiteral("ComprasModulosDiversosF"), ReglasCompra::Documento(tipoOperacion).Titulo,
                 parent),
      TipoOperacion(tipoOperacion >= 0 && tipoOperacion <= 3 ? tipoOperacion : 0),
      motor_(TPerfilMotor::Para(TipoCarrito::Compra)) {
    // Leaving with a document whose answer was lost settles it first, as the next store would.
    VigilaIncierto(incierta_, [this] { LiquidaPendiente(); });
    setWindowTitle(ReglasCompra::Documento(TipoOperacion).Titulo);
    // fuente_ owns the product source and the engine gets a plain pointer to it, so the source
    // must not be replaced without telling the engine. With no data module it is built on a null
    // connection.
    fuente_ = std::make_unique<FuenteProductosBD>(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                  EmpresaSeleccionada());
    motor_.FijaFuente(fuente_.get());
    if (auto* s = Sesion()) {
        motor_.FijaDecimalesCantidad(s->NumeroDecimalesCompras);
        motor_.SolicitarCantidad = s->SolicitarCantidadAlElegirCompras;
        Mensajes->Pie = s->PieMensaje;
    }
    // A starting value: TemporizadorInicialTimer replaces it once the company's currencies have
    // been read.
    motor_.ManejoIVA = 4;

    // The title bar's action button is the next arrow.
    BotonAccion->setObjectName("GrupoBotonSiguiente");
    BotonAccion->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    ConstruyeCarrito();
    ConstruyeDetalle();
    ConstruyeCobro();
    ConstruyeDialogos();
    ConstruyeMenuLateral();

    // Makes a named timer and ties it to the method that does the work. The two timers built by
    // hand around it need a few lines of their own and no method.
    auto timer = [this](const char* nombre, void (TComprasModulosDiversosF::*paso)()) {
        TTemporizador* t = NuevoTemporizador(nombre);
        connect(t, &QTimer::timeout, this, paso);
        return t;
    };
    Atras = NuevoTemporizador("Atras");
    // The tag is still 1 while BotonAnteriorClick runs from here, which lets that call past its
    // one-tick wait. It is cleared afterwards, so the next press waits again.
    connect(Atras, &QTimer::timeout, this, [this] {
        Atras->stop();
        BotonAnteriorClick();
        Atras->Tag = 0;
    });
    CargaProductos = timer("CargaProductos", &TComprasModulosDiversosF::CargaProductosTimer);
    CargaProductosDetalle =
        timer("CargaProductosDetalle", &TComprasModulosDiversosF::CargaProductosDetalleTimer);
    CargaDetallesProducto =
        timer("CargaDetallesProducto", &TComprasModulosDiversosF::CargaDetallesProductoTimer);
    BorrarRenglon = timer("BorrarRenglon", &TComprasModulosDiversosF::BorrarRenglonTimer);
    AsignaProveedor = NuevoTemporizador("AsignaProveedor");
    // The notice goes up one timer ahead of MuestraProveedores, which gives the screen a turn to
    // paint it before that step begins.
    connect(AsignaProveedor, &QTimer::timeout, this, [this] {
        AsignaProveedor->stop();
        CrearHiloProgreso(QStringLiteral("Cargando Proveedores"));
        MuestraProveedores->start();
    });
    MuestraProveedores = timer("MuestraProveedores", &TComprasModulosDiversosF::MuestraProveedoresTimer);
    DevuelveSeleccionProveedoresT =
        timer("DevuelveSeleccionProveedores", &TComprasModulosDiversosF::DevuelveSeleccionProveedoresTimer);
    CargarOrdenesCompra = timer("CargarOrdenesCompra", &TComprasModulosDiversosF::CargarOrdenesCompraTimer);
    CargaOrdenesDetallePagar =
        timer("CargaOrdenesDetallePagar", &TComprasModulosDiversosF::CargaOrdenesDetallePagarTimer);
    MuestraTipoReposicionInventario = timer("MuestraTipoReposicionInventario",
                                            &TComprasModulosDiversosF::MuestraTipoReposicionInventarioTimer);
    AlmacenaDatos = timer("AlmacenaDatos", &TComprasModulosDiversosF::AlmacenaDatosTimer);

    // Comes after the construction and before the first timer step, which shows the number of
    // copies read here.
    AjustamosTipoOperacion();
    // The camera button only where the device uses the camera; a disabled one shrinks out of the way.
    const bool camara = Sesion() && Sesion()->UtilizaCamaraComoEscanerCompras;
    BotonEscaner->setEnabled(camara);
    if (!camara) {
        BotonEscaner->setIcon(QIcon());
        BotonEscaner->setFixedWidth(10);
    }
    if (TipoOperacion == Ajuste)
        EtiquetaNombreProveedor->hide();
    BuscarProducto->setFocus();
    // Reads the pages, the list and the menu buttons, so it cannot be called until all of them
    // exist.
    VerPedidoUpdate();
}

// TComprasF::AbreEditor takes a set pointer as an open editor; left behind, it would refuse new
// ones and read a window that is gone. The comparison keeps a different editor's pointer from
// being cleared.
TComprasModulosDiversosF::~TComprasModulosDiversosF() {
    if (ComprasModulosDiversosF == this)
        ComprasModulosDiversosF = nullptr;
}

// Built anew on each call, so it takes the connection and company in force at that moment.
ComprasBD TComprasModulosDiversosF::Datos() const {
    return ComprasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// Builds three of the pages: the cart, the search results and the purchase orders. The checkout
// and product detail pages have their own builders.
void TComprasModulosDiversosF::ConstruyeCarrito() {
    CarritoCompra = new QWidget(PaginadorDatos);
    CarritoCompra->setObjectName("CarritoCompra");
    auto* lay = new QVBoxLayout(CarritoCompra);
    auto* barra = new QHBoxLayout();
    BotonMenu = new QToolButton(CarritoCompra);
    BotonMenu->setObjectName("GrupoCentral");
    BotonMenu->setText(QStringLiteral("≡"));
    connect(BotonMenu, &QToolButton::clicked, this, [this] { AbreMenuLateral(); });
    barra->addWidget(BotonMenu);
    // The search box and its two buttons come ready made from the shared helper; here they are
    // placed in the bar and wired to this window.
    const TControlesBusqueda fila = CreaFilaBusqueda(CarritoCompra);
    BuscarProducto = fila.Buscar;
    connect(BuscarProducto, &QLineEdit::returnPressed, this, [this] { BuscarProductoEnter(); });
    barra->addWidget(BuscarProducto, 1);
    BotonConsultarTodaBD = fila.ConsultarTodaBD;
    BotonConsultarTodaBD->setIcon(IconoRecurso("Consultar"));
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this, [this] { BotonConsultarTodaBDClick(); });
    barra->addWidget(BotonConsultarTodaBD);
    BotonEscaner = fila.Escaner;
    connect(BotonEscaner, &QToolButton::clicked, this, [this] { BotonEscanerClick(); });
    barra->addWidget(BotonEscaner);
    lay->addLayout(barra);
    EtiquetaNombreProveedor = new QLabel(CarritoCompra);
    EtiquetaNombreProveedor->setObjectName("EtiquetaNombreProveedor");
    EtiquetaNombreProveedor->setStyleSheet("color: #1E90FF; font-weight: bold;");
    lay->addWidget(EtiquetaNombreProveedor);
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), CarritoCompra);
    ProductosUsuario->CategoriasAlfanumericas = false;
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));
    // A touch on the accessory and a touch on the row itself lead to the same handler.
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            [this](int i) { ProductosUsuarioItemAccessoryClick(i); });
    connect(ProductosUsuario, &TListaVista::ItemClick, this,
            [this](int i) { ProductosUsuarioItemAccessoryClick(i); });
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            [this](int i) { ProductosUsuarioItemMoreOptionClick(i); });
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this, [this](int i) {
        // No picture is shown without the photo preference, so there is none to touch either.
        if (i >= 0 && i < ProductosUsuario->Cuenta() && Sesion() && Sesion()->MostrarFotografiaEnCompras)
            TVisorFotosF::Abre(ProductosUsuario->Elemento(i).Tag);
    });
    lay->addWidget(ProductosUsuario, 1);
    PaginadorDatos->addWidget(CarritoCompra);

    ConsultaProductos = new QWidget(PaginadorDatos);
    ConsultaProductos->setObjectName("ConsultaProductos");
    auto* layC = new QVBoxLayout(ConsultaProductos);
    Productos = new TListaVista(QStringLiteral("Productos"), ConsultaProductos);
    Productos->OpcionBorrar = false;
    Productos->EstablecePie(QStringLiteral("Total Registros: 0"));
    connect(Productos, &TListaVista::ItemClick, this, [this](int i) { ProductosItemClick(i); });
    layC->addWidget(Productos, 1);
    PaginadorDatos->addWidget(ConsultaProductos);

    OrdenesCompra = new QWidget(PaginadorDatos);
    OrdenesCompra->setObjectName("OrdenesCompra");
    auto* layO = new QVBoxLayout(OrdenesCompra);
    ListaOrdenesCompra = new TListaVista(QStringLiteral("ListaOrdenesCompra"), OrdenesCompra);
    ListaOrdenesCompra->CategoriasAlfanumericas = false;
    ListaOrdenesCompra->OpcionBorrar = false;
    connect(ListaOrdenesCompra, &TListaVista::ItemClick, this,
            [this](int i) { ListaOrdenesCompraItemClick(i); });
    layO->addWidget(ListaOrdenesCompra, 1);
    PaginadorDatos->addWidget(OrdenesCompra);
}

// The menu is a child of the window and not of the page stack, so it can lie over whichever page
// is showing. It gets its size when AbreMenuLateral shows it.
void TComprasModulosDiversosF::ConstruyeMenuLateral() {
    MenuLateral = new QWidget(this);
    MenuLateral->setObjectName("MenuLateral");
    MenuLateral->setAttribute(Qt::WA_StyledBackground);
    MenuLateral->setStyleSheet(
        "#MenuLateral { background: white; } QToolButton { text-align: left; padding: 8px; }");
    auto* lay = new QVBoxLayout(MenuLateral);
    lay->addWidget(CabeceraMenuLateral(MenuLateral, QStringLiteral("ListaOpcionesMenuLateral")));
    // The click hands over the button itself, and MenuLateralClick compares it with the members
    // assigned below. An option whose pointer is not kept in a member could not be recognised
    // there.
    auto item = [&](const char* nombre, const QString& texto, const char* icono) {
        auto* b = OpcionMenuLateral(MenuLateral, nombre, texto, icono);
        connect(b, &QToolButton::clicked, this, [this, b] { MenuLateralClick(b); });
        lay->addWidget(b);
        return b;
    };
    BotonCancelarVenta = item("BotonCancelarVenta", QStringLiteral("Cancelar Operación Actual"), "Cancelada");
    BotonSeleccionaProveedor =
        item("BotonSeleccionaProveedor", QStringLiteral("Asigna Proveedor"), "Clientes");
    BotonDescuentoGlobal = item("BotonDescuentoGlobal", QStringLiteral("Descuento Global"), "Precio");
    BotonRecibirOrdenCompra =
        item("BotonRecibirOrdenCompra", QStringLiteral("Recibir Órden de Compra"), "Compras");
    BotonTipoReposicionInventarios =
        item("BotonTipoReposicionInventarios", QStringLiteral("Tipo de Reposición Inventarios"), "Producto");
    lay->addStretch(1);
    MenuLateral->hide();
}

// The exit question answers straight from Muestra, while the three task dialogs report through
// DialogButtonClick and are handled in their own methods. Code that follows their Muestra must not
// count on having the answer.
void TComprasModulosDiversosF::ConstruyeDialogos() {
    const QString pie = Sesion() ? Sesion()->PieMensaje : QString();
    const QStringList botones{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
    PreguntaSalir = new TMensajes(this);
    PreguntaSalir->setObjectName("PreguntaSalir");
    PreguntaSalir->Instruccion = QStringLiteral("Transacción Incompleta");
    PreguntaSalir->Pie = pie;
    PreguntaSalir->BotonesPersonalizados(botones);
    FinalizarOperacion = new TDialogoTarea("FinalizarOperacion",
                                           QStringLiteral("Seleccione el Tipo de Operación"), botones, this);
    FinalizarOperacion->Opciones({QStringLiteral("Almacenar y Enviar Impresión"),
                                  QStringLiteral("Almacenar y Visualizar PDF"),
                                  QStringLiteral("Almacenar Únicamente")});
    TipoReposicionInventario =
        new TDialogoTarea("TipoReposicionInventario",
                          QStringLiteral("Seleccione el Tipo de Reposición de Inventario"), botones, this);
    TipoReposicionInventario->Opciones(
        {QStringLiteral("Máximos"), QStringLiteral("Mínimos"), QStringLiteral("Debajo del Mínimo")});
    PreguntaDescuentoGlobal = new TDialogoTarea(
        "PreguntaDescuentoGlobal", QStringLiteral("Escriba el Porcentaje de Descuento"), botones, this);
    // The entry belongs to the dialog but is kept in a member, because ReiniciaDocumento sets it
    // back to 0.00 with the rest of the document.
    CantidadDescuentoGlobal = PreguntaDescuentoGlobal->Entrada("CantidadDescuentoGlobal");
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    for (TDialogoTarea* d : {FinalizarOperacion, TipoReposicionInventario, PreguntaDescuentoGlobal})
        d->EstablecePie(pie);
    connect(FinalizarOperacion, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { FinalizarOperacionDialogButtonClick(b); });
    connect(TipoReposicionInventario, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { TipoReposicionInventarioDialogButtonClick(b); });
    connect(PreguntaDescuentoGlobal, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { PreguntaDescuentoGlobalDialogButtonClick(b); });
}

// Builds the names under which the printing settings of this kind are stored: a fixed word plus
// the kind's suffix, so four kinds can have four printers. Without a session or its settings file
// the names are still set, and the values stay as they were.
void TComprasModulosDiversosF::AjustamosTipoOperacion() {
    const TTipoDocumento& d = ReglasCompra::Documento(TipoOperacion);
    PlantillaCompraV = QStringLiteral("Plantilla") + d.Sufijo;
    PapelContinuoCompraV = QStringLiteral("PapelContinuo") + d.Sufijo;
    ImpresoraComprasV = QStringLiteral("Impresora") + d.Sufijo;
    NumeroCopiasComprasV = QStringLiteral("NumeroCopias") + d.Sufijo;
    NombrePDF = d.NombrePDF;
    TContextoSesion* s = Sesion();
    if (!s || !s->ArchivoINI)
        return;
    TArchivoINI& ini = *s->ArchivoINI;
    const QString& id = s->NombreIdentificadorINI;
    // Only the template key tells a first use: the kind's four keys are written, and read, together.
    if (ini.ValueExists(PlantillaCompraV, id)) {
        PlantillaCompra = ini.ReadString(PlantillaCompraV, id, QString());
        PapelContinuoCompra = ini.ReadBool(PapelContinuoCompraV, id, false);
        ImpresoraCompras = ini.ReadString(ImpresoraComprasV, id, QString());
        NumeroCopiasCompras = ini.ReadInteger(NumeroCopiasComprasV, id, 1);
        // This name carries no suffix, so the four kinds share one value.
        IndiceFinalizarTransaccion = ini.ReadInteger(QStringLiteral("IndiceFinalizarTransaccion"), id, -1);
        return;
    }
    // First use of this kind: the defaults are written so that the next opening finds them. The
    // members are not assigned here and keep their initial values.
    ini.WriteString(PlantillaCompraV, id, QString());
    ini.WriteBool(PapelContinuoCompraV, id, false);
    ini.WriteInteger(QStringLiteral("IndiceFinalizarTransaccion"), id, -1);
    ini.WriteString(ImpresoraComprasV, id, QString());
    ini.WriteInteger(NumeroCopiasComprasV, id, 1);
    ini.UpdateFile();
}

// Loads what the checkout needs once the window is up. One try surrounds all the reads, so a
// failure skips whatever had not been set yet, ends the notice and leaves PermiteAlmacenarPDF
// alone.
void TComprasModulosDiversosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    const int copias = FilaCheckout(10);
    // The row keeps the number of copies twice, as the text shown and as the figure in TagFloat; a
    // change has to set both.
    TablaFinalizarTransaccion->Fila(copias).Description = QString::number(NumeroCopiasCompras);
    TablaFinalizarTransaccion->Fila(copias).TagFloat = NumeroCopiasCompras;
    TablaFinalizarTransaccion->Refresca();
    NumeroParametrosImpresion = 1;
    try {
        TConsultaBD q(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
        q.SQL.append(TTicketImpresion::Sentencia());
        q.SetParam("EmpresaID", EmpresaSeleccionada());
        q.Open();
        // The cast makes the kind's number the ticket class, so the order of that enumeration must
        // follow the numbers 0 to 3.
        impresion_ = TTicketImpresion::Lee(
            q, TTicketDocumentoCompra::Sufijo(static_cast<TTicketDocumentoCompra::Clase>(TipoOperacion)));
        const bool admin = Sesion() && Sesion()->EsAdmin == 1;
        const TInicioCompras ini = Datos().Inicio(UsuarioActual(), admin);
        // Stays false for an administrator, whose right is tested separately wherever this flag is
        // used. For other users it is the permission read from the database.
        AplicaDescuento = !admin && ini.Descuento;
        ListaFormaPago->BeginUpdate();
        ListaFormaPago->Limpia();
        for (const TOpcionCompra& m : ini.Metodos)
            ListaFormaPago->Agrega(m.Descripcion, QString::number(m.ID));
        ListaFormaPago->EndUpdate();
        // A row position in the list just filled and not a method's ID, so the list must keep the
        // order of ini.Metodos. The default currency below works the same way with monedas_.
        TipoPagoDefaultCompras = ini.MetodoDefault;
        monedas_ = ini.ListaMonedas;
        motor_.FijaMonedas(ini.Monedas);
        ListaMoneda->BeginUpdate();
        ListaMoneda->Limpia();
        // Row i of the list is monedas_[i]; code that holds a selected row indexes monedas_ with
        // it directly.
        for (const TOpcionCompra& m : monedas_)
            ListaMoneda->Agrega(m.Descripcion, QString::number(m.ID), m.TipoCambio.ADouble());
        ListaMoneda->EndUpdate();
        MonedaDefaultCompras = ini.MonedaDefault;
        // With a single currency there is nothing to choose, so the checkout row gets no list to
        // open. The row itself may be missing, hence the test.
        if (FilaCheckout(2) >= 0)
            TablaFinalizarTransaccion->Fila(FilaCheckout(2)).Detalle =
                monedas_.size() > 1 ? ListaMoneda : nullptr;
        // A company without currencies keeps the tax handling set in the constructor.
        if (!monedas_.isEmpty())
            motor_.ManejoIVA = ini.ManejoIVA;
        if (MonedaDefaultCompras >= 0 && MonedaDefaultCompras < monedas_.size())
            TipoCambio->EscribeTexto(monedas_[MonedaDefaultCompras].TipoCambio.Literal());
        // The default rows, the first one when the company names none.
        if (TipoPagoDefaultCompras < 0)
            TipoPagoDefaultCompras = ini.Metodos.isEmpty() ? -1 : 0;
        if (MonedaDefaultCompras < 0)
            MonedaDefaultCompras = monedas_.isEmpty() ? -1 : 0;
        metodoSeleccionado_ = TipoPagoDefaultCompras;
        // Has to follow the fallbacks above: with a default of -1 it would leave the selection
        // unchanged.
        SeleccionaMonedaDefault();
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    if (Sesion())
        Sesion()->PermiteAlmacenarPDF = true;
}

// Puts the document back on the default currency. Without a default the present selection stays.
// The rate is written into the box first because FijaMonedaDocumento reads it from there.
void TComprasModulosDiversosF::SeleccionaMonedaDefault() {
    if (MonedaDefaultCompras >= 0)
        monedaSeleccionada_ = MonedaDefaultCompras;
    // A document's rate is its currency's: the rate typed for another currency on the previous document
    // must not stay under this one (a peso receipt stored at 17.25 would convert its payables by it).
    if (monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size()) {
        TipoCambio->EscribeTexto(monedas_[monedaSeleccionada_].TipoCambio.Literal());
    }
    FijaMonedaDocumento();
}

// Passes the selected currency to the engine. The ID and the direction of the conversion come from
// the list, but the rate comes from the box, so a typed rate wins: with 17.25 in the list and
// 17.40 typed, the engine gets 17.40. With no valid selection, the currency fields keep their
// defaults and the rate is still sent.
void TComprasModulosDiversosF::FijaMonedaDocumento() {
    TMonedaDocumento m;
    const int i = monedaSeleccionada_;
    if (i >= 0 && i < monedas_.size()) {
        m.Seleccionada = true;
        m.ID = monedas_[i].ID;
        m.Multiplica = monedas_[i].Multiplica;
    }
    m.TipoCambio = TDinero::DeTexto(TipoCambio->text());
    motor_.FijaMonedaDocumento(m);
}

// ---- Visibility, pages and the side menu ----

void TComprasModulosDiversosF::VerPedidoUpdate() {
    // Works from the rows on screen and not from the engine's lines, so it should run after the
    // list has been brought up to date.
    const int renglones = ProductosUsuario->Cuenta();
    const bool carrito = PaginadorDatos->currentWidget() == CarritoCompra;
    const bool cobro = PaginadorDatos->currentWidget() == FinalizarTransaccion;
    const bool admin = Sesion() && Sesion()->EsAdmin == 1;
    // The arrow needs at least one row. On the checkout it also hides while a detail editor is
    // open, so the user closes that editor before going on.
    BotonAccion->setVisible(renglones >= 1 &&
                            (carrito || (cobro && !TablaFinalizarTransaccion->EnDetalle())));
    BotonCancelarVenta->setVisible(renglones >= 1 && carrito);
    // An order is received into an empty cart, and just in the goods receipt kind; adding one
    // product by hand hides the option.
    BotonRecibirOrdenCompra->setVisible(renglones == 0 && carrito && TipoOperacion == RecepcionMercancia);
    // An administrator or a user with the discount permission, and a cart with something to
    // discount.
    BotonDescuentoGlobal->setVisible((admin || AplicaDescuento) && carrito && renglones >= 1);
    BotonTipoReposicionInventarios->setVisible(carrito && TipoOperacion == OrdenCompra);
    BotonSeleccionaProveedor->setVisible(carrito && TipoOperacion != Ajuste);
    EtiquetaNombreProveedor->setVisible(carrito && TipoOperacion != Ajuste);
    BotonMenu->setEnabled(carrito);
}

// The page is switched before VerPedidoUpdate, which asks for the current page. An empty title
// falls back to the document's own.
void TComprasModulosDiversosF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    PaginadorDatos->setCurrentWidget(pagina);
    EtiquetaSubPanelTituloForma->setText(titulo.isEmpty() ? ReglasCompra::Documento(TipoOperacion).Titulo
                                                          : titulo);
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::AbreMenuLateral() {
    if (PaginadorDatos->currentWidget() != CarritoCompra)
        return;
    ReproduceSonido("Deslizar.mp3");
    // Brings the options up to date before they are shown.
    VerPedidoUpdate();
    // Three quarters of the window but at least 240: a width of 800 gives 600, and a width of 300
    // would give 225 and is raised to 240.
    MenuLateral->setGeometry(0, 0, std::max(240, width() * 3 / 4), height());
    MenuLateral->raise();
    MenuLateral->show();
}

void TComprasModulosDiversosF::CierraMenuLateral() {
    MenuLateral->hide();
}

// Runs the option whose button was touched. The kind and the empty cart are tested again here, so
// an option does not depend on its button having been hidden in time.
void TComprasModulosDiversosF::MenuLateralClick(QToolButton* boton) {
    CierraMenuLateral();
    ReproduceSonido("Click.mp3");
    if (boton == BotonCancelarVenta) {
        ReproduceSonido("Recargar.mp3");
        // The document is dropped at once, without a question.
        ReiniciaDocumento();
        BuscarProducto->setFocus();
    } else if (boton == BotonSeleccionaProveedor && TipoOperacion != Ajuste) {
        AsignaProveedor->start();
    } else if (boton == BotonDescuentoGlobal) {
        // The button is hidden without the right, but the right is what counts when it is used.
        if (!TieneDerecho(AplicaDescuento)) {
            MuestraError(QStringLiteral("No tiene permiso para aplicar descuentos"));
            VerPedidoUpdate();
            return;
        }
        PreguntaDescuentoGlobal->Muestra();
        CantidadDescuentoGlobal->setFocus();
    } else if (boton == BotonRecibirOrdenCompra && TipoOperacion == RecepcionMercancia &&
               ProductosUsuario->Cuenta() == 0) {
        // The notice goes up first and the orders are read in the timer's step.
        CrearHiloProgreso(QStringLiteral("Consultando Órdenes de Compra"));
        CargarOrdenesCompra->start();
    } else if (boton == BotonTipoReposicionInventarios && TipoOperacion == OrdenCompra) {
        TipoReposicionInventario->EstableceRadio(-1);
        TipoReposicionInventario->Muestra();
    }
    VerPedidoUpdate();
}

// Empties the cart and its list, forgets a loaded order, the supplier and the global discount, and goes
// back to the default currency at that currency's rate. The supplier goes with its label, so the next
// document is never written to a supplier the screen no longer shows.
void TComprasModulosDiversosF::ReiniciaDocumento() {
    // The list and the engine's lines are emptied in the same call; rows left without lines would
    // keep the buttons of a full cart visible.
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));
    ProductosUsuario->EndUpdate();
    motor_.Detalles().Vacia();
    OrdenCompraRecibida = 0;
    EtiquetaNombreProveedor->clear();
    proveedor_.Reinicia();
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    // The currency is settled before the total is worked out, so the total is not left in the
    // previous document's currency.
    SeleccionaMonedaDefault();
    TotalizaVentaActual();
    token_.clear();
    MuestraPagina(CarritoCompra);
}

// Steps back by one: from an open detail to its page, from a page to the cart, and from the cart
// out of the window, with a question if there are lines.
void TComprasModulosDiversosF::BotonAnteriorClick() {
    CierraMenuLateral();
    EtiquetaSubPanelTituloForma->setText(ReglasCompra::Documento(TipoOperacion).Titulo);
    QWidget* pagina = PaginadorDatos->currentWidget();
    // Off the cart the step waits one tick, so the screen repaints first.
    if (pagina != CarritoCompra && Atras->Tag == 0) {
        // Marks the wait before starting it; the timer's call then finds the tag at 1 and goes on
        // below.
        Atras->Tag = 1;
        Atras->start();
        return;
    }
    if (pagina == OrdenesCompra || pagina == ConsultaProductos) {
        ReproduceSonido("Deslizar.mp3");
        // Old results are dropped, so returning to the page does not show the previous search.
        if (pagina == ConsultaProductos) {
            Productos->LimpiaSeleccion();
            Productos->Limpia();
        }
        MuestraPagina(CarritoCompra);
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        return;
    }
    if (pagina == ConsultaProductosDetalles || pagina == FinalizarTransaccion) {
        ReproduceSonido("Deslizar.mp3");
        TVistaRegistro* v =
            pagina == FinalizarTransaccion ? TablaFinalizarTransaccion : DatosGeneralesProducto;
        // An open detail uses up this press: it closes, the on-screen keyboard goes with it, and
        // the page stays. The next press returns to the cart.
        if (v->EnDetalle()) {
            v->CierraDetalle();
            if (QGuiApplication::inputMethod())
                QGuiApplication::inputMethod()->hide();
            MuestraPagina(pagina);
        } else {
            MuestraPagina(CarritoCompra);
        }
        return;
    }
    if (motor_.Detalles().IsEmpty()) {
        ReproduceSonido("Regresar.mp3");
        close();
        return;
    }
    // A true answer means the lines have been emptied, so the second call takes the branch above
    // and closes the window.
    if (ConfirmaSalida())
        BotonAnteriorClick();
}

// Answers whether the window may be left. An empty cart needs no question; otherwise 100 is the
// accepting answer, and it empties the engine's lines before returning true. Any other answer
// changes nothing.
bool TComprasModulosDiversosF::ConfirmaSalida() {
    if (motor_.Detalles().IsEmpty())
        return true;
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->hide();
    ReproduceSonido("Click.mp3");
    if (PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) != 100)
        return false;
    motor_.Detalles().Vacia();
    return true;
}

// ---- The supplier ----

void TComprasModulosDiversosF::DevuelveSeleccionProveedores() {
    // Called when the supplier record has been filled; the work waits for the timer, so the picker
    // gets control back first.
    DevuelveSeleccionProveedoresT->start();
}

// Applies the supplier now held in proveedor_. The document returns to the default currency at its
// listed rate, so a currency or rate chosen earlier has to be chosen again after the supplier.
void TComprasModulosDiversosF::DevuelveSeleccionProveedoresTimer() {
    DevuelveSeleccionProveedoresT->stop();
    SeleccionaMonedaDefault();
    if (monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size()) {
        TipoCambio->EscribeTexto(monedas_[monedaSeleccionada_].TipoCambio.Literal());
        FijaMonedaDocumento();
    }
    // Follows the currency change, which the total depends on.
    TotalizaVentaActual();
    EtiquetaNombreProveedor->setText(proveedor_.nombre);
    // The label carries the supplier's ID beside the name, so both must be set together.
    EtiquetaNombreProveedor->setProperty("Tag", proveedor_.ID);
    TerminarHiloProgreso();
}
