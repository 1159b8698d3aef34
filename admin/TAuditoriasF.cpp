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

namespace {
const QString TituloInicial = QStringLiteral("Seleccione Rango de Fechas");
QString FechaCorta(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TAuditoriasF::TAuditoriasF(QWidget* parent)
    : TFormaBase("AuditoriasF", QStringLiteral("Bitácoras del Sistema"), parent) {
    EtiquetaSubPanelTituloForma->setText(TituloInicial);
    BotonAccion->hide();

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    Consulta = new QWidget(PaginadorDatos);
    Consulta->setObjectName("Consulta");
    auto* layC = new QVBoxLayout(Consulta);
    layC->setContentsMargins(0, 0, 0, 0);
    TablaFechas = new TVistaRegistro("TablaFechas", Consulta);
    layC->addWidget(TablaFechas);
    FechaInicio = new QDateEdit(QDate::currentDate(), this);
    FechaInicio->setObjectName("FechaInicio");
    FechaFin = new QDateEdit(QDate::currentDate(), this);
    FechaFin->setObjectName("FechaFin");
    for (QDateEdit* e : {FechaInicio, FechaFin}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    TablaFechas->AgregaCategoria(0, QStringLiteral("Fecha de Inicio"));
    TablaFechas->AgregaCategoria(1, QStringLiteral("Fecha de Fin"));
    TablaFechas->AgregaCategoria(2, QStringLiteral("Mostrar Resultados"));
    TFilaRegistro f;
    f.Caption = QStringLiteral("Presione aquí para modificar fecha");
    f.Icono = QStringLiteral("Fecha");
    f.Categoria = 0;
    f.Tag = 0;
    f.Detalle = FechaInicio;
    TablaFechas->AgregaFila(f);
    f.Categoria = 1;
    f.Tag = 1;
    f.Detalle = FechaFin;
    TablaFechas->AgregaFila(f);
    f.Caption = QStringLiteral("Presione aquí para Consultar");
    f.Icono = QStringLiteral("Consultar");
    f.Categoria = 2;
    f.Tag = 2;
    f.Detalle = nullptr;
    TablaFechas->AgregaFila(f);
    MuestraFecha(0, FechaInicio->date());
    MuestraFecha(1, FechaFin->date());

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
    PaginadorDatos->addWidget(Consulta);
    PaginadorDatos->addWidget(ResultadoDetalle);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    CargarResultados = NuevoTemporizador("CargarResultados");
    Atras = NuevoTemporizador("Atras");
    Atras->Tag = 1;
    connect(CargarResultados, &QTimer::timeout, this, [this] { CargarResultadosTimer(); });
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    connect(TablaFechas, &TVistaRegistro::ItemClick, this, [this](int fila) { TablaFechasItemClick(fila); });
    connect(FechaInicio, &QDateEdit::dateChanged, this, [this] { FechaInicioClosePicker(); });
    connect(FechaFin, &QDateEdit::dateChanged, this, [this] { FechaFinClosePicker(); });
    // Nothing is read until the user asks: the start timer has nothing to do.
    TemporizadorInicial->stop();
}

TAuditoriasF::~TAuditoriasF() {
    if (AuditoriasF == this)
        AuditoriasF = nullptr;
}

void TAuditoriasF::MuestraFecha(int fila, const QDate& fecha) {
    TablaFechas->Fila(fila).Description = FechaCorta(fecha);
    TablaFechas->Refresca();
}

void TAuditoriasF::TablaFechasItemClick(int fila) {
    ReproduceSonido("Click.mp3");
    if (fila == 2)
        BotonConsultaClick();
}

void TAuditoriasF::FechaInicioClosePicker() {
    MuestraFecha(0, FechaInicio->date());
    TablaFechas->CierraDetalle();
}

void TAuditoriasF::FechaFinClosePicker() {
    MuestraFecha(1, FechaFin->date());
    TablaFechas->CierraDetalle();
}

void TAuditoriasF::BotonConsultaClick() {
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
    CargarResultados->stop();
    QVector<TFilaAuditoria> filas;
    try {
        filas = AuditoriasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr)
                    .Consulta(EmpresaSeleccionada(), FechaInicio->date(), FechaFin->date());
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    ListaDetalle->setUpdatesEnabled(false);
    ListaDetalle->clear();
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
            const int n = renglones_.size();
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
    if (renglon < 0 || renglon >= renglones_.size() || renglones_[renglon]->Insignia.isEmpty())
        return;
    MuestraMensaje(renglones_[renglon]->Datos);
}

void TAuditoriasF::BotonAnteriorClick() {
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    Atras->Tag = 1;
    if (PaginadorDatos->currentWidget() == ResultadoDetalle) {
        ReproduceSonido("Deslizar.mp3");
        EtiquetaSubPanelTituloForma->setText(TituloInicial);
        PaginadorDatos->setCurrentWidget(Consulta);
        return;
    }
    ReproduceSonido("Regresar.mp3");
    close();
}

void TAuditoriasF::AtrasTimer() {
    Atras->stop();
    Atras->Tag = 0;
    BotonAnteriorClick();
}
