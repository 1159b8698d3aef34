// The kiosk's deferred steps: start-up, search, picking and adding products, the cart rows, going back,
// held sales, the side menu, the customer hand-back and the tile panel's layout.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TPreferenciasKiosko.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "sales/logic/DatosInicioVenta.h"
#include "sales/logic/EdicionLinea.h"
#include "sales/logic/ReglasVentanaVenta.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"
#include "ui/TPreguntaOpciones.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVisorPDFF.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
} // namespace

// Start-up step, stopped first so that it does not run again on its own. One read fills ajustes_,
// and the rest of the method copies it into the rights, the cart engine and the default customer.
// A failed read shows the message and goes on, so the copies are then made from whatever ajustes_
// holds.
void TPuntoVentaKioskoF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    TContextoSesion* s = Sesion();
    if (!s)
        return;
    try {
        DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
            .Carga(ajustes_, s->IDusuario, s->EsAdmin == 1);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // With no payment methods and no permission in ajustes_, as can happen when the read failed,
    // the session keeps the permission it already had instead of losing it.
    if (!ajustes_.FormasPago.isEmpty() || ajustes_.PermisoCambiarVendedorRemision)
        s->PermisoCambiarVendedorRemision = ajustes_.PermisoCambiarVendedorRemision;
    derechos_->esAdmin = s->EsAdmin == 1;
    derechos_->aplicaDescuento = ajustes_.AplicaDescuento;
    // Five price levels, one right per level; the index is the level less one.
    for (int i = 0; i < 5; ++i)
        derechos_->niveles[i] = ajustes_.PerfilUsuario.Precio[i];
    motor_.ManejoIVA = ajustes_.ManejoIVA;
    motor_.PermiteSinExistencias = ajustes_.PermiteVenderSINExistencias;
    motor_.SolicitarCantidad = s->SolicitarCantidadAlElegirProductoPV;
    motor_.FijaDecimalesCantidad(ajustes_.DecimalesCantKioskoPV);
    motor_.FijaMonedas(ajustes_.Monedas);
    // The default currency is picked out of ajustes_, so this has to come after the read, and
    // again whenever the document starts over or changes customer.
    motor_.FijaMonedaDocumento(editores_.MonedaDefault(ajustes_));
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    GrupoKioskoPV->CargaRaiz();
    if (ajustes_.Completos)
        s->PermiteAlmacenarPDF = true;
    VerPedidoUpdate();
}

// A touched tile: the stock and prices are read afresh, then handed to EligeProducto. Price levels
// count from 1 and the array from 0, so a document at level 3 takes Precio[2]. A product the query
// does not find adds nothing and shows no message.
void TPuntoVentaKioskoF::ProductoElegido(int productoID) {
    if (!LiquidaPendiente())
        return;
    try {
        if (const auto p = datos_->ProductoElegido(productoID))
            EligeProducto(p->ID, p->Precio[ReglasPrecio::NivelPrecio(motor_.PrecioVentaDefault()) - 1],
                          p->precioAbierto != 0, p->Existencia, p->manejaInventarios == 1);
        // The tag goes back to 0 after EligeProducto, which can still read its old value, and the
        // catch does the same so that a failed read leaves the button in the same state.
        BotonConsultarTodaBD->setProperty("Tag", 0);
    } catch (const ErrorBD&) {
        BotonConsultarTodaBD->setProperty("Tag", 0);
        MuestraError(ErrorDatos);
    }
}

// Decides what the typed text is and starts the matching step; no search is run here. The previous
// results are cleared before the text is interpreted, so pressing Enter on an empty box still
// empties them.
void TPuntoVentaKioskoF::BuscarProductoKeyDown() {
    if (!LiquidaPendiente())
        return;
    LimpiaResultados();
    const TPeticionBusqueda peticion = BusquedaProductos::Interpreta(BuscarProducto->text());
    switch (peticion.tipo) {
    case TPeticionBusqueda::Tipo::Vacia:
        return;
    case TPeticionBusqueda::Tipo::FolioInvalido:
        MuestraError(BusquedaProductos::MensajeFolioInvalido(peticion.texto));
        return;
    case TPeticionBusqueda::Tipo::Cotizacion:
        // The reset runs first; the quotation is loaded into the fresh sale 150 ms later.
        ReiniciarVentas->Tag = 0;
        ReiniciarVentas->Habilita();
        // The folio and the text travel in the timer itself. ReiniciarVenta leaves them alone
        // while this timer is running, which is why it has to be started here and not after the
        // reset.
        CargaDocumentoClonar->Tag = peticion.folio;
        CargaDocumentoClonar->setInterval(150);
        CargaDocumentoClonar->TagString = QStringLiteral("1");
        CargaDocumentoClonar->TagFloat = 0;
        CargaDocumentoClonar->Habilita();
        return;
    case TPeticionBusqueda::Tipo::Texto:
        break;
    }
    // Plain text is what reaches this point; the other kinds have returned inside the switch.
    CargaProductos->Habilita();
}

void TPuntoVentaKioskoF::BuscarTextoProductoClickFind() {
    if (!BuscarTextoProducto->text().trimmed().isEmpty())
        FiltrarTexto->Habilita();
}

void TPuntoVentaKioskoF::BuscarTextoProductoClickClear() {
    LimpiarFiltro->Habilita();
}

// The text is read when the timer fires, not when the button was pressed, so letters typed in
// between count.
void TPuntoVentaKioskoF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    FiltraLista(Productos, BuscarTextoProducto->text());
}

void TPuntoVentaKioskoF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    QuitaFiltroLista(Productos);
}

// The results are kept in resultados_ because RevisaResultado looks them up by index later. An
// index is good until the next call, which replaces the list.
TBusquedaCarrito TPuntoVentaKioskoF::Busca(const QString& texto, bool todo) {
    resultados_ = busqueda_->Busca(texto, todo);
    return TBusquedaCarrito::De<BusquedaProductos>(resultados_, motor_, Sesion());
}

QString TPuntoVentaKioskoF::RevisaResultado(int indice) const {
    return TBusquedaCarrito::Revisa<BusquedaProductos>(resultados_, indice, motor_);
}

bool TPuntoVentaKioskoF::FotosEnCarrito() const {
    return Sesion() && Sesion()->MostrarFotografiaEnVentas;
}

void TPuntoVentaKioskoF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaKioskoVenta, this, Mensajes);
}

// A negative position means the product has no row in the cart, and then nothing is rewritten.
void TPuntoVentaKioskoF::ReescribeFilaCarrito(int productoID) {
    const int indice = RegresaPosicionProducto(productoID);
    if (indice >= 0)
        EscribeElementoCantidad(indice);
}

TDinero TPuntoVentaKioskoF::CantidadTotalProducto(int productoID) const {
    return motor_.Detalles().CantidadTotalProducto(productoID);
}

// Back: one editor or one page at a time, deferred by one tick off the cart page.
void TPuntoVentaKioskoF::BotonAnteriorClick() {
    QWidget* p = PaginadorDatos->currentWidget();
    // Leaving the checkout with an unsettled store could lose track of it, so the page stays until
    // LiquidaPendiente agrees.
    if (p == FinalizarTransaccion && !LiquidaPendiente())
        return;
    // A page other than the three named here is treated as the checkout.
    const PaginaVenta pagina = p == CarritoCompra               ? PaginaVenta::Carrito
                               : p == ConsultaProductos         ? PaginaVenta::Consulta
                               : p == ConsultaProductosDetalles ? PaginaVenta::Detalle
                                                                : PaginaVenta::Cobro;
    // An open editor is looked for on the checkout and detail pages; elsewhere the flag is false.
    const bool editor = p == FinalizarTransaccion ? EditorCobroAbierto()
                                                  : p == ConsultaProductosDetalles && EditorDetalleAbierto();
    const TAccionAtras accion =
        ReglasVentanaVenta::AccionAtras(pagina, Atras->Tag == 1, editor, !motor_.Detalles().IsEmpty());
    // The tag tells a press from its delayed repeat. A step that is carried out leaves it at 1,
    // while AtrasTimer puts it at 0 before calling in again, and AccionAtras receives the
    // difference.
    if (accion == TAccionAtras::Diferir) {
        Atras->Habilita();
        return;
    }
    Atras->Tag = 1;
    switch (accion) {
    case TAccionAtras::Diferir:
        break;
    case TAccionAtras::CierraEditor:
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        if (p == FinalizarTransaccion)
            CierraEditorCobro();
        else
            CierraEditorDetalle();
        break;
    case TAccionAtras::VuelveCarrito:
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        RegresaAlCarrito();
        break;
    case TAccionAtras::CierraConsulta:
        CierraConsulta();
        break;
    case TAccionAtras::Cierra:
        ReproduceSonido(QStringLiteral("Regresar.mp3"));
        close();
        break;
    case TAccionAtras::PreguntaSalir:
        // ConfirmaSalida answers true with an empty cart or after resetting the engine, so the
        // second call no longer has lines to ask about.
        if (ConfirmaSalida())
            BotonAnteriorClick();
        break;
    }
}

bool TPuntoVentaKioskoF::ConfirmaSalida() {
    // A sale whose answer was lost is settled first: leaving must not drop a sale that may be stored.
    if (!LiquidaSalida())
        return false;
    // Checked after the settlement, since that may have changed what is left in the cart.
    if (motor_.Detalles().IsEmpty())
        return true;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // 100 is the one answer that lets the user leave; anything else keeps the cart as it is.
    if (PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) != 100)
        return false;
    motor_.Reinicia();
    return true;
}

// The tag must be cleared before the call, or the step would be taken for a new press and put off
// again.
void TPuntoVentaKioskoF::AtrasTimer() {
    Atras->stop();
    Atras->Tag = 0;
    BotonAnteriorClick();
}

// The window and the page carry the same title, built from the window's number: number 2 shows
// "Kiosko de Venta 2" in both.
void TPuntoVentaKioskoF::RegresaAlCarrito() {
    const QString titulo = VentanasKiosko::Titulo(ManejadorVentana);
    setWindowTitle(titulo);
    MuestraPagina(CarritoCompra, titulo);
}

// Runs a side menu option by its tag. The menu is hidden before anything else, so a refused
// settlement also leaves it closed. OpcionComun gets the first chance, and a true answer from it
// ends the click.
void TPuntoVentaKioskoF::ListaOpcionesMenuLateralItemClick(int tag) {
    MenuLateral->hide();
    if (!LiquidaPendiente())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (OpcionComun(tag))
        return;
    switch (tag) {
    case 1:
        ReproduceSonido(QStringLiteral("Recargar.mp3"));
        ReiniciarVentas->Tag = 0;
        ReiniciarVenta();
        break;
    case 6:
        // The openers are set from elsewhere; an unset one makes its option do nothing.
        if (AbreCajaChica)
            AbreCajaChica(this);
        break;
    case 7:
    case 8: {
        const auto& abre = tag == 7 ? AbreComandas : AbreCotizaciones;
        if (!abre)
            break;
        // A false answer means the query window could not be opened, so the current sale is left
        // untouched and the user is told which window to close.
        if (!abre(this)) {
            MuestraMensaje(tag == 7 ? QStringLiteral("Debe cerrar la ventana de Consulta de Comandas")
                                    : QStringLiteral("Debe cerrar la ventana de Consulta de Cotización"));
            break;
        }
        // The old folio is dropped before the reset is queued, so the fresh sale does not begin
        // with an earlier document's number.
        CargaDocumentoClonar->Tag = 0;
        ReiniciarVentas->Tag = 0;
        ReiniciarVentas->Habilita();
        break;
    }
    default:
        break;
    }
}

// The right is the administrator's or the company's discount permission.
bool TPuntoVentaKioskoF::PuedeDescontar() const {
    return TieneDerecho(false) || ajustes_.AplicaDescuento;
}

void TPuntoVentaKioskoF::MuestraClientesTimer() {
    MuestraClientes->stop();
    if (AbreClientes)
        AbreClientes(this);
}

// Keeps the customer and leaves the work to the timer step. A second customer arriving before it
// fires replaces the first. CargaDocumentoClonarTimer delivers a loaded document's customer by
// this same path.
void TPuntoVentaKioskoF::RecibeCliente(const TDatosClientes& cliente) {
    DatosClienteSeleccionado = cliente;
    DevuelveSeleccionClientes->Habilita();
}

// Applies the chosen customer. The price level is changed before the total is worked out, so the
// total already uses the new prices, and the rows are redrawn just when CambiaNivelDocumento
// reports a change.
void TPuntoVentaKioskoF::DevuelveSeleccionClientesTimer() {
    DevuelveSeleccionClientes->stop();
    motor_.FijaMonedaDocumento(editores_.MonedaDefault(ajustes_));
    if (motor_.CambiaNivelDocumento(DatosClienteSeleccionado.precioVenta))
        RedibujaCarrito();
    TotalizaVentaActual();
    MuestraCliente(DatosClienteSeleccionado.nombre, DatosClienteSeleccionado.ID);
    // The points are read last: if that fails, the customer is already in place and keeps the
    // points the record came with.
    try {
        DatosClienteSeleccionado.puntos = DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                                              .PuntosCliente(DatosClienteSeleccionado.ID);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
}

// Cancel and reset: an empty cart, the walk-in customer and level 1; the tiles stay where they are.
void TPuntoVentaKioskoF::ReiniciarVenta() {
    ReiniciaCarrito();
    motor_.FijaMonedaDocumento(editores_.MonedaDefault(ajustes_));
    observaciones_.clear();
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    // After a stored sale the wallet offers the points as they stand now, not as the screen read them
    // when it opened: the sale (or another till's) may have moved them. Unanswered, the copy stays: the
    // store refuses a wallet payment beyond the points held, and says so.
    if (!ReiniciarVentas->TagString.isEmpty()) {
        try {
            DatosClienteSeleccionado.puntos =
                DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                    .PuntosCliente(DatosClienteSeleccionado.ID);
            // The default record gets the fresh points too, because the next reset copies the
            // customer from it.
            ajustes_.ClienteDefault.puntos = DatosClienteSeleccionado.puntos;
        } catch (const ErrorBD&) {
        }
    }
    // The link to a loaded order or quote goes with the sale.
    if (!CargaDocumentoClonar->isActive()) {
        // A running timer means a document is on its way, as when a quotation's folio was typed in
        // the search box: the reset comes first and the folio has to survive it until the load.
        CargaDocumentoClonar->TagString.clear();
        CargaDocumentoClonar->Tag = 0;
    }
    cobro_.LimpiaPagos();
    RegresaAlCarrito();
    BuscarProducto->setFocus();
    // After a stored sale with the viewing option, its receipt.
    AbrePDFGuardado(QStringLiteral("Remisión_"));
}

// A closed order or a stored quote into the cart. The timer's tag and text stay as the link the store
// reads to mark the order paid or the quote sold; a load that brought nothing leaves no link.
void TPuntoVentaKioskoF::CargaDocumentoClonarTimer() {
    CargaDocumentoClonar->stop();
    // A quotation typed in the search box sets 150 ms; the short interval is put back for the
    // loads that follow.
    CargaDocumentoClonar->setInterval(5);
    if (!LiquidaPendiente())
        return;
    TEntregaDocumento entrega;
    entrega.Tag = CargaDocumentoClonar->Tag;
    entrega.TagString = CargaDocumentoClonar->TagString;
    entrega.TagFloat = CargaDocumentoClonar->TagFloat;
    TOpcionesCarga opciones;
    // The kiosk writes a charged-by-minutes line's exit as the document's own end.
    opciones.SalidaDelDocumento = true;
    const TResultadoCarga r = CargaDocumentoVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                                  .Carga(motor_, entrega, opciones);
    // The engine already holds the lines, and this brings the list level with it: new lines get a
    // row and changed ones are rewritten. It comes before the state is looked at, so lines that
    // arrived ahead of a failure are shown as well.
    ProductosUsuario->BeginUpdate();
    for (const TCambioCarga& c : r.Cambios) {
        if (c.Nueva)
            AgregaFilaCarrito(c.Indice, c.Texto);
        else
            ProductosUsuario->Modifica(c.Indice, c.Texto, QString(), c.Insignia);
    }
    ProductosUsuario->EndUpdate();
    switch (r.Estado) {
    // Refused with the document's link removed entirely, tag and text, so the next sale is not
    // tied to it.
    case TEstadoCarga::Remisionada:
        MuestraError(r.Mensaje);
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        CargaDocumentoClonar->TagString.clear();
        CargaDocumentoClonar->Tag = 0;
        TerminarHiloProgreso();
        return;
    // The total is worked out again because part of the document may already be in the cart.
    case TEstadoCarga::Fallo:
        CargaDocumentoClonar->Tag = 0;
        TotalizaVentaActual();
        MuestraMensaje(r.Mensaje);
        TerminarHiloProgreso();
        return;
    case TEstadoCarga::SinRenglones:
        CargaDocumentoClonar->Tag = 0;
        BuscarProducto->clear();
        break;
    // The one outcome that keeps the tag, since the sale now stands for that document.
    case TEstadoCarga::Cargado:
        BuscarProducto->clear();
        if (r.HayObservaciones)
            observaciones_ = r.Observaciones;
        TotalizaVentaActual();
        ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
        // The customer is applied one timer step later, which may change the price level and
        // totals the cart once more.
        if (r.Cliente)
            RecibeCliente(*r.Cliente);
        break;
    }
    TerminarHiloProgreso();
    RegresaAlCarrito();
}
