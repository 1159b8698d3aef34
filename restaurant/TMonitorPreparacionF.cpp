/*
 * Shows the pending orders as a paged grid of tiles, one per order section, and lets the kitchen
 * move dishes through preparation until the section is served. The start timer does a full load, a
 * 30-second poll appends newly arrived sections, and a minute timer ages the tiles between them.
 * The tile list and the list of drawn frames run in parallel by index, with a null frame for a
 * tile outside the page shown. Taps write to the database first and change the tile in memory
 * after that succeeds. Served sections wait in a list until a timer removes them, so handlers find
 * a tile by order and section instead of keeping its index.
 */
#include "restaurant/TMonitorPreparacionF.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPair>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

namespace {
const QString kRenglones = QStringLiteral("KioskoMonitorPreparacionRenglones");
const QString kColumnas = QStringLiteral("KioskoMonitorPreparacionColumnas");
const QString kArea = QStringLiteral("MonitorListaAreasPreparacionID");
constexpr int RolPlato = Qt::UserRole;
const QColor kAzulNota(0x1E, 0x90, 0xFF);

// A dish row: its caption in the row's colour and, on the lines below, its note in bold, DodgerBlue
// while the dish is pending (the row's colour once prepared or served), white when the row is selected.
class TDelegadoPlato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws a dish with a note in two passes, because one item text can't mix two fonts and
    // colours. The text is cut at its first line break: "2. Sopa\n    sin sal" gives the title "2.
    // Sopa" and the note "    sin sal". Rows without a break or without a dish index, such as the
    // diner headings, go to the standard painting.
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        QStyleOptionViewItem o(opcion);
        initStyleOption(&o, i);
        const QString texto = o.text;
        const int corte = texto.indexOf('\n');
        if (corte < 0 || !i.data(RolPlato).isValid()) {
            QStyledItemDelegate::paint(p, opcion, i);
            return;
        }
        // With the text emptied, the style still paints the background, the selection and the
        // focus, and the words are drawn by hand over them.
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* estilo = w ? w->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QRect r = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, w).adjusted(2, 0, -2, 0);
        const bool elegido = o.state.testFlag(QStyle::State_Selected);
        // RedibujaTile sets a foreground just for prepared and served dishes, so a missing one
        // marks the dish as pending and selects the blue note.
        const QVariant propio = i.data(Qt::ForegroundRole);
        const QColor color =
            elegido ? o.palette.color(QPalette::HighlightedText)
                    : (propio.isValid() ? propio.value<QBrush>().color() : o.palette.color(QPalette::Text));
        const QColor nota = elegido ? QColor(Qt::white) : (propio.isValid() ? color : kAzulNota);
        p->save();
        p->setFont(o.font);
        p->setPen(color);
        const QString titulo = texto.left(corte);
        // The title's measured height is the offset of the note, so the note starts right under it
        // whatever the font size.
        const int alto = QFontMetrics(o.font).boundingRect(r, Qt::AlignLeft | Qt::AlignTop, titulo).height();
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, titulo);
        QFont negrita = o.font;
        negrita.setBold(true);
        p->setFont(negrita);
        p->setPen(nota);
        p->drawText(r.adjusted(0, alto, 0, 0), Qt::AlignLeft | Qt::AlignTop, texto.mid(corte + 1));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        QStyleOptionViewItem o(opcion);
        o.font.setBold(true); // the bold note is the widest line
        return QStyledItemDelegate::sizeHint(o, i);
    }
};

// Reads a whole number from the INI file, and writes the default there when the key is missing, so
// later reads find a stored value. Without a session or INI file it returns the default. A stored
// text that isn't a number gives 0, because toInt returns 0 on failure, so callers that need a
// minimum must impose it.
int LeeOEscribe(const QString& clave, int omision) {
    TContextoSesion* s = Sesion();
    if (!s || !s->ArchivoINI)
        return omision;
    if (!s->ArchivoINI->ValueExists(clave, s->NombreIdentificadorINI)) {
        s->ArchivoINI->WriteString(clave, s->NombreIdentificadorINI, QString::number(omision));
        s->ArchivoINI->UpdateFile();
        return omision;
    }
    return s->ArchivoINI->ReadString(clave, s->NombreIdentificadorINI, QString::number(omision)).toInt();
}

// Without a session or INI file nothing is stored, and the caller's new value lasts just as long
// as this window.
void Escribe(const QString& clave, int valor) {
    TContextoSesion* s = Sesion();
    if (!s || !s->ArchivoINI)
        return;
    s->ArchivoINI->WriteString(clave, s->NombreIdentificadorINI, QString::number(valor));
    s->ArchivoINI->UpdateFile();
}

// The parent must already have its layout, since the button is added to it here; that is why the
// bars call setLayout before their first button.
QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setMinimumHeight(32);
    padre->layout()->addWidget(b);
    return b;
}
} // namespace

TMonitorPreparacionF::TMonitorPreparacionF(QWidget* parent)
    : TFormaBase("MonitorPreparacionF", QStringLiteral("Monitor de Preparación"), parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Monitor Preparación"));
    resize(1024, 748);
    auto* barra = new QWidget(Contenido());
    barra->setLayout(new QHBoxLayout());
    barra->layout()->setContentsMargins(4, 4, 4, 4);
    // QLayout has no addStretch, hence the cast. The stretch takes the free width and pushes the
    // status, the clock and the buttons to the right.
    static_cast<QHBoxLayout*>(barra->layout())->addStretch(1);
    EtiquetaEstado = new QLabel(barra);
    EtiquetaEstado->setObjectName("EtiquetaEstado");
    EtiquetaEstado->setStyleSheet("color: #FF0000; font-weight: bold;");
    barra->layout()->addWidget(EtiquetaEstado);
    Hora = new QLabel(barra);
    Hora->setObjectName("Hora");
    barra->layout()->addWidget(Hora);
    GrupoRecargarComandas = Boton(barra, "GrupoRecargarComandas", QStringLiteral("Recargar"));
    ModalidadKiosko = Boton(barra, "ModalidadKiosko", QStringLiteral("Configurar"));
    ModalidadKiosko->setIcon(IconoRecurso(QStringLiteral("Configura1")));
    ModalidadKiosko->setIconSize(QSize(32, 32));
    ModalidadKiosko->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ModalidadKiosko->setToolTip(QStringLiteral("Configurar"));
    ContenidoLayout()->addWidget(barra);

    // The configuration bar: the area filter above the four layout buttons, shown by the gear.
    GrupoConfiguracionKiosko = new QFrame(Contenido());
    GrupoConfiguracionKiosko->setObjectName("GrupoConfiguracionKiosko");
    auto* configuracion = new QVBoxLayout(GrupoConfiguracionKiosko);
    configuracion->setContentsMargins(4, 0, 4, 4);
    ListaAreasPreparacion = new QWidget(GrupoConfiguracionKiosko);
    ListaAreasPreparacion->setObjectName("ListaAreasPreparacion");
    ListaAreasPreparacion->setLayout(new QHBoxLayout());
    ListaAreasPreparacion->layout()->setContentsMargins(0, 0, 0, 0);
    configuracion->addWidget(ListaAreasPreparacion);
    // The group starts empty; TemporizadorInicialTimer fills it with the areas found in each
    // successful load.
    SegmentosAreas = new QButtonGroup(this);
    SegmentosAreas->setExclusive(true);
    auto* disenio = new QWidget(GrupoConfiguracionKiosko);
    disenio->setLayout(new QHBoxLayout());
    disenio->layout()->setContentsMargins(0, 0, 0, 0);
    configuracion->addWidget(disenio);
    MasColumnas = Boton(disenio, "MasColumnas", QStringLiteral("+ Columnas"));
    MenosColumnas = Boton(disenio, "MenosColumnas", QStringLiteral("- Columnas"));
    MasRenglones = Boton(disenio, "MasRenglones", QStringLiteral("+ Renglones"));
    MenosRenglones = Boton(disenio, "MenosRenglones", QStringLiteral("- Renglones"));
    connect(MasColumnas, &QToolButton::clicked, this, [this] { MasColumnasClick(); });
    connect(MenosColumnas, &QToolButton::clicked, this, [this] { MenosColumnasClick(); });
    connect(MasRenglones, &QToolButton::clicked, this, [this] { MasRenglonesClick(); });
    connect(MenosRenglones, &QToolButton::clicked, this, [this] { MenosRenglonesClick(); });
    // The explicit hide matters: ModalidadKioskoClick reads isHidden to decide whether the next
    // click opens or closes the bar.
    GrupoConfiguracionKiosko->hide();
    ContenidoLayout()->addWidget(GrupoConfiguracionKiosko);

    ListaComandas = new QWidget(Contenido());
    ListaComandas->setObjectName("ListaComandas");
    rejilla_ = new QGridLayout(ListaComandas);
    ContenidoLayout()->addWidget(ListaComandas, 1);
    auto* pie = new QWidget(Contenido());
    pie->setLayout(new QHBoxLayout());
    PaginaAnterior = Boton(pie, "PaginaAnterior", QStringLiteral("‹"));
    PaginaSiguiente = Boton(pie, "PaginaSiguiente", QStringLiteral("›"));
    ContenidoLayout()->addWidget(pie);

    MostrarIngredientes = new TMensajes(this);
    MostrarIngredientes->setObjectName("MostrarIngredientes");
    MostrarIngredientes->Instruccion = QStringLiteral("Ingredientes");
    MostrarIngredientes->Pie = Mensajes->Pie;

    // Both sizes are kept at 1 or more because the page arithmetic divides by them. A stored "0"
    // or an unreadable text would otherwise end in a division by zero. The defaults give two rows
    // of one column, two tiles per page.
    renglones_ = qMax(1, LeeOEscribe(kRenglones, 2));
    columnas_ = qMax(1, LeeOEscribe(kColumnas, 1));
    area_ = LeeOEscribe(kArea, 0);

    // Single shot, and started again at the end of each poll, so the 30 seconds count from the end
    // of one query and a slow server can't pile polls up. The first start comes from a successful
    // load.
    ComandasNuevas = new QTimer(this);
    ComandasNuevas->setObjectName("ComandasNuevas");
    ComandasNuevas->setInterval(30000);
    ComandasNuevas->setSingleShot(true);
    IncrementarMinutos = new QTimer(this);
    IncrementarMinutos->setObjectName("IncrementarMinutos");
    IncrementarMinutos->setInterval(60000);
    BorrarComanda = NuevoTemporizador("BorrarComanda");
    ConsultaIngredientes = NuevoTemporizador("ConsultaIngredientes");
    connect(ConsultaIngredientes, &QTimer::timeout, this, [this] { ConsultaIngredientesTimer(); });
    connect(ComandasNuevas, &QTimer::timeout, this, [this] { ComandasNuevasTimer(); });
    connect(IncrementarMinutos, &QTimer::timeout, this, [this] { IncrementarMinutosTimer(); });
    // The removal runs from this timer and not from the click, because redrawing deletes the
    // frames, and the button whose click is being handled lives inside one of them.
    connect(BorrarComanda, &QTimer::timeout, this, [this] {
        BorrarComanda->stop();
        QuitaServidas();
    });
    connect(GrupoRecargarComandas, &QToolButton::clicked, this, [this] { GrupoRecargarComandasClick(); });
    connect(ModalidadKiosko, &QToolButton::clicked, this, [this] { ModalidadKioskoClick(); });
    connect(PaginaAnterior, &QToolButton::clicked, this, [this] {
        if (pagina_ > 0) {
            ReproduceSonido("Deslizar.mp3");
            --pagina_;
            DibujaPagina();
        }
    });
    // A next page exists when its first index is still inside the list. With 5 tiles and 2 per
    // page, page 1 may advance since 4 < 5, and page 2 may not since 6 is past the end.
    connect(PaginaSiguiente, &QToolButton::clicked, this, [this] {
        if ((pagina_ + 1) * renglones_ * columnas_ < tiles_.size()) {
            ReproduceSonido("Deslizar.mp3");
            ++pagina_;
            DibujaPagina();
        }
    });
    IncrementarMinutos->start();
}

// Builds a new access object on each call, so it uses the connection and the selected company of
// that moment.
MonitorBD TMonitorPreparacionF::Datos() const {
    return MonitorBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// The clock has no timer of its own: it moves when a load, a poll, the minute timer or a served
// section calls this.
void TMonitorPreparacionF::Titulo() {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Pendientes %1").arg(ComandasPendientes));
    Hora->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

// Full load, used at the start, by the reload button and after choosing an area. The query runs
// before the tiles are touched, so a failure leaves the current ones in place.
void TMonitorPreparacionF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Comandas"));
    QVector<TFilaPendiente> filas;
    try {
        filas = Datos().Pendientes(area_);
    } catch (const ErrorBD&) {
        // A poll already running goes on, so new orders still arrive after a failed reload.
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    tiles_ = MonitorPreparacion::Tiles(filas, QDateTime::currentDateTime());
    ComandasPendientes = tiles_.size();
    pagina_ = 0;
    // The area filter: "TODAS" and the areas of what is pending now, none shown as chosen.
    for (QAbstractButton* b : SegmentosAreas->buttons()) {
        // buttons() returns a list of its own, so deleting while looping doesn't disturb it.
        // Deleting the buttons here is possible because choosing an area merely starts the timer:
        // by the time this runs, the clicked button has finished its signal.
        SegmentosAreas->removeButton(b);
        delete b;
    }
    // Area 0 stands for no filter and is also the default of the stored setting.
    QVector<QPair<int, QString>> areas{{0, QStringLiteral("TODAS")}};
    areas << MonitorPreparacion::Areas(filas);
    for (const auto& a : areas) {
        auto* b = new QToolButton(ListaAreasPreparacion);
        b->setText(a.second);
        b->setCheckable(true);
        b->setProperty("ID", a.first);
        SegmentosAreas->addButton(b);
        ListaAreasPreparacion->layout()->addWidget(b);
        connect(b, &QToolButton::clicked, this,
                [this, id = a.first] { ListaAreasPreparacionSelectSegment(id); });
    }
    EtiquetaEstado->clear();
    DibujaPagina();
    Titulo();
    ComandasNuevas->start();
}

void TMonitorPreparacionF::ComandasNuevasTimer() {
    ComandasNuevas->stop();
    // The keys cover the tiles of every page and also the served ones still waiting to be removed,
    // so the poll can tell what is already held here from what is new.
    QSet<MonitorPreparacion::TClave> mostrados;
    for (const TTileMonitor& t : tiles_)
        mostrados.insert({t.Folio, t.Seccion});
    QVector<TTileMonitor> nuevos;
    try {
        nuevos = MonitorPreparacion::Nuevos(Datos().Pendientes(area_, mostrados), mostrados,
                                            QDateTime::currentDateTime());
        EtiquetaEstado->clear();
    } catch (const ErrorBD&) {
        // Shown on the screen, not in a dialog every 30 seconds; the next poll tries again.
        EtiquetaEstado->setText(QStringLiteral("Sin conexión con el servidor: ") +
                                QTime::currentTime().toString(QStringLiteral("HH:mm")));
        // The timer is single shot, so without this start one failed query would end the polling.
        ComandasNuevas->start();
        return;
    }
    // The old size marks where the new tiles begin, since they are appended and existing indexes
    // don't move.
    const int antes = tiles_.size();
    tiles_ << nuevos;
    // Added to the count instead of taken from the list size, because a served section leaves the
    // count at once but the list later. With 5 tiles, one of them served and waiting, the count is
    // 4; two new ones make it 6 while the list holds 7.
    ComandasPendientes += nuevos.size();
    // Only the new tiles that land on the page shown are drawn.
    const int porPagina = renglones_ * columnas_;
    // Example with two tiles per page, page 0 and one tile on screen: three arrivals take indexes
    // 1 to 3, and just index 1 is drawn. The others appear when their page is opened.
    for (int i = antes; i < tiles_.size(); ++i)
        if (i >= pagina_ * porPagina && i < (pagina_ + 1) * porPagina) {
            marcos_.resize(tiles_.size());
            marcos_[i] = DibujaTile(i);
            rejilla_->addWidget(marcos_[i], (i % porPagina) / columnas_, (i % porPagina) % columnas_);
        }
    // Also needed when no new tile was drawn: it keeps both lists the same length, with null for
    // the tiles that have no frame.
    marcos_.resize(tiles_.size());
    Titulo();
    if (!nuevos.isEmpty())
        ReproduceSonido("ComandaNueva.mp3");
    ComandasNuevas->start();
}

// Ages the tiles locally, without a query; the next full load computes the minutes again from the
// current time. Tiles on other pages are aged too, so they are right when their page is drawn. The
// redraw is needed because the colour depends on the minutes.
void TMonitorPreparacionF::IncrementarMinutosTimer() {
    for (int i = 0; i < tiles_.size(); ++i) {
        ++tiles_[i].Minutos;
        if (i < marcos_.size() && marcos_[i])
            RedibujaTile(i);
    }
    Titulo();
}

// Rebuilds the page from nothing. It must run after a change of page, of grid size or of tile
// positions, because the frames are held by tile index. Deleting a null entry does nothing, and
// deleting a frame also takes it out of the grid.
void TMonitorPreparacionF::DibujaPagina() {
    for (QFrame* m : marcos_)
        delete m;
    marcos_.clear();
    marcos_.resize(tiles_.size());
    const int porPagina = renglones_ * columnas_;
    for (int i = pagina_ * porPagina; i < tiles_.size() && i < (pagina_ + 1) * porPagina; ++i) {
        marcos_[i] = DibujaTile(i);
        // The position inside the page gives the cell. With 2 rows of 3 columns, tile 10 has
        // position 10 % 6 = 4, so it goes to row 4 / 3 = 1 and column 4 % 3 = 1, both counted from
        // 0.
        rejilla_->addWidget(marcos_[i], (i % porPagina) / columnas_, (i % porPagina) % columnas_);
    }
}

// Builds the widgets and connections once and leaves the contents to RedibujaTile, which can then
// refresh the tile without connecting anything again.
QFrame* TMonitorPreparacionF::DibujaTile(int i) {
    ++dibujados_;
    auto* marco = new QFrame(ListaComandas);
    marco->setObjectName(QStringLiteral("Comanda%1_%2").arg(tiles_[i].Folio).arg(tiles_[i].Seccion));
    marco->setFrameShape(QFrame::Box);
    auto* lay = new QVBoxLayout(marco);
    auto* cabecera = new QLabel(marco);
    cabecera->setObjectName("Caption");
    cabecera->setWordWrap(true);
    auto* insignia = new QLabel(marco);
    insignia->setObjectName("Badge");
    auto* platos = new QListWidget(marco);
    platos->setObjectName("Platos");
    // The view doesn't take ownership of a delegate, so the list is made its parent to delete it
    // along with the tile.
    platos->setItemDelegate(new TDelegadoPlato(platos));
    auto* botones = new QWidget(marco);
    botones->setLayout(new QHBoxLayout());
    botones->layout()->setContentsMargins(0, 0, 0, 0);
    auto* preparando = Boton(botones, "botonPreparando", QStringLiteral("Preparando"));
    auto* servida = Boton(botones, "botonServida", QStringLiteral("Servida"));
    auto* numero = new QLabel(botones);
    numero->setObjectName("numeroProductos");
    botones->layout()->addWidget(numero);
    lay->addWidget(cabecera);
    lay->addWidget(insignia);
    lay->addWidget(platos, 1);
    lay->addWidget(botones);
    const int folio = tiles_[i].Folio, seccion = tiles_[i].Seccion;
    // Buttons find their tile by order and section: indexes move when a tile leaves.
    connect(preparando, &QToolButton::clicked, this,
            [this, folio, seccion] { BotonPreparandoClick(IndiceComanda(folio, seccion)); });
    connect(servida, &QToolButton::clicked, this,
            [this, folio, seccion] { BotonServidaClick(IndiceComanda(folio, seccion)); });
    // The check is on the presence of the index, not on its value, since 0 is a real dish. Diner
    // headings carry none, so tapping them does nothing.
    connect(platos, &QListWidget::itemClicked, this, [this, folio, seccion](QListWidgetItem* it) {
        if (it->data(RolPlato).isValid())
            ComandaItemSelected(IndiceComanda(folio, seccion), it->data(RolPlato).toInt());
    });
    // The frame must be in the list before the call below, because RedibujaTile looks it up there
    // and returns without filling it when it finds null.
    marcos_.resize(tiles_.size());
    marcos_[i] = marco;
    RedibujaTile(i);
    return marco;
}

// Fills the existing widgets from the tile's data. It does nothing for a tile outside the page, so
// callers needn't check whether it is drawn. The list of dishes is rebuilt whole, which drops its
// selection.
void TMonitorPreparacionF::RedibujaTile(int i) {
    QFrame* marco = i < marcos_.size() ? marcos_[i] : nullptr;
    if (!marco)
        return;
    const TTileMonitor& t = tiles_[i];
    const TColorTile c = MonitorPreparacion::Color(t.Minutos);
    // The white background is tied to the frame's own object name, which is built from order and
    // section; a plain rule would spread to the child widgets.
    marco->setStyleSheet(
        QStringLiteral("#%1 { background: white; } QLabel#Caption, QLabel#Badge { background: %2; "
                       "color: %3; font-size: 16px; font-weight: bold; }")
            .arg(marco->objectName(), c.Fondo, c.TextoBlanco ? "white" : "black"));
    // The copy is needed because replace changes the string in place and the tile is read-only
    // here.
    marco->findChild<QLabel*>("Caption")->setText(QString(t.Caption).replace('\r', '\n'));
    marco->findChild<QLabel*>("Badge")->setText(QString::number(t.Minutos));
    marco->findChild<QLabel*>("numeroProductos")->setText(t.Notas() + QStringLiteral(" Producto(s)"));
    auto* platos = marco->findChild<QListWidget*>("Platos");
    platos->clear();
    for (int g = 0; g < t.Comensales.size(); ++g) {
        auto* grupo = new QListWidgetItem(QStringLiteral("Comensal %1").arg(t.Comensales[g]), platos);
        QFont f = grupo->font();
        f.setBold(true);
        grupo->setFont(f);
        // Enabled but not selectable, so a heading can't take the highlight of a dish.
        grupo->setFlags(Qt::ItemIsEnabled);
        for (int p = 0; p < t.Platos.size(); ++p) {
            const TPlatoMonitor& d = t.Platos[p];
            // The group is a position in the list of diners, not the diner's number. With diners 1
            // and 3, a dish of group 1 goes under "Comensal 3".
            if (d.Grupo != g)
                continue;
            // An extra is indented and has no number, so it reads as part of the dish above. The
            // line break before the note is the one where TDelegadoPlato cuts the text.
            auto* it = new QListWidgetItem(
                (d.Extra ? QStringLiteral("      ") : d.Numero + QStringLiteral(". ")) + d.Caption +
                    (d.Nota.isEmpty() ? QString() : QStringLiteral("\n    ") + d.Nota),
                platos);
            // The dish's index in the tile is stored because the row number doesn't match it:
            // headings take rows and dishes are regrouped by diner.
            it->setData(RolPlato, p);
            // State 1 is prepared and 2 or more is served. A pending dish gets no colour, and the
            // delegate relies on that.
            if (d.Servida == 1)
                it->setForeground(QColor("#FF1493"));
            else if (d.Servida >= 2)
                it->setForeground(QColor("#008000"));
            if (d.Paquete)
                platos->setItemWidget(it, BotonIngredientes(platos, t.Folio, d));
        }
    }
}

// One click handler for both directions. isHidden looks at the bar's own flag, while isVisible
// would also be false when the window isn't showing.
void TMonitorPreparacionF::ModalidadKioskoClick() {
    const bool muestra = GrupoConfiguracionKiosko->isHidden();
    ModalidadKiosko->setProperty("Tag", muestra ? 1 : 0);
    ModalidadKiosko->setIcon(
        IconoRecurso(muestra ? QStringLiteral("Configura2") : QStringLiteral("Configura1")));
    if (muestra) {
        const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
        // Four buttons of a quarter each span the screen: 1024 pixels give 256. It is computed at
        // each opening because the window may have moved to another screen. A width of 0 means no
        // screen was found, and the buttons keep their natural size.
        const int ancho = pantalla ? pantalla->size().width() / 4 : 0;
        for (QToolButton* b : {MasColumnas, MasRenglones, MenosColumnas, MenosRenglones})
            if (ancho > 0)
                b->setFixedWidth(ancho);
    }
    GrupoConfiguracionKiosko->setVisible(muestra);
    ReproduceSonido("Click.mp3");
}

QWidget* TMonitorPreparacionF::BotonIngredientes(QWidget* padre, int folio, const TPlatoMonitor& plato) {
    // The dish's right-hand area. The rest of the row lets a tap through to the list, where it advances
    // the dish; a tap on the image only shows the ingredients.
    auto* area = new QWidget(padre);
    auto* lay = new QHBoxLayout(area);
    lay->setContentsMargins(0, 0, 4, 0);
    lay->addStretch(1);
    auto* b = new QToolButton(area);
    b->setObjectName("botonIngredientes");
    b->setIcon(IconoRecurso(QStringLiteral("Consultar")));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("Ingredientes"));
    // The three properties carry the dish's position, order and product to BotonIngredientesClick,
    // which has just the button to go by. An int fits exactly in a double, so the order number
    // survives the conversion.
    b->setProperty("Tag", plato.Posicion);
    b->setProperty("TagFloat", double(folio));
    b->setProperty("TagString", QString::number(plato.ProductoID));
    lay->addWidget(b, 0, Qt::AlignVCenter);
    connect(b, &QToolButton::clicked, this, [this, b] { BotonIngredientesClick(b); });
    return area;
}

// Returns -1 when the section is no longer in the list, for instance after a reload. The handlers
// that receive the result check for that before using it.
int TMonitorPreparacionF::IndiceComanda(int folio, int seccion) const {
    for (int i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].Folio == folio && tiles_[i].Seccion == seccion)
            return i;
    return -1;
}

// Moves one dish to its next state; a negative result from Siguiente means there is none and the
// tap is ignored.
void TMonitorPreparacionF::ComandaItemSelected(int tile, int plato) {
    if (tile < 0 || plato < 0 || plato >= tiles_[tile].Platos.size())
        return;
    TPlatoMonitor& d = tiles_[tile].Platos[plato];
    const int nuevo = MonitorPreparacion::Siguiente(d);
    if (nuevo < 0)
        return;
    try {
        // The state on screen goes along with the new one, and a false result is taken as a change
        // made elsewhere. The dish then keeps its old look until a reload.
        if (!Datos().MarcaPlato(tiles_[tile].Folio, tiles_[tile].Seccion, d.Posicion, d.Servida, nuevo)) {
            MuestraError(QStringLiteral("El platillo cambió desde otro dispositivo; recargue el monitor"));
            return;
        }
    } catch (const ErrorBD&) {
        // The dish stays as it was shown.
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    d.Servida = nuevo;
    ReproduceSonido("Click.mp3");
    RedibujaTile(tile);
    // Finishing the last dish serves the whole section by the same path as the button, including
    // its guard against serving twice.
    if (tiles_[tile].Terminada())
        BotonServidaClick(tile);
}

void TMonitorPreparacionF::BotonPreparandoClick(int tile) {
    if (tile < 0)
        return;
    try {
        Datos().SeccionPreparada(tiles_[tile].Folio, tiles_[tile].Seccion, area_);
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    // Brings the memory in line with the write above without a query. Dishes already served keep
    // their state: 0, 1 and 2 become 1, 1 and 2.
    for (TPlatoMonitor& d : tiles_[tile].Platos)
        if (d.Servida < 2)
            d.Servida = 1;
    ReproduceSonido("Click.mp3");
    RedibujaTile(tile);
}

// Reached from the button and from the last dish tapped. The tile stays on screen until
// BorrarComanda fires. If the write fails, the section isn't noted as served, so the button can be
// pressed again.
void TMonitorPreparacionF::BotonServidaClick(int tile) {
    if (tile < 0 || tile >= tiles_.size())
        return;
    // A section already served and waiting to leave the screen (a double tap) is not served again.
    const QPair<int, int> seccion{tiles_[tile].Folio, tiles_[tile].Seccion};
    if (servidas_.contains(seccion))
        return;
    try {
        Datos().SeccionServida(tiles_[tile].Folio, tiles_[tile].Seccion, area_);
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    // Discounted here and not when the tile is removed, so QuitaServidas must leave the count
    // alone.
    --ComandasPendientes;
    Titulo();
    ReproduceSonido("FinalizarComanda.mp3");
    // The section, not its place in the list: a reload before the timer fires may have moved it.
    servidas_.append(seccion);
    BorrarComanda->start();
}

// Removes the sections noted so far in one pass, so several served close together can leave at
// once. If a reload has already dropped them, the size doesn't change and the page isn't redrawn.
// Otherwise the later tiles move up and the frames no longer match their indexes, which the redraw
// puts right.
void TMonitorPreparacionF::QuitaServidas() {
    const int antes = tiles_.size();
    tiles_.erase(std::remove_if(tiles_.begin(), tiles_.end(),
                                [this](const TTileMonitor& t) {
                                    return servidas_.contains(QPair<int, int>{t.Folio, t.Seccion});
                                }),
                 tiles_.end());
    servidas_.clear();
    if (tiles_.size() != antes)
        DibujaPagina();
}

void TMonitorPreparacionF::BotonIngredientesClick(QObject* sender) {
    auto* b = qobject_cast<QToolButton*>(sender);
    if (!b || b->objectName() != QStringLiteral("botonIngredientes"))
        return;
    // The timer carries the request to ConsultaIngredientesTimer, so the query and its message run
    // after the click has been handled. A second tap before it fires replaces these values, and
    // the last dish is the one shown.
    ConsultaIngredientes->Tag = b->property("Tag").toInt();
    ConsultaIngredientes->TagFloat = b->property("TagFloat").toDouble();
    ConsultaIngredientes->TagString = b->property("TagString").toString();
    ReproduceSonido("Click.mp3");
    ConsultaIngredientes->start();
}

void TMonitorPreparacionF::ConsultaIngredientesTimer() {
    ConsultaIngredientes->stop();
    QStringList r;
    try {
        r = Datos().Ingredientes(int(ConsultaIngredientes->TagFloat), ConsultaIngredientes->TagString.toInt(),
                                 ConsultaIngredientes->Tag);
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // A kit whose components were all removed has nothing to show.
    if (!r.isEmpty())
        MostrarIngredientes->Muestra(r.join('\n'));
}

// The choice is stored before loading, so it is kept for the next opening even if the query fails.
// Loading through the timer also lets this button finish its click before it is deleted.
void TMonitorPreparacionF::ListaAreasPreparacionSelectSegment(int areaID) {
    ReproduceSonido("Click.mp3");
    area_ = areaID;
    Escribe(kArea, area_);
    TemporizadorInicial->start();
}

void TMonitorPreparacionF::GrupoRecargarComandasClick() {
    ReproduceSonido("Recargar.mp3");
    TemporizadorInicial->start();
}

// Callers change the size first and then call this. It goes back to page 0 because a page number
// means another place once the size changes: page 3 starts at tile 6 with two per page, but at
// tile 9 with three.
void TMonitorPreparacionF::GuardaDiseno() {
    Escribe(kRenglones, renglones_);
    Escribe(kColumnas, columnas_);
    ReproduceSonido("Click.mp3");
    pagina_ = 0;
    DibujaPagina();
}

void TMonitorPreparacionF::MasColumnasClick() {
    ++columnas_;
    GuardaDiseno();
}

// Stops at one column, since the page arithmetic divides by this number. At that limit the click
// still sounds and returns to the first page.
void TMonitorPreparacionF::MenosColumnasClick() {
    if (columnas_ >= 2)
        --columnas_;
    GuardaDiseno();
}

void TMonitorPreparacionF::MasRenglonesClick() {
    ++renglones_;
    GuardaDiseno();
}

// The same lower limit as for the columns: with no rows a page would hold zero tiles and the
// remainder by page size would fail.
void TMonitorPreparacionF::MenosRenglonesClick() {
    if (renglones_ >= 2)
        --renglones_;
    GuardaDiseno();
}
