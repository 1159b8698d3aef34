/*
 * Builds and drives a price-check screen: a code box over a list with its total, a tile panel
 * beside them in a splitter, a search page and a drawer of switches. The constructor makes the
 * widgets and step timers; the start step then reads the tax mode and places the panel. A product
 * chosen on a tile has its price checked, and its id is left on a timer for the detail step. The
 * flag esAdmin_ decides who may leave, open the drawer or move the panel. The data objects need a
 * connection and the options need a settings file, so either may be null.
 */
#include "sales/TVerificadorPreciosF.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

TVerificadorPreciosF* VerificadorPreciosF = nullptr;

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
const QString VentaPublico = QStringLiteral("Venta al Público en General");

// The page adds itself to the stack and comes with an empty vertical layout, which callers fill
// through layout(). The stack shows the first page added to it, so the order of the calls matters
// until a page is set explicitly.
QWidget* Pagina(const QString& nombre, QStackedWidget* padre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    padre->addWidget(p);
    return p;
}

// Tiles of a screen made without a data module: none.
class TSinLineas : public IFuenteMenuKiosko {
public:
    QVector<TLineaKiosko> Lineas(int) override { return {}; }
    QVector<TProductoKiosko> Productos(int) override { return {}; }
    QString ObtenPadreLinea(const QString&) override { return QStringLiteral("-1"); }
};
// It lives as long as the program, so the reference given to the tile panel outlasts any window.
TSinLineas sinDatos_;

QLabel* Cabecera(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px; font-weight: bold;"));
    return l;
}
} // namespace

TVerificadorPreciosF::TVerificadorPreciosF(QWidget* parent)
    : TFormaBase(QStringLiteral("VerificadorPreciosF"), Titulo(), parent) {
    TContextoSesion* s = Sesion();
    // Without a session the user counts as no administrator, so the screen starts locked.
    esAdmin_ = s && s->EsAdmin == 1;
    // Without a connection all three stay null, and the screen still opens, with no tiles and no
    // products.
    if (ModuloDeDatos && ModuloDeDatos->ConexionBD) {
        datos_ = std::make_unique<TDatosVerificador>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
        productos_ = std::make_unique<FuenteProductosBD>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
        fuenteMenu_ = std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                         TDatosMenuKiosko::MostrarKiosko, true);
    }
    // The engine gets a bare pointer, null when there is no connection; ownership stays with
    // productos_.
    verificador_.Motor().FijaFuente(productos_.get());

    ConstruyeTitulo();
    // The stack has to exist before the cart and search pages are built, since both are placed in
    // it. The tile source must be ready by then too, because ConstruyeCarrito picks it.
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName(QStringLiteral("PaginadorDatos"));
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    ConstruyeCarrito();
    ConstruyeConsulta();
    ConstruyeMenuLateral();

    Atras = NuevoTemporizador(QStringLiteral("Atras"));
    Atras->Tag = 1;
    FocoBuscar = NuevoTemporizador(QStringLiteral("FocoBuscar"));
    CargaProductos = NuevoTemporizador(QStringLiteral("CargaProductos"));
    CargaProductosDetalle = NuevoTemporizador(QStringLiteral("CargaProductosDetalle"));
    BorrarRenglon = NuevoTemporizador(QStringLiteral("BorrarRenglon"));
    FiltrarTexto = NuevoTemporizador(QStringLiteral("FiltrarTexto"));
    LimpiarFiltro = NuevoTemporizador(QStringLiteral("LimpiarFiltro"));
    connect(Atras, &QTimer::timeout, this, &TVerificadorPreciosF::AtrasTimer);
    connect(FocoBuscar, &QTimer::timeout, this, &TVerificadorPreciosF::FocoBuscarTimer);
    connect(CargaProductos, &QTimer::timeout, this, &TVerificadorPreciosF::CargaProductosTimer);
    connect(CargaProductosDetalle, &QTimer::timeout, this, &TVerificadorPreciosF::CargaProductosDetalleTimer);
    connect(BorrarRenglon, &QTimer::timeout, this, &TVerificadorPreciosF::BorrarRenglonTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TVerificadorPreciosF::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TVerificadorPreciosF::LimpiarFiltroTimer);
    connect(Mensajes, &TMensajes::DialogButtonClick, this, [this](int id) {
        // Once a message is accepted with button 100, the code box is emptied and takes the focus
        // again, ready for the next code.
        if (id == 100)
            FocoBuscar->Habilita();
    });

    // The locked mode: no way out, no side menu, no layout changes.
    BotonAnterior->setVisible(esAdmin_);
    ListaOpcionesMenuLateral->setVisible(esAdmin_);

    // The tile panel stays out of sight until the start step has read the tax mode its badges need.
    GrupoKioskoPV->hide();
    GrupoKioskoPV->CargaDiseno();
    // Without a settings file opciones_ stays null, every switch reads as off, and AplicaOpciones
    // hides both optional buttons.
    if (s && s->ArchivoINI) {
        opciones_ = std::make_unique<TOpcionesVerificador>(*s->ArchivoINI, s->NombreIdentificadorINI);
        opciones_->Carga();
    }
    AplicaOpciones();
    EtiquetaTotalVenta->setText(TVerificadorPrecios::TextoTotalVacio());
    ProductosUsuario->EstablecePie(TVerificadorPrecios::TextoTotalVacio());
    PaginadorDatos->setCurrentWidget(CarritoCompra);
    BuscarProducto->setFocus();
    // This has to follow the choice of page, as it compares the current page with the cart page.
    VerPedidoUpdate();
}

TVerificadorPreciosF* TVerificadorPreciosF::Abre(QWidget* parent) {
    // The global points to the newest screen. An earlier one is not closed by this; it just can no
    // longer be reached through the global.
    VerificadorPreciosF = new TVerificadorPreciosF(parent);
    VerificadorPreciosF->showMaximized();
    return VerificadorPreciosF;
}

TVerificadorPreciosF::~TVerificadorPreciosF() {
    // The global may have moved on to a newer screen, which has to keep it.
    if (VerificadorPreciosF == this)
        VerificadorPreciosF = nullptr;
}

void TVerificadorPreciosF::ConstruyeTitulo() {
    GrupoCentral = new QWidget(PanelTituloForma);
    GrupoCentral->setObjectName(QStringLiteral("GrupoCentral"));
    auto* lc = new QVBoxLayout(GrupoCentral);
    lc->setContentsMargins(0, 2, 0, 2);
    lc->setSpacing(0);
    EtiquetaNombreCliente = new QLabel(VentaPublico, GrupoCentral);
    EtiquetaNombreCliente->setObjectName(QStringLiteral("EtiquetaNombreCliente"));
    EtiquetaNombreCliente->setAlignment(Qt::AlignCenter);
    // Adding the base form's subtitle label here moves it out of its old place, so the title and
    // the customer's name stand one above the other in a single group.
    lc->addWidget(EtiquetaSubPanelTituloForma);
    lc->addWidget(EtiquetaNombreCliente);
    // The cast relies on the title panel having a box layout. The group goes in second place and
    // takes the spare width.
    static_cast<QBoxLayout*>(PanelTituloForma->layout())->insertWidget(1, GrupoCentral, 1);
    // The labels cover most of the group and receive the mouse themselves, so each of them needs
    // the filter as well.
    GrupoCentral->installEventFilter(this);
    EtiquetaSubPanelTituloForma->installEventFilter(this);
    EtiquetaNombreCliente->installEventFilter(this);

    // This is the base form's action button under a second name, not a new one: what is done to
    // BotonBorrar shows on BotonAccion, and a lookup by object name must use the new name.
    BotonBorrar = BotonAccion;
    BotonBorrar->setObjectName(QStringLiteral("BotonBorrar"));
    BotonBorrar->setIcon(IconoRecurso(QStringLiteral("Limpiar")));
    BotonBorrar->setToolTip(QStringLiteral("Borrar"));
}

void TVerificadorPreciosF::ConstruyeCarrito() {
    CarritoCompra = Pagina(QStringLiteral("CarritoCompra"), PaginadorDatos);
    PanelSuperior = new QWidget(CarritoCompra);
    PanelSuperior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* barra = new QHBoxLayout(PanelSuperior);
    barra->setContentsMargins(4, 4, 4, 4);
    const TControlesBusqueda fila = CreaFilaBusqueda(PanelSuperior);
    BotonEscaner = fila.Escaner;
    BotonEscaner->setToolTip(QStringLiteral("Cámara"));
    BotonConsultarTodaBD = fila.ConsultarTodaBD;
    BotonConsultarTodaBD->setToolTip(QStringLiteral("Todos los productos"));
    BuscarProducto = fila.Buscar;
    barra->addWidget(BotonEscaner);
    barra->addWidget(BotonConsultarTodaBD);
    barra->addWidget(BuscarProducto, 1);
    // The search row keeps its height, and the extra space goes to the panel below it.
    PanelSuperior->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    CarritoCompra->layout()->addWidget(PanelSuperior);

    const TPanelInferior inferior = CreaPanelInferior(CarritoCompra);
    PanelInferior = inferior.Panel;
    Divisor = inferior.Divisor;
    GrupoCarritoCompra = new QWidget(Divisor);
    GrupoCarritoCompra->setObjectName(QStringLiteral("GrupoCarritoCompra"));
    auto* lp = new QVBoxLayout(GrupoCarritoCompra);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(0);
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), GrupoCarritoCompra);
    ProductosUsuario->CategoriasAlfanumericas = false;
    // The list's footer carries the total too but stays hidden: the total bar shows it.
    if (auto* pie = ProductosUsuario->findChild<QLabel*>(QStringLiteral("Pie")))
        pie->hide();
    GrupoTotalVenta = new QWidget(GrupoCarritoCompra);
    GrupoTotalVenta->setObjectName(QStringLiteral("GrupoTotalVenta"));
    GrupoTotalVenta->setStyleSheet(QStringLiteral("#GrupoTotalVenta { background: #1E90FF; }"));
    auto* lt = new QHBoxLayout(GrupoTotalVenta);
    EtiquetaTotalVenta = new QLabel(GrupoTotalVenta);
    EtiquetaTotalVenta->setObjectName(QStringLiteral("EtiquetaTotalVenta"));
    EtiquetaTotalVenta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EtiquetaTotalVenta->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    lt->addWidget(EtiquetaTotalVenta);
    lp->addWidget(Cabecera(QStringLiteral("Productos Seleccionados"), GrupoCarritoCompra));
    lp->addWidget(ProductosUsuario, 1);
    lp->addWidget(GrupoTotalVenta);
    Divisor->addWidget(GrupoCarritoCompra);
    TOpcionesGrupoKiosko opcionesPanel;
    opcionesPanel.BotonPosicion = true;
    opcionesPanel.AjusteSinPreferencias = false;
    opcionesPanel.TamanoMinimo = QSize(120, 120);
    opcionesPanel.TamanoMinimoCuadro = QSize(40, 40);
    // Both branches are cast to the shared interface because the two source classes are unrelated
    // and the conditional operator needs one common type.
    GrupoKioskoPV = new TGrupoKioskoPV(fuenteMenu_ ? static_cast<IFuenteMenuKiosko&>(*fuenteMenu_)
                                                   : static_cast<IFuenteMenuKiosko&>(sinDatos_),
                                       *this, this, QStringLiteral("Kiosko"), opcionesPanel, Divisor);
    Divisor->addWidget(GrupoKioskoPV);
    // Extra room goes to the cart side, so the tile panel keeps its size when the window grows.
    Divisor->setStretchFactor(0, 1);
    Divisor->setStretchFactor(1, 0);

    connect(BuscarProducto, &QLineEdit::returnPressed, this, &TVerificadorPreciosF::BuscarProductoKeyDown);
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this,
            &TVerificadorPreciosF::BotonConsultarTodaBDClick);
    connect(BotonEscaner, &QToolButton::clicked, this, &TVerificadorPreciosF::BotonEscanerClick);
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            &TVerificadorPreciosF::ProductosUsuarioItemMoreOptionClick);
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this,
            &TVerificadorPreciosF::ProductosUsuarioItemBitmapClick);
    connect(Divisor, &QSplitter::splitterMoved, this, &TVerificadorPreciosF::DivisorSplitterMoved);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::PosicionKioskoClick, this,
            &TVerificadorPreciosF::PosicionKioskoClick);
    // Opening and closing the configuration strip bring the panel back to its stored size.
    connect(GrupoKioskoPV->BotonEncabezado, &QToolButton::clicked, this, &TVerificadorPreciosF::AcomodaPanel);
}

void TVerificadorPreciosF::ConstruyeConsulta() {
    ConsultaProductos = Pagina(QStringLiteral("ConsultaProductos"), PaginadorDatos);
    BuscarTextoProducto = new QLineEdit(ConsultaProductos);
    BuscarTextoProducto->setObjectName(QStringLiteral("BuscarTextoProducto"));
    BuscarTextoProducto->setPlaceholderText(QStringLiteral("Buscar"));
    BuscarTextoProducto->setClearButtonEnabled(true);
    Productos = new TListaVista(QStringLiteral("Productos"), ConsultaProductos);
    Productos->OpcionBorrar = false;
    Productos->CategoriasAlfanumericas = false;
    ConsultaProductos->layout()->addWidget(BuscarTextoProducto);
    ConsultaProductos->layout()->addWidget(Productos);
    connect(Productos, &TListaVista::ItemClick, this, &TVerificadorPreciosF::ProductosItemClick);
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this,
            &TVerificadorPreciosF::BuscarTextoProductoClickFind);
    connect(BuscarTextoProducto, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The clear button, or Backspace over the last character.
        if (t.isEmpty())
            BuscarTextoProductoClickClear();
    });
}

void TVerificadorPreciosF::ConstruyeMenuLateral() {
    // A veil over the whole screen with the drawer on its leading side; a tap on the veil closes it.
    MenuLateral = new QWidget(this);
    MenuLateral->setObjectName(QStringLiteral("MenuLateral"));
    MenuLateral->setStyleSheet(QStringLiteral("#MenuLateral { background: rgba(0, 0, 0, 90); }"));
    MenuLateral->installEventFilter(this);
    auto* lm = new QHBoxLayout(MenuLateral);
    lm->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(MenuLateral);
    panel->setObjectName(QStringLiteral("PanelMenuLateral"));
    panel->setStyleSheet(QStringLiteral("#PanelMenuLateral { background: white; }"));
    panel->setFixedWidth(280);
    auto* lp = new QVBoxLayout(panel);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(Cabecera(QStringLiteral("Opciones Adicionales"), panel));
    ListaOpcionesMenuLateral = new QListWidget(panel);
    ListaOpcionesMenuLateral->setObjectName(QStringLiteral("ListaOpcionesMenuLateral"));
    // The loop relies on the option numbers being consecutive from Teclado to Kiosko; an option
    // outside that range gets no row. Each row carries its number as data, so the click handler
    // does not depend on the row's position.
    for (int o = TOpcionesVerificador::Teclado; o <= TOpcionesVerificador::Kiosko; ++o) {
        auto* it = new QListWidgetItem(TOpcionesVerificador::Titulo(o), ListaOpcionesMenuLateral);
        it->setData(Qt::UserRole, o);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setSizeHint(QSize(0, 44));
    }
    lp->addWidget(ListaOpcionesMenuLateral, 1);
    lm->addWidget(panel);
    lm->addStretch(1);
    MenuLateral->hide();
    connect(ListaOpcionesMenuLateral, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        ListaOpcionesMenuLateralItemClick(it->data(Qt::UserRole).toInt());
    });
}

bool TVerificadorPreciosF::eventFilter(QObject* objeto, QEvent* evento) {
    // The release of the button counts as the tap. Returning true ends the event there, so a tap
    // on one of the labels is not handled again by the group behind it.
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (objeto == MenuLateral) {
            CierraMenuLateral();
            return true;
        }
        if (objeto == GrupoCentral || objeto == EtiquetaSubPanelTituloForma ||
            objeto == EtiquetaNombreCliente) {
            GrupoCentralClick();
            return true;
        }
    }
    return TFormaBase::eventFilter(objeto, evento);
}

void TVerificadorPreciosF::resizeEvent(QResizeEvent* e) {
    TFormaBase::resizeEvent(e);
    // The veil is in no layout of the window, so it has to follow the size by hand. The drawer
    // inside it keeps its fixed width of 280.
    MenuLateral->setGeometry(rect());
}

bool TVerificadorPreciosF::MenuLateralAbierto() const {
    return MenuLateral->isVisible();
}

void TVerificadorPreciosF::GrupoCentralClick() {
    // The drawer belongs to administrators and to the main page.
    if (!esAdmin_ || PaginadorDatos->currentWidget() != CarritoCompra || MenuLateralAbierto())
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    // The ticks are set from the stored options on every opening. A tick left over from an earlier
    // click therefore never counts, and without options all rows show unticked.
    for (int i = 0; i < ListaOpcionesMenuLateral->count(); ++i) {
        QListWidgetItem* it = ListaOpcionesMenuLateral->item(i);
        const bool activo = opciones_ && opciones_->Valor(it->data(Qt::UserRole).toInt());
        it->setCheckState(activo ? Qt::Checked : Qt::Unchecked);
    }
    MenuLateral->setGeometry(rect());
    MenuLateral->raise();
    MenuLateral->show();
}

void TVerificadorPreciosF::CierraMenuLateral() {
    MenuLateral->hide();
}

// Only the camera and all-products switches show on the search row, so only these two are applied
// here. Without options both buttons are hidden.
void TVerificadorPreciosF::AplicaOpciones() {
    // There is no on-screen keyboard on a desktop: its switch is only kept for the device.
    BotonEscaner->setVisible(opciones_ && opciones_->Valor(TOpcionesVerificador::Camara));
    BotonConsultarTodaBD->setVisible(opciones_ && opciones_->Valor(TOpcionesVerificador::TodosProductos));
}

void TVerificadorPreciosF::AcomodaPanel() {
    // Position 1 puts the panel below the cart and 3 above it; 2 puts it before the cart, side by
    // side, and other values put it after.
    const TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    const bool vertical = d.Posicion == 1 || d.Posicion == 3;
    const bool antes = d.Posicion == 2 || d.Posicion == 3;
    Divisor->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Inserting a widget the splitter already holds moves it, so this can be called again and
    // again without adding a second panel.
    Divisor->insertWidget(antes ? 0 : 1, GrupoKioskoPV);
    const int panel = std::max(1, vertical ? d.Alto : d.Ancho);
    // The splitter may not have its real size yet, so the total is at least the panel plus 100.
    // With a panel of 300 and a splitter still 0 wide, the total is 400 and the cart gets 100,
    // never a negative size.
    const int total = std::max(panel + 100, vertical ? Divisor->height() : Divisor->width());
    const int resto = total - panel;
    // The sizes go in the order of the widgets, so they swap together with the panel's place. The
    // stretch factors below follow the same rule and keep the spare room with the cart.
    Divisor->setSizes(antes ? QList<int>{panel, resto} : QList<int>{resto, panel});
    Divisor->setStretchFactor(antes ? 1 : 0, 1);
    Divisor->setStretchFactor(antes ? 0 : 1, 0);
    // Only an administrator sees and drags the splitter. (The splitter itself shows or hides its handle
    // with the panel, so a hidden handle is one without width.)
    Divisor->setHandleWidth(esAdmin_ ? 6 : 0);
    // A splitter of two widgets has its usable handle at index 1; Qt keeps the one at index 0
    // hidden.
    if (QSplitterHandle* h = Divisor->handle(1))
        h->setEnabled(esAdmin_);
}

void TVerificadorPreciosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        if (datos_) {
            // When no mode comes back, the one already set is kept. This comes before the tiles
            // are loaded because Insignia works out their prices with it. If the read throws, the
            // rest is skipped and the panel, hidden beforehand, stays out of sight.
            if (const auto modo = datos_->ManejoIVA())
                verificador_.FijaManejoIVA(*modo);
        }
        const bool kiosko = opciones_ && opciones_->Valor(TOpcionesVerificador::Kiosko);
        GrupoKioskoPV->setVisible(kiosko);
        GrupoKioskoPV->BotonEncabezado->setVisible(esAdmin_);
        if (!esAdmin_)
            GrupoKioskoPV->GrupoConfiguracionKiosko->hide();
        // The panel is placed after it is shown or hidden, and before its tiles are loaded.
        AcomodaPanel();
        if (kiosko)
            GrupoKioskoPV->CargaRaiz();
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
}

void TVerificadorPreciosF::BotonAnteriorClick() {
    // Back undoes one layer at a time: first the drawer, then the search page, and only then the
    // window itself.
    if (MenuLateralAbierto()) {
        CierraMenuLateral();
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaProductos) {
        // A second press while the step is still waiting does not start it over.
        if (!Atras->Habilitado())
            Atras->Habilita();
        return;
    }
    // Locked for everyone but an administrator: the back key must not let a customer out either.
    if (!esAdmin_)
        return;
    ReproduceSonido(QStringLiteral("Regresar.mp3"));
    close();
}

void TVerificadorPreciosF::AtrasTimer() {
    Atras->stop();
    RegresaPrincipal();
}

void TVerificadorPreciosF::RegresaPrincipal() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    // The filter goes first and the rows after it, together with the stored results and the
    // selected index, so that the next search does not start from old data.
    Productos->QuitaFiltro();
    Productos->Limpia();
    resultados_.clear();
    seleccionResultado_ = -1;
    // Emptying the box would otherwise fire textChanged and start the clear-filter path for a list
    // that has just been emptied.
    BuscarTextoProducto->blockSignals(true);
    BuscarTextoProducto->clear();
    BuscarTextoProducto->blockSignals(false);
    EtiquetaSubPanelTituloForma->setText(Titulo());
    setWindowTitle(Titulo());
    // The page changes before VerPedidoUpdate, which decides by the current page, and before the
    // focus step, whose box is on that page.
    PaginadorDatos->setCurrentWidget(CarritoCompra);
    VerPedidoUpdate();
    FocoBuscar->Habilita();
}

void TVerificadorPreciosF::FocoBuscarTimer() {
    FocoBuscar->stop();
    // Whatever was typed or scanned is dropped, so the next code does not get appended to the last
    // one.
    BuscarProducto->clear();
    BuscarProducto->setFocus();
}

void TVerificadorPreciosF::VerPedidoUpdate() {
    const bool principal = PaginadorDatos->currentWidget() == CarritoCompra;
    // The clear button needs both the main page and at least one row. Whoever changes the page or
    // the rows has to call this afterwards, as the buttons do not follow by themselves.
    BotonBorrar->setVisible(principal && ProductosUsuario->Cuenta() > 0);
    EtiquetaNombreCliente->setVisible(principal);
    if (!principal)
        CierraMenuLateral();
}

void TVerificadorPreciosF::ListaOpcionesMenuLateralItemClick(int tag) {
    // The drawer opens only for an administrator, but the test is repeated here because the
    // handler can also be called directly.
    if (!esAdmin_ || !opciones_)
        return;
    ListaOpcionesMenuLateral->clearSelection();
    CierraMenuLateral();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // The option is flipped first, since AplicaOpciones and the start step both read the new
    // value.
    opciones_->Invierte(tag);
    switch (tag) {
    case TOpcionesVerificador::Camara:
    case TOpcionesVerificador::TodosProductos:
        AplicaOpciones();
        break;
    case TOpcionesVerificador::Kiosko:
        // The panel is rebuilt from its root by the start step, and the running list starts again.
        GrupoNuevaVentaClick();
        // The panel is hidden right away and the start step decides whether it comes back:
        // switched on, it is shown and loaded again from the root; switched off, it just stays
        // hidden.
        GrupoKioskoPV->hide();
        TemporizadorInicial->Habilita();
        break;
    default: // the keyboard and the photos apply to what comes next
        break;
    }
    FocoBuscar->Habilita();
}

void TVerificadorPreciosF::PosicionKioskoClick() {
    if (!esAdmin_)
        return;
    // This is a reference to the panel's own layout data, so the assignments below change the
    // panel directly. Only position, width and height are taken from the rotated copy; other
    // fields keep their values.
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    const TDisenoKiosko nuevo = TOpcionesVerificador::Rota(d, width());
    const bool vertical = nuevo.Posicion == 1 || nuevo.Posicion == 3;
    d.Posicion = nuevo.Posicion;
    d.Ancho = nuevo.Ancho;
    // On the left or the right the panel is as high as the area it stands in.
    d.Alto = vertical ? nuevo.Alto : std::max(1, PanelInferior->height());
    GrupoKioskoPV->hide();
    AcomodaPanel();
    GrupoKioskoPV->AjustaBotones();
    // Without a preferences object the new position applies to this screen but is not stored.
    if (TPreferenciasKiosko* p = GrupoKioskoPV->Preferencias())
        p->GuardaDivisor(d.Ancho, d.Alto, d.Posicion);
    GrupoKioskoPV->show();
    // A hidden widget takes no room in a splitter, so the sizes are set once more now that the
    // panel is visible.
    AcomodaPanel();
    ReproduceSonido(QStringLiteral("Click.mp3"));
}

void TVerificadorPreciosF::DivisorSplitterMoved() {
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    // The size is taken from the panel as it stands after the drag, and the position does not
    // change. Qt sends this signal for a moved handle and not for setSizes, so AcomodaPanel does
    // not end up here.
    d.Ancho = GrupoKioskoPV->width();
    d.Alto = GrupoKioskoPV->height();
    if (TPreferenciasKiosko* p = GrupoKioskoPV->Preferencias())
        p->GuardaDivisor(d.Ancho, d.Alto, d.Posicion);
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
}

QString TVerificadorPreciosF::Insignia(const TProductoKiosko& p) const {
    // The tax mode is read at the time of the call, so a badge made before the mode changed keeps
    // its old price until it is made again.
    return InsigniaKiosko::PrecioConImpuesto(p, verificador_.ManejoIVA());
}

void TVerificadorPreciosF::ProductoElegido(int productoID) {
    try {
        // The product is read again by its id rather than taken from the tile. Without a
        // connection, or when the id is not found, the tap has no effect.
        const auto p = datos_ ? datos_->PorId(productoID) : std::nullopt;
        if (!p)
            return;
        // An empty answer means the price can be used; otherwise the text is the reason shown to
        // the user, and the detail step is not started.
        const QString motivo = TVerificadorPrecios::RevisaPrecio(p->Precio[0]);
        if (!motivo.isEmpty()) {
            MuestraMensaje(motivo);
            return;
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
        return;
    }
    // The id travels to the detail step in TagFloat. TagString is emptied so that text from an
    // earlier request does not go along with this one, and both are set before the timer starts.
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->TagFloat = productoID;
    CargaProductosDetalle->Habilita();
}
