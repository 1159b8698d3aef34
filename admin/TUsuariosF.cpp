/*
 * Shows the users in a list window and opens the editor for one of them. The initial timer loads
 * the rows; Elemento builds them both for that first load and for a single row fetched again
 * through Renglon. Database work goes through a UsuariosBD built on the shared connection for each
 * call.
 */
#include "admin/TUsuariosF.h"

#include "admin/TUsuariosEditaF.h"
#include <QLabel>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"

TUsuariosF* UsuariosF = nullptr;

namespace {
TFormaLista::Nombres NombresUsuarios() {
    TFormaLista::Nombres n;
    n.Forma = "UsuariosF";
    n.Caption = QStringLiteral("Catálogo de Usuarios");
    n.Titulo = QStringLiteral("Usuarios");
    n.Vista = "Usuarios";
    n.BotonNuevo = "GrupoBotonUsuarioNuevo";
    n.CrearEdita = "CrearUsuariosEdita";
    n.Pagina = "SeleccionaUsuario";
    n.Busqueda = true;
    return n;
}
} // namespace

TUsuariosF::TUsuariosF(QWidget* parent) : TFormaLista(NombresUsuarios(), parent) {
    CrearUsuariosEdita = CrearEdita;
    // Users are not deleted from this list, and this class has no deletion method; the editor's
    // "Activo" switch is how one is retired.
    Vista->OpcionBorrar = false;
}

TUsuariosF::~TUsuariosF() {
    if (UsuariosF == this)
        UsuariosF = nullptr;
}

UsuariosBD TUsuariosF::Datos() const {
    return UsuariosBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}

TElementoLista TUsuariosF::Elemento(const TFilaUsuario& u) {
    TElementoLista e;
    e.Texto = UsuariosBD::TextoFila(u.Nombre, u.NUsuario);
    e.Tag = u.UsuarioID;
    e.Icono = QStringLiteral("Usuario");
    // Only administrators carry a badge; an empty text leaves the row without one.
    e.Insignia = u.EsAdmin ? QStringLiteral("Admin") : QString();
    return e;
}

void TUsuariosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TFilaUsuario& u : Datos().Lista())
            renglones.append(Elemento(u));
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TUsuariosF::CreaEditor(int id) {
    // The global follows the newest editor, whose destructor clears it again.
    UsuariosEditaF = new TUsuariosEditaF(id);
    return UsuariosEditaF;
}

std::optional<TElementoLista> TUsuariosF::Renglon(int id) {
    // Reads the list again, so the row reflects what was stored; nullopt when the id is no longer
    // in it.
    for (const TFilaUsuario& u : Datos().Lista())
        if (u.UsuarioID == id)
            return Elemento(u);
    return std::nullopt;
}
