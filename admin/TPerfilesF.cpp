/*
 * Shows the access profiles in a list window and supplies what its base class asks for: the row of
 * one profile, an editor and a deletion. The initial timer reads the profiles, turns each into a
 * list element and hands them over together. No data is kept here; database work goes through a
 * PerfilesBD built on the shared connection for each call.
 */
#include "admin/TPerfilesF.h"

#include "admin/TPerfilesEditaF.h"
#include <QLabel>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"

TPerfilesF* PerfilesF = nullptr;

namespace {
TFormaLista::Nombres NombresPerfiles() {
    TFormaLista::Nombres n;
    n.Forma = "PerfilesF";
    n.Caption = QStringLiteral("Perfiles de Acceso");
    n.Titulo = QStringLiteral("Perfiles de Acceso");
    n.Vista = "Perfiles";
    n.BotonNuevo = "GrupoBotonPerfilNuevo";
    n.CrearEdita = "CrearPerfilesEdita";
    n.Pagina = "SeleccionaPerfil";
    n.Busqueda = true;
    return n;
}

} // namespace

TPerfilesF::TPerfilesF(QWidget* parent) : TFormaLista(NombresPerfiles(), parent) {
    CrearPerfilesEdita = CrearEdita;
}

TPerfilesF::~TPerfilesF() {
    // Cleared only if it still points here, so destroying an older window leaves a newer one's
    // pointer alone.
    if (PerfilesF == this)
        PerfilesF = nullptr;
}

PerfilesBD TPerfilesF::Datos() const {
    return PerfilesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}

TElementoLista TPerfilesF::Elemento(const TFilaPerfil& p) {
    TElementoLista e;
    // Escaped so that a name holding < or & is not read as markup.
    e.Texto = p.nombre.toHtmlEscaped();
    e.Tag = p.perfilID;
    e.Icono = QStringLiteral("Perfil");
    return e;
}

void TPerfilesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TFilaPerfil& p : Datos().Lista())
            renglones.append(Elemento(p));
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TPerfilesF::CreaEditor(int id) {
    PerfilesEditaF = new TPerfilesEditaF(id);
    return PerfilesEditaF;
}

std::optional<TElementoLista> TPerfilesF::Renglon(int id) {
    // Read from the database again, so the row carries the stored name; an id no longer listed
    // gives nullopt.
    for (const TFilaPerfil& p : Datos().Lista())
        if (p.perfilID == id)
            return Elemento(p);
    return std::nullopt;
}

QString TPerfilesF::BorraRegistro(int id) {
    return Datos().Borra(id);
}
