/*
 * Builds what the cart screens have in common: a title with the customer under it, four stacked
 * pages (cart, product list, product detail and payment), a side menu, dialogs and step timers.
 * The constructor creates the pages, fills the first three and connects signals last, because the
 * connections need the finished controls. User actions go straight from a control's signal to a
 * handler, while deferred steps run from the event loop once their timer is enabled. Captions and
 * several object names come from opciones_, so the same builders serve different carts. The
 * payment page is filled separately through TablaCobro and then ConectaCobro. Open screens share
 * one registry, joined on construction and left on destruction.
 */
#include "ui/TFormaCarrito.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/PiezasCarrito.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaCategoria.h"
#include "ui/TListaVista.h"
#include "ui/TTablaCategorias.h"

namespace {
// The list is created on the first call, so it is ready however early a screen is built. It holds
// plain pointers and owns no screen; the constructor and destructor of TFormaCarrito keep it in
// step with the living ones.
QVector<TFormaCarrito*>& Registro() {
    static QVector<TFormaCarrito*> v;
    return v;
}

// The title group opens the side menu on the cart page.
class TGrupoTitulo : public QWidget {
public:
    explicit TGrupoTitulo(std::function<void()> alPulsar, QWidget* padre)
        : QWidget(padre), alPulsar_(std::move(alPulsar)) {}

protected:
    // Reacts to the left button only. Plain labels ignore the mouse, so a click on the title or on
    // the customer's name travels up to this group and counts as a click on it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            alPulsar_();
    }

private:
    // Called without a test, so it must hold a function: calling an empty std::function throws.
    std::function<void()> alPulsar_;
};
} // namespace

// Takes ownership of fuente and menu. The menu must not be null, since ConstruyeCarrito
// dereferences it to build the kiosk panel. The builders read opciones_ for captions and names, so
// it is set in the initializer list, before they run.
TFormaCarrito::TFormaCarrito(const QString& nombre, const TOpcionesCarrito& opciones, TipoCarrito tipo,
                             std::unique_ptr<IFuenteProductosVenta> fuente,
                             std::unique_ptr<IFuenteMenuKiosko> menu, int manejadorVentana, QWidget* parent)
    : TFormaBase(nombre, opciones.Titulo, parent), motor_(TPerfilMotor::Para(tipo)),
      fuente_(std::move(fuente)), opciones_(opciones), menu_(std::move(menu)) {
    // The screen is listed before its controls exist, so code called from the builders below that
    // walks Abiertas() meets this one half built.
    Registro().append(this);
    ManejadorVentana = manejadorVentana;
    // The engine gets a bare pointer while fuente_ keeps the ownership. If fuente_ is ever
    // replaced, the new pointer has to be handed over here again, or the engine is left with a
    // dangling one.
    motor_.FijaFuente(fuente_.get());
    ConstruyeTitulo();
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName(QStringLiteral("PaginadorDatos"));
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    // The pages must exist before the builders that use them as parents. The order of creation is
    // also their index in the stack: CarritoCompra is 0 and FinalizarTransaccion is 3.
    CarritoCompra = Pagina(QStringLiteral("CarritoCompra"), PaginadorDatos);
    ConsultaProductos = Pagina(QStringLiteral("ConsultaProductos"), PaginadorDatos);
    ConsultaProductosDetalles = Pagina(QStringLiteral("ConsultaProductosDetalles"), PaginadorDatos);
    FinalizarTransaccion = Pagina(QStringLiteral("FinalizarTransaccion"), PaginadorDatos);
    ConstruyeCarrito();
    ConstruyeConsulta();
    ConstruyeDetalle();
    ConstruyeMenuLateral();
    ConstruyeDialogos();
    // Comes after the builders because it uses the controls they create, such as Divisor and
    // TablaPrecios. A control added later in the constructor could not be connected there.
    ConectaPasos();
    PaginadorDatos->setCurrentWidget(CarritoCompra);
}

// The members, fuente_ and menu_ among them, are destroyed right after this body, and the child
// widgets only later, in the QWidget destructor. A child's destructor therefore must not use the
// source or the menu.
TFormaCarrito::~TFormaCarrito() {
    Registro().removeAll(this);
}

// Gives the live list, not a copy. Destroying a screen removes its entry at once, so a loop that
// may destroy screens has to walk a copy of the list.
const QVector<TFormaCarrito*>& TFormaCarrito::Abiertas() {
    return Registro();
}

// Adds an empty page to the stack with a vertical layout and no margins. ConstruyeConsulta and
// ConstruyeDetalle cast the page's layout to QVBoxLayout, so another layout type here would break
// them.
QWidget* TFormaCarrito::Pagina(const QString& nombre, QStackedWidget* padre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    padre->addWidget(p);
    return p;
}

// Creates a hidden text box; whoever needs it shows it. With entero it takes whole numbers from 0
// to 1000000, and numero is then ignored; with numero alone it takes decimals; with neither it
// takes free text. QLineEdit holds back editingFinished while the validator does not accept the
// text, so an emptied number box does not reach its handler.
QLineEdit* TFormaCarrito::Editor(const QString& nombre, QWidget* padre, bool numero, bool entero) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (entero) {
        e->setValidator(new QIntValidator(0, 1000000, e));
    } else if (numero) {
        auto* v = new QDoubleValidator(e);
        // Standard notation keeps out exponents such as 1e3, and the C locale makes the point the
        // decimal sign, so 12.50 is accepted whatever the regional settings of the machine are.
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    e->hide();
    return e;
}

// The dialog belongs to the screen and takes its Pie from Mensajes, which the base class must
// already have created. The buttons are passed on in the order given.
TMensajes* TFormaCarrito::Dialogo(const QString& nombre, const QString& instruccion,
                                  const QStringList& botones) {
    auto* d = new TMensajes(this);
    d->setObjectName(nombre);
    d->Instruccion = instruccion;
    d->Pie = Mensajes->Pie;
    d->BotonesPersonalizados(botones);
    return d;
}

void TFormaCarrito::ConstruyeTitulo() {
    // The title group: the title and, under it, the customer.
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    GrupoCentral = new TGrupoTitulo([this] { GrupoCentralClick(); }, PanelTituloForma);
    GrupoCentral->setObjectName(QStringLiteral("GrupoCentral"));
    auto* lt = new QVBoxLayout(GrupoCentral);
    lt->setContentsMargins(0, 2, 0, 2);
    lt->setSpacing(0);
    // The caption leaves the bar's layout before it changes parent, so that the bar no longer
    // manages it when it joins the group's own layout under GrupoCentral.
    barra->removeWidget(EtiquetaSubPanelTituloForma);
    EtiquetaSubPanelTituloForma->setParent(GrupoCentral);
    EtiquetaSubPanelTituloForma->setText(opciones_.Titulo);
    EtiquetaNombreCliente = new QLabel(QStringLiteral("Venta al Público en General"), GrupoCentral);
    EtiquetaNombreCliente->setObjectName(QStringLiteral("EtiquetaNombreCliente"));
    EtiquetaNombreCliente->setAlignment(Qt::AlignCenter);
    EtiquetaNombreCliente->setProperty("Tag", 0);
    lt->addWidget(EtiquetaSubPanelTituloForma);
    lt->addWidget(EtiquetaNombreCliente);
    // Position 1 puts the group where the caption stood, after the first item of the bar, and the
    // stretch of 1 gives it the spare width.
    barra->insertWidget(1, GrupoCentral, 1);
    // This is the base class's action button under a second name, not a new one: hiding, renaming
    // or changing the icon through either pointer affects both. It starts hidden.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName(QStringLiteral("GrupoBotonSiguiente"));
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->hide();
}

void TFormaCarrito::ConstruyeCarrito() {
    PanelSuperior = new QWidget(CarritoCompra);
    PanelSuperior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* ls = new QHBoxLayout(PanelSuperior);
    ls->setContentsMargins(4, 4, 4, 4);
    // The search controls are made by CreaFilaBusqueda; here they are kept in the screen's fields
    // and laid out, with the spare width going to the text box.
    const TControlesBusqueda fila = CreaFilaBusqueda(PanelSuperior);
    BotonEscaner = fila.Escaner;
    BuscarProducto = fila.Buscar;
    BotonConsultarTodaBD = fila.ConsultarTodaBD;
    ls->addWidget(BotonEscaner);
    ls->addWidget(BuscarProducto, 1);
    ls->addWidget(BotonConsultarTodaBD);
    CarritoCompra->layout()->addWidget(PanelSuperior);

    const TPanelInferior inferior = CreaPanelInferior(CarritoCompra);
    PanelInferior = inferior.Panel;
    Divisor = inferior.Divisor;

    // A QSplitter takes in a widget created with it as parent, so no addWidget is needed. The cart
    // is created before the kiosk panel, which makes it the first pane.
    GrupoCarritoCompra = new QWidget(Divisor);
    GrupoCarritoCompra->setObjectName(QStringLiteral("GrupoCarritoCompra"));
    auto* lg = new QVBoxLayout(GrupoCarritoCompra);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(0);
    // A cart without a heading text gets no label at all, so no empty grey strip is left above the
    // list.
    if (!opciones_.EncabezadoCarrito.isEmpty()) {
        auto* cabeza = new QLabel(opciones_.EncabezadoCarrito, GrupoCarritoCompra);
        cabeza->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px;"));
        lg->addWidget(cabeza);
    }
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), GrupoCarritoCompra);
    ProductosUsuario->CategoriasAlfanumericas = false;
    // The list's footer and EtiquetaTotalVenta start with the same zero total. They are separate
    // texts, so code that changes the total has to update both for them to agree.
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));
    GrupoTotalVenta = new QWidget(GrupoCarritoCompra);
    GrupoTotalVenta->setObjectName(QStringLiteral("GrupoTotalVenta"));
    auto* lb = new QHBoxLayout(GrupoTotalVenta);
    lb->setContentsMargins(4, 2, 4, 2);
    VentaEnEspera = new QToolButton(GrupoTotalVenta);
    VentaEnEspera->setObjectName(QStringLiteral("VentaEnEspera"));
    VentaEnEspera->setIcon(IconoRecurso(QStringLiteral("Fecha")));
    VentaEnEspera->setToolTip(opciones_.AvisoEspera);
    EtiquetaTotalVenta = new QLabel(QStringLiteral("Total= $0.00"), GrupoTotalVenta);
    EtiquetaTotalVenta->setObjectName(QStringLiteral("EtiquetaTotalVenta"));
    EtiquetaTotalVenta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = EtiquetaTotalVenta->font();
    f.setBold(true);
    f.setPointSize(13);
    EtiquetaTotalVenta->setFont(f);
    lb->addWidget(VentaEnEspera);
    lb->addWidget(EtiquetaTotalVenta, 1);
    lg->addWidget(ProductosUsuario, 1);
    lg->addWidget(GrupoTotalVenta);

    // The screen docks the panel on its side and opens its configuration row itself; the header's
    // buttons also set the panel's height.
    TOpcionesGrupoKiosko opcionesPanel;
    opcionesPanel.BotonPosicion = true;
    opcionesPanel.EncabezadoPropio = false;
    opcionesPanel.InsigniaEnTexto = true;
    // The panel receives the menu by reference, and the screen itself twice, as a reference and as
    // a pointer. Both must stay alive as long as the panel works with them.
    GrupoKioskoPV = new TGrupoKioskoPV(*menu_, *this, this, QStringLiteral("Kiosko"), opcionesPanel, Divisor);
}

void TFormaCarrito::ConstruyeConsulta() {
    BuscarTextoProducto = new QLineEdit(ConsultaProductos);
    BuscarTextoProducto->setObjectName(QStringLiteral("BuscarTextoProducto"));
    BuscarTextoProducto->setPlaceholderText(QStringLiteral("Filtrar"));
    BuscarTextoProducto->setClearButtonEnabled(true);
    Productos = new TListaVista(QStringLiteral("Productos"), ConsultaProductos);
    Productos->OpcionBorrar = false;
    Productos->EstablecePie(QStringLiteral("Total Registros: 0"));
    // The filter bar's done button hides the list as back does: the cart page, the search box focused.
    auto* ocultar = new QToolButton(ConsultaProductos);
    ocultar->setObjectName(QStringLiteral("BotonOcultar"));
    ocultar->setText(QStringLiteral("Ocultar"));
    ocultar->setFixedWidth(60);
    connect(ocultar, &QToolButton::clicked, this, [this] { BotonAnteriorClick(); });
    auto* barra = new QHBoxLayout();
    barra->addWidget(BuscarTextoProducto, 1);
    barra->addWidget(ocultar);
    static_cast<QVBoxLayout*>(ConsultaProductos->layout())->addLayout(barra);
    ConsultaProductos->layout()->addWidget(Productos);
}

void TFormaCarrito::ConstruyeDetalle() {
    auto* l = static_cast<QVBoxLayout*>(ConsultaProductosDetalles->layout());
    PanelFoto = new QWidget(ConsultaProductosDetalles);
    PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
    auto* lf = new QHBoxLayout(PanelFoto);
    Anterior = new QToolButton(PanelFoto);
    Anterior->setObjectName(QStringLiteral("Anterior"));
    Siguiente = new QToolButton(PanelFoto);
    Siguiente->setObjectName(QStringLiteral("Siguiente"));
    auto* centro = new QVBoxLayout();
    EtiquetaFoto = new QLabel(PanelFoto);
    EtiquetaFoto->setObjectName(QStringLiteral("EtiquetaFoto"));
    EtiquetaFoto->setAlignment(Qt::AlignCenter);
    ImagenProducto = new QLabel(PanelFoto);
    ImagenProducto->setObjectName(QStringLiteral("ImagenProducto"));
    ImagenProducto->setAlignment(Qt::AlignCenter);
    centro->addWidget(EtiquetaFoto);
    centro->addWidget(ImagenProducto, 1);
    lf->addWidget(Anterior);
    lf->addLayout(centro, 1);
    lf->addWidget(Siguiente);
    l->addWidget(PanelFoto);

    // Rows by their tags: 0-6 data (4-6 hidden), 7 price, 8 quantity, 9 note, 10 discount; a caption's
    // data is its row's tag from the price on.
    const int filas = int(opciones_.FilasDetalle.size());
    auto* datos = new TTablaCategorias(filas, 2, ConsultaProductosDetalles);
    DatosGeneralesProducto = datos;
    DatosGeneralesProducto->setObjectName(QStringLiteral("DatosGeneralesProducto"));
    DatosGeneralesProducto->horizontalHeader()->hide();
    DatosGeneralesProducto->verticalHeader()->hide();
    DatosGeneralesProducto->horizontalHeader()->setStretchLastSection(true);
    DatosGeneralesProducto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < filas; ++i) {
        auto* t = new QTableWidgetItem(opciones_.FilasDetalle[i]);
        // There may be fewer icons than captions; the rows beyond the last icon simply have none.
        if (i < opciones_.IconosDetalle.size())
            t->setIcon(IconoRecurso(opciones_.IconosDetalle[i]));
        // Captions before the price carry 0 and the others their own row number: row 3 stores 0,
        // while row 8, the quantity, stores 8. The value 0 therefore does not tell the first seven
        // rows apart.
        t->setData(Qt::UserRole, i >= 7 ? i : 0);
        auto* d = new QTableWidgetItem();
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        d->setForeground(QColor(0x1E, 0x90, 0xFF));
        DatosGeneralesProducto->setItem(i, 0, t);
        DatosGeneralesProducto->setItem(i, 1, d);
        // The first seven rows, 0 to 6, fall under the product's details and those from 7 on under
        // the values the user enters. This is the same limit as the one used for the tag above.
        datos->FijaCategoria(i, i < 7 ? QStringLiteral("Detalles del Producto")
                                      : QStringLiteral("Especifique: Cantidad, Precio y Nota"));
    }
    // Hidden rows keep their numbers. The price is still row 7 for cellClicked, although only rows
    // 0 to 3 show above it in the first category.
    for (int i : {4, 5, 6})
        DatosGeneralesProducto->setRowHidden(i, true);
    datos->AjustaCategorias();
    l->addWidget(DatosGeneralesProducto, 1);

    TablaPrecios =
        new TListaCategoria(QStringLiteral("Seleccione el Precio de Venta"), ConsultaProductosDetalles);
    TablaPrecios->setObjectName(QStringLiteral("TablaPrecios"));
    // List rows count from 0 and the captions from 1, so a click on "Precio 3" reaches
    // TablaPreciosItemClick as 2.
    for (int i = 1; i <= 5; ++i)
        TablaPrecios->addItem(QStringLiteral("Precio %1").arg(i));
    TablaPrecios->hide();
    l->addWidget(TablaPrecios);
    Cantidad = Editor(QStringLiteral("Cantidad"), ConsultaProductosDetalles, true);
    CantidadAbierta = Editor(QStringLiteral("CantidadAbierta"), ConsultaProductosDetalles, true);
    Descuento = Editor(QStringLiteral("Descuento"), ConsultaProductosDetalles, true);
    Descuento->setPlaceholderText(opciones_.AvisoDescuento);
    NotaProductoDetalle = Editor(QStringLiteral("NotaProductoDetalle"), ConsultaProductosDetalles, false);
    NotaProductoDetalle->setMaxLength(255);
    // The editors sit below the table and take no room while hidden, so the page only changes its
    // layout when one of them is shown.
    for (QLineEdit* e : {Cantidad, CantidadAbierta, Descuento, NotaProductoDetalle})
        l->addWidget(e);
}

// The menu is a child of the screen and not of Contenido(), and it joins no layout here. It can
// therefore lie over the pages, but whoever shows it also has to give it its place and size.
void TFormaCarrito::ConstruyeMenuLateral() {
    MenuLateral = new QFrame(this);
    MenuLateral->setObjectName(QStringLiteral("MenuLateral"));
    MenuLateral->setStyleSheet(
        QStringLiteral("#MenuLateral { background: white; border-right: 1px solid #CCC; }"));
    auto* l = new QVBoxLayout(MenuLateral);
    ListaOpcionesMenuLateral = new QWidget(MenuLateral);
    ListaOpcionesMenuLateral->setObjectName(QStringLiteral("ListaOpcionesMenuLateral"));
    auto* lo = new QVBoxLayout(ListaOpcionesMenuLateral);
    lo->setContentsMargins(0, 0, 0, 0);
    GrupoMenu(QStringLiteral("Opciones Adicionales"));
    l->addWidget(ListaOpcionesMenuLateral);
    // The stretch takes the free height, which keeps the options together at the top.
    l->addStretch(1);
    MenuLateral->hide();
}

// Adds a heading at the end of the menu. Options appear in the order they are added, so a heading
// must be created before the options that belong under it.
QLabel* TFormaCarrito::GrupoMenu(const QString& texto) {
    auto* g = new QLabel(texto, ListaOpcionesMenuLateral);
    g->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px; color: black;"));
    ListaOpcionesMenuLateral->layout()->addWidget(g);
    return g;
}

QToolButton* TFormaCarrito::OpcionMenu(const QString& nombre, const QString& texto, int tag) {
    auto* b = new QToolButton(ListaOpcionesMenuLateral);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setProperty("Tag", tag);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(40);
    // The click sends the tag captured here. Changing the button's "Tag" property later does not
    // change what ListaOpcionesMenuLateralItemClick receives.
    connect(b, &QToolButton::clicked, this, [this, tag] { ListaOpcionesMenuLateralItemClick(tag); });
    ListaOpcionesMenuLateral->layout()->addWidget(b);
    return b;
}

void TFormaCarrito::ConstruyeDialogos() {
    const QString aceptar = QStringLiteral("Aceptar"), cancelar = QStringLiteral("Cancelar");
    PreguntaSalir = Dialogo(QStringLiteral("PreguntaSalir"), QStringLiteral("Transacción Incompleta"),
                            {aceptar, cancelar});
    // This dialog has a third button, whose caption comes from the options, after accept and
    // cancel. Its object name is also taken from the options, so a lookup by name has to use the
    // same value.
    PreguntaEspera = Dialogo(opciones_.NombreEspera, QStringLiteral("Seleccione de la Lista"),
                             {aceptar, cancelar, opciones_.VentanaNueva});
    PreguntaDescuentoGlobal =
        Dialogo(QStringLiteral("PreguntaDescuentoGlobal"),
                QStringLiteral("Escriba el Porcentaje de Descuento"), {aceptar, cancelar});
    FinalizarOperacion = Dialogo(QStringLiteral("FinalizarOperacion"),
                                 QStringLiteral("Seleccione el Tipo de Operación"), {aceptar, cancelar});
    // This editor belongs to the screen itself and is in no layout, unlike those of the detail
    // page. It stays hidden, starting from 0.00, until it is put to use.
    CantidadDescuentoGlobal = Editor(QStringLiteral("CantidadDescuentoGlobal"), this, true);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
}

// Creates the payment table with the given number of rows and two columns, but neither adds it to
// the page's layout nor stores it in a field. The caller does both before ConectaCobro, which
// reads TablaFinalizarTransaccion.
QTableWidget* TFormaCarrito::TablaCobro(int filas) {
    auto* t = new TTablaCategorias(filas, 2, FinalizarTransaccion);
    t->setObjectName(QStringLiteral("TablaFinalizarTransaccion"));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On a narrow window a long caption ("TRANSFERENCIA ELECTRONICA DE FONDOS") wraps in its half of the
    // row instead of being cut short.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Wrapping needs this too: the row grows to the height of the wrapped caption, where a fixed
    // height would hide the second line.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->setWordWrap(true);
    t->setTextElideMode(Qt::ElideNone);
    return t;
}

// Creates the step timers and connects the controls built by the constructor. It is meant to run
// once per screen: a second run would create new timers and connect the controls again, so one
// click would run its handler twice.
void TFormaCarrito::ConectaPasos() {
    Atras = NuevoTemporizador(QStringLiteral("Atras"));
    MuestraClientes = NuevoTemporizador(QStringLiteral("MuestraClientes"));
    AsignaCliente = NuevoTemporizador(QStringLiteral("AsignaCliente"));
    DevuelveSeleccionClientes = NuevoTemporizador(QStringLiteral("DevuelveSeleccionClientes"));
    // The names of this timer and the next come from the options, so each kind of cart can give
    // them its own; the others are fixed.
    EjecutaEspera = NuevoTemporizador(opciones_.NombreEjecutaEspera);
    CrearVentana = NuevoTemporizador(opciones_.NombreCrear);
    ReiniciarVentas = NuevoTemporizador(QStringLiteral("ReiniciarVentas"));
    CargaProductos = NuevoTemporizador(QStringLiteral("CargaProductos"));
    CargaProductosDetalle = NuevoTemporizador(QStringLiteral("CargaProductosDetalle"));
    CargaDetallesProducto = NuevoTemporizador(QStringLiteral("CargaDetallesProducto"));
    BorrarRenglon = NuevoTemporizador(QStringLiteral("BorrarRenglon"));
    CargaDocumentoClonar = NuevoTemporizador(QStringLiteral("CargaDocumentoClonar"));
    AlmacenaDatos = NuevoTemporizador(QStringLiteral("AlmacenaDatos"));
    for (TTemporizador* t : {Atras, MuestraClientes, AsignaCliente, DevuelveSeleccionClientes, EjecutaEspera,
                             CrearVentana, ReiniciarVentas, CargaProductos, CargaProductosDetalle,
                             CargaDetallesProducto, BorrarRenglon, CargaDocumentoClonar, AlmacenaDatos})
        t->setSingleShot(true);
    // Assigning a customer has no work of its own here: it only enables MuestraClientes, whose
    // handler then runs on a later turn of the event loop.
    connect(AsignaCliente, &QTimer::timeout, this, [this] { MuestraClientes->Habilita(); });
    connect(MuestraClientes, &QTimer::timeout, this, [this] { MuestraClientesTimer(); });
    connect(DevuelveSeleccionClientes, &QTimer::timeout, this, [this] { DevuelveSeleccionClientesTimer(); });
    connect(EjecutaEspera, &QTimer::timeout, this, &TFormaCarrito::GrupoVentaEsperaClick);
    connect(CrearVentana, &QTimer::timeout, this, &TFormaCarrito::CrearVentanaTimer);
    connect(ReiniciarVentas, &QTimer::timeout, this, [this] {
        // A new sale starts only if LiquidaAntesDeSeguir agrees. When it returns false this step
        // ends without calling ReiniciarVenta, and the timer has to be enabled again for another
        // try.
        if (LiquidaAntesDeSeguir())
            ReiniciarVenta();
    });
    connect(CargaProductos, &QTimer::timeout, this, &TFormaCarrito::CargaProductosTimer);
    connect(CargaProductosDetalle, &QTimer::timeout, this, &TFormaCarrito::CargaProductosDetalleTimer);
    connect(CargaDetallesProducto, &QTimer::timeout, this, [this] { CargaDetallesProductoTimer(); });
    connect(BorrarRenglon, &QTimer::timeout, this, &TFormaCarrito::BorrarRenglonTimer);
    connect(CargaDocumentoClonar, &QTimer::timeout, this, [this] { CargaDocumentoClonarTimer(); });
    connect(AlmacenaDatos, &QTimer::timeout, this, [this] { AlmacenaDatosTimer(); });

    connect(BuscarProducto, &QLineEdit::returnPressed, this, [this] { BuscarProductoKeyDown(); });
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this, &TFormaCarrito::BotonConsultarTodaBDClick);
    connect(BotonEscaner, &QToolButton::clicked, this, [this] { BotonEscanerClick(); });
    connect(VentaEnEspera, &QToolButton::clicked, this, &TFormaCarrito::VentaEnEsperaClick);
    connect(Productos, &TListaVista::ItemClick, this, &TFormaCarrito::ProductosItemClick);
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            &TFormaCarrito::ProductosUsuarioItemMoreOptionClick);
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            &TFormaCarrito::ProductosUsuarioItemAccessoryClick);
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this,
            &TFormaCarrito::ProductosUsuarioItemBitmapClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::DropDownButtonClick, this,
            &TFormaCarrito::GrupoKioskoPVHeaderDropDownButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::ExpandButtonClick, this,
            &TFormaCarrito::GrupoKioskoPVHeaderExpandButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::PosicionKioskoClick, this, &TFormaCarrito::PosicionKioskoClick);
    // The panel follows the handle only when it is let go: the size is stored and the sound plays once
    // a drag, not at every step of it.
    Divisor->setOpaqueResize(false);
    connect(Divisor, &QSplitter::splitterMoved, this, &TFormaCarrito::DivisorSplitterMoved);

    // The row number goes on unchanged and matches the index in FilasDetalle, while the column is
    // dropped, so a click on the caption does the same as one on the value.
    connect(DatosGeneralesProducto, &QTableWidget::cellClicked, this,
            [this](int fila, int) { DatosGeneralesProductoItemClick(fila); });
    connect(TablaPrecios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { TablaPreciosItemClick(TablaPrecios->row(i)); });
    // These handlers run when the user presses Enter or leaves the box, not at each key, so a
    // half-typed number is not processed. Calling setText from code does not trigger them by
    // itself.
    connect(Cantidad, &QLineEdit::editingFinished, this, [this] { CantidadChange(); });
    connect(CantidadAbierta, &QLineEdit::editingFinished, this, [this] { CantidadAbiertaChange(); });
    connect(Descuento, &QLineEdit::editingFinished, this, [this] { DescuentoChange(); });
    connect(NotaProductoDetalle, &QLineEdit::editingFinished, this, [this] { NotaProductoDetalleChange(); });
    connect(Anterior, &QToolButton::clicked, this, [this] { AnteriorExecute(); });
    connect(Siguiente, &QToolButton::clicked, this, [this] { SiguienteExecute(); });
}

// Connects the payment page and is not called by the constructor. The table, the editors and both
// lists must exist by then, and it should run once, since repeated connections would repeat each
// handler.
void TFormaCarrito::ConectaCobro() {
    // Unlike the detail table, the clicked table row is first translated by FilaDeRenglon, so the
    // handler receives that result and not the raw position.
    connect(TablaFinalizarTransaccion, &QTableWidget::cellClicked, this,
            [this](int renglon, int) { TablaFinalizarTransaccionItemClick(FilaDeRenglon(renglon)); });
    connect(PlazoPago, &QLineEdit::editingFinished, this, [this] { PlazoPagoChange(); });
    connect(TipoCambio, &QLineEdit::editingFinished, this, [this] { TipoCambioChange(); });
    connect(Observaciones, &QLineEdit::editingFinished, this, [this] { ObservacionesChange(); });
    connect(NumeroCopias, &QLineEdit::editingFinished, this, [this] { NumeroCopiasChange(); });
    // The currency and user lists both pass on the position of the clicked item, counted from 0,
    // and not its text. The handlers therefore depend on the order in which the lists were filled.
    connect(ListaMoneda, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaMonedaItemClick(ListaMoneda->row(i)); });
    connect(ListaUsuarios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaUsuariosItemClick(ListaUsuarios->row(i)); });
}
