/*
 * Shows the currencies of the selected company, each with its abbreviation as a badge. The initial
 * timer does the full load, and the other overrides give the base class an editor or one row by
 * id. Reads go through Datos() and Elemento(), so both kinds of load build a row the same way.
 */
#include "admin/TMonedasF.h"

#include "admin/TMonedasEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"

TMonedasF* MonedasF = nullptr;

namespace {
TFormaLista::Nombres NombresMonedas() {
    TFormaLista::Nombres n;
    n.Forma = "MonedasF";
    n.Caption = QStringLiteral("Catálogo de Monedas");
    n.Titulo = QStringLiteral("Monedas");
    n.Vista = "Monedas";
    n.BotonNuevo = "GrupoBotonMonedaNueva";
    n.CrearEdita = "CrearMonedasEdita";
    n.Pagina = "SeleccionaMoneda";
    n.Permiso = &TContextoSesion::PermisoMonedas;
    return n;
}

TElementoLista Elemento(const TMoneda& m) {
    TElementoLista e;
    e.Texto = FilasAdmin::TextoMoneda(m);
    e.Tag = m.ID;
    e.Icono = FilasAdmin::IconoMoneda;
    e.Insignia = m.AbreviacionPAC;
    return e;
}

MonedasBD Datos() {
    // Lets a missing module reach MonedasBD as a null connection, as reading through the null
    // pointer would be undefined.
    return MonedasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}
} // namespace

TMonedasF::TMonedasF(QWidget* parent) : TFormaLista(NombresMonedas(), parent) {
    CrearMonedasEdita = CrearEdita;
    Vista->OpcionBorrar = false; // currencies are not deleted
}

TMonedasF::~TMonedasF() {
    if (MonedasF == this)
        MonedasF = nullptr;
}

void TMonedasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TMoneda& m : Datos().Lista(EmpresaSeleccionada()))
            renglones.append(Elemento(m));
        // Filled in one step after the loop, so a read that fails partway leaves the list
        // unchanged.
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TMonedasF::CreaEditor(int id) {
    // Created without a parent; the global follows the newest editor.
    MonedasEditaF = new TMonedasEditaF(id);
    return MonedasEditaF;
}

std::optional<TElementoLista> TMonedasF::Renglon(int id) {
    const std::optional<TMoneda> m = Datos().Lee(EmpresaSeleccionada(), id);
    if (!m)
        return std::nullopt;
    return Elemento(*m);
}

// Does nothing, as the constructor turns the delete option off.
QString TMonedasF::BorraRegistro(int) {
    return QString();
}
