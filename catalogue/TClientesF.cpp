/*
 * Lists the company's customers and, in picker mode, hands one back to the window that asked for
 * it. The initial timer fills the list. When picking, a click puts the customer's id in the Tag of
 * DevuelveSeleccionCliente and starts that timer, and a customer stored from the editor takes the
 * same route. The timer copies the record into the opener, notifies it and closes the list.
 */
#include "catalogue/TClientesF.h"

#include "catalogue/TClientesEditaF.h"
#include "catalogue/logic/FilaCliente.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TClientesF* ClientesF = nullptr;

namespace {

TFormaLista::Nombres NombresClientes() {
    TFormaLista::Nombres n;
    n.Forma = "ClientesF";
    n.Caption = QStringLiteral("Catálogo de Clientes");
    n.Titulo = QStringLiteral("Clientes");
    n.Vista = "Clientes";
    n.BotonNuevo = "BotonClienteNuevo";
    n.CrearEdita = "CrearClientesEdita";
    n.Pagina = "SeleccionaCliente";
    n.Busqueda = true;
    // Names the permission rather than carrying its value as read now.
    n.Permiso = &TContextoSesion::PermisoClientes;
    return n;
}

} // namespace

TClientesF::TClientesF(QWidget* parent) : TFormaLista(NombresClientes(), parent) {
    // The base class's timer under this window's own name: both pointers lead to the same object.
    CrearClientesEdita = CrearEdita;
    DevuelveSeleccionCliente = NuevoTemporizador("DevuelveSeleccionCliente");
    // Just a starting value: ItemClick and RegistroGuardado write the customer's id here before
    // they start the timer.
    DevuelveSeleccionCliente->Tag = 1;
    connect(DevuelveSeleccionCliente, &QTimer::timeout, this, [this] { DevuelveSeleccionClienteTimer(); });
    connect(Vista, &TListaVista::ItemBitmapClick, this, [this](int i) { ItemBitmapClick(i); });
}

TClientesF::~TClientesF() {
    if (ClientesF == this)
        ClientesF = nullptr;
}

ClientesBD TClientesF::Datos() const {
    return ClientesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

bool TClientesF::Html() const {
    return Sesion() && Sesion()->MostrarHTMLCatalogoClientes;
}

// Used for the full load and for a single rewritten row, so both look alike. The Tag carries the
// id that the click handlers read back.
TElementoLista TClientesF::Elemento(const TRenglonCliente& c, bool html) {
    TElementoLista e;
    e.Texto = FilaCliente::Texto(c.nombre, c.telefono, c.domicilio, html);
    e.Tag = c.ID;
    e.Icono = FilaCliente::Icono(c.rfc, c.esHombre);
    e.Insignia = c.puntos.TextoAgrupado(2);
    return e;
}

void TClientesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        // Read once, so the rows of one load share a format.
        const bool html = Html();
        QVector<TElementoLista> renglones;
        for (const TRenglonCliente& c : Datos().Carga())
            renglones.append(Elemento(c, html));
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

void TClientesF::ItemClick(int indice) {
    if (indice < 0 || indice >= Vista->Cuenta())
        return;
    if (ModoSeleccionCliente) {
        // The handover runs from the timer, after this click handler has returned, because it may
        // close the window.
        DevuelveSeleccionCliente->Tag = Vista->Elemento(indice).Tag;
        DevuelveSeleccionCliente->start();
        return;
    }
    TFormaLista::ItemClick(indice);
}

void TClientesF::ItemBitmapClick(int indice) {
    // Opens the editor in picker mode too, where a click on the rest of the row picks the
    // customer; it needs the permission to modify.
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    CrearClientesEdita->Tag = Vista->Elemento(indice).Tag;
    CrearClientesEdita->start();
    Vista->Selecciona(indice);
}

TFormaEditor* TClientesF::CreaEditor(int id) {
    // The global is published here and cleared by the editor's own destructor.
    ClientesEditaF = new TClientesEditaF(id);
    return ClientesEditaF;
}

void TClientesF::RegistroGuardado(int id, bool nuevo) {
    if (ModoSeleccionCliente) {
        // The picker closes once the customer is handed over; an edited row is still rewritten first.
        if (!nuevo)
            TFormaLista::RegistroGuardado(id, nuevo);
        DevuelveSeleccionCliente->Tag = id;
        DevuelveSeleccionCliente->start();
        return;
    }
    TFormaLista::RegistroGuardado(id, nuevo);
}

std::optional<TElementoLista> TClientesF::Renglon(int id) {
    const std::optional<TRenglonCliente> c = Datos().Lee(id);
    if (!c)
        return std::nullopt;
    return Elemento(*c, Html());
}

// Serves each opener that is set. The window closes only if at least one got its customer; after a
// database error, or when the customer isn't found, it stays open for another pick.
void TClientesF::DevuelveSeleccionClienteTimer() {
    DevuelveSeleccionCliente->stop();
    bool devuelto = false;
    for (IReceptorCliente* opener : {ManejadorPuntoVenta, ManejadorKioskoVenta, ManejadorCotizaciones}) {
        if (!opener || !opener->DatosClienteSeleccionado())
            continue;
        try {
            // The record is read again by id, since the list row holds only what it draws.
            const std::optional<TDatosClientes> d = Datos().Retorno(DevuelveSeleccionCliente->Tag);
            if (!d)
                continue;
            *opener->DatosClienteSeleccionado() = *d;
        } catch (const ErrorBD&) {
            MuestraError(ErrorCarga());
            return;
        }
        // Comes after the copy, because the opener's step works on the filled record. Being
        // outside the try, an ErrorBD raised here is not reported as a failed load.
        opener->DevuelveSeleccionClientes();
        devuelto = true;
    }
    if (devuelto)
        close();
}

QString TClientesF::BorraRegistro(int id) {
    return Datos().Borra(id);
}

void TClientesF::OlvidaReceptor(const IReceptorCliente* receptor) {
    // Works on the addresses of the fields, so the assignment empties the fields themselves and
    // not copies. The receptor is only compared, never called, as it is already being destroyed.
    for (IReceptorCliente** m : {&ManejadorPuntoVenta, &ManejadorKioskoVenta, &ManejadorCotizaciones})
        if (*m == receptor)
            *m = nullptr;
}
