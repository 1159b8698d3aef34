/*
 * Builds the kit editor as a stack of three pages (kit list, cart beside the tile menu, product
 * results) and wires the widgets' signals to the form's methods. Choosing a kit empties the cart,
 * gives carrito_ the new kit ID and arms the timer that leads to loading its components. The cart
 * exists twice, as rows of carrito_ and as rows of ProductosUsuario, so the row helpers copy text
 * and badge from the first to the second, and the footer and save button are refreshed after them.
 */
#include "catalogue/TKitsF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/logic/KitsBD.h"
#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/session/TContextoSesion.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

// Can be null, and returns to null when the form it points to is destroyed, so test it before use.
TKitsF* KitsF = nullptr;

namespace {
// Adds an empty page with a margin-free vertical layout to the stack. Callers cast or extend that
// layout, so it has to stay a QVBoxLayout.
QWidget* Pagina(const QString& nombre, QStackedWidget* padre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    padre->addWidget(p);
    return p;
}
} // namespace

TKitsF::TKitsF(QWidget* parent) : TFormaBase(QStringLiteral("KitsF"), Titulo(), parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccione un KIT"));
    // ModuloDeDatos and its ConexionBD are dereferenced here, so both must exist before the form
    // is created. The company is read once; a later change of company does not reach these two
    // objects.
    datos_ = std::make_unique<KitsBD>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    fuenteMenu_ = std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                     TDatosMenuKiosko::SinPaquetes);
    // The cart's engine gets a bare pointer; ownership stays with datos_.
    carrito_.Motor().FijaFuente(datos_.get());

    EtiquetaNombreKit = new QLabel(PanelTituloForma);
    EtiquetaNombreKit->setObjectName(QStringLiteral("EtiquetaNombreKit"));
    EtiquetaNombreKit->hide();
    static_cast<QBoxLayout*>(PanelTituloForma->layout())->insertWidget(2, EtiquetaNombreKit);
    // Not a new button but the base form's BotonAccion under another name. Its click arrives
    // through the BotonAccionClick override, which is why no connect for it appears below.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName(QStringLiteral("GrupoBotonSiguiente"));
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Guardar"));
    GrupoBotonSiguiente->hide();

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName(QStringLiteral("PaginadorDatos"));
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    ConsultaKits = Pagina(QStringLiteral("ConsultaKits"), PaginadorDatos);
    BuscarTexto = CajaBuscarTexto(
        ConsultaKits, [this] { BuscarTextoClickFind(); }, [this] { BuscarTextoClickClear(); });
    ListaKits = new TListaVista(QStringLiteral("ListaKits"), ConsultaKits);
    ListaKits->OpcionBorrar = false;
    ConsultaKits->layout()->addWidget(BuscarTexto);
    ConsultaKits->layout()->addWidget(ListaKits);

    CarritoCompra = Pagina(QStringLiteral("CarritoCompra"), PaginadorDatos);
    auto* barra = new QHBoxLayout();
    const TControlesBusqueda fila = CreaFilaBusqueda(CarritoCompra);
    BuscarProducto = fila.Buscar;
    BotonConsultarTodaBD = fila.ConsultarTodaBD;
    BotonConsultarTodaBD->setToolTip(QStringLiteral("Todos los productos"));
    BotonEscaner = fila.Escaner;
    barra->addWidget(BuscarProducto, 1);
    barra->addWidget(BotonConsultarTodaBD);
    barra->addWidget(BotonEscaner);
    static_cast<QVBoxLayout*>(CarritoCompra->layout())->addLayout(barra);
    Divisor = new QSplitter(Qt::Horizontal, CarritoCompra);
    Divisor->setObjectName(QStringLiteral("Divisor"));
    auto* panel = new QWidget(Divisor);
    panel->setObjectName(QStringLiteral("PanelCarrito"));
    auto* lp = new QVBoxLayout(panel);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* seleccionados = new QLabel(QStringLiteral("Seleccionados"), panel);
    seleccionados->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px;"));
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), panel);
    ProductosUsuario->CategoriasAlfanumericas = false;
    lp->addWidget(seleccionados);
    lp->addWidget(ProductosUsuario, 1);
    // The form is passed twice: as the menu's host, which answers Precondicion, Insignia and
    // ProductoElegido, and as the screen for messages. fuenteMenu_ has to be created before this
    // line.
    GrupoKioskoPV = new TGrupoKioskoPV(*fuenteMenu_, *this, this, QStringLiteral("Disponibles"), {}, Divisor);
    // The order of these two calls puts the cart at index 0, on the left. Stretch factor 1 on that
    // index gives the cart the extra width when the window grows.
    Divisor->addWidget(panel);
    Divisor->addWidget(GrupoKioskoPV);
    Divisor->setStretchFactor(0, 1);
    CarritoCompra->layout()->addWidget(Divisor);

    ConsultaProductos = Pagina(QStringLiteral("ConsultaProductos"), PaginadorDatos);
    Productos = new TListaVista(QStringLiteral("Productos"), ConsultaProductos);
    Productos->OpcionBorrar = false;
    ConsultaProductos->layout()->addWidget(Productos);

    // A dialog apart from Mensajes, so its answer does not run the handler below that moves the
    // focus to the search box.
    PreguntaSalir = new TMensajes(this);
    PreguntaSalir->setObjectName(QStringLiteral("PreguntaSalir"));
    PreguntaSalir->Pie = Mensajes->Pie;

    // These timers serve as one-shot deferred steps: each handler stops its own timer first, so
    // arming it once runs the step once, after control has gone back to the event loop.
    CargaProductos = NuevoTemporizador(QStringLiteral("CargaProductos"));
    CargaProductosDetalle = NuevoTemporizador(QStringLiteral("CargaProductosDetalle"));
    CargaProductosDetalleKits = NuevoTemporizador(QStringLiteral("CargaProductosDetalleKits"));
    CargaDetallesKitClonar = NuevoTemporizador(QStringLiteral("CargaDetallesKitClonar"));
    AlmacenaDatos = NuevoTemporizador(QStringLiteral("AlmacenaDatos"));
    BorrarRenglon = NuevoTemporizador(QStringLiteral("BorrarRenglon"));
    ReiniciarVentas = NuevoTemporizador(QStringLiteral("ReiniciarVentas"));
    Atras = NuevoTemporizador(QStringLiteral("Atras"));
    FiltrarTexto = NuevoTemporizador(QStringLiteral("FiltrarTexto"));
    LimpiarFiltro = NuevoTemporizador(QStringLiteral("LimpiarFiltro"));
    connect(CargaProductos, &QTimer::timeout, this, &TKitsF::CargaProductosTimer);
    connect(CargaProductosDetalle, &QTimer::timeout, this, &TKitsF::CargaProductosDetalleTimer);
    connect(CargaProductosDetalleKits, &QTimer::timeout, this, &TKitsF::CargaProductosDetalleKitsTimer);
    connect(CargaDetallesKitClonar, &QTimer::timeout, this, &TKitsF::CargaDetallesKitClonarTimer);
    connect(AlmacenaDatos, &QTimer::timeout, this, &TKitsF::AlmacenaDatosTimer);
    connect(BorrarRenglon, &QTimer::timeout, this, &TKitsF::BorrarRenglonTimer);
    connect(ReiniciarVentas, &QTimer::timeout, this, &TKitsF::ReiniciarVentasTimer);
    connect(Atras, &QTimer::timeout, this, &TKitsF::AtrasTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TKitsF::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TKitsF::LimpiarFiltroTimer);

    connect(ListaKits, &TListaVista::ItemClick, this, &TKitsF::ListaKitsItemClick);
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            &TKitsF::ProductosUsuarioItemAccessoryClick);
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            &TKitsF::ProductosUsuarioItemMoreOptionClick);
    connect(Productos, &TListaVista::ItemClick, this, &TKitsF::ProductosItemClick);
    connect(BuscarProducto, &QLineEdit::returnPressed, this, &TKitsF::BuscarProductoKeyDown);
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this, &TKitsF::BotonConsultarTodaBDClick);
    connect(BotonEscaner, &QToolButton::clicked, this, &TKitsF::BotonEscanerClick);
    connect(Mensajes, &TMensajes::DialogButtonClick, this, [this](int boton) {
        if (boton == 100)
            BuscarProducto->setFocus();
    });
    connect(Divisor, &QSplitter::splitterMoved, this,
            [this] { GrupoKioskoPV->DivisorSplitterMoved(GrupoKioskoPV->width()); });

    // The design must be loaded before the sizes are set, because Ancho comes from it. With a form
    // 1000 wide and Ancho 600 the cart gets 400; at 650 the remainder would be 50, so the floor of
    // 100 applies.
    GrupoKioskoPV->CargaDiseno();
    Divisor->setSizes(
        {std::max(100, width() - GrupoKioskoPV->Diseno().Ancho), GrupoKioskoPV->Diseno().Ancho});
    ProductosUsuario->EstablecePie(TCarritoKit::PieVacio());
    PaginadorDatos->setCurrentWidget(ConsultaKits);
}

TKitsF::~TKitsF() {
    // Clears the global only when it refers to this form, so destroying another instance leaves it
    // alone.
    if (KitsF == this)
        KitsF = nullptr;
}

KitsBD& TKitsF::Datos() {
    return *datos_;
}

void TKitsF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    // An empty title keeps the current heading and window title.
    if (!titulo.isEmpty()) {
        EtiquetaSubPanelTituloForma->setText(titulo);
        setWindowTitle(titulo);
    }
    PaginadorDatos->setCurrentWidget(pagina);
    // Has to follow the page change, since VerPedidoUpdate reads the current page.
    VerPedidoUpdate();
}

void TKitsF::VerPedidoUpdate() {
    const bool carrito = PaginadorDatos->currentWidget() == CarritoCompra;
    // Saving is offered only on the cart page and with at least one row.
    GrupoBotonSiguiente->setVisible(carrito && ProductosUsuario->Cuenta() > 0);
    EtiquetaNombreKit->setVisible(carrito);
}

// Searches the list by the product ID that AgregaFilaCarrito stored in Tag, and returns a list
// row, or -1 when the product is not there.
int TKitsF::RegresaPosicionProducto(int productoID) const {
    for (int i = 0; i < ProductosUsuario->Cuenta(); ++i)
        if (ProductosUsuario->Elemento(i).Tag == productoID)
            return i;
    return -1;
}

// Takes a row number of carrito_ and appends the matching row to the list, with the product ID as
// its Tag.
void TKitsF::AgregaFilaCarrito(int indice) {
    const auto& r = carrito_.Detalles().Renglon(indice);
    ProductosUsuario->Agrega(carrito_.Texto(indice), r.ID, QString(), carrito_.Insignia(indice));
}

void TKitsF::EscribeElementoCantidad(int indice) {
    // indice is a list row, while text and badge are read by cart row, so the number is translated
    // first. A negative result means there is no cart row to show, and nothing is written.
    const int fila = FilaDelCarrito(*ProductosUsuario, carrito_.Detalles(), indice);
    if (fila < 0)
        return;
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Modifica(indice, carrito_.Texto(fila), QString());
    ProductosUsuario->FijaInsignia(indice, carrito_.Insignia(fila));
    ProductosUsuario->EndUpdate();
}

void TKitsF::TotalizaVentaActual() {
    ProductosUsuario->EstablecePie(carrito_.Pie());
    VerPedidoUpdate();
}

// Empties list, cart, headings and search text together; clearing only the list or only carrito_
// would leave the two out of step. VerPedidoUpdate comes last so that it counts the emptied list.
void TKitsF::ReiniciarVenta() {
    ProductosUsuario->LimpiaSeleccion();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(TCarritoKit::PieVacio());
    carrito_.Reinicia();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccione un KIT"));
    ListaKits->LimpiaSeleccion();
    EtiquetaNombreKit->clear();
    BuscarProducto->clear();
    VerPedidoUpdate();
}

QString TKitsF::Precondicion() const {
    // Kit ID 0 stands for no kit chosen. An empty text means there is no objection.
    return carrito_.KitID() == 0 ? QStringLiteral("Debe Seleccionar un KIT") : QString();
}

QString TKitsF::Insignia(const TProductoKiosko& p) const {
    return InsigniaKiosko::PrecioGuardado(p);
}

void TKitsF::ListaKitsItemClick(int indice) {
    if (indice < 0 || indice >= ListaKits->Cuenta())
        return;
    // The reset must come before Elige, otherwise the previous kit's rows would still be in the
    // cart when the new components are loaded.
    ReiniciarVenta();
    carrito_.Elige(ListaKits->Elemento(indice).Tag);
    // The name comes from nombresKits_ because the row text holds escaped HTML. value() yields an
    // empty name when the index is out of range.
    EtiquetaNombreKit->setText(nombresKits_.value(indice));
    CargaProductosDetalleKits->Habilita();
}

void TKitsF::ProductosUsuarioItemAccessoryClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    const int id = ProductosUsuario->Elemento(indice).Tag;
    // The keypad works on the cart's engine by product ID, not by row. The form is passed as its
    // opener, whose IReceptorCantidad methods find the row, rewrite it and refresh the footer.
    TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(carrito_.Motor(), id), this);
}
