/*
 * Turns a range of days into a bar chart of money totals, and a clicked bar into a searchable list
 * of the entries behind it. Both database reads run from timers: a handler checks its input and
 * starts the timer, whose slot stops it, queries, and changes page only when there is something to
 * show. The totals produce barras_, which feeds both the chart and its click handler; elementos_
 * fills the tree, and items_ keeps its leaves for the text filter. Going back from the list
 * empties it and returns to the chart without a new query.
 */
#include "reports/TEstadisticasF.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TVistaRegistro.h"

TEstadisticasF* EstadisticasF = nullptr;

namespace {
// Used both when the chart opens and when the list is left, so the heading is the same either way.
const QString TituloGraficaPagina = QStringLiteral("Estadísticas");
} // namespace

TEstadisticasF::TEstadisticasF(const TBarrasVisibles& visibles, bool restaurante, QWidget* parent)
    : TFormaRangoFechas("EstadisticasF", QStringLiteral("Estadísticas"), parent), visibles_(visibles),
      restaurante_(restaurante) {
    // The download button has nothing to do on this screen.
    BotonAccion->setObjectName("BotonDescarga");

    ResultadoGrafica = new QWidget(PaginadorDatos);
    ResultadoGrafica->setObjectName("ResultadoGrafica");
    auto* layG = new QVBoxLayout(ResultadoGrafica);
    layG->setContentsMargins(0, 0, 0, 0);
    chart_ = new QChart();
    // Every bar is its own set with its own caption on the axis, so a legend would only repeat
    // those captions.
    chart_->legend()->hide();
    chart_->setAnimationOptions(QChart::NoAnimation);
    Series1 = new QStackedBarSeries();
    Series1->setObjectName("Series1");
    Series1->setLabelsVisible(true);
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart_->addSeries(Series1);
    Grafica = new QChartView(chart_, ResultadoGrafica);
    Grafica->setObjectName("Grafica");
    Grafica->setRenderHint(QPainter::Antialiasing);
    Grafica->setRubberBand(QChartView::NoRubberBand);
    layG->addWidget(Grafica, 1);

    ResultadoDetalle = new QWidget(PaginadorDatos);
    ResultadoDetalle->setObjectName("ResultadoDetalle");
    auto* layD = new QVBoxLayout(ResultadoDetalle);
    layD->setContentsMargins(0, 0, 0, 0);
    BuscarTexto = new QLineEdit(ResultadoDetalle);
    BuscarTexto->setObjectName("BuscarTexto");
    BuscarTexto->setPlaceholderText(QStringLiteral("Buscar"));
    BuscarTexto->setClearButtonEnabled(true);
    layD->addWidget(BuscarTexto);
    ListaDetalle = new QTreeWidget(ResultadoDetalle);
    ListaDetalle->setObjectName("ListaDetalle");
    ListaDetalle->setColumnCount(1);
    ListaDetalle->setHeaderHidden(true);
    ListaDetalle->setRootIsDecorated(false);
    ListaDetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaDetalle->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layD->addWidget(ListaDetalle, 1);

    PaginadorDatos->addWidget(ResultadoGrafica);
    PaginadorDatos->addWidget(ResultadoDetalle);

    // Each slot stops its timer before doing anything else, so one start gives one run.
    CargarResultados = NuevoTemporizador("CargarResultados");
    CargarResultadosDetalles = NuevoTemporizador("CargarResultadosDetalles");
    FiltrarTexto = NuevoTemporizador("FiltrarTexto");
    LimpiarFiltro = NuevoTemporizador("LimpiarFiltro");
    connect(CargarResultados, &QTimer::timeout, this, [this] { CargarResultadosTimer(); });
    connect(CargarResultadosDetalles, &QTimer::timeout, this, [this] { CargarResultadosDetallesTimer(); });
    connect(FiltrarTexto, &QTimer::timeout, this, [this] { FiltrarTextoTimer(); });
    connect(LimpiarFiltro, &QTimer::timeout, this, [this] { LimpiarFiltroTimer(); });
    connect(TablaFechas, &TVistaRegistro::ItemClick, this, [this](int fila) { TablaFechasItemClick(fila); });
    connect(BuscarTexto, &QLineEdit::returnPressed, this, [this] { BuscarTextoClickFind(); });
    // textEdited reports what the user does, not the clear() call in GraficaClickSeries, which is
    // why that method resets filtro_ itself.
    connect(BuscarTexto, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Clearing the box (its clear button, or the last character erased) removes the filter.
        if (t.isEmpty())
            BuscarTextoClickClear();
    });
}

// The global is cleared only when it still points to this form, so destroying one instance cannot
// wipe a pointer to another.
TEstadisticasF::~TEstadisticasF() {
    if (EstadisticasF == this)
        EstadisticasF = nullptr;
}

// Nothing is redrawn here: visibles_ counts from the next DibujaGrafica and restaurante_ from the
// next query.
void TEstadisticasF::FijaContexto(const TBarrasVisibles& visibles, bool restaurante) {
    visibles_ = visibles;
    restaurante_ = restaurante;
}

// Reads the session and the date editors at the moment of the call. The totals and the detail both
// use it, so a bar and its list cover the same days as long as the editors are not changed in
// between. Without a session the user counts as not being an administrator.
TConsultaEstadistica TEstadisticasF::ConsultaActual() const {
    TConsultaEstadistica c;
    c.EmpresaID = EmpresaSeleccionada();
    c.UsuarioID = UsuarioActual();
    c.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    c.Restaurante = restaurante_;
    c.Inicio = FechaInicio->date();
    c.Fin = FechaFin->date();
    return c;
}

void TEstadisticasF::TablaFechasItemClick(int fila) {
    // Only row 2 starts the load; a click on another row does nothing here.
    if (fila != 2)
        return;
    TablaFechas->CierraDetalle();
    // The range is checked before the timer starts, so a refused range never reaches the database.
    const QString error = Estadisticas::ErrorFechas(FechaInicio->date(), FechaFin->date());
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    CargarResultados->start();
}

void TEstadisticasF::CargarResultadosTimer() {
    CargarResultados->stop();
    // Dropped before the read, so a failed query leaves default totals and not those of an earlier
    // range.
    totales_ = TTotalesEstadistica();
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    try {
        totales_ =
            EstadisticasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr).Totales(ConsultaActual());
    } catch (const ErrorBD&) {
        // An empty chart would read as a day without sales: say the figures could not be read.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    // When all totals are zero no chart is drawn and the current page stays, so the user can
    // choose other dates.
    if (totales_.TodoCero()) {
        MuestraError(QStringLiteral("No hay datos por Mostrar"));
        return;
    }
    DibujaGrafica();
    ReproduceSonido("MostrarResultados.mp3");
    EtiquetaSubPanelTituloForma->setText(TituloGraficaPagina);
    PaginadorDatos->setCurrentWidget(ResultadoGrafica);
}

// Rebuilds sets, titles and axes from totales_. Set i, category i and barras_[i] always describe
// the same bar, and GraficaClickSeries relies on that. For values 50, 0 and 20 the sets are {50,
// 0, 0}, {0, 0, 0} and {0, 0, 20}, so stacking adds only zeros to each bar.
void TEstadisticasF::DibujaGrafica() {
    // This deletes the old sets, and their click connections go with them.
    Series1->clear();
    // Without this each redraw would add another pair of axes. axes() returns its own list, so
    // removing inside the loop does not disturb the iteration.
    for (QAbstractAxis* eje : chart_->axes())
        chart_->removeAxis(eje);
    const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    barras_ = Estadisticas::Barras(totales_, esAdmin, visibles_);
    titulo_ = Estadisticas::Titulo(totales_);
    subtitulo_ = Estadisticas::Subtitulo(FechaInicio->date(), FechaFin->date());
    // The chart title is read as rich text, so a "<" or "&" in the texts has to be escaped to
    // appear as written.
    chart_->setTitle(
        QStringLiteral("<b>%1</b><br>%2").arg(titulo_.toHtmlEscaped(), subtitulo_.toHtmlEscaped()));

    // One set per bar, each holding its value at its own position only, stacked: every bar keeps its
    // own colour and its own mark, and stands alone at full width.
    QStringList categorias;
    // Starting both at 0 keeps the zero line in the range: bars of 30 and 80 give 0 to 80, bars of
    // -20 and 80 give -20 to 80.
    double minimo = 0, maximo = 0;
    for (const TBarraEstadistica& b : barras_)
        categorias << b.Etiqueta;
    for (int i = 0; i < barras_.size(); ++i) {
        auto* set = new QBarSet(barras_[i].Etiqueta);
        set->setColor(QColor::fromRgba(barras_[i].Color));
        set->setBorderColor(QColor::fromRgba(barras_[i].Color));
        set->setLabelColor(Qt::black);
        for (int j = 0; j < barras_.size(); ++j) {
            // The chart draws doubles; the figure itself stays exact in barras_.
            const double v = i == j ? barras_[i].Valor.R2().ADouble() : 0.0;
            *set << v;
        }
        minimo = qMin(minimo, barras_[i].Valor.ADouble());
        maximo = qMax(maximo, barras_[i].Valor.ADouble());
        // The signal carries the category position. Since a set has its value at its own position,
        // that number also indexes barras_.
        connect(set, &QBarSet::clicked, this, [this](int posicion) { GraficaClickSeries(posicion); });
        Series1->append(set);
    }
    Series1->setLabelsFormat(QStringLiteral("@value"));
    auto* ejeX = new QBarCategoryAxis();
    ejeX->append(categorias);
    // Six captions share a phone-wide chart: a smaller font keeps each one whole.
    QFont letra = ejeX->labelsFont();
    letra.setPointSizeF(letra.pointSizeF() * 0.7);
    ejeX->setLabelsFont(letra);
    // On a narrow window the axis would cut a caption to "Compr…": it is drawn whole instead.
    ejeX->setTruncateLabels(false);
    chart_->addAxis(ejeX, Qt::AlignBottom);
    Series1->attachAxis(ejeX);
    auto* ejeY = new QValueAxis();
    // Leaves room for the labels beyond the bar ends. With 0 and 100 the margin is 16 and the
    // range 0 to 116; with -100 and 100 it is 31 and the range -131 to 131. The + 1 keeps the
    // range from being empty when the bars shown are all zero.
    const double margen = (maximo - minimo) * 0.15 + 1;
    ejeY->setRange(minimo < 0 ? minimo - margen : 0, maximo + margen);
    ejeY->applyNiceNumbers();
    ejeY->setLabelFormat(QStringLiteral("%.0f"));
    chart_->addAxis(ejeY, Qt::AlignLeft);
    Series1->attachAxis(ejeY);
}

// Prepares the detail of a bar; a position outside barras_ or a zero bar is ignored.
void TEstadisticasF::GraficaClickSeries(int posicion) {
    if (posicion < 0 || posicion >= barras_.size() || barras_[posicion].Valor.EsCero())
        return;
    // Text and filter go together, otherwise the new list would open under the search of the
    // previous one.
    BuscarTexto->clear();
    filtro_.Limpia();
    // The query needs the bar's own Indice, because its position depends on which bars are shown.
    CargarResultadosDetalles->Tag = barras_[posicion].Indice;
    CargarResultadosDetalles->TagString = barras_[posicion].Etiqueta;
    CargarResultadosDetalles->start();
}

// Uses the Tag and TagString left by the click. The list and the page change only after a
// non-empty answer, so an error or an empty result leaves the chart in view.
void TEstadisticasF::CargarResultadosDetallesTimer() {
    CargarResultadosDetalles->stop();
    const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    QVector<TRenglonEstadistica> renglones;
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    try {
        renglones = EstadisticasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr)
                        .Detalle(ConsultaActual(), CargarResultadosDetalles->Tag);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    if (renglones.isEmpty()) {
        MuestraError(QStringLiteral("No hubo resultados con esa información"));
        return;
    }
    elementos_ = Estadisticas::Lista(renglones, esAdmin);
    LlenaDetalle();
    ReproduceSonido("MostrarResultados.mp3");
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Detalle de: ") +
                                         CargarResultadosDetalles->TagString);
    PaginadorDatos->setCurrentWidget(ResultadoDetalle);
}

// Builds a two-level tree from the flat elementos_. Categoria counts category entries, not
// positions in the list: in A, a1, B, b1 the entry b1 has Categoria 1 and goes under B. A category
// must therefore come before its entries.
void TEstadisticasF::LlenaDetalle() {
    ListaDetalle->setUpdatesEnabled(false);
    ListaDetalle->clear();
    // The tree owns the items and clear() has just deleted them, so the pointers must go too.
    items_.clear();
    QVector<QTreeWidgetItem*> categorias;
    for (const TElementoDetalle& e : elementos_) {
        if (e.EsCategoria) {
            auto* cat = new QTreeWidgetItem(ListaDetalle, QStringList{e.Texto});
            // Enabled but not selectable: a heading cannot be picked as if it were an entry.
            cat->setFlags(Qt::ItemIsEnabled);
            QFont fc = cat->font(0);
            fc.setBold(true);
            cat->setFont(0, fc);
            cat->setBackground(0, QColor("#ECECEC"));
            cat->setExpanded(true);
            categorias << cat;
            continue;
        }
        // An entry whose category is out of range or has not come yet is placed at the top level,
        // not lost.
        QTreeWidgetItem* padre =
            e.Categoria >= 0 && e.Categoria < categorias.size() ? categorias[e.Categoria] : nullptr;
        auto* it = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(ListaDetalle);
        // A label draws the text, so the item keeps a copy for the filter to compare.
        it->setData(0, Qt::UserRole, e.Texto);
        auto* etiqueta = new QLabel(e.Texto);
        etiqueta->setMinimumHeight(40);
        ListaDetalle->setItemWidget(it, 0, etiqueta);
        items_ << it;
    }
    ListaDetalle->expandAll();
    ListaDetalle->setUpdatesEnabled(true);
}

// Empties tree, pointers, elements and filter together, so that items_ holds no deleted item. The
// text in the search box stays until the next bar click clears it.
void TEstadisticasF::LimpiaDetalle() {
    ListaDetalle->setUpdatesEnabled(false);
    ListaDetalle->clearSelection();
    filtro_.Limpia();
    ListaDetalle->clear();
    items_.clear();
    elementos_.clear();
    ListaDetalle->setUpdatesEnabled(true);
}

void TEstadisticasF::BuscarTextoClickFind() {
    // Text made only of blanks starts no search and leaves the current filter as it is.
    if (RecortaExtremos(BuscarTexto->text()).isEmpty())
        return;
    FiltrarTexto->start();
}

void TEstadisticasF::BuscarTextoClickClear() {
    LimpiarFiltro->start();
}

// Adds the typed text to what filtro_ already holds, so earlier searches remain in it until the
// box is emptied, the list is left or a bar is clicked. Headings are not in items_ and stay
// visible even when all their entries are hidden.
void TEstadisticasF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    filtro_.Agrega(ArmaFiltroBusqueda(BuscarTexto->text()));
    for (QTreeWidgetItem* it : items_)
        it->setHidden(!filtro_.Coincide(it->data(0, Qt::UserRole).toString()));
}

void TEstadisticasF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    filtro_.Limpia();
    for (QTreeWidgetItem* it : items_)
        it->setHidden(false);
}

// Headings are not counted, since items_ holds entries only.
int TEstadisticasF::CuentaElementosFiltrados() const {
    int n = 0;
    for (const QTreeWidgetItem* it : items_)
        if (!it->isHidden())
            ++n;
    return n;
}

// Steps back one page: from the list to the chart, otherwise whatever the base form does.
void TEstadisticasF::RegresaPagina() {
    BotonAccion->hide();
    if (PaginadorDatos->currentWidget() == ResultadoDetalle) {
        ReproduceSonido("Deslizar.mp3");
        // barras_ is kept, so the bars can be clicked again at once.
        LimpiaDetalle();
        EtiquetaSubPanelTituloForma->setText(TituloGraficaPagina);
        PaginadorDatos->setCurrentWidget(ResultadoGrafica);
        return;
    }
    TFormaRangoFechas::RegresaPagina();
}
