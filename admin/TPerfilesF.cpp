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

QString Refusal() {
    return QStringLiteral("No puede eliminar un Perfil con Usuarios asociados");
}
} // namespace

TPerfilesF::TPerfilesF(QWidget* parent) : TFormaLista(NombresPerfiles(), parent) {
    CrearPerfilesEdita = CrearEdita;
    // The delete asks first: the list's own swipe handler is replaced by one that does.
    disconnect(Vista, &TListaVista::ItemMoreOptionClick, this, nullptr);
    connect(Vista, &TListaVista::ItemMoreOptionClick, this,
            [this](int i) { PerfilesItemMoreOptionClick(i); });
}

TPerfilesF::~TPerfilesF() {
    if (PerfilesF == this)
        PerfilesF = nullptr;
}

PerfilesBD TPerfilesF::Datos() const {
    return PerfilesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}

TElementoLista TPerfilesF::Elemento(const TFilaPerfil& p) {
    TElementoLista e;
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
    for (const TFilaPerfil& p : Datos().Lista())
        if (p.perfilID == id)
            return Elemento(p);
    return std::nullopt;
}

void TPerfilesF::PerfilesItemMoreOptionClick(int indice) {
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    const TElementoLista e = Vista->Elemento(indice);
    try {
        if (Datos().UsuariosConPerfil(e.Tag) > 0) {
            MuestraError(Refusal());
            return;
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorBorrado());
        return;
    }
    Mensajes->BotonesPersonalizados({QStringLiteral("Eliminar"), QStringLiteral("Cancelar")});
    const int r = Mensajes->Muestra(QStringLiteral("¿Desea eliminar el Perfil de Acceso seleccionado?"));
    Mensajes->BotonUnico();
    if (r != 100)
        return;
    ItemMoreOptionClick(indice);
}

QString TPerfilesF::MotivoNoBorrar(int id) {
    return Datos().UsuariosConPerfil(id) > 0 ? Refusal() : QString();
}

void TPerfilesF::BorraRegistro(int id) {
    if (!Datos().Borra(id))
        throw ErrorBD(ErrorBD::Sentencia, Refusal());
}
