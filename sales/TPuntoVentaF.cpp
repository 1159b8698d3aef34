/*
 * Runs one point-of-sale window: a stack of cart, product search, line detail and checkout pages
 * around a single sale engine, motor_, which holds the lines and computes the totals. Slower or
 * reentrant actions store their arguments in a timer's Tag fields and start it; the handler then
 * changes the engine and the cart list and ends in TotalizaVentaActual, which repaints the total,
 * informs the pages and recomputes visibility. Pages attach through callbacks in enlaces_ and
 * hooks such as buscador_. Adding a product, using the side menu or leaving checkout first lets
 * the checkout page settle a pending sale, and stops if it cannot.
 */
#include "sales/TPuntoVentaF.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/session/Rutas.h"
#include "core/session/TContextoSesion.h"
#include "sales/TCajaChicaF.h"
#include "sales/TCargaDocumentoPV.h"
#include "sales/TComandasPagarF.h"
#include "sales/TCotizacionesClonarF.h"
#include "sales/TPaginaBusquedaPV.h"
#include "sales/TPaginaCobroPV.h"
#include "sales/TPaginaDetallePV.h"
#include "sales/logic/DatosInicioVenta.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVisorPDFF.h"

using namespace ReglasVentanaVenta;

namespace {

// Registry of the live windows, built on first use. The constructor appends and the destructor
// removes, so an entry is valid exactly as long as its window; the list does not own them.
QList<TPuntoVentaF*>& Ventanas() {
    static QList<TPuntoVentaF*> v;
    return v;
}

// Shown before the first totalling and again by VaciaCarrito; PintaTotal replaces it with the
// computed text.
const QString TotalCero = QStringLiteral("Total= $0.00");
const QString PublicoEnGeneral = QStringLiteral("Venta al Público en General");
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

} // namespace

// Hooks shared by all windows and empty until someone assigns them, so a caller has to test them
// first, as VerPedidoUpdate does.
std::function<bool()> TPuntoVentaF::ControlRestaurantes;
std::function<void(TPuntoVentaF&)> TPuntoVentaF::MuestraSelectorClientes;

// Returns a copy of the list, so a caller may loop over it while windows open or close. The
// pointers in the copy are not kept alive by it.
QList<TPuntoVentaF*> TPuntoVentaF::Abiertas() {
    return Ventanas();
}

// The three pages the other parts of the window provide.
QWidget* TPuntoVentaF::CreaPaginaConsulta() {
    // The page is created without a parent; the constructor's addWidget hands it to
    // PaginadorDatos, which then owns it. The same goes for the next two.
    return new TPaginaBusquedaPV(*this);
}

QWidget* TPuntoVentaF::CreaPaginaDetalle() {
    return new TPaginaDetallePV(*this);
}

// Has to return a TPaginaCobroPV: the rest of the window reaches the checkout page through an
// unchecked static_cast of FinalizarTransaccion.
QWidget* TPuntoVentaF::CreaPaginaCobro() {
    return new TPaginaCobroPV(*this);
}

// Builds in dependency order: engine and product source, timers, dialogs, device settings, then
// widgets, and the linked pages last. The database lookups are left to TemporizadorInicialTimer,
// so the window can appear before they run.
TPuntoVentaF::TPuntoVentaF(int manejadorVentana, QWidget* parent)
    : TFormaBase(QStringLiteral("PuntoVentaF"), QStringLiteral("Punto de Venta"), parent),
      manejador_(manejadorVentana), motor_(TPerfilMotor::Para(TipoCarrito::Venta)) {
    Ventanas().append(this);
    TemporizadorInicial->setInterval(100);
    EtiquetaSubPanelTituloForma->setText(TituloVentana(manejador_));

    // Without a data module the source gets a null connection, and the window can still be built.
    fuente_ = std::make_unique<FuenteProductosBD>(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                  EmpresaSeleccionada());
    // The engine receives a plain pointer; fuente_ keeps the ownership, so it must not be replaced
    // without calling FijaFuente again.
    motor_.FijaFuente(fuente_.get());
    if (Sesion())
        motor_.SolicitarCantidad = Sesion()->SolicitarCantidadAlElegirProductoPV;

    Atras = NuevoTemporizador("Atras");
    // Tag 1 means a back press has not been through the timer yet. AtrasTimer sets it to 0 for the
    // repeated call, and BotonAnteriorClick puts it back to 1 once it acts.
    Atras->Tag = 1;
    AsignaCliente = NuevoTemporizador("AsignaCliente");
    MuestraClientes = NuevoTemporizador("MuestraClientes");
    DevuelveSeleccionClientesT = NuevoTemporizador("DevuelveSeleccionClientes");
    EjecutaVentaEspera = NuevoTemporizador("EjecutaVentaEspera");
    CrearPuntoVenta = NuevoTemporizador("CrearPuntoVenta");
    ReiniciarVentas = NuevoTemporizador("ReiniciarVentas");
    CargaDocumentoClonarT = NuevoTemporizador("CargaDocumentoClonar");
    CargaProductosDetalle = NuevoTemporizador("CargaProductosDetalle");
    BorrarRenglon = NuevoTemporizador("BorrarRenglon");
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    // Two timers in a row: the menu starts this one, which starts MuestraClientes, whose handler
    // shows the customer selection.
    connect(AsignaCliente, &QTimer::timeout, this, [this] { MuestraClientes->start(); });
    connect(MuestraClientes, &QTimer::timeout, this, [this] { MuestraClientesTimer(); });
    connect(DevuelveSeleccionClientesT, &QTimer::timeout, this, [this] { DevuelveSeleccionClientesTimer(); });
    connect(EjecutaVentaEspera, &QTimer::timeout, this, [this] { GrupoVentaEsperaClick(); });
    connect(CrearPuntoVenta, &QTimer::timeout, this, [this] { CrearPuntoVentaTimer(); });
    connect(ReiniciarVentas, &QTimer::timeout, this, [this] { ReiniciarVentasTimer(); });
    connect(CargaDocumentoClonarT, &QTimer::timeout, this, [this] { CargaDocumentoClonarTimer(); });
    connect(CargaProductosDetalle, &QTimer::timeout, this, [this] { CargaProductosDetalleTimer(); });
    connect(BorrarRenglon, &QTimer::timeout, this, [this] { BorrarRenglonTimer(); });

    PreguntaSalir = new TMensajes(this);
    PreguntaSalir->setObjectName("PreguntaSalir");
    PreguntaSalir->Instruccion = QStringLiteral("Transacción Incompleta");
    PreguntaSalir->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    PreguntaDescuentoGlobal =
        new TDialogoTarea("PreguntaDescuentoGlobal", QStringLiteral("Escriba el Porcentaje de Descuento"),
                          {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}, this);
    CantidadDescuentoGlobal = PreguntaDescuentoGlobal->Entrada("CantidadDescuentoGlobal");
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    PreguntaVentaEnEspera = new TDialogoTarea(
        "PreguntaVentaEnEspera", QStringLiteral("Seleccione de la Lista"),
        {QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), QStringLiteral("Venta Nueva")}, this);
    connect(PreguntaDescuentoGlobal, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { PreguntaDescuentoGlobalDialogButtonClick(b); });
    connect(PreguntaVentaEnEspera, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { PreguntaVentaEnEsperaDialogButtonClick(b); });
    if (Sesion()) {
        PreguntaSalir->Pie = Sesion()->PieMensaje;
        PreguntaDescuentoGlobal->EstablecePie(Sesion()->PieMensaje);
        PreguntaVentaEnEspera->EstablecePie(Sesion()->PieMensaje);
    }

    // Device settings of the sales note.
    if (auto* s = Sesion()) {
        ajustes_.PlantillaRemision = s->LeeTexto("PlantillaRemision", QString());
        ajustes_.PapelContinuoRemision = s->LeeEntero("PapelContinuoRemision", 0) == 1;
        // -1 stands for no stored choice. ReiniciarVentasTimer compares this value with 201 to
        // decide whether to open the PDF of a stored sale.
        indiceFinalizar_ = s->LeeEntero("IndiceFinalizarTransaccion", -1);
        ajustes_.NumeroCopiasPuntoVenta =
            TEditoresCobro::CopiasGuardadas(s->LeeTexto("NumeroCopiasRemision", QStringLiteral("1")));
        s->GuardaPreferencias(); // the defaults written for missing keys reach the file at once
    }

    ConstruyeTitulo();
    // The stack comes before ConstruyeCarrito because the cart page is created as its child.
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    ConstruyeCarrito();
    // The order of the addWidget calls is a contract: PaginaActual and MuestraPagina cast between
    // the stack index and PaginaVenta. The cart goes in first, then search, detail and checkout;
    // moving one would make the window show and report the wrong page.
    PaginadorDatos->addWidget(CarritoCompra);
    ConstruyeMenuLateral();
    // The other pages last: they may link themselves to anything above.
    ConsultaProductos = CreaPaginaConsulta();
    ConsultaProductosDetalles = CreaPaginaDetalle();
    FinalizarTransaccion = CreaPaginaCobro();
    // Leaving with a sale whose answer was lost settles it first, as the next step would.
    auto* cobro = static_cast<TPaginaCobroPV*>(FinalizarTransaccion);
    VigilaIncierto(cobro->Liquidacion(), [cobro] { cobro->LiquidaPendiente(); });
    PaginadorDatos->addWidget(ConsultaProductos);
    // The search page's hide button takes the same path as the back button, so its results are
    // emptied and the title restored in one place.
    if (auto* consulta = qobject_cast<TPaginaBusquedaPV*>(ConsultaProductos))
        connect(consulta->BotonOcultar, &QToolButton::clicked, this, &TPuntoVentaF::BotonAnteriorClick);
    PaginadorDatos->addWidget(ConsultaProductosDetalles);
    PaginadorDatos->addWidget(FinalizarTransaccion);
    PaginadorDatos->setCurrentWidget(CarritoCompra);

    // Needs the cart list, the menu buttons and the page links to exist, so it comes after all the
    // building steps.
    VerPedidoUpdate();
    BuscarProducto->setFocus();
}

TPuntoVentaF::~TPuntoVentaF() {
    // Leaves the registry first, so that nobody walking Abiertas meets a window that is half
    // destroyed.
    Ventanas().removeAll(this);
    // The pages go while the engine and the settings they may hold on to are still here.
    enlaces_.clear();
    buscador_ = nullptr;
    abreDetalle_ = nullptr;
    // Deleted by hand because Qt would otherwise delete the children in the QWidget destructor,
    // which runs after this class's members are gone. The callbacks are dropped just before, as
    // they may capture the pages deleted here.
    delete PaginadorDatos;
}

// Rearranges the title bar made by the base form: the title label leaves the bar's horizontal
// layout and is stacked above the customer name in GrupoCentral, which takes the stretch in the
// middle. The base action button is hidden and the next button takes the right end.
void TPuntoVentaF::ConstruyeTitulo() {
    auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout());
    barra->removeWidget(EtiquetaSubPanelTituloForma);
    GrupoCentral = new QWidget(PanelTituloForma);
    GrupoCentral->setObjectName("GrupoCentral");
    auto* centro = new QVBoxLayout(GrupoCentral);
    centro->setContentsMargins(0, 2, 0, 2);
    centro->setSpacing(0);
    EtiquetaSubPanelTituloForma->setParent(GrupoCentral);
    centro->addWidget(EtiquetaSubPanelTituloForma);
    EtiquetaNombreCliente = new QLabel(PublicoEnGeneral, GrupoCentral);
    EtiquetaNombreCliente->setObjectName("EtiquetaNombreCliente");
    EtiquetaNombreCliente->setAlignment(Qt::AlignCenter);
    centro->addWidget(EtiquetaNombreCliente);
    barra->insertWidget(1, GrupoCentral, 1);
    // The filter goes on the group and on both labels because a release is delivered first to the
    // widget under the pointer; eventFilter checks for these same three objects.
    GrupoCentral->installEventFilter(this);
    EtiquetaSubPanelTituloForma->installEventFilter(this);
    EtiquetaNombreCliente->installEventFilter(this);
    BotonAccion->hide();
    GrupoBotonSiguiente = new QToolButton(PanelTituloForma);
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setIconSize(QSize(32, 32));
    GrupoBotonSiguiente->setText(QStringLiteral("›"));
    GrupoBotonSiguiente->setAutoRaise(true);
    barra->addWidget(GrupoBotonSiguiente);
    connect(GrupoBotonSiguiente, &QToolButton::clicked, this, [this] { GrupoBotonSiguienteClick(); });
}

void TPuntoVentaF::ConstruyeCarrito() {
    CarritoCompra = new QWidget(PaginadorDatos);
    CarritoCompra->setObjectName("CarritoCompra");
    auto* lay = new QVBoxLayout(CarritoCompra);
    lay->setContentsMargins(4, 4, 4, 0);
    auto* fila = new QHBoxLayout;
    BuscarProducto = new QLineEdit(CarritoCompra);
    BuscarProducto->setObjectName("BuscarProducto");
    BuscarProducto->setPlaceholderText(QStringLiteral("Clave, Descripción ó Código de Barra"));
    BuscarProducto->setClearButtonEnabled(true);
    BotonConsultarTodaBD = new QToolButton(CarritoCompra);
    BotonConsultarTodaBD->setObjectName("BotonConsultarTodaBD");
    BotonConsultarTodaBD->setIcon(IconoRecurso(QStringLiteral("Consultar")));
    BotonConsultarTodaBD->setIconSize(QSize(28, 28));
    BotonConsultarTodaBD->setToolTip(QStringLiteral("Consultar todos los productos"));
    BotonEscaner = new QToolButton(CarritoCompra);
    BotonEscaner->setObjectName("BotonEscaner");
    BotonEscaner->setIcon(IconoRecurso(QStringLiteral("EscaneoCodigo")));
    BotonEscaner->setIconSize(QSize(28, 28));
    // Without a session, or with the camera option off, the scanner button stays in the row but is
    // disabled and shrunk to 10 pixels.
    const bool camara = Sesion() && Sesion()->UtilizaCamaraComoEscanerVentas;
    BotonEscaner->setEnabled(camara);
    if (!camara)
        BotonEscaner->setFixedWidth(10);
    fila->addWidget(BuscarProducto, 1);
    fila->addWidget(BotonConsultarTodaBD);
    fila->addWidget(BotonEscaner);
    lay->addLayout(fila);

    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), CarritoCompra);
    ProductosUsuario->CategoriasAlfanumericas = false;
    ProductosUsuario->OpcionBorrar = true;
    // The total appears twice, in the list's footer and in the blue bar below; PintaTotal and
    // VaciaCarrito write both so that they agree.
    ProductosUsuario->EstablecePie(TotalCero);
    lay->addWidget(ProductosUsuario, 1);

    GrupoTotalVenta = new QFrame(CarritoCompra);
    GrupoTotalVenta->setObjectName("GrupoTotalVenta");
    GrupoTotalVenta->setFixedHeight(48);
    GrupoTotalVenta->setStyleSheet("#GrupoTotalVenta { background: #1E90FF; } QLabel { color: white; }");
    auto* total = new QHBoxLayout(GrupoTotalVenta);
    EtiquetaTotalVenta = new QLabel(TotalCero, GrupoTotalVenta);
    EtiquetaTotalVenta->setObjectName("EtiquetaTotalVenta");
    QFont f = EtiquetaTotalVenta->font();
    f.setPointSize(15);
    f.setBold(true);
    EtiquetaTotalVenta->setFont(f);
    VentaEnEspera = new QToolButton(GrupoTotalVenta);
    VentaEnEspera->setObjectName("VentaEnEspera");
    VentaEnEspera->setIcon(IconoRecurso(QStringLiteral("Fecha")));
    VentaEnEspera->setIconSize(QSize(32, 32));
    VentaEnEspera->setAutoRaise(true);
    VentaEnEspera->setText(QStringLiteral("En Espera"));
    VentaEnEspera->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    VentaEnEspera->setStyleSheet("color: white;");
    VentaEnEspera->setToolTip(QStringLiteral("Venta en Espera"));
    total->addWidget(EtiquetaTotalVenta, 1);
    total->addWidget(VentaEnEspera);
    lay->addWidget(GrupoTotalVenta);

    // Code 100 is the accepting button, as in ConfirmaSalida. Focus returns to the search box so
    // the next code can be typed or scanned at once.
    connect(Mensajes, &TMensajes::DialogButtonClick, this, [this](int b) {
        if (b == 100)
            BuscarProducto->setFocus();
    });
    connect(BuscarProducto, &QLineEdit::returnPressed, this, [this] { BuscarProductoEnter(); });
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this, [this] { BotonConsultarTodaBDClick(); });
    connect(BotonEscaner, &QToolButton::clicked, this, [this] { BotonEscanerClick(); });
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            [this](int i) { ProductosUsuarioItemAccessoryClick(i); });
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            [this](int i) { ProductosUsuarioItemMoreOptionClick(i); });
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this,
            [this](int i) { ProductosUsuarioItemBitmapClick(i); });
    connect(VentaEnEspera, &QToolButton::clicked, this, [this] { VentaEnEsperaClick(); });
}

// Handles taps on the title, which open the side menu, and presses on the menu's veil, which close
// it. Both are consumed by returning true; everything else goes on to the base form.
bool TPuntoVentaF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease &&
        (o == GrupoCentral || o == EtiquetaSubPanelTituloForma || o == EtiquetaNombreCliente)) {
        // Only the page is filled in; the other five flags are false. Whether the menu may open is
        // thus asked for the page alone, without regard to cart lines, an open editor or the
        // user's role.
        if (ReglasVentanaVenta::Visibilidad({PaginaActual(), false, false, false, false, false}).MenuLateral)
            AbreMenuLateral();
        return true;
    }
    // A tap on the veil beside the panel closes the drawer; one on the panel's blank area does not.
    if (o == MenuLateral && e->type() == QEvent::MouseButtonPress) {
        // Brings the point into MenuLateral's own coordinates, the ones used for comparing with
        // the geometry of the options list.
        const QPoint p = MenuLateral->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        if (!ListaOpcionesMenuLateral->geometry().contains(p))
            CierraMenuLateral();
        return true;
    }
    return TFormaBase::eventFilter(o, e);
}

// ---- Start lookups ----

void TPuntoVentaF::TemporizadorInicialTimer() {
    // Stopped first so the start lookups run once. Without a session or a data module it returns
    // early: iniciada_ stays as it was and the engine keeps its initial rules.
    TemporizadorInicial->stop();
    auto* s = Sesion();
    if (!s || !ModuloDeDatos)
        return;
    DatosInicioVenta datos(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    // A database error is reported but does not end the start: the code below goes on with
    // whatever ajustes_ holds at that point, its initial values included.
    try {
        datos.Carga(ajustes_, s->IDusuario, s->EsAdmin == 1);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // The session's permission is overwritten only when payment methods were loaded; otherwise it
    // keeps its earlier value.
    if (ajustes_.HayMetodosPago)
        s->PermisoCambiarVendedorRemision = ajustes_.PermisoCambiarVendedorRemision;
    // The engine takes its tax, stock, decimal and currency rules before the first
    // TotalizaVentaActual below, so that the first total already follows them.
    motor_.ManejoIVA = ajustes_.ManejoIVA;
    motor_.PermiteSinExistencias = ajustes_.PermiteVenderSINExistencias;
    motor_.FijaDecimalesCantidad(ajustes_.DecimalesCantKioskoPV);
    motor_.FijaMonedas(ajustes_.Monedas);
    cliente_ = ajustes_.ClienteDefault;
    SeleccionaMonedaDefault();
    if (ajustes_.Completos)
        s->PermiteAlmacenarPDF = true;
    iniciada_ = true;
    TotalizaVentaActual();
}

// ---- Pages ----

PaginaVenta TPuntoVentaF::PaginaActual() const {
    // An empty stack reports index -1, which would be no valid page; the max turns it into page 0.
    return static_cast<PaginaVenta>(std::max(0, PaginadorDatos->currentIndex()));
}

// The order matters: the hook runs with the new page already current, and visibility is computed
// last, since the hook may open or close an editor that VerPedidoUpdate asks about. A page without
// a link yields a default one with empty callbacks, which is why each is tested.
void TPuntoVentaF::MuestraPagina(PaginaVenta pagina) {
    PaginadorDatos->setCurrentIndex(static_cast<int>(pagina));
    const auto e = enlaces_.value(pagina);
    if (e.AlMostrar)
        e.AlMostrar();
    VerPedidoUpdate();
}

// Replaces the page's whole link: callbacks left empty in the new one are lost, not merged with
// the old.
void TPuntoVentaF::EnlazaPagina(PaginaVenta pagina, TEnlacePagina enlace) {
    enlaces_[pagina] = std::move(enlace);
}

void TPuntoVentaF::FijaTitulo(const QString& titulo) {
    EtiquetaSubPanelTituloForma->setText(titulo);
    setWindowTitle(titulo);
}

QString TPuntoVentaF::Titulo() const {
    return EtiquetaSubPanelTituloForma->text();
}

// Saved at once, so the choice holds for this window's next reset and for windows opened later on
// the device.
void TPuntoVentaF::FijaIndiceFinalizarTransaccion(int indice) {
    indiceFinalizar_ = indice;
    if (auto* s = Sesion()) {
        s->EscribeEntero("IndiceFinalizarTransaccion", indice);
        s->GuardaPreferencias();
    }
}

QString TPuntoVentaF::TextoBusqueda() const {
    return BuscarProducto->text();
}

void TPuntoVentaF::LimpiaBusqueda() {
    BuscarProducto->clear();
    BuscarProducto->setFocus();
}

void TPuntoVentaF::BuscarProductoEnter() {
    const QString t = BuscarProducto->text().trimmed();
    // The hook gets the trimmed text even when it is empty. Without a hook an empty box does
    // nothing, and other text is taken as a code, with product ID 0.
    if (buscador_) { // page hook
        buscador_(t, false);
        return;
    }
    if (t.isEmpty())
        return;
    AgregaProducto(0, t, false);
    LimpiaBusqueda();
}

void TPuntoVentaF::BotonConsultarTodaBDClick() {
    // An empty text with the second argument true asks the hook for the whole catalogue, while
    // Enter in the search box passes false.
    if (buscador_) { // page hook
        buscador_(QString(), true);
        return;
    }
    ReproduceSonido("Click.mp3");
}

void TPuntoVentaF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaPuntoVenta, this, Mensajes);
}

void TPuntoVentaF::GrupoBotonSiguienteClick() {
    // The checkout page has the first say; true means it used the click. Otherwise the button acts
    // only on the cart page, and only with at least one line, so an empty sale cannot reach
    // checkout from here.
    if (static_cast<TPaginaCobroPV*>(FinalizarTransaccion)->Siguiente())
        return; // page hook
    if (PaginaActual() == PaginaVenta::Carrito && !motor_.Detalles().IsEmpty()) {
        // The checkout page sounds its own click as it is entered.
        FijaTitulo(QStringLiteral("Finalizar Transacción"));
        MuestraPagina(PaginaVenta::Cobro);
    }
}

// ---- Back action ----

void TPuntoVentaF::BotonAnteriorClick() {
    // One back press may pass here twice. If AccionAtras answers Diferir while Tag is 1, the timer
    // starts and nothing else happens; AtrasTimer sets Tag to 0 and calls again, and that pass
    // carries out the action. Leaving checkout first settles a pending sale; if that fails, the
    // window stays where it is.
    const PaginaVenta p = PaginaActual();
    if (p == PaginaVenta::Cobro && !static_cast<TPaginaCobroPV*>(FinalizarTransaccion)->LiquidaPendiente())
        return;
    const auto e = enlaces_.value(p);
    const bool editor = e.EditorAbierto && e.EditorAbierto();
    const TAccionAtras a = AccionAtras(p, Atras->Tag == 1, editor, !motor_.Detalles().IsEmpty());
    if (a == TAccionAtras::Diferir) {
        Atras->start();
        return;
    }
    // Armed again before the action runs, so that the next press, or the nested call after a
    // confirmed exit, starts from the initial state.
    Atras->Tag = 1;
    switch (a) {
    case TAccionAtras::CierraEditor:
        ReproduceSonido("Deslizar.mp3");
        if (e.CierraEditor)
            e.CierraEditor();
        VerPedidoUpdate();
        break;
    case TAccionAtras::VuelveCarrito:
        ReproduceSonido("Deslizar.mp3");
        FijaTitulo(TituloVentana(manejador_));
        MuestraPagina(PaginaVenta::Carrito);
        break;
    case TAccionAtras::CierraConsulta: {
        ReproduceSonido("Deslizar.mp3");
        FijaTitulo(TituloVentana(manejador_));
        // Empties the search page alone; the reset callbacks of the other pages are not called,
        // because the sale goes on.
        const auto c = enlaces_.value(PaginaVenta::Consulta);
        if (c.AlReiniciar)
            c.AlReiniciar(); // empties the results list
        MuestraPagina(PaginaVenta::Carrito);
        LimpiaBusqueda();
        break;
    }
    case TAccionAtras::Cierra:
        ReproduceSonido("Regresar.mp3");
        close();
        break;
    case TAccionAtras::PreguntaSalir:
        // A confirmed exit has left the cart empty, so the repeated call asks AccionAtras again,
        // now with no lines to lose.
        if (ConfirmaSalida())
            BotonAnteriorClick();
        break;
    case TAccionAtras::Diferir:
        break;
    }
}

// Returns true when the window may close. The lines are checked after the settlement, so the
// question is asked about the cart as it stands then. Any answer but 100 keeps the sale untouched;
// accepting empties it.
bool TPuntoVentaF::ConfirmaSalida() {
    // A sale whose answer was lost is settled first: leaving must not drop a sale that may be stored.
    if (!LiquidaSalida())
        return false;
    if (motor_.Detalles().IsEmpty())
        return true;
    ReproduceSonido("Click.mp3");
    if (PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) != 100)
        return false;
    VaciaCarrito();
    return true;
}

void TPuntoVentaF::AtrasTimer() {
    Atras->stop();
    Atras->Tag = 0;
    BotonAnteriorClick();
}

// ---- Visibility ----

void TPuntoVentaF::VerPedidoUpdate() {
    // Collects the window's state, lets Visibilidad decide and applies the answer. The rule itself
    // lives in that function; this method just reads and paints, so it can be called again at any
    // time after a change.
    TEstadoVentana e;
    e.Pagina = PaginaActual();
    // Counts the entries of the list, not the engine's rows, so the list has to be up to date
    // before TotalizaVentaActual or MuestraPagina leads here.
    e.HayLineas = ProductosUsuario->Cuenta() > 0;
    const auto cobro = enlaces_.value(PaginaVenta::Cobro);
    e.EditorCobroAbierto = cobro.EditorAbierto && cobro.EditorAbierto();
    e.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    e.AplicaDescuento = ajustes_.AplicaDescuento;
    e.Restaurante = ControlRestaurantes && ControlRestaurantes();
    const TVisibilidadVentana v = Visibilidad(e);
    GrupoBotonSiguiente->setVisible(v.Siguiente);
    BotonCancelarVenta->setVisible(v.CancelarVenta);
    BotonVentaEnEspera->setVisible(v.VentaEnEspera);
    BotonRemisionarCotizacion->setVisible(v.RemisionarCotizacion);
    EtiquetaNombreCliente->setVisible(v.NombreCliente);
    BotonCobrarComanda->setVisible(v.CobrarComanda);
    BotonDescuentoGlobal->setVisible(v.DescuentoGlobal);
    // Closes a drawer left open when the window moves to a state that has no side menu.
    if (!v.MenuLateral && MenuLateralAbierto())
        CierraMenuLateral();
}

// ---- Cart ----

void TPuntoVentaF::AgregaProducto(int productoID, const QString& codigo, bool silencioso) {
    // Nothing is added yet: the request is queued in the timer's three fields, where Tag is the
    // product ID, TagString the code and TagFloat 1 for silent. The fields hold one request, so a
    // call made before the timer fires replaces the waiting one.
    if (!static_cast<TPaginaCobroPV*>(FinalizarTransaccion)->LiquidaPendiente())
        return;
    CargaProductosDetalle->Tag = productoID;
    CargaProductosDetalle->TagString = codigo;
    CargaProductosDetalle->TagFloat = silencioso ? 1 : 0;
    CargaProductosDetalle->start();
}

void TPuntoVentaF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    // The arguments are copied out before the code is cleared; the messages below still need it.
    const QString codigo = CargaProductosDetalle->TagString;
    const int id = CargaProductosDetalle->Tag;
    const bool silencioso = CargaProductosDetalle->TagFloat != 0;
    CargaProductosDetalle->TagString.clear();
    TResultadoAlta r;
    try {
        // A code takes precedence over the ID. AgregaProducto(0, "ABC", false) looks up ABC, while
        // AgregaProducto(12, "", false) adds product 12; a code made of blanks counts as empty.
        r = codigo.trimmed().isEmpty() ? motor_.AgregaPorId(id) : motor_.AgregaPorCodigo(codigo);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
        return;
    }
    if (!r.Encontrado) {
        ReproduceSonido("Error.mp3");
        // Silent mode drops the focus change and the message, but the error sound is still played.
        if (!silencioso) {
            ProductosUsuario->setFocus();
            MuestraMensaje(QStringLiteral("No se localizaron Productos con el identificador: ") + codigo);
        }
        return;
    }
    ProductosUsuario->BeginUpdate();
    // A new row gets its own entry at the end of the list; a product already in the cart has its
    // entry rewritten.
    if (r.Nueva) {
        AgregaElemento(r.Indice, motor_.TextoNuevo(r.Indice));
    } else
        EscribeElemento(r.Indice, false);
    ProductosUsuario->EndUpdate();
    TotalizaVentaActual();
    ReproduceSonido("MostrarResultados.mp3");
    // The ID is read from the engine row because a search by code arrives with ID 0. The keypad
    // opens after totalling, so the window behind it already shows the new line.
    if (r.AbreTeclado)
        AbreTecladoCantidad(motor_.Detalles().Renglon(r.Indice).ID);
}

// A cart entry for an engine row, with the product's photo (or the placeholder) when the device shows
// photos in sales.
void TPuntoVentaF::AgregaElemento(int indice, const QString& texto) {
    const TRenglonDetalle& r = motor_.Detalles().Renglon(indice);
    // The product ID becomes the entry's Tag, which the click handlers and RegresaPosicionProducto
    // use to find the product again.
    const int i = ProductosUsuario->Agrega(texto, r.ID, QString(), motor_.Insignia(indice));
    if (Sesion() && Sesion()->MostrarFotografiaEnVentas)
        ProductosUsuario->FijaFotoProducto(i, r.Foto);
}

void TPuntoVentaF::EscribeElemento(int indice, bool nuevo) {
    // The index has to exist both in the list and in the engine; otherwise the call is ignored.
    // The entry's current icon is passed back in, so rewriting the text and badge does not lose
    // it.
    if (indice < 0 || indice >= ProductosUsuario->Cuenta() || indice >= motor_.Detalles().RecordCount())
        return;
    ProductosUsuario->Modifica(indice, nuevo ? motor_.TextoNuevo(indice) : motor_.TextoExistente(indice),
                               ProductosUsuario->Elemento(indice).Icono, motor_.Insignia(indice));
}

// Gives the position in the visible list. The engine has a method of the same name for its own
// rows.
int TPuntoVentaF::RegresaPosicionProducto(int productoID) const {
    return ProductosUsuario->BuscaTag(productoID);
}

void TPuntoVentaF::EscribeElementoCantidad(int indice) {
    EscribeElemento(indice, true);
}

void TPuntoVentaF::RefrescaCarrito() {
    ProductosUsuario->BeginUpdate();
    const auto& d = motor_.Detalles();
    // Surplus entries go from the end, so the positions of those before them do not shift.
    while (ProductosUsuario->Cuenta() > d.RecordCount())
        ProductosUsuario->Quita(ProductosUsuario->Cuenta() - 1);
    for (int i = 0; i < d.RecordCount(); ++i) {
        // An entry that already shows the row's product is rewritten in place and keeps its icon.
        if (i < ProductosUsuario->Cuenta() && ProductosUsuario->Elemento(i).Tag == d.Renglon(i).ID) {
            EscribeElemento(i, false);
            continue;
        }
        if (i < ProductosUsuario->Cuenta())
            ProductosUsuario->Quita(i);
        // An entry appended here was not in the list yet (a loaded line): without a note it reads as a new
        // line does.
        AgregaElemento(i, d.Renglon(i).Nota.isEmpty() ? motor_.TextoNuevo(i) : motor_.TextoCargado(i));
    }
    ProductosUsuario->EndUpdate();
    TotalizaVentaActual();
}

void TPuntoVentaF::AbreTecladoCantidad(int productoID) {
    // A negative position means the product is no longer in the cart, and no keypad is opened for
    // it. The adapter created below is handed over to the keypad window, which owns it from then
    // on.
    if (motor_.Detalles().RegresaPosicionProducto(productoID) < 0)
        return;
    TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(motor_, productoID), this);
}

void TPuntoVentaF::ProductosUsuarioItemAccessoryClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    const int id = ProductosUsuario->Elemento(indice).Tag;
    if (abreDetalle_) // page hook
        abreDetalle_(id);
    else
        AbreTecladoCantidad(id);
}

void TPuntoVentaF::ProductosUsuarioItemMoreOptionClick(int indice) {
    // EntregaBorrado leaves the request in the timer, read later as the list position in Tag and
    // the product ID in TagString; false means there is nothing to delete. The removal waits for
    // the timer, so the list is not changed while it is still delivering its own click.
    if (!EntregaBorrado(*BorrarRenglon, *ProductosUsuario, indice))
        return;
    ReproduceSonido("Click.mp3");
    BorrarRenglon->start();
}

void TPuntoVentaF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    // The position is checked again because the list may have changed since the click. The
    // engine's line is removed by product ID instead, whatever the position says.
    if (BorrarRenglon->Tag >= 0 && BorrarRenglon->Tag < ProductosUsuario->Cuenta()) {
        ProductosUsuario->BeginUpdate();
        ProductosUsuario->Quita(BorrarRenglon->Tag);
        ProductosUsuario->EndUpdate();
    }
    motor_.BorraProducto(BorrarRenglon->TagString.toInt());
    ReproduceSonido("FinalizarComanda.mp3");
    TotalizaVentaActual();
}

void TPuntoVentaF::ProductosUsuarioItemBitmapClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    // One photo viewer at a time: while one is open, further taps do nothing.
    if (!VisorFotosF)
        TVisorFotosF::Abre(ProductosUsuario->Elemento(indice).Tag);
}

// ---- Totals ----

void TPuntoVentaF::TotalizaVentaActual() {
    // The common end of a cart change. The new totals are stored before the pages hear of them, so
    // a callback that reads the window sees the same figures it is given. Visibility comes last,
    // because it depends on the lines and on the pages' state.
    totales_ = motor_.TotalizaVentaActual();
    PintaTotal();
    for (const auto& e : enlaces_)
        if (e.AlTotalizar)
            e.AlTotalizar(totales_);
    VerPedidoUpdate();
}

void TPuntoVentaF::PintaTotal() {
    const QString t = TotalesDocumento::TextoTotal(totales_);
    ProductosUsuario->EstablecePie(t);
    EtiquetaTotalVenta->setText(t);
}

void TPuntoVentaF::SeleccionaMonedaDefault() {
    // A rate typed at checkout for the default currency stays with it for the next sale.
    const TMonedaDocumento d = static_cast<TPaginaCobroPV*>(FinalizarTransaccion)->MonedaDefault();
    // With no currency selected at checkout, the engine keeps the one it has.
    if (d.Seleccionada)
        motor_.FijaMonedaDocumento(d);
}

// ---- Reset ----

void TPuntoVentaF::VaciaCarrito() {
    // Clears the list, both total texts, the engine and the stored totals, but calls no page
    // callback and leaves visibility alone. ReiniciarVentasTimer completes the reset;
    // ConfirmaSalida needs no more, since the window is about to close.
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(TotalCero);
    ProductosUsuario->EndUpdate();
    EtiquetaTotalVenta->setText(TotalCero);
    motor_.Reinicia();
    totales_ = TTotalesDocumento();
}

void TPuntoVentaF::ReleePuntosCliente() {
    try {
        cliente_.puntos =
            DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).PuntosCliente(cliente_.ID);
        if (cliente_.ID == ajustes_.ClienteDefault.ID)
            ajustes_.ClienteDefault.puntos = cliente_.puntos; // a cancel goes back to it too
    } catch (const ErrorBD&) {
        // The copy stays; the store refuses a wallet payment beyond the points held, and says so.
    }
}

void TPuntoVentaF::ReiniciaVenta(bool almacenada, const QString& folio) {
    // Uses the timer merely to carry the arguments and calls its handler directly, so the reset is
    // finished on return. The menu relies on this to have an empty cart before it shows a picker.
    ReiniciarVentas->Tag = almacenada ? 1 : 0;
    ReiniciarVentas->TagString = folio;
    ReiniciarVentasTimer();
}

void TPuntoVentaF::ReiniciarVentasTimer() {
    ReiniciarVentas->stop();
    VaciaCarrito();
    FijaTitulo(TituloVentana(manejador_));
    EtiquetaNombreCliente->setText(PublicoEnGeneral);
    EtiquetaNombreCliente->setProperty("Tag", 0);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    vinculo_.Limpia();
    // Sits between two resets: after VaciaCarrito, so the currency goes into the emptied engine,
    // and before the AlReiniciar callbacks, so the checkout page is asked while it still holds the
    // typed rate.
    SeleccionaMonedaDefault();
    // Must precede the reading of the points, which are fetched for cliente_ and stored in it; the
    // other way round, this copy would overwrite them. A cancelled sale has an empty folio and
    // skips that query.
    cliente_ = ajustes_.ClienteDefault;
    // After a stored sale the wallet offers the points as they stand now, not as the window read them
    // when it opened: the sale (or another till's) may have moved them.
    if (!ReiniciarVentas->TagString.isEmpty())
        ReleePuntosCliente();
    for (const auto& e : enlaces_)
        if (e.AlReiniciar)
            e.AlReiniciar();
    // The PDF opens only for a stored sale, when the session allows PDF files and the saved
    // finishing choice is 201. Folio A15, for example, opens Remisión_A15.pdf. A failure is shown
    // as an error and the reset carries on.
    if (ReiniciarVentas->Tag == 1 && Sesion() && Sesion()->PermiteAlmacenarPDF && indiceFinalizar_ == 201) {
        try {
            TVisorPDFF::Abre(QStringLiteral("Remisión_") + ReiniciarVentas->TagString +
                             QStringLiteral(".pdf"));
        } catch (const std::exception&) {
            MuestraError(QStringLiteral("No se pudo abrir el archivo PDF"));
        }
    }
    // Cleared so that a later start of the timer counts as a plain reset and does not reopen this
    // sale's PDF.
    ReiniciarVentas->Tag = 0;
    ReiniciarVentas->TagString.clear();
    TotalizaVentaActual();
    // Sent last, so listeners find a window that is ready for the next sale.
    emit VentaReiniciada();
}

// ---- Side menu items that open other windows ----

void TPuntoVentaF::ListaOpcionesMenuLateralItemClick(int tag) {
    // The drawer closes even when the pending sale cannot be settled and the chosen action is
    // dropped.
    CierraMenuLateral();
    if (!static_cast<TPaginaCobroPV*>(FinalizarTransaccion)->LiquidaPendiente())
        return;
    ReproduceSonido("Click.mp3");
    switch (tag) {
    case 1:
        CancelaVenta();
        break;
    case 2:
        GrupoVentaEsperaClick();
        break;
    case 3:
        AsignaCliente->start();
        break;
    case 4:
        // The percentage comes back through DialogButtonClick, connected in the constructor.
        PreguntaDescuentoGlobal->Muestra();
        break;
    case 6: // menu hook: petty cash, a new window each time
        (new TCajaChicaF())->show();
        break;
    case 7: { // menu hook: closed-order picker
        // A picker already open, perhaps from another window, is not reused: its delivery is tied
        // to the window that opened it, so the user gets a message instead.
        if (ComandasPagarF) {
            MuestraMensaje(TComandasPagarF::MensajeAbierto());
            break;
        }
        auto* selector = new TComandasPagarF();
        // The picker calls back with the chosen document, which is queued for loading. The sale is
        // reset before the picker is shown, so the document arrives in an empty cart; closing the
        // picker without a choice does not bring the old lines back.
        selector->ventanaPuntoVenta.Fija(this, [this](const TEntregaDocumento& e) {
            CargaDocumentoClonar(e.Tag, e.TagString, e.TagFloat);
        });
        ReiniciaVenta(false, {});
        selector->show();
        break;
    }
    case 8: { // menu hook: stored-quote picker
        if (CotizacionesClonarF) {
            MuestraMensaje(TCotizacionesClonarF::MensajeAbierto());
            break;
        }
        auto* selector = new TCotizacionesClonarF();
        selector->ventanaPuntoVenta.Fija(this, [this](const TEntregaDocumento& e) {
            CargaDocumentoClonar(e.Tag, e.TagString, e.TagFloat);
        });
        // The same order as for closed orders: the current sale is cleared first, then the quote
        // is picked.
        ReiniciaVenta(false, {});
        selector->show();
        break;
    }
    default:
        break;
    }
}

// ---- Loading an order or a quote ----

void TPuntoVentaF::EntregaObservaciones(const QString& observaciones) {
    // Offers the loaded document's remarks to the pages that registered a callback for them; the
    // others are skipped.
    for (const auto& e : enlaces_)
        if (e.AlCargarObservaciones)
            e.AlCargarObservaciones(observaciones);
}

void TPuntoVentaF::CargaDocumentoClonar(int tag, const QString& tipo, double modo) {
    // Queues the document and returns, so the picker's callback can finish before the loading
    // starts. The three fields have to stay untouched until the timer fires.
    CargaDocumentoClonarT->Tag = tag;
    CargaDocumentoClonarT->TagString = tipo;
    CargaDocumentoClonarT->TagFloat = modo;
    CargaDocumentoClonarT->start();
}

void TPuntoVentaF::CargaDocumentoClonarTimer() {
    CargaDocumentoClonarT->stop();
    // From the first load on, later ones start 5 ms after being requested.
    CargaDocumentoClonarT->setInterval(5);
    // loading hook: the order (TagString "0") or quote ("1") CargaDocumentoClonarT->Tag into the cart.
    CargaDocumentoEnVenta(
        *this,
        {CargaDocumentoClonarT->Tag, CargaDocumentoClonarT->TagString, CargaDocumentoClonarT->TagFloat},
        [this] { DevuelveSeleccionClientes(); });
}
