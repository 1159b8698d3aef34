/*
 * Lists the states and ties the list to its editor. The constructor gives the base class the names
 * and the permission to use, the initial timer loads the rows in one go, and the remaining
 * overrides create an editor, reread one row or delete one, each by record id.
 */
#include "admin/TEstadosF.h"

#include "admin/TEstadosEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"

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

TElementoLista Elemento(const TEstado& s) {
    TElementoLista e;
    e.Texto = FilasAdmin::TextoEstado(s);
    e.Tag = s.ID;
    e.Icono = FilasAdmin::IconoEstado;
    return e;
}

EstadosBD Datos() {
    // A null module gives a null connection here instead of a null dereference.
    return EstadosBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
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
        QVector<TElementoLista> renglones;
        for (const TEstado& s : Datos().Lista())
            renglones.append(Elemento(s));
        // Reached only when the whole read succeeded, so a database error leaves the list as it
        // was.
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TEstadosF::CreaEditor(int id) {
    // The global names the newest editor; an older one's destructor leaves it alone.
    EstadosEditaF = new TEstadosEditaF(id);
    return EstadosEditaF;
}

std::optional<TElementoLista> TEstadosF::Renglon(int id) {
    const std::optional<TEstado> s = Datos().Lee(id);
    if (!s)
        return std::nullopt;
    return Elemento(*s);
}

QString TEstadosF::BorraRegistro(int id) {
    return Datos().Borra(id);
}
