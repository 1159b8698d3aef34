/*
 * Shows the tree of product lines and, behind it, the product list, either to maintain the
 * catalogue or, with modoKardex_ set, to consult a product's stock movements. Pages sit in
 * PaginadorDatos and BotonAnteriorClick walks them backwards: result, dates, list, tree, close.
 * Slow work follows one pattern: a handler shows the progress notice and starts a timer, and the
 * timer's method does the database work. LineasTagString decides what CargaProductosTimer loads, a
 * search when it holds text and the selected line when empty, so it must be set before that timer
 * starts. Vista and filas_ describe the same products and have to be filled and emptied together.
 */
#include "catalogue/TProductosF.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/TAsignaFotoLineaF.h"
#include "catalogue/logic/KardexBD.h"
#include "catalogue/logic/LineasBD.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TFormaEditor.h"
#include "ui/TLectorCodigosBarraF.h"

TProductosF* ProductosF = nullptr;

namespace {

// A line id in the Lineas tree. The two stock movement trees use the same role number for other
// values, so an item's data makes sense only within its own tree.
constexpr int RolLinea = Qt::UserRole; // the node's line id

// The factory is a static inside the function, built on first use, so RegistraEditor can be called
// at any moment of the start-up without depending on the order in which globals are initialised.
FabricaEditorProducto& Fabrica() {
    static FabricaEditorProducto f;
    return f;
}

// The names and options the base form builds itself from. Permiso is a pointer to a member of the
// session context, not a value read here.
TFormaLista::Nombres NombresProductos() {
    TFormaLista::Nombres n;
    n.Forma = "ProductosF";
    n.Caption = QStringLiteral("Catálogo de Productos");
    n.Titulo = QStringLiteral("Líneas");
    n.Vista = "Productos";
    n.BotonNuevo = "BotonProductoNuevo";
    n.CrearEdita = "CrearProductosEdita";
    n.Pagina = "SeleccionaProducto";
    n.Busqueda = true;
    n.Permiso = &TContextoSesion::PermisoProductos;
    return n;
}

// Asks for the connection at each call instead of keeping it; the result is null while there is no
// data module.
TConexionBD* Conexion() {
    return ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
}

} // namespace

// Replaces whatever factory was registered before. Registering an empty one makes HayEditor false,
// which hides the new product button and makes clicks on products do nothing outside the stock
// movement view.
void TProductosF::RegistraEditor(FabricaEditorProducto fabrica) {
    Fabrica() = std::move(fabrica);
}

bool TProductosF::HayEditor() {
    return bool(Fabrica());
}

// Builds the tree page, the line dialogs, the timers and the two stock movement pages around the
// list page the base class already made. No query runs here; the tree is filled by
// TemporizadorInicialTimer.
TProductosF::TProductosF(QWidget* parent) : TFormaLista(NombresProductos(), parent) {
    // Leaving with a new line whose answer was lost settles it first.
    VigilaIncierto(lineaNueva_.Incierto());
    // A second name for the base class's button, not another widget; CrearProductosEdita likewise
    // is the base's CrearEdita. The button stays hidden on the tree, because a new product needs a
    // line and one is chosen only on leaving for the list.
    BotonProductoNuevo = BotonNuevo;
    BotonProductoNuevo->hide();
    CrearProductosEdita = CrearEdita;
    iconoLinea_ = IconoRecurso(QStringLiteral("LineaProductos"));

    GrupoBuscarProducto = new QWidget(Contenido());
    GrupoBuscarProducto->setObjectName("GrupoBuscarProducto");
    auto* busca = new QHBoxLayout(GrupoBuscarProducto);
    busca->setContentsMargins(4, 4, 4, 4);
    BuscarProducto = new QLineEdit(GrupoBuscarProducto);
    BuscarProducto->setObjectName("BuscarProducto");
    BuscarProducto->setPlaceholderText(QStringLiteral("Clave, Descripción ó Código de Barra"));
    BuscarProducto->setMinimumHeight(36);
    // The filter lets eventFilter take Enter as the order to search.
    BuscarProducto->installEventFilter(this);
    BotonEscaner = new QToolButton(GrupoBuscarProducto);
    BotonEscaner->setObjectName("BotonEscaner");
    BotonEscaner->setIcon(IconoRecurso(QStringLiteral("EscaneoCodigo")));
    BotonEscaner->setIconSize(QSize(32, 32));
    BotonEscaner->setAutoRaise(true);
    BotonEscaner->hide(); // part of the layout, not offered
    busca->addWidget(BuscarProducto, 1);
    busca->addWidget(BotonEscaner);
    ContenidoLayout()->insertWidget(0, GrupoBuscarProducto);
    connect(BotonEscaner, &QToolButton::clicked, this, [this] { BotonEscanerClick(); });

    BuscarTexto->hide(); // filters the product list, shown with it
    SeleccionaLinea = new QWidget(PaginadorDatos);
    SeleccionaLinea->setObjectName("SeleccionaLinea");
    auto* lay = new QVBoxLayout(SeleccionaLinea);
    lay->setContentsMargins(0, 0, 0, 0);
    Lineas = new QTreeWidget(SeleccionaLinea);
    Lineas->setObjectName("Lineas");
    Lineas->setColumnCount(1);
    Lineas->setHeaderLabels({QStringLiteral("Líneas")});
    Lineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lineas->setIconSize(QSize(24, 24));
    Lineas->setStyleSheet("QTreeWidget::item { min-height: 36px; }");
    lay->addWidget(Lineas);
    // Inserting before the current page does not change which page is shown, so the tree has to be
    // made current explicitly.
    PaginadorDatos->insertWidget(0, SeleccionaLinea);
    PaginadorDatos->setCurrentWidget(SeleccionaLinea);
    connect(Lineas, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { LineasNodeClick(n); });

    MenuArbol = new TDialogoTarea("MenuArbol", QStringLiteral("Centro de Mensajes"),
                                  QStringLiteral("Opciones sobre Líneas"), this);
    // The order matters: MenuArbolDialogButtonClick reads the choice as 200 plus the position, so
    // "Crear Nodo" is 200 and "Ver Productos" is 205. An option inserted in the middle shifts the
    // codes after it.
    MenuArbol->Opciones({QStringLiteral("Crear Nodo"), QStringLiteral("Crear SubNodo"),
                         QStringLiteral("Renombrar Nodo"), QStringLiteral("Eliminar Nodo"),
                         QStringLiteral("Asignar Foto"), QStringLiteral("Ver Productos")});
    EditaNombreNodo = new TDialogoTarea("EditaNombreNodo", QStringLiteral("Centro de Mensajes"),
                                        QStringLiteral("Introduzca el Nombre del Nodo"), this);
    EditaNombreNodo->Entrada(255);
    const QString pie = Sesion() ? Sesion()->PieMensaje : QString();
    MenuArbol->EstablecePie(pie);
    EditaNombreNodo->EstablecePie(pie);
    connect(MenuArbol, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { MenuArbolDialogButtonClick(b); });
    connect(EditaNombreNodo, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { EditaNombreNodoDialogButtonClick(b); });

    CargaProductos = NuevoTemporizador("CargaProductos");
    MostrarResultadoLectorCodigoBarras = NuevoTemporizador("MostrarResultadoLectorCodigoBarras");
    EditaFotoLinea = NuevoTemporizador("EditaFotoLinea");
    AlmacenaDatos = NuevoTemporizador("AlmacenaDatos");
    connect(CargaProductos, &QTimer::timeout, this, [this] { CargaProductosTimer(); });
    // Runs the search on whatever BuscarProducto holds when the timer fires, just as Enter does.
    connect(MostrarResultadoLectorCodigoBarras, &QTimer::timeout, this, [this] {
        MostrarResultadoLectorCodigoBarras->stop();
        BuscarProductoEnter();
    });
    connect(EditaFotoLinea, &QTimer::timeout, this, [this] { EditaFotoLineaTimer(); });
    connect(AlmacenaDatos, &QTimer::timeout, this, [this] { AlmacenaDatos->stop(); });

    // Stock movement view: the date page and the result page after the product list.
    const auto lista = [](QWidget* padre, const char* nombre) {
        auto* t = new QTreeWidget(padre);
        t->setObjectName(QLatin1String(nombre));
        t->setColumnCount(2);
        t->setHeaderHidden(true);
        t->setRootIsDecorated(false);
        t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        t->header()->setStretchLastSection(false);
        return t;
    };
    ConsultaFechaKardex = new QWidget(PaginadorDatos);
    ConsultaFechaKardex->setObjectName(QStringLiteral("ConsultaFechaKardex"));
    auto* layFechas = new QVBoxLayout(ConsultaFechaKardex);
    TablaFechas = lista(ConsultaFechaKardex, "TablaFechas");
    FechaInicio = new QDateEdit(QDate::currentDate(), ConsultaFechaKardex);
    FechaInicio->setObjectName(QStringLiteral("FechaInicio"));
    FechaFin = new QDateEdit(QDate::currentDate(), ConsultaFechaKardex);
    FechaFin->setObjectName(QStringLiteral("FechaFin"));
    const QString hoy = KardexBD::FechaCorta(QDate::currentDate());
    const QStringList categorias{QStringLiteral("Fecha de Inicio"), QStringLiteral("Fecha de Fin"),
                                 QStringLiteral("Mostrar Resultados")};
    // Each category gets one clickable child whose stored number is its action: 0 start date, 1
    // end date, 2 run the query. The same numbers are the positions of the top rows, which
    // FechaElegida and the dateChanged handlers rely on.
    for (int i = 0; i < 3; ++i) {
        auto* cat = new QTreeWidgetItem(TablaFechas, {categorias[i]});
        // Enabled but not selectable, so the heading never looks chosen. Clicks on it still
        // arrive, which is why the itemClicked handler ignores items without a parent.
        cat->setFlags(Qt::ItemIsEnabled);
        auto* fila = new QTreeWidgetItem(cat, {i < 2 ? QStringLiteral("Presione aquí para modificar fecha")
                                                     : QStringLiteral("Presione aquí para Consultar"),
                                               i < 2 ? hoy : QString()});
        fila->setData(0, Qt::UserRole, i);
        fila->setIcon(0, IconoRecurso(i < 2 ? QStringLiteral("Fecha") : QStringLiteral("Consultar")));
        fila->setForeground(0, QColor(0x1E, 0x90, 0xFF));
        cat->setExpanded(true);
    }
    for (QDateEdit* f : {FechaInicio, FechaFin}) {
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        f->setCalendarPopup(true);
        // Each date edit stays hidden until its row is clicked; TablaFechasItemClick shows it and
        // FechaElegida hides it again.
        f->hide();
    }
    layFechas->addWidget(TablaFechas);
    layFechas->addWidget(FechaInicio);
    layFechas->addWidget(FechaFin);
    connect(TablaFechas, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) {
        if (i && i->parent())
            TablaFechasItemClick(i->data(0, Qt::UserRole).toInt());
    });
    connect(FechaInicio, &QDateEdit::editingFinished, this, [this] { FechaElegida(FechaInicio, 0); });
    connect(FechaFin, &QDateEdit::editingFinished, this, [this] { FechaElegida(FechaFin, 1); });
    // A date picked in the calendar shows in its row at once, before the edit loses the focus.
    connect(FechaInicio, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        TablaFechas->topLevelItem(0)->child(0)->setText(1, KardexBD::FechaCorta(d));
    });
    connect(FechaFin, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        TablaFechas->topLevelItem(1)->child(0)->setText(1, KardexBD::FechaCorta(d));
    });
    PaginadorDatos->addWidget(ConsultaFechaKardex);

    ResultadoKardex = new QWidget(PaginadorDatos);
    ResultadoKardex->setObjectName(QStringLiteral("ResultadoKardex"));
    auto* layResultado = new QVBoxLayout(ResultadoKardex);
    GrupoExistenciaProducto = new QWidget(ResultadoKardex);
    GrupoExistenciaProducto->setObjectName(QStringLiteral("GrupoExistenciaProducto"));
    auto* layExistencia = new QHBoxLayout(GrupoExistenciaProducto);
    EtiquetaExistenciaProducto = new QLabel(QStringLiteral("Existencia Actual:"), GrupoExistenciaProducto);
    EtiquetaExistenciaProducto->setObjectName(QStringLiteral("EtiquetaExistenciaProducto"));
    layExistencia->addWidget(EtiquetaExistenciaProducto);
    ListaDetalle = lista(ResultadoKardex, "ListaDetalle");
    layResultado->addWidget(GrupoExistenciaProducto);
    layResultado->addWidget(ListaDetalle);
    PaginadorDatos->addWidget(ResultadoKardex);

    CargarResultados = NuevoTemporizador("CargarResultados");
    connect(CargarResultados, &QTimer::timeout, this, [this] { CargarResultadosTimer(); });
}

// Copies the finished date into its row and puts the edit away. fila must be 0 or 1, the top rows
// that hold a date.
void TProductosF::FechaElegida(QDateEdit* fecha, int fila) {
    TablaFechas->topLevelItem(fila)->child(0)->setText(1, KardexBD::FechaCorta(fecha->date()));
    fecha->hide();
}

// tag is the number stored in the clicked row: 2 runs the query, 0 opens the start date and 1 the
// end date.
void TProductosF::TablaFechasItemClick(int tag) {
    if (tag == 2) {
        BotonConsultaClick();
        return;
    }
    QDateEdit* f = tag == 0 ? FechaInicio : FechaFin;
    f->show();
    f->setFocus();
}

void TProductosF::BotonConsultaClick() {
    // Checked before the timer starts, so a refused range costs no query and leaves the user on
    // the date page to correct it.
    if (!KardexBD::RangoValido(FechaInicio->date(), FechaFin->date())) {
        MuestraError(QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        return;
    }
    CrearHiloProgreso(QStringLiteral("Obteniendo Información"));
    CargarResultados->start();
}

// Loads the movements of ClaveKardex, the product ItemClick noted, between the two dates. Each
// group becomes a heading and each movement a child with user and date on two lines and the
// quantity beside them.
void TProductosF::CargarResultadosTimer() {
    // Stopped first so that one start gives one run; a repeating timer would otherwise fire again
    // after the query.
    CargarResultados->stop();
    ListaDetalle->clear();
    try {
        const QVector<TGrupoKardex> grupos =
            KardexBD(*Conexion(), EmpresaSeleccionada())
                .Movimientos(ClaveKardex, FechaInicio->date(), FechaFin->date());
        for (const TGrupoKardex& g : grupos) {
            auto* cat = new QTreeWidgetItem(ListaDetalle, {g.Titulo});
            cat->setFlags(Qt::ItemIsEnabled);
            for (const TMovimientoKardex& m : g.Movimientos) {
                auto* fila = new QTreeWidgetItem(
                    cat, {m.Usuario + QStringLiteral("\n") + m.Fecha, KardexBD::TextoCantidad(m.Cantidad)});
                fila->setData(0, Qt::UserRole, m.Salida);
                fila->setIcon(
                    0, IconoRecurso(m.Salida ? QStringLiteral("Cancelacion") : QStringLiteral("Insercion")));
                fila->setForeground(0, QColor(0x1E, 0x90, 0xFF));
                // Outgoing movements show their quantity in red and the others in green, matching
                // the icon chosen from the same flag.
                fila->setForeground(1, m.Salida ? QColor(0xFF, 0, 0) : QColor(0, 0x80, 0));
            }
            cat->setExpanded(true);
        }
        TerminarHiloProgreso();
        // With no groups the date page stays in front, so another range can be tried at once. The
        // progress notice is ended before the message here and in the error path.
        if (grupos.isEmpty()) {
            MuestraError(QStringLiteral("No hubo resultados con esa información"));
            return;
        }
        ReproduceSonido("MostrarResultados.mp3");
        PaginadorDatos->setCurrentWidget(ResultadoKardex);
        EtiquetaSubPanelTituloForma->setText(KardexBD::Titulo(FechaInicio->date(), FechaFin->date()));
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

TProductosF::~TProductosF() {
    // The global is cleared only when it points to this form, so destroying an older form does not
    // lose a newer one.
    if (ProductosF == this)
        ProductosF = nullptr;
}

// Switches the form between maintenance and stock movements. Besides removing the delete option,
// the flag makes a click on a line load its products without the menu, makes a click on a product
// open the date page, and makes BorraRegistro refuse.
void TProductosF::EstableceModoKardex(bool kardex) {
    modoKardex_ = kardex;
    Vista->OpcionBorrar = !kardex;
}

// Returns 0 when no line is chosen. The tree's current item alone is not enough: it can stay
// current after its selection was cleared.
int TProductosF::LineaSeleccionada() const {
    QTreeWidgetItem* n = Lineas->currentItem();
    return n && n->isSelected() ? n->data(0, RolLinea).toInt() : 0;
}

// Walks the whole tree, collapsed branches included, and returns null when no node has the id.
QTreeWidgetItem* TProductosF::NodoDeLinea(int id) const {
    for (QTreeWidgetItemIterator it(Lineas); *it; ++it)
        if ((*it)->data(0, RolLinea).toInt() == id)
            return *it;
    return nullptr;
}

// An id not in the tree leaves nothing current, so LineaSeleccionada then gives 0.
void TProductosF::SeleccionaLineaID(int id) {
    QTreeWidgetItem* n = NodoDeLinea(id);
    Lineas->setCurrentItem(n);
    if (n)
        n->setSelected(true);
}

// Lines without a stored thumbnail get the common line icon.
QIcon TProductosF::LineasGetNodeIcon(int lineaID) const {
    return miniaturas_.value(lineaID, iconoLinea_);
}

// The pointer leads into filas_ itself. Do not keep it past a reload, a return to the tree or a
// removal, since those clear or change the container.
const FilaProducto* TProductosF::Fila(int productoID) const {
    auto it = filas_.constFind(productoID);
    return it == filas_.constEnd() ? nullptr : &*it;
}

// Adds the nodes in the order given and then calls itself for their children, with the new item as
// parent. A null padre means the top level.
void TProductosF::AgregaNodos(QTreeWidgetItem* padre, const QVector<NodoLinea>& nodos) {
    for (const NodoLinea& n : nodos) {
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(Lineas);
        item->setText(0, n.Texto);
        item->setData(0, RolLinea, n.ID);
        item->setIcon(0, LineasGetNodeIcon(n.ID));
        AgregaNodos(item, n.Hijos);
    }
}

void TProductosF::ActualizaIconos() {
    for (QTreeWidgetItemIterator it(Lineas); *it; ++it)
        (*it)->setIcon(0, LineasGetNodeIcon((*it)->data(0, RolLinea).toInt()));
}

// Reads the lines of the selected company and rebuilds the tree. It also runs again when
// EditaNombreNodoDialogButtonClick finds that an earlier insert had been stored after all.
void TProductosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const QVector<FilaLinea> filas = LineasBD(Conexion()).Carga(EmpresaSeleccionada());
        // Thumbnails go into miniaturas_ before the nodes are made, because AgregaNodos takes each
        // icon from there. An empty or unreadable image is passed over.
        for (const FilaLinea& f : filas) {
            QPixmap p;
            if (!f.Miniatura.isEmpty() && p.loadFromData(f.Miniatura))
                miniaturas_.insert(f.ID, QIcon(p));
        }
        Lineas->setUpdatesEnabled(false);
        // This deletes the tree items, so an item pointer obtained before a reload must not be
        // used after it.
        Lineas->clear();
        AgregaNodos(nullptr, ArbolLineas(filas).Raices());
        Lineas->expandAll();
        Lineas->setUpdatesEnabled(true);
    } catch (const ErrorBD&) {
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

void TProductosF::LineasNodeClick(QTreeWidgetItem* nodo) {
    if (!nodo)
        return;
    ReproduceSonido("Click.mp3");
    if (modoKardex_) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Productos"));
        CrearHiloProgreso(QStringLiteral("Cargando Información"));
        GrupoBuscarProducto->hide();
        // Emptied so that CargaProductosTimer loads the clicked line and not the text of an
        // earlier search.
        LineasTagString.clear();
        CargaProductos->start();
        return;
    }
    // The menu opens with 205, "Ver Productos", already marked, so accepting it straight away
    // shows the products.
    MenuArbol->EstableceRadio(205);
    MenuArbol->Muestra();
}

void TProductosF::MenuArbolDialogButtonClick(int boton) {
    // Only button 100 carries out the chosen option; any other answer closes the matter without a
    // change.
    if (boton != 100)
        return;
    const int opcion = MenuArbol->RadioButton();
    // Maintaining the tree is the catalogue's right, checked when the action runs, not only when the
    // screen opened.
    if (opcion >= 200 && opcion <= 204 && !PermiteAccion(PuedeModificar()))
        return;
    switch (opcion) {
    case 200:
    case 201:
    case 202:
        ReproduceSonido("Click.mp3");
        // The tag tells the name dialog's handler what the text is for: 0 a sibling line, 1 a
        // child line, 2 a new name for the current line.
        EditaNombreNodo->Tag = opcion - 200;
        EditaNombreNodo->EstableceTexto(QString());
        EditaNombreNodo->Muestra();
        break;
    case 203:
        EliminaNodo();
        break;
    case 204:
        ReproduceSonido("Click.mp3");
        CrearHiloProgreso(QStringLiteral("Editando Foto"));
        EditaFotoLinea->start();
        break;
    case 205:
        ReproduceSonido("Click.mp3");
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Productos"));
        // Creating is offered only with the right to modify and a registered editor. The button is
        // not shown on the search path, where there may be no line to receive the product.
        BotonProductoNuevo->setVisible(PuedeModificar() && HayEditor());
        CrearHiloProgreso(QStringLiteral("Cargando Información"));
        GrupoBuscarProducto->hide();
        LineasTagString.clear();
        CargaProductos->start();
        break;
    default:
        break;
    }
}

// Removes the current line, first from the database and then from the tree. An empty motivo means
// nothing forbids it; any text is the reason shown to the user.
void TProductosF::EliminaNodo() {
    QTreeWidgetItem* nodo = Lineas->currentItem();
    if (!nodo)
        return;
    const int id = nodo->data(0, RolLinea).toInt();
    int nodos = 0;
    for (QTreeWidgetItemIterator it(Lineas); *it; ++it)
        ++nodos;
    // Judges first by what the tree already shows, the total of nodes and the children of this
    // one, so a refusal found here needs no request.
    QString motivo = MotivoNoEliminarLinea(nodos, nodo->childCount(), 0);
    if (motivo.isEmpty()) {
        CrearHiloProgreso(QStringLiteral("Verificando Información"));
        try {
            // The refusals are checked again with the delete itself, in one request.
            motivo = LineasBD(Conexion()).Elimina(EmpresaSeleccionada(), id);
        } catch (const ErrorBD&) {
            TerminarHiloProgreso();
            MuestraError(ErrorBorrado());
            return;
        }
        TerminarHiloProgreso();
    }
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    // Reached only once the database accepted the delete. Deleting the item also takes it out of
    // the widget.
    miniaturas_.remove(id);
    delete nodo;
}

// Finishes the three name actions according to Tag. The text is checked for blanks before
// NombreLinea prepares it for storing.
void TProductosF::EditaNombreNodoDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    if (EditaNombreNodo->Texto().trimmed().isEmpty()) {
        MuestraError(QStringLiteral("Debe introducir el Nombre del Nodo"));
        return;
    }
    if (!PermiteAccion(PuedeModificar()))
        return;
    const QString nombre = NombreLinea(EditaNombreNodo->Texto());
    QTreeWidgetItem* sel = Lineas->currentItem();
    // Renaming needs a current line. Without one, a new sibling or child is still possible and
    // goes to the root.
    if (EditaNombreNodo->Tag == 2 && !sel)
        return;
    CrearHiloProgreso(EditaNombreNodo->Tag == 2 ? QStringLiteral("Modificando Línea")
                                                : QStringLiteral("Insertando Línea"));
    const LineasBD bd(Conexion());
    try {
        if (EditaNombreNodo->Tag == 2) {
            bd.Renombra(EmpresaSeleccionada(), sel->data(0, RolLinea).toInt(), nombre);
            sel->setText(0, nombre);
            TerminarHiloProgreso();
            return;
        }
        // A sibling hangs from the selected line's parent (the root when it has none), a child from it.
        QTreeWidgetItem* padre = EditaNombreNodo->Tag == 1 ? sel : (sel ? sel->parent() : nullptr);
        const int padreID = padre ? padre->data(0, RolLinea).toInt() : 0;
        using Estado = TGuardaRegistro::TDesenlace::Estado;
        const TGuardaRegistro::TDesenlace d = lineaNueva_.Guarda(
            Conexion(), EmpresaSeleccionada(), [&](const QString& token) -> std::optional<int> {
                return bd.Inserta(EmpresaSeleccionada(), nombre, padreID, UsuarioActual(), token);
            });
        TerminarHiloProgreso();
        if (d.estado == Estado::Guardado && d.Anterior) {
            // The line of the attempt whose answer was lost: the tree is read again to show it.
            MuestraMensaje(d.Mensaje);
            TemporizadorInicial->start();
            return;
        }
        // A rejected insert gets the fixed text; any other unsaved outcome shows the message
        // Guarda returned with it.
        if (d.estado != Estado::Guardado) {
            MuestraError(d.estado == Estado::Rechazado
                             ? QStringLiteral("No fue posible guardar la Línea, Intente de nuevo")
                             : d.Mensaje);
            return;
        }
        const int id = d.ID;
        if (id <= 0)
            return;
        // The new node is added directly, without reading the tree again, so the selection and the
        // open branches stay as they were. Its parent is expanded to make it visible.
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(Lineas);
        item->setText(0, nombre);
        item->setData(0, RolLinea, id);
        item->setIcon(0, LineasGetNodeIcon(id));
        if (padre)
            padre->setExpanded(true);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("No fue posible guardar la Línea, Intente de nuevo"));
    }
}

// The selection is read when the timer fires; with no line selected nothing opens. The photo
// form's signals bring the result back, so the tree changes its icon without a query.
void TProductosF::EditaFotoLineaTimer() {
    EditaFotoLinea->stop();
    const int id = LineaSeleccionada();
    TerminarHiloProgreso();
    if (id <= 0)
        return;
    AsignaFotoLineaF = new TAsignaFotoLineaF(id);
    connect(AsignaFotoLineaF, &TAsignaFotoLineaF::FotoGuardada, this,
            [this](int l, const QByteArray& m) { FotoLineaGuardada(l, m); });
    connect(AsignaFotoLineaF, &TAsignaFotoLineaF::FotoQuitada, this, [this](int l) { FotoLineaQuitada(l); });
    AsignaFotoLineaF->show();
}

// A thumbnail that cannot be decoded drops the old one too, so the line falls back to the common
// icon instead of showing an outdated photo.
void TProductosF::FotoLineaGuardada(int lineaID, const QByteArray& miniatura) {
    QPixmap p;
    if (p.loadFromData(miniatura))
        miniaturas_.insert(lineaID, QIcon(p));
    else
        miniaturas_.remove(lineaID);
    ActualizaIconos();
}

void TProductosF::FotoLineaQuitada(int lineaID) {
    miniaturas_.remove(lineaID);
    ActualizaIconos();
}

// Enter, on the main keys or the keypad, starts the search and is consumed, so neither the edit
// nor the base class sees it. Everything else goes on to the base class.
bool TProductosF::eventFilter(QObject* o, QEvent* e) {
    if (o == BuscarProducto && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BuscarProductoEnter();
            return true;
        }
    }
    return TFormaLista::eventFilter(o, e);
}

void TProductosF::BuscarProductoEnter() {
    const QString texto = BuscarProducto->text().trimmed();
    // Blank text must not go further: an empty LineasTagString means "load the selected line" to
    // CargaProductosTimer.
    if (texto.isEmpty())
        return;
    ReproduceSonido("Click.mp3");
    LineasTagString = texto;
    CrearHiloProgreso(QStringLiteral("Cargando Productos"));
    GrupoBuscarProducto->hide();
    CargaProductos->start();
}

void TProductosF::BotonEscanerClick() {
    ReproduceSonido("Click.mp3");
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaProductos, this, Mensajes);
}

// Only fills the search box. The search itself starts from BuscarProductoEnter, through Enter or
// the MostrarResultadoLectorCodigoBarras timer.
void TProductosF::EscribeCodigoLeido(const QString& codigo) {
    BuscarProducto->setText(codigo.trimmed());
}

// Loads the product list, by search text or by selected line, and brings its page to the front.
// The query comes before Vista is emptied, so after a failure the rows and filas_ still belong
// together.
void TProductosF::CargaProductosTimer() {
    CargaProductos->stop();
    BuscarTexto->clear();
    Vista->LimpiaSeleccion();
    const bool html = Sesion() && Sesion()->MostrarHTMLCatalogoProductos;
    const bool claves = Sesion() && Sesion()->MostrarClavesIdentificacion;
    const bool busqueda = !LineasTagString.isEmpty();
    QVector<FilaProducto> filas;
    try {
        const ProductosBD bd(Conexion());
        filas = busqueda ? bd.Busca(EmpresaSeleccionada(), LineasTagString)
                         : bd.PorLinea(EmpresaSeleccionada(), LineaSeleccionada());
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
        return;
    }
    Vista->BeginUpdate();
    // The box was just emptied: a filter kept from before would hide rows the footer counts.
    Vista->QuitaFiltro();
    Vista->Limpia();
    filas_.clear();
    for (const FilaProducto& f : filas) {
        // The row's tag is the product id, which is also the key in filas_; ItemClick uses it to
        // get from a row to its product.
        const int i = Vista->Agrega(TextoFilaProducto(f, html, claves), f.ID, QStringLiteral("Producto"));
        Vista->FijaAccesorio(i, f.Clave);
        filas_.insert(f.ID, f);
    }
    Vista->EstablecePie(QStringLiteral("Número de Registros: %1").arg(filas.size()));
    Vista->EndUpdate();
    TerminarHiloProgreso();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Productos"));
    BuscarTexto->show();
    PaginadorDatos->setCurrentWidget(PaginaLista);
    // Only a search without matches is announced. A line without products simply shows an empty
    // list with 0 in the footer.
    if (busqueda && filas.isEmpty())
        MuestraError(QStringLiteral("No hubo registros con esa información"));
}

// Does nothing without the right to modify, in the stock movement view as well, or for an index
// outside the list. Otherwise the mode decides between the date page and the editor.
void TProductosF::ItemClick(int indice) {
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    if (modoKardex_) {
        ReproduceSonido("Click.mp3");
        const FilaProducto* f = Fila(Vista->Elemento(indice).Tag);
        if (!f)
            return;
        // Kept for CargarResultadosTimer, which runs later and queries by this key, not by the
        // product id.
        ClaveKardex = f->Clave;
        PaginadorDatos->setCurrentWidget(ConsultaFechaKardex);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Indique Rango Fechas"));
        EtiquetaExistenciaProducto->setText(KardexBD::TextoExistencia(f->Existencia));
        emit KardexProductoElegido(f->ID, f->Clave, f->Existencia);
        return;
    }
    if (HayEditor())
        TFormaLista::ItemClick(indice);
}

// Needs a registered factory. ItemClick checks HayEditor before going this way, and the new
// product button stays hidden without one.
TFormaEditor* TProductosF::CreaEditor(int id) {
    // A new product goes to the line chosen in the tree.
    return Fabrica()(id, LineaSeleccionada());
}

// Reads one product again and builds its row, refreshing filas_ so that Fila agrees with what is
// shown. Returns nothing when the product is not found; a database error is left to the caller.
std::optional<TElementoLista> TProductosF::Renglon(int id) {
    const std::optional<FilaProducto> f = ProductosBD(Conexion()).Lee(EmpresaSeleccionada(), id);
    if (!f)
        return std::nullopt;
    filas_.insert(id, *f);
    const bool html = Sesion() && Sesion()->MostrarHTMLCatalogoProductos;
    const bool claves = Sesion() && Sesion()->MostrarClavesIdentificacion;
    TElementoLista e;
    e.Texto = TextoFilaProducto(*f, html, claves);
    e.Tag = id;
    e.Icono = QStringLiteral("Producto");
    return e;
}

// An edited product is handled by the base class. A new one causes a full reload through
// CargaProductosTimer, which queries the line still selected in the tree.
void TProductosF::RegistroGuardado(int id, bool nuevo) {
    if (!nuevo) {
        TFormaLista::RegistroGuardado(id, nuevo);
        return;
    }
    // A new product: the list of its line is loaded again from an empty list.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    Vista->BeginUpdate();
    Vista->Limpia();
    Vista->EndUpdate();
    filas_.clear();
    CargaProductos->start();
}

// Returns an empty text when the product was deleted and otherwise the reason it was not. The
// delete goes by Clave, so a product missing from filas_ is refused without a request. A database
// error passes to the caller.
QString TProductosF::BorraRegistro(int id) {
    const FilaProducto* f = Fila(id);
    if (modoKardex_ || !f)
        return QStringLiteral("No puede eliminar un Producto con Transacciones Registradas");
    const QString motivo = ProductosBD(Conexion()).Borra(EmpresaSeleccionada(), f->Clave);
    // The entry goes only after a successful delete; f points into filas_ and is not valid after
    // this.
    if (motivo.isEmpty())
        filas_.remove(id);
    return motivo;
}

// Brings the form back to its first state: no line chosen, no rows, no filter and no search text,
// with the search box visible again.
void TProductosF::MuestraArbol() {
    ReproduceSonido("Deslizar.mp3");
    BotonProductoNuevo->hide();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Líneas"));
    Lineas->clearSelection();
    // Clearing the selection leaves the current item in place, and EliminaNodo and the name dialog
    // work on the current item, so both are reset.
    Lineas->setCurrentItem(nullptr);
    Vista->LimpiaSeleccion();
    Vista->BeginUpdate();
    Vista->QuitaFiltro();
    Vista->Limpia();
    Vista->EndUpdate();
    filas_.clear();
    BuscarTexto->clear();
    BuscarTexto->hide();
    BuscarProducto->clear();
    LineasTagString.clear();
    GrupoBuscarProducto->show();
    PaginadorDatos->setCurrentWidget(SeleccionaLinea);
}

void TProductosF::BotonAnteriorClick() {
    // A call that finds the tag at 1 only starts the Atras timer and leaves the page as it is.
    // Otherwise the tag is set and the form goes back one step.
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    Atras->Tag = 1;
    if (PaginadorDatos->currentWidget() == ResultadoKardex) {
        ReproduceSonido("Deslizar.mp3");
        PaginadorDatos->setCurrentWidget(ConsultaFechaKardex);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Indique Rango Fechas"));
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaFechaKardex) {
        ReproduceSonido("Deslizar.mp3");
        PaginadorDatos->setCurrentWidget(PaginaLista);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Productos"));
        return;
    }
    // From the list the way leads to the tree, and from the tree the form closes. In the stock
    // movement view, leaving the result page therefore takes three steps back to reach the tree.
    if (PaginadorDatos->currentWidget() == PaginaLista) {
        MuestraArbol();
        return;
    }
    ReproduceSonido("Regresar.mp3");
    close();
}
