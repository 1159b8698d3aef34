/*
 * Shows the payment methods of the selected company and opens their editor. The initial timer
 * reads the whole list and fills the view; the base class's other hooks are answered by id, for
 * one row or a new editor. The list and the single row both pass through Elemento(), so a reread
 * row is built the same way as a loaded one.
 */
#include "admin/TFormasPagoF.h"

#include "admin/TFormasPagoEditaF.h"
#include "admin/logic/FilasAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"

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

TElementoLista Elemento(const TFormaPago& f) {
    TElementoLista e;
    e.Texto = FilasAdmin::TextoFormaPago(f);
    e.Tag = f.ID;
    e.Icono = FilasAdmin::IconoFormaPago;
    // The badge depends on UsaCuenta alone, the flag that the editor's yes/no row sets.
    e.Insignia = FilasAdmin::InsigniaFormaPago(f.UsaCuenta);
    return e;
}

FormasPagoBD Datos() {
    return FormasPagoBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}
} // namespace

TFormasPagoF::TFormasPagoF(QWidget* parent) : TFormaLista(NombresFormasPago(), parent) {
    CrearFormasEdita = CrearEdita;
    Vista->OpcionBorrar = false; // payment methods are not deleted
}

TFormasPagoF::~TFormasPagoF() {
    if (FormasPagoF == this)
        FormasPagoF = nullptr;
}

void TFormasPagoF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TFormaPago& f : Datos().Lista(EmpresaSeleccionada()))
            renglones.append(Elemento(f));
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

TFormaEditor* TFormasPagoF::CreaEditor(int id) {
    FormasPagoEditaF = new TFormasPagoEditaF(id);
    return FormasPagoEditaF;
}

std::optional<TElementoLista> TFormasPagoF::Renglon(int id) {
    const std::optional<TFormaPago> f = Datos().Lee(EmpresaSeleccionada(), id);
    // No such record in this company gives no row instead of an empty one.
    if (!f)
        return std::nullopt;
    return Elemento(*f);
}

// Deletion is switched off in the constructor, so this override touches no data and ignores the
// id.
QString TFormasPagoF::BorraRegistro(int) {
    return QString();
}
