#include "admin/TMonedasF.h"

#include "admin/TMonedasEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/ErrorBD.h"
#include "core/TModuloDeDatos.h"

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
} // namespace

TMonedasF::TMonedasF(QWidget* parent) : TFormaLista(NombresMonedas(), parent) {
    CrearMonedasEdita = CrearEdita;
    Vista->OpcionBorrar = false;
}

TMonedasF::~TMonedasF() {
    if (MonedasF == this)
        MonedasF = nullptr;
}

void TMonedasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const QVector<TMoneda> monedas = MonedasBD(ModuloDeDatos->ConexionBD).Lista(EmpresaSeleccionada());
        Vista->LimpiaSeleccion();
        Vista->BeginUpdate();
        Vista->Limpia();
        for (const TMoneda& m : monedas)
            Vista->Agrega(FilasAdmin::TextoMoneda(m), m.ID, FilasAdmin::IconoMoneda, m.AbreviacionPAC);
        if (monedas.isEmpty())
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

void TMonedasF::CrearEditaTimer() {
    auto* e = new TMonedasEditaF(CrearMonedasEdita->Tag);
    MonedasEditaF = e;
    connect(e, &TMonedasEditaF::MonedaInsertada, this, [this] { TemporizadorInicial->start(); });
    connect(e, &TMonedasEditaF::MonedaModificada, this, &TMonedasF::MonedaModificada);
    e->show();
}

void TMonedasF::MonedaModificada(const TMoneda& moneda, const QString& insignia) {
    Vista->BeginUpdate();
    Vista->Modifica(Vista->BuscaTag(moneda.ID), FilasAdmin::TextoMoneda(moneda), FilasAdmin::IconoMoneda,
                    insignia);
    Vista->EndUpdate();
}
