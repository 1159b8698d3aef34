#include "admin/TFormasPagoF.h"

#include "admin/TFormasPagoEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/ErrorBD.h"
#include "core/TModuloDeDatos.h"

TFormasPagoF* FormasPagoF = nullptr;

namespace {
TFormaLista::Nombres NombresFormasPago() {
    TFormaLista::Nombres n;
    n.Forma = "FormasPagoF";
    n.Caption = QStringLiteral("Catálogo de Formas de Pago");
    n.Titulo = QStringLiteral("Formas de Pago");
    n.Vista = "FormasPago";
    n.BotonNuevo = "GrupoBotonUnidadNueva";
    n.CrearEdita = "CrearFormasEdita";
    n.Pagina = "SeleccionaFormaPago";
    n.Permiso = &TContextoSesion::PermisoFomasPago;
    return n;
}
} // namespace

TFormasPagoF::TFormasPagoF(QWidget* parent) : TFormaLista(NombresFormasPago(), parent) {
    CrearFormasEdita = CrearEdita;
    Vista->OpcionBorrar = false;
}

TFormasPagoF::~TFormasPagoF() {
    if (FormasPagoF == this)
        FormasPagoF = nullptr;
}

void TFormasPagoF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const QVector<TFormaPago> formas =
            FormasPagoBD(ModuloDeDatos->ConexionBD).Lista(EmpresaSeleccionada());
        Vista->LimpiaSeleccion();
        Vista->BeginUpdate();
        Vista->Limpia();
        for (const TFormaPago& f : formas)
            Vista->Agrega(FilasAdmin::TextoFormaPago(f), f.ID, FilasAdmin::IconoFormaPago,
                          FilasAdmin::InsigniaFormaPago(f.UsaCuenta));
        if (formas.isEmpty())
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

void TFormasPagoF::CrearEditaTimer() {
    auto* e = new TFormasPagoEditaF(CrearFormasEdita->Tag);
    FormasPagoEditaF = e;
    connect(e, &TFormasPagoEditaF::FormaPagoInsertada, this, [this] { TemporizadorInicial->start(); });
    connect(e, &TFormasPagoEditaF::FormaPagoModificada, this, &TFormasPagoF::FormaPagoModificada);
    e->show();
}

void TFormasPagoF::FormaPagoModificada(const TFormaPago& forma) {
    Vista->BeginUpdate();
    Vista->Modifica(Vista->BuscaTag(forma.ID), FilasAdmin::TextoFormaPago(forma), FilasAdmin::IconoFormaPago,
                    FilasAdmin::InsigniaFormaPago(forma.UsaCuenta));
    Vista->EndUpdate();
}
