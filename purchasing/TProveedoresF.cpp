/*
 * Runs the supplier list window over ProveedoresBD, either as the catalogue or as a picker. The
 * base form TFormaLista is served through the overrides here, which supply the rows, the editor,
 * the re-read of one row and the deletion. In picker mode a click or a stored supplier puts its id
 * in the Tag of DevuelveSeleccionProveedor and starts that timer; its handler reads the supplier,
 * hands it to the opener and closes the window. The opener pointer has to be set before a choice
 * is made, or the choice is dropped.
 */
#include "purchasing/TProveedoresF.h"

#include "catalogue/logic/FilaCliente.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/TProveedoresEditaF.h"
#include "ui/Sonido.h"

TProveedoresF* ProveedoresF = nullptr;

namespace {

TFormaLista::Nombres NombresProveedores() {
    TFormaLista::Nombres n;
    n.Forma = "ProveedoresF";
    n.Caption = QStringLiteral("Catálogo de Proveedores");
    n.Titulo = QStringLiteral("Proveedores");
    n.Vista = "Proveedores";
    n.BotonNuevo = "GrupoBotonProveedorNuevo";
    n.CrearEdita = "CrearProveedoresEdita";
    n.Pagina = "SeleccionaProveedor";
    n.Busqueda = true;
    n.Permiso = &TContextoSesion::PermisoProveedores;
    return n;
}

} // namespace

TProveedoresF::TProveedoresF(QWidget* parent) : TFormaLista(NombresProveedores(), parent) {
    // The base's timer under a second name: both pointers refer to one object, so a Tag set
    // through either is seen through the other.
    CrearProveedoresEdita = CrearEdita;
    DevuelveSeleccionProveedor = NuevoTemporizador("DevuelveSeleccionProveedor");
    connect(DevuelveSeleccionProveedor, &QTimer::timeout, this,
            [this] { DevuelveSeleccionProveedorTimer(); });
    connect(Vista, &TListaVista::ItemBitmapClick, this, [this](int i) { ItemBitmapClick(i); });
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TProveedoresF::~TProveedoresF() {
    // Another window may have taken over the global meanwhile, so it is cleared only while it
    // still points here.
    if (ProveedoresF == this)
        ProveedoresF = nullptr;
}

// Built anew on each call, so a statement runs against the company selected at that moment;
// without a data module the connection is null.
ProveedoresBD TProveedoresF::Datos() const {
    return ProveedoresBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// Suppliers are drawn as customers are: name, telephone when there is one, address; the icon by the RFC.
TElementoLista TProveedoresF::Elemento(const TRenglonProveedor& p) {
    TElementoLista e;
    e.Texto = FilaCliente::Texto(p.nombre, p.telefono, p.domicilio, true);
    e.Tag = p.ID;
    e.Icono = FilaCliente::Icono(p.rfc, p.esHombre);
    return e;
}

void TProveedoresF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QVector<TElementoLista> renglones;
        for (const TRenglonProveedor& p : Datos().Carga())
            renglones.append(Elemento(p));
        // Reached only when the whole read succeeded: an ErrorBD in the loop skips it, so the list
        // is never filled with part of the suppliers.
        LlenaLista(renglones);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
        return;
    }
    TerminarHiloProgreso();
}

void TProveedoresF::ItemClick(int indice) {
    if (indice < 0 || indice >= Vista->Cuenta())
        return;
    if (ModoSeleccionProveedor) {
        DevuelveSeleccionProveedor->Tag = Vista->Elemento(indice).Tag;
        DevuelveSeleccionProveedor->start();
        return;
    }
    TFormaLista::ItemClick(indice);
}

void TProveedoresF::ItemBitmapClick(int indice) {
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearProveedoresEdita->Tag = Vista->Elemento(indice).Tag;
    CrearProveedoresEdita->start();
    Vista->Selecciona(indice);
}

TFormaEditor* TProveedoresF::CreaEditor(int id) {
    ProveedoresEditaF = new TProveedoresEditaF(id);
    return ProveedoresEditaF;
}

void TProveedoresF::RegistroGuardado(int id, bool nuevo) {
    if (ModoSeleccionProveedor) {
        // Only an edited supplier goes through the base's handling here; a new one goes straight
        // to the hand-back.
        if (!nuevo)
            TFormaLista::RegistroGuardado(id, nuevo);
        DevuelveSeleccionProveedor->Tag = id;
        DevuelveSeleccionProveedor->start();
        return;
    }
    TFormaLista::RegistroGuardado(id, nuevo);
}

std::optional<TElementoLista> TProveedoresF::Renglon(int id) {
    const std::optional<TRenglonProveedor> p = Datos().Lee(id);
    if (!p)
        return std::nullopt;
    return Elemento(*p);
}

void TProveedoresF::DevuelveSeleccionProveedorTimer() {
    DevuelveSeleccionProveedor->stop();
    IReceptorProveedor* opener = ManejadorComprasModulosDiversos;
    if (!opener || !opener->DatosProveedorSeleccionado())
        return;
    std::optional<TDatosProveedores> d;
    try {
        d = Datos().Retorno(DevuelveSeleccionProveedor->Tag);
    } catch (const ErrorBD&) {
        MuestraError(ErrorCarga());
        return;
    }
    // A supplier deleted on another device meanwhile is not handed back; the picker stays open.
    if (!d)
        return;
    *opener->DatosProveedorSeleccionado() = *d;
    // The data must be in the opener's structure before this call, which carries no argument of
    // its own.
    opener->DevuelveSeleccionProveedores();
    close();
}

QString TProveedoresF::BorraRegistro(int id) {
    return Datos().Borra(id);
}
