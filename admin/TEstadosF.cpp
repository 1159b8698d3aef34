#include "admin/TEstadosF.h"

#include "admin/TEstadosEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/ErrorBD.h"
#include "core/TModuloDeDatos.h"

TEstadosF* EstadosF = nullptr;

namespace {
TFormaLista::Nombres NombresEstados() {
    TFormaLista::Nombres n;
    n.Forma = "EstadosF";
    n.Caption = QStringLiteral("Catálogo de Estados");
    n.Titulo = QStringLiteral("Catálogo de Estados");
    n.Vista = "Estados";
    n.BotonNuevo = "GrupoBotonUnidadNueva";
    n.CrearEdita = "CrearEstadosEdita";
    n.Pagina = "SeleccionaEstado";
    n.Permiso = &TContextoSesion::PermisoEstados;
    return n;
}
} // namespace

TEstadosF::TEstadosF(QWidget* parent) : TFormaLista(NombresEstados(), parent) {
    CrearEstadosEdita = CrearEdita;
}

TEstadosF::~TEstadosF() {
    if (EstadosF == this)
        EstadosF = nullptr;
}

void TEstadosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const QVector<TEstado> estados = EstadosBD(ModuloDeDatos->ConexionBD).Lista();
        Vista->LimpiaSeleccion();
        Vista->BeginUpdate();
        Vista->Limpia();
        for (const TEstado& e : estados)
            Vista->Agrega(FilasAdmin::TextoEstado(e), e.ID, FilasAdmin::IconoEstado);
        if (estados.isEmpty())
            Vista->EstablecePie(QStringLiteral("Total Registros: 0"));
        else
            PieNumeroRegistros();
        Vista->EndUpdate();
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

void TEstadosF::CrearEditaTimer() {
    auto* e = new TEstadosEditaF(CrearEstadosEdita->Tag);
    EstadosEditaF = e;
    connect(e, &TEstadosEditaF::EstadoInsertado, this, [this] { TemporizadorInicial->start(); });
    connect(e, &TEstadosEditaF::EstadoModificado, this, &TEstadosF::EstadoModificado);
    e->show();
}

void TEstadosF::EstadoModificado(const TEstado& estado) {
    Vista->BeginUpdate();
    Vista->Modifica(Vista->BuscaTag(estado.ID), FilasAdmin::TextoEstado(estado), FilasAdmin::IconoEstado);
    Vista->EndUpdate();
}

QString TEstadosF::MotivoNoBorrar(int id) {
    return EstadosBD(ModuloDeDatos->ConexionBD).MotivoNoBorrar(id);
}

void TEstadosF::BorraRegistro(int id) {
    // Checked again under the write lock: a record may have taken the state since the first check.
    const QString motivo = EstadosBD(ModuloDeDatos->ConexionBD).Borra(id);
    if (!motivo.isEmpty())
        throw ErrorBD(ErrorBD::Sentencia, motivo);
}
