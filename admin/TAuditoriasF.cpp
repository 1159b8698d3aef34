/*
 * Shows the audit rows of a date range as a tree, with one bold heading per module. The query
 * button checks the dates, puts up the progress display and starts a timer; the timer's handler
 * reads the rows, groups them, rebuilds the tree and turns to the result page. The groups, the
 * flat list of row pointers and the tree must be rebuilt together, because a badge finds its row
 * by position in the flat list, and that list points into the groups.
 */
#include "admin/TAuditoriasF.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

TAuditoriasF* AuditoriasF = nullptr;

TAuditoriasF::TAuditoriasF(QWidget* parent)
    : TFormaRangoFechas("AuditoriasF", QStringLiteral("Bitácoras del Sistema"), parent) {
    ResultadoDetalle = new QWidget(PaginadorDatos);
    ResultadoDetalle->setObjectName("ResultadoDetalle");
    auto* layR = new QVBoxLayout(ResultadoDetalle);
    layR->setContentsMargins(0, 0, 0, 0);
    ListaDetalle = new QTreeWidget(ResultadoDetalle);
    ListaDetalle->setObjectName("ListaDetalle");
    ListaDetalle->setColumnCount(2);
    ListaDetalle->setHeaderHidden(true);
    ListaDetalle->setRootIsDecorated(false);
    ListaDetalle->setIconSize(TListaVista::TamanoIcono());
    ListaDetalle->header()->setStretchLastSection(false);
    ListaDetalle->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListaDetalle->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layR->addWidget(ListaDetalle, 1);
    pie_ = new QLabel(ResultadoDetalle);
    pie_->setObjectName("PieListaDetalle");
    pie_->setStyleSheet(QStringLiteral("background:#1E90FF;color:white;padding:6px"));
    layR->addWidget(pie_);
    PaginadorDatos->addWidget(ResultadoDetalle);

    CargarResultados = NuevoTemporizador("CargarResultados");
    connect(CargarResultados, &QTimer::timeout, this, [this] { CargarResultadosTimer(); });
    connect(TablaFechas, &TVistaRegistro::ItemClick, this, [this](int fila) { TablaFechasItemClick(fila); });
}

TAuditoriasF::~TAuditoriasF() {
    // Another instance may have taken over the global by now, so it is cleared only while it still
    // points here.
    if (AuditoriasF == this)
        AuditoriasF = nullptr;
}

void TAuditoriasF::TablaFechasItemClick(int fila) {
    ReproduceSonido("Click.mp3");
    if (fila == 2)
        BotonConsultaClick();
}

void TAuditoriasF::BotonConsultaClick() {
    // Equal dates pass, so a single day is a valid range.
    if (FechaInicio->date() > FechaFin->date()) {
        MuestraError(QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        return;
    }
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    CargarResultados->start();
}

int TAuditoriasF::RegresaIndicePorTexto(const QString& texto) const {
    return Auditorias::RegresaIndicePorTexto(grupos_, texto);
}

QString TAuditoriasF::TextoPie() const {
    return pie_->text();
}

void TAuditoriasF::CargarResultadosTimer() {
    // Stopped first so that one click runs one query, even if the timer is a repeating one.
    CargarResultados->stop();
    QVector<TFilaAuditoria> filas;
    try {
        filas = AuditoriasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr)
                    .Consulta(EmpresaSeleccionada(), FechaInicio->date(), FechaFin->date());
    } catch (const ErrorBD&) {
        // The tree and the groups have not been touched yet, so a failed query leaves the earlier
        // result whole.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    ListaDetalle->setUpdatesEnabled(false);
    ListaDetalle->clear();
    // These pointers lead into the old groups, which the next assignment releases, so they go
    // first.
    renglones_.clear();
    grupos_ = Auditorias::Agrupa(filas);
    for (const TGrupoAuditoria& g : grupos_) {
        auto* cat = new QTreeWidgetItem(ListaDetalle, QStringList{g.Modulo});
        cat->setFlags(Qt::ItemIsEnabled);
        QFont fc = cat->font(0);
        fc.setBold(true);
        cat->setFont(0, fc);
        cat->setBackground(0, QColor("#ECECEC"));
        cat->setBackground(1, QColor("#ECECEC"));
        for (const TRenglonAuditoria& r : g.Renglones) {
            auto* it = new QTreeWidgetItem(cat);
            it->setIcon(0, IconoRecurso(r.Icono));
            it->setData(0, Qt::UserRole, r.Datos);
            ListaDetalle->setItemWidget(it, 0, new QLabel(r.Texto));
            // The position runs on across groups: after a first group of 3 rows, the second
            // group's first row gets 3. The badge's lambda keeps its own copy of the number.
            const int n = renglones_.size();
            // Points at the element inside grupos_, so it holds only until grupos_ is next
            // assigned or modified.
            renglones_ << &r;
            if (!r.Insignia.isEmpty()) {
                auto* nota = new QToolButton();
                nota->setText(r.Insignia);
                nota->setStyleSheet(
                    QStringLiteral("background:purple;color:white;border-radius:8px;padding:2px 6px"));
                connect(nota, &QToolButton::clicked, this, [this, n] { ListaDetalleItemAccessoryClick(n); });
                ListaDetalle->setItemWidget(it, 1, nota);
            }
        }
        cat->setExpanded(true);
    }
    ListaDetalle->setUpdatesEnabled(true);
    pie_->setText(QStringLiteral("Número de Registros: %1").arg(CuentaResultados()));
    // By now the tree is already empty and the footer updated; only the change of page and title
    // is skipped.
    if (grupos_.isEmpty()) {
        MuestraError(QStringLiteral("No hubo resultados con esa información"));
        return;
    }
    ReproduceSonido("MostrarResultados.mp3");
    PaginadorDatos->setCurrentWidget(ResultadoDetalle);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Bitácoras ") + FechaCorta(FechaInicio->date()) +
                                         QStringLiteral(" al ") + FechaCorta(FechaFin->date()));
}

void TAuditoriasF::ListaDetalleItemAccessoryClick(int renglon) {
    // The range is tested before the index is used, and a row without a badge shows nothing.
    if (renglon < 0 || renglon >= renglones_.size() || renglones_[renglon]->Insignia.isEmpty())
        return;
    MuestraMensaje(renglones_[renglon]->Datos);
}
