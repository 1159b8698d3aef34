/*
 * Runs the catalogue of dining areas as one form with three stacked pages: the area tree, a list
 * of tables and a product tree with check boxes. A click on an area opens a menu whose options
 * change the areas or start a timer; the timer's handler reads the database and then switches
 * page. The selected area and criterio_ decide which tables are listed, and a non-empty criterion
 * wins over the area. Tables are edited in a TAreasComidaEditaF, whose Guardado signal comes back
 * here to refresh the list.
 */
#include "restaurant/TAreasComidaF.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMultiMap>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "restaurant/TAreasComidaEditaF.h"
#include "restaurant/logic/EstadosRestaurante.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TListaVista.h"

TAreasComidaF* AreasComidaF = nullptr;

namespace {
// RolID holds an area id in the area tree, but a line id or a product id in the product tree.
// RolEsLinea is set only in the product tree, to tell those two kinds of id apart.
constexpr int RolID = Qt::UserRole;
constexpr int RolEsLinea = Qt::UserRole + 1;
const QString kErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

// The page gets its layout here because the constructor and Arbol add their widgets through
// layout().
QWidget* Pagina(QStackedWidget* padre, const QString& nombre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(0, 0, 0, 0);
    padre->addWidget(p);
    return p;
}

QTreeWidget* Arbol(QWidget* padre, const QString& nombre, const QString& columna) {
    auto* t = new QTreeWidget(padre);
    t->setObjectName(nombre);
    t->setColumnCount(1);
    t->setHeaderLabels({columna});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setStyleSheet("QTreeWidget::item { min-height: 36px; }");
    padre->layout()->addWidget(t);
    return t;
}

// Adds the nodes in the order given, each followed by its children through recursion. A null
// parent makes top-level items, so the first call passes nullptr.
void AgregaAreas(QTreeWidget* arbol, QTreeWidgetItem* padre, const QVector<NodoLinea>& nodos) {
    for (const NodoLinea& n : nodos) {
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol);
        item->setText(0, n.Texto);
        item->setData(0, RolID, n.ID);
        AgregaAreas(arbol, item, n.Hijos);
    }
}

// The tag carries the table's id, which the click, delete and refresh handlers use to get from a
// row to its record.
TElementoLista Elemento(const TNodoComida& n) {
    TElementoLista e;
    e.Texto = EdicionNodo::TextoNodo(n.descripcion, n.numeroPersonas);
    e.Tag = n.id;
    e.Icono = FormasNodo::Imagen(n.tipo);
    return e;
}
} // namespace

TAreasComidaF::TAreasComidaF(QWidget* parent)
    : TFormaBase("AreasComidaF", QStringLiteral("Catálogo de Áreas de Comida"), parent) {
    // Leaving with an area whose answer was lost settles it first, and says when it was stored.
    VigilaIncierto(areaNueva_.Incierto(), [this] {
        const TGuardaRegistro::TDesenlace d =
            areaNueva_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
        if (d.estado == TGuardaRegistro::TDesenlace::Estado::Guardado)
            MuestraMensaje(d.Mensaje);
    });
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Áreas de Comida"));
    // The base form's action button serves as the New button, so its click arrives through
    // BotonAccionClick and needs no connection here. It stays hidden until a list of tables is
    // asked for.
    GrupoBotonProductoNuevo = BotonAccion;
    GrupoBotonProductoNuevo->setObjectName("GrupoBotonProductoNuevo");
    GrupoBotonProductoNuevo->setIcon(IconoRecurso(QStringLiteral("InsertarEntidad")));
    GrupoBotonProductoNuevo->setToolTip(QStringLiteral("Nuevo"));
    GrupoBotonProductoNuevo->hide();
    GrupoBotonSiguiente = new QToolButton(PanelTituloForma);
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setAutoRaise(true);
    GrupoBotonSiguiente->setIconSize(QSize(32, 32));
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Siguiente"));
    GrupoBotonSiguiente->hide();
    PanelTituloForma->layout()->addWidget(GrupoBotonSiguiente);

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    SeleccionaAreaComida = Pagina(PaginadorDatos, "SeleccionaAreaComida");
    BuscarNodoComida = new QLineEdit(SeleccionaAreaComida);
    BuscarNodoComida->setObjectName("BuscarNodoComida");
    BuscarNodoComida->setPlaceholderText(QStringLiteral("Clave ó Descripción del Nodo de Comida"));
    BuscarNodoComida->setMinimumHeight(36);
    SeleccionaAreaComida->layout()->addWidget(BuscarNodoComida);
    AreasComida = Arbol(SeleccionaAreaComida, "AreasComida", QStringLiteral("Áreas"));
    connect(AreasComida, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* n) { AreasComidaNodeClick(n); });
    // The search runs when Enter is pressed and not on each keystroke, so clearing the box from
    // code starts no search either.
    connect(BuscarNodoComida, &QLineEdit::returnPressed, this, [this] { BuscarNodoComidaChange(); });

    SeleccionaNodoComida = Pagina(PaginadorDatos, "SeleccionaNodoComida");
    NodosComida = new TListaVista(QStringLiteral("NodosComida"), SeleccionaNodoComida);
    NodosComida->CategoriasAlfanumericas = false;
    SeleccionaNodoComida->layout()->addWidget(NodosComida);
    connect(NodosComida, &TListaVista::ItemClick, this, [this](int i) { NodosComidaItemClick(i); });
    connect(NodosComida, &TListaVista::ItemMoreOptionClick, this,
            [this](int i) { NodosComidaItemMoreOptionClick(i); });

    SeleccionaProductos = Pagina(PaginadorDatos, "SeleccionaProductos");
    ArbolProductos = Arbol(SeleccionaProductos, "ArbolProductos", QStringLiteral("Nodo"));
    EtiquetaAsignados = new QLabel(SeleccionaProductos);
    EtiquetaAsignados->setObjectName("EtiquetaAsignados");
    SeleccionaProductos->layout()->addWidget(EtiquetaAsignados);
    // Qt also emits itemChanged when code changes an item. The Tag property is 1 while the tree is
    // being filled or checks are being passed down, and the handler is skipped during that time.
    connect(ArbolProductos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n, int) {
        if (ArbolProductos->property("Tag").toInt() == 0)
            ArbolProductosCheck(n);
    });
    PaginadorDatos->setCurrentWidget(SeleccionaAreaComida);

    MenuArbol = new TDialogoTarea("MenuArbol", QStringLiteral("Centro de Mensajes"),
                                  QStringLiteral("Opciones sobre Áreas de Comida"), this);
    // The order of the options matters: MenuArbolDialogButtonClick reads them as 200 to 205, from
    // Crear Área at 200 to Ver Nodos de Comida at 205. Moving or inserting an option means
    // changing that switch and the default set in AreasComidaNodeClick.
    MenuArbol->Opciones({QStringLiteral("Crear Área"), QStringLiteral("Crear SubÁrea"),
                         QStringLiteral("Renombrar Área"), QStringLiteral("Eliminar Área"),
                         QStringLiteral("Asociar Productos"), QStringLiteral("Ver Nodos de Comida")});
    EditaNombreNodo = new TDialogoTarea("EditaNombreNodo", QStringLiteral("Centro de Mensajes"),
                                        QStringLiteral("Introduzca el Nombre del Área de Comida"), this);
    EditaNombreNodo->Entrada(255);
    const QString pie = Sesion() ? Sesion()->PieMensaje : QString();
    MenuArbol->EstablecePie(pie);
    EditaNombreNodo->EstablecePie(pie);
    connect(MenuArbol, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { MenuArbolDialogButtonClick(b); });
    connect(EditaNombreNodo, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { EditaNombreNodoDialogButtonClick(b); });
    connect(GrupoBotonSiguiente, &QToolButton::clicked, this, [this] { GrupoBotonSiguienteClick(); });

    // Each of these timers has a handler that stops it first, so one start gives one run. The work
    // begins only after the click that started it has returned to the event loop.
    CargaNodosComida = NuevoTemporizador("CargaNodosComida");
    CargaProductos = NuevoTemporizador("CargaProductos");
    ActualizaProductosAreaComida = NuevoTemporizador("ActualizaProductosAreaComida");
    BorrarRenglon = NuevoTemporizador("BorrarRenglon");
    Atras = NuevoTemporizador("Atras");
    connect(CargaNodosComida, &QTimer::timeout, this, [this] { CargaNodosComidaTimer(); });
    connect(CargaProductos, &QTimer::timeout, this, [this] { CargaProductosTimer(); });
    connect(ActualizaProductosAreaComida, &QTimer::timeout, this,
            [this] { ActualizaProductosAreaComidaTimer(); });
    connect(BorrarRenglon, &QTimer::timeout, this, [this] { BorrarRenglonTimer(); });
    connect(Atras, &QTimer::timeout, this, [this] {
        Atras->stop();
        Regresa();
    });
}

TAreasComidaF::~TAreasComidaF() {
    if (AreasComidaF == this)
        AreasComidaF = nullptr;
}

AreasComidaBD TAreasComidaF::Datos() const {
    return AreasComidaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// Without a session the flag passed on is false.
bool TAreasComidaF::PuedeEditarNodos() const {
    return TieneDerecho(Sesion() && Sesion()->PermisoProductos);
}

// The result is also the area that new tables and product assignments go to, so callers that store
// a new table test for a value above 0.
int TAreasComidaF::AreaSeleccionada() const {
    QTreeWidgetItem* n = AreasComida->currentItem();
    return n ? n->data(0, RolID).toInt() : 0;
}

void TAreasComidaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        // The areas are read before the tree is cleared, so a failed read leaves the tree as it
        // was. The handler can run again after opening, when a new area turns out to be stored by
        // an earlier attempt.
        const ArbolLineas arbol(Datos().Areas());
        AreasComida->setUpdatesEnabled(false);
        AreasComida->clear();
        AgregaAreas(AreasComida, nullptr, arbol.Raices());
        AreasComida->expandAll();
        AreasComida->setUpdatesEnabled(true);
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
    }
}

void TAreasComidaF::AreasComidaNodeClick(QTreeWidgetItem* nodo) {
    if (!nodo)
        return;
    // The menu handlers and AreaSeleccionada work on the current item, so the clicked node has to
    // become current before the menu is shown.
    AreasComida->setCurrentItem(nodo);
    ReproduceSonido("Click.mp3");
    // Preselects Ver Nodos de Comida, the last option.
    MenuArbol->EstableceRadio(205);
    MenuArbol->Muestra();
}

void TAreasComidaF::MenuArbolDialogButtonClick(int boton) {
    // The selection is tested again because the options below use the current item without a check
    // of their own.
    if (boton != 100 || !AreasComida->currentItem())
        return;
    const int opcion = MenuArbol->RadioButton();
    switch (opcion) {
    case 200:
    case 201:
    case 202:
        ReproduceSonido("Click.mp3");
        // Tag tells the name dialog's handler what to do with the name: 200 gives 0 for an area
        // beside the chosen one, 201 gives 1 for a sub-area, and 202 gives 2 for a rename.
        EditaNombreNodo->Tag = opcion - 200;
        EditaNombreNodo->EstableceTexto(QString());
        EditaNombreNodo->Muestra();
        break;
    case 203:
        EliminaArea();
        break;
    case 204:
        ReproduceSonido("Click.mp3");
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Asocia Productos a ") +
                                             AreasComida->currentItem()->text(0));
        GrupoBotonSiguiente->show();
        CargaProductos->start();
        break;
    case 205:
        ReproduceSonido("Click.mp3");
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Nodos de Comida"));
        GrupoBotonProductoNuevo->setVisible(PuedeEditarNodos());
        // Clearing the criterion makes CargaNodosComidaTimer list the chosen area instead of
        // repeating an earlier search.
        criterio_.clear();
        CargaNodosComida->start();
        break;
    default:
        break;
    }
}

void TAreasComidaF::EliminaArea() {
    QTreeWidgetItem* nodo = AreasComida->currentItem();
    const int id = AreaSeleccionada();
    try {
        // The refusals are checked with the delete itself, in one request.
        const QString rechazo = Datos().BorraArea(id);
        if (!rechazo.isEmpty()) {
            MuestraError(rechazo);
            return;
        }
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
        return;
    }
    ReproduceSonido("Click.mp3");
    // Deleting the item takes it out of the tree together with its children, so it waits until the
    // database has accepted the delete.
    delete nodo;
}

void TAreasComidaF::EditaNombreNodoDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    if (EditaNombreNodo->Texto().trimmed().isEmpty()) {
        MuestraError(QStringLiteral("Debe introducir el Nombre del Nodo"));
        return;
    }
    const QString nombre = NombreLinea(EditaNombreNodo->Texto());
    QTreeWidgetItem* sel = AreasComida->currentItem();
    if (!sel)
        return;
    try {
        if (EditaNombreNodo->Tag == 2) {
            Datos().RenombraArea(sel->data(0, RolID).toInt(), nombre);
            // The tree takes the new name only after the update has returned without raising
            // ErrorBD.
            sel->setText(0, nombre);
            return;
        }
        // An area goes beside the chosen one (same parent), a sub-area under it.
        QTreeWidgetItem* padre = EditaNombreNodo->Tag == 1 ? sel : sel->parent();
        // A top-level area has no parent item and gets parent id 0. With area 7 under area 3
        // selected, a new area is stored with parent 3 and a sub-area with parent 7.
        const int padreID = padre ? padre->data(0, RolID).toInt() : 0;
        using Estado = TGuardaRegistro::TDesenlace::Estado;
        // The token comes from areaNueva_ and goes into the insert, which ties the stored row to
        // this attempt. The lambda holds nombre and padreID by reference, so it must not outlive
        // this call.
        const TGuardaRegistro::TDesenlace d =
            areaNueva_.Guarda(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada(),
                              [&](const QString& token) -> std::optional<int> {
                                  return Datos().InsertaArea(UsuarioActual(), nombre, padreID, token);
                              });
        if (d.estado == Estado::Guardado && d.Anterior) {
            // The area of the attempt whose answer was lost: the tree is read again to show it.
            MuestraMensaje(d.Mensaje);
            TemporizadorInicial->start();
            return;
        }
        if (d.estado != Estado::Guardado) {
            // A rejection is shown with the general data error, while the other failures bring
            // their own text in d.Mensaje.
            MuestraError(d.estado == Estado::Rechazado ? kErrorDatos : d.Mensaje);
            return;
        }
        const int id = d.ID;
        // The new area is added as the last child without reading the tree again, so it may move
        // to another place at the next load.
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(AreasComida);
        item->setText(0, nombre);
        item->setData(0, RolID, id);
        if (padre)
            padre->setExpanded(true);
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
    }
}

void TAreasComidaF::BuscarNodoComidaChange() {
    const QString texto = BuscarNodoComida->text().trimmed();
    // The criterion is set even when the text is empty, so pressing Enter on an empty box drops
    // the earlier search and loads nothing.
    criterio_ = texto;
    if (texto.isEmpty())
        return;
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Nodos de Comida"));
    // A search covers all areas, but a new table needs one to be stored in, so the button is
    // offered only when an area is still selected from before.
    GrupoBotonProductoNuevo->setVisible(PuedeEditarNodos() && AreaSeleccionada() > 0);
    CargaNodosComida->start();
}

void TAreasComidaF::PieNodos() {
    NodosComida->EstablecePie(NodosComida->Cuenta() == 0
                                  ? QString()
                                  : QStringLiteral("Número de Registros: %1").arg(NodosComida->Cuenta()));
}

void TAreasComidaF::CargaNodosComidaTimer() {
    CargaNodosComida->stop();
    try {
        // The read comes before BeginUpdate, so an ErrorBD leaves the old rows in place and cannot
        // leave the list in the middle of an update.
        const QVector<TNodoComida> nodos =
            criterio_.isEmpty() ? Datos().NodosDeArea(AreaSeleccionada()) : Datos().BuscaNodos(criterio_);
        NodosComida->BeginUpdate();
        NodosComida->Limpia();
        for (const TNodoComida& n : nodos) {
            const TElementoLista e = Elemento(n);
            NodosComida->Agrega(e.Texto, e.Tag, e.Icono);
        }
        PieNodos();
        NodosComida->EndUpdate();
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Nodos de Comida"));
        // The page changes only after the list is filled, so a failed read keeps the user on the
        // current page.
        PaginadorDatos->setCurrentWidget(SeleccionaNodoComida);
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
    }
}

void TAreasComidaF::NodosComidaItemClick(int indice) {
    if (!PuedeEditarNodos() || indice < 0 || indice >= NodosComida->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    AbreEditor(NodosComida->Elemento(indice).Tag);
}

void TAreasComidaF::BotonProductoNuevoClick() {
    // The right and the area are tested again here, apart from the button's visibility, because id
    // 0 makes the editor insert into the selected area.
    if (!PuedeEditarNodos() || AreaSeleccionada() <= 0)
        return;
    ReproduceSonido("Click.mp3");
    AbreEditor(0);
}

void TAreasComidaF::AbreEditor(int id) {
    // The area matters only for id 0: the editor uses it when inserting and updates a stored table
    // by id alone. The editor's destructor clears the global pointer if it still refers to that
    // editor.
    AreasComidaEditaF = new TAreasComidaEditaF(id, AreaSeleccionada());
    connect(AreasComidaEditaF, &TFormaEditor::Guardado, this, [this](int i, bool n) { NodoGuardado(i, n); });
    AreasComidaEditaF->show();
}

void TAreasComidaF::NodoGuardado(int id, bool nuevo) {
    // Only what was stored is shown: the row of an update is read back, a new table reloads the list.
    if (!nuevo) {
        try {
            const std::optional<TNodoComida> n = Datos().LeeNodo(id);
            const int i = NodosComida->BuscaTag(id);
            // If the table is no longer found, its row is not in the list or the read raises
            // ErrorBD, control falls through to the full reload below.
            if (n && i >= 0) {
                const TElementoLista e = Elemento(*n);
                NodosComida->BeginUpdate();
                NodosComida->Modifica(i, e.Texto, e.Icono);
                NodosComida->EndUpdate();
                return;
            }
        } catch (const ErrorBD&) {
        }
    }
    NodosComida->Limpia();
    // The reload follows the current criterion, so a new table added while a search is shown
    // appears only if it matches that search.
    CargaNodosComida->start();
}

void TAreasComidaF::NodosComidaItemMoreOptionClick(int indice) {
    if (indice < 0 || indice >= NodosComida->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    BorrarRenglon->Tag = indice;
    // The delete goes by this id and not by the row index, because rows may move before the timer
    // fires.
    BorrarRenglon->TagString = QString::number(NodosComida->Elemento(indice).Tag);
    BorrarRenglon->start();
}

void TAreasComidaF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    // Deleting a table is editing the catalogue: the same right as opening the editor.
    if (!PuedeEditarNodos()) {
        MuestraError(QStringLiteral("No tiene permiso para eliminar Nodos de Comida"));
        return;
    }
    const int id = BorrarRenglon->TagString.toInt();
    try {
        const QString motivo = Datos().BorraNodo(id);
        if (!motivo.isEmpty()) {
            MuestraError(motivo);
            return;
        }
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
        return;
    }
    // The row is looked up by id after the delete. A result below 0 means that the list no longer
    // shows the table, and then only the footer is refreshed.
    const int i = NodosComida->BuscaTag(id);
    NodosComida->BeginUpdate();
    if (i >= 0)
        NodosComida->Quita(i);
    // The footer counts the rows in the list, so it has to come after the removal.
    PieNodos();
    NodosComida->EndUpdate();
    ReproduceSonido("FinalizarComanda.mp3");
}

void TAreasComidaF::CargaProductosTimer() {
    CargaProductos->stop();
    const int area = AreaSeleccionada();
    try {
        const AreasComidaBD bd = Datos();
        const ArbolLineas lineas(bd.LineasProductos());
        QMultiMap<int, TProductoArea> porLinea;
        const QVector<TProductoArea> productos = bd.Productos();
        // For example, Agua and Café of one line are inserted as Café, then Agua, and values()
        // gives back Agua, Café.
        for (auto it = productos.crbegin(); it != productos.crend(); ++it)
            porLinea.insert(it->Linea, *it); // values() of a key come newest first: reversed keeps name order
        // Mutes ArbolProductosCheck while the tree is built. The success path and the catch both
        // set it back to 0; left at 1, the user's ticks would neither reach the child items nor be
        // counted.
        ArbolProductos->setProperty("Tag", 1);
        ArbolProductos->clear();
        // Held in a std::function so that the lambda can call itself for the sub-lines. Each line
        // gets its own products first and its sub-lines after them.
        std::function<void(QTreeWidgetItem*, const QVector<NodoLinea>&)> agrega =
            [&](QTreeWidgetItem* padre, const QVector<NodoLinea>& nodos) {
                for (const NodoLinea& n : nodos) {
                    auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(ArbolProductos);
                    item->setText(0, n.Texto);
                    item->setData(0, RolID, n.ID);
                    item->setData(0, RolEsLinea, true);
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    // A line starts unchecked even when all its products belong to the area: its
                    // box is a switch for what lies under it, not a summary.
                    item->setCheckState(0, Qt::Unchecked);
                    for (const TProductoArea& p : porLinea.values(n.ID)) {
                        auto* hoja = new QTreeWidgetItem(item);
                        hoja->setText(0, p.Producto.trimmed());
                        hoja->setData(0, RolID, p.ID);
                        hoja->setData(0, RolEsLinea, false);
                        hoja->setFlags(hoja->flags() | Qt::ItemIsUserCheckable);
                        // The test on area keeps products with an AreaComida of 0 from being
                        // ticked when no area is selected and area is 0 as well.
                        hoja->setCheckState(0,
                                            p.AreaComida == area && area > 0 ? Qt::Checked : Qt::Unchecked);
                    }
                    agrega(item, n.Hijos);
                }
            };
        agrega(nullptr, lineas.Raices());
        ArbolProductos->expandAll();
        ArbolProductos->setProperty("Tag", 0);
        // The signals were muted during the fill, so the count has to be made here once.
        CuentaAsignados();
        PaginadorDatos->setCurrentWidget(SeleccionaProductos);
    } catch (const ErrorBD&) {
        ArbolProductos->setProperty("Tag", 0);
        MuestraError(kErrorDatos);
    }
}

void TAreasComidaF::ArbolProductosCheck(QTreeWidgetItem* nodo) {
    ReproduceSonido("Click.mp3");
    // Each setCheckState below emits itemChanged, and without this mark every changed child would
    // start the handler again.
    ArbolProductos->setProperty("Tag", 1);
    const Qt::CheckState estado = nodo->checkState(0);
    // The new state is copied to all descendants, but the items above keep theirs. Unticking one
    // product of a ticked line leaves the line ticked, which does no harm because only products
    // are counted and stored.
    std::function<void(QTreeWidgetItem*)> propaga = [&](QTreeWidgetItem* n) {
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, estado);
            propaga(n->child(i));
        }
    };
    propaga(nodo);
    ArbolProductos->setProperty("Tag", 0);
    CuentaAsignados();
}

void TAreasComidaF::CuentaAsignados() {
    // Counted from the start each time, since one click can change a whole branch. Line items are
    // left out, so a ticked line with three ticked products counts as 3.
    TotalAsignados = 0;
    for (QTreeWidgetItemIterator it(ArbolProductos); *it; ++it)
        if (!(*it)->data(0, RolEsLinea).toBool() && (*it)->checkState(0) == Qt::Checked)
            ++TotalAsignados;
    EtiquetaAsignados->setText(QStringLiteral("Total Asignados= ") + QString::number(TotalAsignados));
}

void TAreasComidaF::GrupoBotonSiguienteClick() {
    QVector<int> ids;
    // The condition is the same as in CuentaAsignados, so the ids stored match the total on the
    // label. Keep the two in step.
    for (QTreeWidgetItemIterator it(ArbolProductos); *it; ++it)
        if (!(*it)->data(0, RolEsLinea).toBool() && (*it)->checkState(0) == Qt::Checked)
            ids << (*it)->data(0, RolID).toInt();
    // An empty selection is refused, so AsignaProductos gets at least one id from this page.
    if (ids.isEmpty()) {
        MuestraError(QStringLiteral("No hay Productos seleccionados"));
        return;
    }
    ReproduceSonido("Click.mp3");
    // The ids travel to the timer's handler as a property of the timer. They are a copy made at
    // the click, so later changes in the tree are not part of this save.
    ActualizaProductosAreaComida->setProperty("Productos", QVariant::fromValue(ids));
    ActualizaProductosAreaComida->start();
}

void TAreasComidaF::ActualizaProductosAreaComidaTimer() {
    ActualizaProductosAreaComida->stop();
    try {
        // The area, unlike the ids, is read when the timer fires.
        Datos().AsignaProductos(AreaSeleccionada(),
                                ActualizaProductosAreaComida->property("Productos").value<QVector<int>>());
    } catch (const ErrorBD&) {
        // The old assignment stands whole: stay on the tree so the user can try again.
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    VuelveAAreas();
}

void TAreasComidaF::VuelveAAreas() {
    ReproduceSonido("Deslizar.mp3");
    GrupoBotonProductoNuevo->hide();
    GrupoBotonSiguiente->hide();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Áreas de Comida"));
    // The page being left decides what is cleared, so this test must come before setCurrentWidget.
    // Leaving the product tree keeps the area selected, while leaving the table list drops it.
    if (PaginadorDatos->currentWidget() == SeleccionaProductos) {
        ArbolProductos->clear();
    } else {
        // No area chosen any more: a later search must not offer a new table for the one picked before.
        AreasComida->clearSelection();
        AreasComida->setCurrentItem(nullptr);
        NodosComida->Limpia();
    }
    BuscarNodoComida->clear();
    criterio_.clear();
    PaginadorDatos->setCurrentWidget(SeleccionaAreaComida);
}

// The first back press acts at once; later ones go through the timer, so a press repeated while a page
// is still being left acts on the page it lands on.
void TAreasComidaF::BotonAnteriorClick() {
    if (!atrasPulsado_) {
        // Nothing sets this back, so only the first press in the life of the form takes the direct
        // way.
        atrasPulsado_ = true;
        Regresa();
        return;
    }
    Atras->start();
}

void TAreasComidaF::Regresa() {
    // Back works in two levels: from the tables or products it returns to the area tree, and from
    // the area tree it closes the form.
    if (PaginadorDatos->currentWidget() != SeleccionaAreaComida) {
        VuelveAAreas();
        return;
    }
    ReproduceSonido("Regresar.mp3");
    close();
}
