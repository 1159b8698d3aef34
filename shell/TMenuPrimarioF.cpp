/*
 * Assembles the main window from a title bar, a stack of two pages and a drawer laid over that
 * stack, then answers questions about the selected company and the visible options. The company
 * list itself stores the selection: each row carries its id, name, restaurant flag and icon name,
 * and the accessors read the current row instead of a copy. The option widgets are likewise the
 * record of what is hidden or shown. Construction order matters, because the builders use widgets
 * made before them and FormCreate needs both the finished widgets and their connections.
 */
#include "shell/TMenuPrimarioF.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TConsultaBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/RenglonLista.h"
#include "core/session/TContextoSesion.h"
#include "core/session/TInicioSesion.h"
#include "shell/TMenuLateral.h"
#include "shell/TQuorvandelF.h"

// The constructors do not set this pointer, and the destructor clears it, so it can be null and
// has to be tested before use.
TMenuPrimarioF* MenuPrimarioF = nullptr;

namespace {

// Shared by the painting, the row height and the list's icon size, so the three stay in step.
constexpr int TamanoIcono = 40;

// Company rows carry markup (the name in bold, again in blue below it) next to a 40 x 40 icon.
class TDelegadoEmpresas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        p->save();
        const bool seleccionado = op.state & QStyle::State_Selected;
        // The base class's paint is not called, so the background and the selection colour have to
        // be drawn here.
        p->fillRect(op.rect, seleccionado ? QColor("#D6E9FF") : op.palette.base().color());
        const QRect ri(op.rect.left() + 8, op.rect.top() + (op.rect.height() - TamanoIcono) / 2, TamanoIcono,
                       TamanoIcono);
        ix.data(Qt::DecorationRole).value<QIcon>().paint(p, ri);
        QTextDocument doc;
        doc.setDefaultFont(op.font);
        doc.setHtml(ix.data(Qt::DisplayRole).toString());
        // The right edge of a QRect is its last pixel. With a row from 0 to 299, the icon spans 8
        // to 47, the text starts at 59 and gets 299 - 59 - 8 = 232 pixels. The minimum of 10 keeps
        // a very narrow row from giving a negative width, which would turn wrapping off.
        const int x = ri.right() + 12;
        doc.setTextWidth(qMax(10, op.rect.right() - x - 8));
        // Centres the text vertically; text taller than the row starts at the row's top instead of
        // above it.
        p->translate(x, op.rect.top() + qMax(0, (op.rect.height() - int(doc.size().height())) / 2));
        doc.drawContents(p);
        p->restore();
        // The translation is undone by now, so the separator can use the row's own coordinates.
        p->setPen(QColor("#E3E8EE"));
        p->drawLine(op.rect.bottomLeft(), op.rect.bottomRight());
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        QTextDocument doc;
        doc.setDefaultFont(op.font);
        doc.setHtml(ix.data(Qt::DisplayRole).toString());
        // At least 56 pixels, the icon with 8 above and below; a document 50 high needs 62. The
        // document has no width set here, so its height comes from the markup's own line breaks.
        return QSize(op.rect.width(), qMax(TamanoIcono + 16, int(doc.size().height()) + 12));
    }
};

QLabel* NuevaEtiqueta(QWidget* padre, const QString& nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    return l;
}

} // namespace

TMenuPrimarioF::TMenuPrimarioF(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MenuPrimarioF");
    // Closing the window deletes it, so it must be created with new, and a plain pointer kept
    // elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Menu Principal"));
    resize(420, 748);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Needs the layout created above: the title bar adds itself through central->layout().
    ConstruyeTitulo(central);

    // The drawer slides over the pages, below the title bar, so its button stays within reach.
    auto* cuerpo = new QWidget(central);
    cuerpo->setObjectName("CuerpoMenuPrincipal");
    auto* layCuerpo = new QVBoxLayout(cuerpo);
    layCuerpo->setContentsMargins(0, 0, 0, 0);
    PaginadorDatos = new QStackedWidget(cuerpo);
    PaginadorDatos->setObjectName("PaginadorDatos");
    // Both page builders use PaginadorDatos as the parent, so the stack has to exist first.
    TabuladorPrincipal = ConstruyePaginaPrincipal();
    TabuladorEmpresas = ConstruyePaginaEmpresas();
    PaginadorDatos->addWidget(TabuladorPrincipal);
    PaginadorDatos->addWidget(TabuladorEmpresas);
    layCuerpo->addWidget(PaginadorDatos);
    lay->addWidget(cuerpo, 1);
    setCentralWidget(central);

    // The drawer joins no layout; it takes its geometry from cuerpo, which lets it cover the pages
    // instead of sharing space with them.
    MenuLateral = new TMenuLateral(cuerpo);
    ConstruyeOpciones();

    TemporizadorInicial = new TTemporizador(this, "TemporizadorInicial", 100);
    SeleccionMenuPrincipal = new TTemporizador(this, "SeleccionMenuPrincipal", 10);
    SeleccionarEmpresa = new TTemporizador(this, "SeleccionarEmpresa", 10);
    // Without a data module the query receives a null connection, so the window can still be
    // built.
    TablaPermisosMenuPrincipal = new TConsultaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, this);
    TablaPermisosMenuPrincipal->setObjectName("TablaPermisosMenuPrincipal");
    Mensajes = new TMensajes(this);
    PreguntaSalir = new TMensajes(this);
    PreguntaSalir->setObjectName("PreguntaSalir");
    PreguntaSalir->Instruccion = QStringLiteral("Cerrar Sesión");
    PreguntaSalir->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});

    connect(TemporizadorInicial, &QTimer::timeout, this, &TMenuPrimarioF::TemporizadorInicialTimer);
    connect(SeleccionMenuPrincipal, &QTimer::timeout, this, &TMenuPrimarioF::SeleccionMenuPrincipalTimer);
    connect(SeleccionarEmpresa, &QTimer::timeout, this, &TMenuPrimarioF::SeleccionarEmpresaTimer);
    // An opening drawer counts as open, so a second click during the slide turns it back.
    connect(BotonEmpresas, &QToolButton::clicked, this, [this] {
        if (MenuLateral->EstaAbierto())
            MenuLateral->HideMaster();
        else
            MenuLateral->ShowMaster();
    });
    connect(MenuLateral, &TMenuLateral::StartShowing, this, &TMenuPrimarioF::MenuLateralStartShowing);
    connect(MenuLateral, &TMenuLateral::Shown, this,
            [this] { BotonEmpresas->setIcon(QIcon(":/images/LogoMenu2.svg")); });
    connect(MenuLateral, &TMenuLateral::Hidden, this, &TMenuPrimarioF::MenuLateralHidden);
    // Only a user's click is connected. Changing the current row from code, as AgregaEmpresa and
    // SeleccionaFilaEmpresa do, does not run this handler.
    connect(ListaEmpresas, &QListWidget::itemClicked, this, &TMenuPrimarioF::ListaEmpresasItemClick);

    // Comes after the connections because it closes a drawer that is already closed, which emits
    // Hidden at once and so runs MenuLateralHidden during construction.
    FormCreate();
}

// The delegated constructor finishes the whole window before this body runs, so rows can be added
// directly. With no companies the name stays blank and the placeholder logo set by FormCreate
// remains.
TMenuPrimarioF::TMenuPrimarioF(const QVector<TFilaEmpresaSesion>& empresas, const QString& servidor,
                               QWidget* parent)
    : TMenuPrimarioF(parent) {
    for (const TFilaEmpresaSesion& f : empresas)
        AgregaEmpresa(f.empresaID, f.NombreEmpresa, f.controlRestaurantes,
                      InicioSesion::IconoEmpresa(f.Rfc, f.esHombre));
    if (!empresas.isEmpty()) {
        NombreEmpresa->setText(empresas.first().NombreEmpresa);
        MuestraLogotipo(empresas.first().Logotipo1);
    }
    DireccionIPServidor->setText(servidor);
}

TMenuPrimarioF::~TMenuPrimarioF() {
    // The test protects a newer window: if the pointer already names another menu when this one is
    // destroyed, it is left alone.
    if (MenuPrimarioF == this)
        MenuPrimarioF = nullptr;
}

void TMenuPrimarioF::ConstruyeTitulo(QWidget* central) {
    auto* titulo = new QFrame(central);
    titulo->setObjectName("PanelTituloMenu");
    titulo->setFixedHeight(52);
    titulo->setStyleSheet("#PanelTituloMenu { background: #1E90FF; } QLabel { color: white; }"
                          "QToolButton { border: none; background: transparent; }");
    auto* barra = new QHBoxLayout(titulo);
    barra->setContentsMargins(6, 0, 12, 0);
    BotonEmpresas = new QToolButton(titulo);
    BotonEmpresas->setObjectName("BotonEmpresas");
    BotonEmpresas->setAutoRaise(true);
    BotonEmpresas->setIconSize(QSize(32, 32));
    BotonEmpresas->setIcon(QIcon(":/images/LogoMenu1.svg"));
    BotonEmpresas->setToolTip(QStringLiteral("Menú"));
    NombreEmpresa = NuevaEtiqueta(titulo, "NombreEmpresa");
    QFont f = NombreEmpresa->font();
    f.setPointSize(14);
    f.setBold(true);
    NombreEmpresa->setFont(f);
    NombreEmpresa->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal, so the window watches the label's events through
    // eventFilter; EtiquetaUsuario is handled in the same way.
    NombreEmpresa->installEventFilter(this);
    barra->addWidget(BotonEmpresas);
    barra->addWidget(NombreEmpresa, 1);
    // Balances the button on the left, so the centred name sits near the middle of the bar.
    barra->addSpacing(BotonEmpresas->sizeHint().width());
    central->layout()->addWidget(titulo);
}

QWidget* TMenuPrimarioF::ConstruyePaginaPrincipal() {
    auto* pagina = new QWidget(PaginadorDatos);
    pagina->setObjectName("TabuladorPrincipal");
    auto* lay = new QVBoxLayout(pagina);
    Logotipo = NuevaEtiqueta(pagina, "Logotipo");
    Logotipo->setAlignment(Qt::AlignCenter);
    // Reserves the logo's full area, so a flatter image does not pull the layout together.
    Logotipo->setMinimumSize(200, 200);
    EtiquetaUsuario = NuevaEtiqueta(pagina, "EtiquetaUsuario");
    EtiquetaUsuario->setAlignment(Qt::AlignCenter);
    EtiquetaUsuario->installEventFilter(this);
    DireccionIPServidor = NuevaEtiqueta(pagina, "DireccionIPServidor");
    DireccionIPServidor->setAlignment(Qt::AlignCenter);
    DireccionIPServidor->setStyleSheet("color: #6B7785;");
    lay->addStretch(1);
    lay->addWidget(Logotipo);
    lay->addStretch(1);
    lay->addWidget(EtiquetaUsuario);
    lay->addWidget(DireccionIPServidor);
    return pagina;
}

QWidget* TMenuPrimarioF::ConstruyePaginaEmpresas() {
    auto* pagina = new QWidget(PaginadorDatos);
    pagina->setObjectName("TabuladorEmpresas");
    auto* lay = new QVBoxLayout(pagina);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* titulo = NuevaEtiqueta(pagina, "TituloTabuladorEmpresas");
    titulo->setText(QStringLiteral("Selecciona Empresa"));
    titulo->setStyleSheet("background: #ECECEC; font-weight: bold; padding: 8px;");
    ListaEmpresas = new QListWidget(pagina);
    ListaEmpresas->setObjectName("ListaEmpresas");
    // A view does not take ownership of its delegate; the parent passed here is what deletes it
    // with the list.
    ListaEmpresas->setItemDelegate(new TDelegadoEmpresas(ListaEmpresas));
    ListaEmpresas->setSelectionMode(QAbstractItemView::SingleSelection);
    lay->addWidget(titulo);
    lay->addWidget(ListaEmpresas, 1);
    return pagina;
}

void TMenuPrimarioF::ConstruyeOpciones() {
    auto* layPanel = new QVBoxLayout(MenuLateral->Panel);
    layPanel->setContentsMargins(0, 0, 0, 0);
    ListaOpcionesMenuLateral = new QScrollArea(MenuLateral->Panel);
    ListaOpcionesMenuLateral->setObjectName("ListaOpcionesMenuLateral");
    ListaOpcionesMenuLateral->setWidgetResizable(true);
    ListaOpcionesMenuLateral->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget(ListaOpcionesMenuLateral);
    contenido->setObjectName("ContenidoOpcionesMenuLateral");
    auto* lay = new QVBoxLayout(contenido);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Headings and buttons both take a slot in opciones_, so a heading can be hidden like an
    // option. The list has to supply each index from 0 to Total - 1, because OpcionVisible and
    // EstableceVisibilidad use the slots without a null test.
    for (const TOpcionMenuLateral& o : TOpcionesMenuLateral::Lista()) {
        QWidget* w;
        if (o.Encabezado) {
            auto* l = new QLabel(o.Titulo, contenido);
            l->setStyleSheet("background: #ECECEC; color: #37414B; font-weight: bold; padding: 6px 12px;");
            w = l;
        } else {
            auto* b = new QPushButton(o.Titulo, contenido);
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet("QPushButton { text-align: left; padding: 10px 20px; border: none; }"
                             "QPushButton:pressed { background: #D6E9FF; }");
            // The click handler keeps its own copy of the index, since the loop's reference is
            // gone by the time a button is pressed.
            const int indice = o.Indice;
            connect(b, &QPushButton::clicked, this,
                    [this, indice] { ListaOpcionesMenuLateralItemClick(indice); });
            w = b;
        }
        w->setObjectName(o.Componente);
        w->show(); // every item starts visible; the rights hide them once a user is known
        lay->addWidget(w);
        opciones_[o.Indice] = w;
    }
    lay->addStretch(1);
    // The scroll area takes ownership of the content. The content's layout is set before this
    // call, as QScrollArea requires for the widget to show properly.
    ListaOpcionesMenuLateral->setWidget(contenido);
    layPanel->addWidget(ListaOpcionesMenuLateral);

    // These are second names for widgets in opciones_, not new ones: hiding one through either
    // path hides it for both.
    BotonAreasComida = opciones_[OpcionMenu::BotonAreasComida];
    BotonVentas = opciones_[OpcionMenu::BotonVentas];
    BotonCompras = opciones_[OpcionMenu::BotonCompras];
    BotonCxC = opciones_[OpcionMenu::BotonCxC];
    BotonCxP = opciones_[OpcionMenu::BotonCxP];
    BotonSelectorEmpresas = opciones_[OpcionMenu::BotonSelectorEmpresas];
    BotonFinalizarSesion = opciones_[OpcionMenu::BotonFinalizarSesion];
}

void TMenuPrimarioF::FormCreate() {
    // Both message boxes share the session's footer text; without a session they keep the footer
    // they were created with.
    if (Sesion())
        Mensajes->Pie = PreguntaSalir->Pie = Sesion()->PieMensaje;
    MenuLateral->HideMaster();
    TQuorvandelF::FijaFormatosProceso();
    ListaEmpresas->setIconSize(QSize(TamanoIcono, TamanoIcono));
    MuestraLogotipo(QByteArray());
}

void TMenuPrimarioF::AgregaEmpresa(int empresaID, const QString& nombre, bool controlRestaurantes,
                                   const QString& icono) {
    // Giving the list as parent appends the row at once, so count() below already includes it and
    // equals 1 for the first company.
    auto* it = new QListWidgetItem(ListaEmpresas);
    // The displayed text is markup with the name twice, so the plain name is kept apart in
    // RolNombre for code that needs it.
    it->setText(RenglonLista::Texto(nombre, nombre));
    it->setData(RolEmpresaID, empresaID);
    it->setData(RolNombre, nombre);
    it->setData(RolRestaurante, controlRestaurantes);
    it->setData(RolIcono, icono);
    it->setIcon(QIcon(":/images/" + icono + ".svg"));
    if (ListaEmpresas->count() == 1)
        ListaEmpresas->setCurrentItem(it);
}

void TMenuPrimarioF::MuestraLogotipo(const QByteArray& png) {
    QPixmap p;
    // Empty data skips the decoding, and data that cannot be decoded counts as empty too, so the
    // flag tells whether the placeholder is shown.
    logotipoVacio_ = png.isEmpty() || !p.loadFromData(png);
    if (logotipoVacio_)
        p = QIcon(":/images/LogotipoVacio.svg").pixmap(200, 200);
    // Scaling keeps the proportions: a 400 x 100 logo becomes 200 x 50.
    Logotipo->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

int TMenuPrimarioF::EmpresaSeleccionadaID() const {
    const QListWidgetItem* it = ListaEmpresas->currentItem();
    return it ? it->data(RolEmpresaID).toInt() : 0;
}

bool TMenuPrimarioF::RestauranteSeleccionado() const {
    const QListWidgetItem* it = ListaEmpresas->currentItem();
    return it && it->data(RolRestaurante).toBool();
}

void TMenuPrimarioF::Inicia() {
    TemporizadorInicial->start();
}

// Updates the row and the drawer option together, so RestauranteSeleccionado and the menu agree.
// With no current row only the option changes.
void TMenuPrimarioF::EstableceRestauranteSeleccionado(bool valor) {
    if (QListWidgetItem* it = ListaEmpresas->currentItem())
        it->setData(RolRestaurante, valor);
    BotonAreasComida->setVisible(valor);
}

// The row holds the name as markup and as plain text, and both have to change or the list and
// RolNombre would differ. The title changes even when no row is selected.
void TMenuPrimarioF::RenombraEmpresaSeleccionada(const QString& nombre) {
    if (QListWidgetItem* it = ListaEmpresas->currentItem()) {
        it->setText(RenglonLista::Texto(nombre, nombre));
        it->setData(RolNombre, nombre);
    }
    NombreEmpresa->setText(nombre);
}

// An id that is not in the list leaves the current selection as it was.
void TMenuPrimarioF::SeleccionaFilaEmpresa(int empresaID) {
    for (int i = 0; i < ListaEmpresas->count(); ++i) {
        if (ListaEmpresas->item(i)->data(RolEmpresaID).toInt() == empresaID) {
            ListaEmpresas->setCurrentRow(i);
            return;
        }
    }
}

bool TMenuPrimarioF::OpcionVisible(int indice) const {
    // isHidden() reports the item's own state. isVisible() would be false for each option while
    // the drawer is closed, because its ancestors are hidden. The index is not checked and must
    // lie between 0 and Total - 1.
    return !opciones_[indice]->isHidden();
}

// Takes a snapshot in index order; passing it to EstableceVisibilidad later restores the same
// options.
TVisibilidadOpciones TMenuPrimarioF::Visibilidad() const {
    TVisibilidadOpciones v;
    for (int i = 0; i < OpcionMenu::Total; ++i)
        v[i] = OpcionVisible(i);
    return v;
}

// Overwrites the state of all the options, headings included, so the array must be filled
// completely and not just where something changes.
void TMenuPrimarioF::EstableceVisibilidad(const TVisibilidadOpciones& v) {
    for (int i = 0; i < OpcionMenu::Total; ++i)
        opciones_[i]->setVisible(v[i]);
}
