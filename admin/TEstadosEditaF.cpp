/*
 * Edits one state through a two-row form, its description and its SAT key. The constructor builds
 * the rows and two save timers; the initial timer then fills the rows from the database when the
 * id names an existing state. The button checks the rows and starts the insert or the change
 * timer, whose handler does the saving. Between loading and saving the rows of Vista hold the
 * values: loading writes them and Valores() reads them back.
 */
#include "admin/TEstadosEditaF.h"

#include <QLabel>

#include "admin/logic/FilasAdmin.h"
#include "admin/logic/ValidaAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TEstadosEditaF* EstadosEditaF = nullptr;

namespace {
// These are row positions in Vista, so they have to follow the order of the AgregaFila calls in
// the constructor.
enum Filas { FilaEstado, FilaClaveSAT };
}

TEstadosEditaF::TEstadosEditaF(int id, QWidget* parent)
    : TFormaEditor("EstadosEditaF", QStringLiteral("Edición de Estados"), "Estado", id, parent) {
    InsertarEstado = NuevoTemporizador("InsertarEstado");
    CambiarEstado = NuevoTemporizador("CambiarEstado");
    connect(InsertarEstado, &QTimer::timeout, this, [this] { InsertarEstadoTimer(); });
    connect(CambiarEstado, &QTimer::timeout, this, [this] { CambiarEstadoTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    AgregaFila(0, QStringLiteral("Descripción (Requerido)"), 0, FilasAdmin::IconoEstado, true, Descripcion);
    AgregaFila(0, QStringLiteral("Clave SAT (Requerido)"), 0, FilasAdmin::IconoEstado, true, Descripcion);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TEstadosEditaF::~TEstadosEditaF() {
    // TEstadosF::CreaEditor may already have pointed the global at a newer editor, which must not
    // be cleared here.
    if (EstadosEditaF == this)
        EstadosEditaF = nullptr;
}

void TEstadosEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (EsNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Estado"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Estado"));
    try {
        const std::optional<TEstado> e = EstadosBD(ModuloDeDatos->ConexionBD).Lee(IdRegistro());
        // An id with no record leaves both rows as the constructor made them, without a message.
        if (e) {
            Vista->BeginUpdate();
            Vista->Fila(FilaEstado).Description = e->Estado;
            Vista->Fila(FilaClaveSAT).Description = e->ClaveSAT;
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

TEstado TEstadosEditaF::Valores() const {
    TEstado e;
    e.ID = IdRegistro();
    e.Estado = Vista->Fila(FilaEstado).Description;
    e.ClaveSAT = Vista->Fila(FilaClaveSAT).Description;
    return e;
}

void TEstadosEditaF::BotonSiguienteClick() {
    const QString motivo =
        ValidaAdmin::Estado(Vista->Fila(FilaEstado).Description, Vista->Fila(FilaClaveSAT).Description);
    // An empty text means the rows passed; otherwise it is the message to show, and neither save
    // timer starts.
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Estado"));
        CambiarEstado->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Estado"));
        InsertarEstado->start();
    }
}

void TEstadosEditaF::InsertarEstadoTimer() {
    InsertarEstado->stop();
    GuardaNuevo([&](const QString& token) {
        return EstadosBD(ModuloDeDatos->ConexionBD)
            .Inserta(EmpresaSeleccionada(), UsuarioActual(), Valores(), token);
    });
}

void TEstadosEditaF::CambiarEstadoTimer() {
    CambiarEstado->stop();
    // The callback captures this copy by reference, so GuardaCambio has to run it before this
    // method returns.
    const TEstado e = Valores();
    GuardaCambio([&](const QString& token) {
        return EstadosBD(ModuloDeDatos->ConexionBD)
            .Modifica(EmpresaSeleccionada(), UsuarioActual(), e, token);
    });
}
