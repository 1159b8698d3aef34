/*
 * Lists the company's units of measure and supplies the steps the base list needs to open, reread
 * and delete one. Each row's Tag is the unit's own id, so the base's id goes straight to the
 * editor and to UnidadesBD without a lookup.
 */
#include "catalogue/TUnidadesF.h"

#include "catalogue/TUnidadesEditaF.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/RenglonLista.h"
#include "core/session/TContextoSesion.h"

TUnidadesF* UnidadesF = nullptr;

namespace {
TFormaLista::Nombres NombresUnidades() {
    TFormaLista::Nombres n;
    n.Forma = "UnidadesF";
    n.Caption = QStringLiteral("Catálogo de Unidades de Medida");
    n.Titulo = QStringLiteral("Unidades de Medida");
    n.Vista = "Unidades";
    n.BotonNuevo = "BotonUnidadNueva";
    n.CrearEdita = "CrearUnidadesEdita";
    n.Pagina = "SeleccionaUnidad";
    n.Permiso = &TContextoSesion::PermisoUnidades;
    return n;
}
} // namespace

TUnidadesF::TUnidadesF(QWidget* parent) : TFormaLista(NombresUnidades(), parent) {
    // The same timer as the base's, under this form's name.
    CrearUnidadesEdita = CrearEdita;
}

TUnidadesF::~TUnidadesF() {
    if (UnidadesF == this)
        UnidadesF = nullptr;
}

UnidadesBD TUnidadesF::Datos() const {
    return UnidadesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

QString TUnidadesF::TextoFila(const QString& unidad, const QString& claveSAT) {
    return RenglonLista::Texto(unidad, claveSAT);
}

// Used both by the full load and by Renglon, so a row reread after an edit looks the same as a
// freshly loaded one.
TElementoLista TUnidadesF::Elemento(const TUnidad& u) {
    TElementoLista e;
    e.Texto = TextoFila(u.unidad, u.claveSAT);
    e.Tag = u.ID;
    e.Icono = QStringLiteral("UnidadMedida");
    return e;
}

void TUnidadesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TUnidad& u : Datos().Carga())
            renglones.append(Elemento(u));
        // Reached only once every unit was read, so a failed load does not fill the list with part
        // of the units.
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TUnidadesF::CreaEditor(int id) {
    UnidadesEditaF = new TUnidadesEditaF(id);
    return UnidadesEditaF;
}

std::optional<TElementoLista> TUnidadesF::Renglon(int id) {
    // Empty when the unit no longer exists. An ErrorBD is not caught here and goes to the caller.
    const std::optional<TUnidad> u = Datos().Lee(id);
    if (!u)
        return std::nullopt;
    return Elemento(*u);
}

QString TUnidadesF::BorraRegistro(int id) {
    // The text Borra answers is passed on as it is.
    return Datos().Borra(id);
}
