/*
 * Builds a page with two date rows and a query row, keeps the rows' text equal to the date edits,
 * and runs the back button in two steps. A change in either edit rewrites its row and closes the
 * open detail. Back first starts the Atras timer; its tick calls BotonAnteriorClick again, and the
 * timer's Tag (1 = wait, 0 = go on) tells the two calls apart before RegresaPagina changes the
 * page or closes the screen.
 */
#include "ui/TFormaRangoFechas.h"

#include <QDateEdit>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Sonido.h"
#include "ui/TVistaRegistro.h"

TFormaRangoFechas::TFormaRangoFechas(const QString& nombre, const QString& caption, QWidget* parent)
    : TFormaBase(nombre, caption, parent) {
    EtiquetaSubPanelTituloForma->setText(TituloInicial());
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
    for (QDateEdit* e : {FechaInicio, FechaFin}) {
        // The row count before adding serves as category and tag: 0 for FechaInicio, 1 for
        // FechaFin, matching the categories above.
        f.Categoria = f.Tag = TablaFechas->Cuenta();
        f.Detalle = e;
        TablaFechas->AgregaFila(f);
    }
    f.Caption = QStringLiteral("Presione aquí para Consultar");
    f.Icono = QStringLiteral("Consultar");
    f.Categoria = f.Tag = 2;
    // f is reused, so the edit left in it by the loop has to be cleared, or the query row would
    // carry FechaFin as its detail.
    f.Detalle = nullptr;
    TablaFechas->AgregaFila(f);
    // Needs both rows in the table already, since it writes into them by number.
    MuestraFecha(0);
    MuestraFecha(1);
    PaginadorDatos->addWidget(Consulta);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    Atras = NuevoTemporizador("Atras");
    Atras->Tag = 1;
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    connect(FechaInicio, &QDateEdit::dateChanged, this, [this] { FechaInicioClosePicker(); });
    connect(FechaFin, &QDateEdit::dateChanged, this, [this] { FechaFinClosePicker(); });
    TemporizadorInicial->stop();
}

QString TFormaRangoFechas::FechaCorta(const QDate& fecha) {
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

void TFormaRangoFechas::MuestraFecha(int fila) {
    TablaFechas->Fila(fila).Description = FechaCorta((fila == 0 ? FechaInicio : FechaFin)->date());
    TablaFechas->Refresca();
}

void TFormaRangoFechas::FechaInicioClosePicker() {
    MuestraFecha(0);
    TablaFechas->CierraDetalle();
}

void TFormaRangoFechas::FechaFinClosePicker() {
    MuestraFecha(1);
    TablaFechas->CierraDetalle();
}

void TFormaRangoFechas::BotonAnteriorClick() {
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    // Set back to waiting before the page changes, so that the next tap is deferred again.
    Atras->Tag = 1;
    RegresaPagina();
}

void TFormaRangoFechas::RegresaPagina() {
    // Any page other than Consulta goes straight back to it; a subclass with deeper pages has to
    // override this to step through them.
    if (PaginadorDatos->currentWidget() != Consulta) {
        ReproduceSonido("Deslizar.mp3");
        EtiquetaSubPanelTituloForma->setText(TituloInicial());
        PaginadorDatos->setCurrentWidget(Consulta);
        return;
    }
    ReproduceSonido("Regresar.mp3");
    close();
}

void TFormaRangoFechas::AtrasTimer() {
    Atras->stop();
    Atras->Tag = 0;
    BotonAnteriorClick();
}
