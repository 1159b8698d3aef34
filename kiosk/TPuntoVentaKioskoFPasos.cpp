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

TMonedaDocumento MonedaDe(const TAjustesVenta& a) {
    TMonedaDocumento m;
    if (const TMoneda* x = a.MonedaDefault()) {
        m.Seleccionada = true;
        m.ID = x->ID;
        m.Multiplica = x->multiplica;
        m.TipoCambio = x->tipoCambioVenta;
    }
    return m;
}
} // namespace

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
    if (!ajustes_.FormasPago.isEmpty() || ajustes_.PermisoCambiarVendedorRemision)
        s->PermisoCambiarVendedorRemision = ajustes_.PermisoCambiarVendedorRemision;
    derechos_->esAdmin = s->EsAdmin == 1;
    derechos_->aplicaDescuento = ajustes_.AplicaDescuento;
    for (int i = 0; i < 5; ++i)
        derechos_->niveles[i] = ajustes_.PerfilUsuario.Precio[i];
    motor_.ManejoIVA = ajustes_.ManejoIVA;
    motor_.PermiteSinExistencias = ajustes_.PermiteVenderSINExistencias;
    motor_.SolicitarCantidad = s->SolicitarCantidadAlElegirProductoPV;
    motor_.FijaDecimalesCantidad(ajustes_.DecimalesCantKioskoPV);
    motor_.FijaMonedas(ajustes_.Monedas);
    motor_.FijaMonedaDocumento(MonedaDe(ajustes_));
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    GrupoKioskoPV->CargaRaiz();
    if (ajustes_.Completos)
        s->PermiteAlmacenarPDF = true;
    VerPedidoUpdate();
}

QString TPuntoVentaKioskoF::Insignia(const TProductoKiosko& p) const {
    return InsigniaKiosko::PrecioConImpuesto(p, motor_.ManejoIVA);
}

void TPuntoVentaKioskoF::ProductoElegido(int productoID) {
    if (!LiquidaPendiente())
        return;
    try {
        const auto p = datos_->ProductoElegido(productoID);
        if (p) {
            const TDinero precio = p->Precio[ReglasPrecio::NivelPrecio(motor_.PrecioVentaDefault()) - 1];
            const QString rechazo = motor_.RevisaSeleccion(p->ID, precio, p->precioAbierto != 0,
                                                           p->Existencia, p->manejaInventarios == 1);
            if (!rechazo.isEmpty()) {
                MuestraMensaje(rechazo);
                return;
            }
            CargaProductosDetalle->TagString.clear();
            CargaProductosDetalle->Tag = p->ID;
            CargaProductosDetalle->Habilita();
        }
        BotonConsultarTodaBD->setProperty("Tag", 0);
    } catch (const ErrorBD&) {
        BotonConsultarTodaBD->setProperty("Tag", 0);
        MuestraError(ErrorDatos);
    }
}

void TPuntoVentaKioskoF::BuscarProductoKeyDown() {
    if (!LiquidaPendiente())
        return;
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->Limpia();
    resultados_.clear();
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
        CargaDocumentoClonar->Tag = peticion.folio;
        CargaDocumentoClonar->setInterval(150);
        CargaDocumentoClonar->TagString = QStringLiteral("1");
        CargaDocumentoClonar->TagFloat = 0;
        CargaDocumentoClonar->Habilita();
        return;
    case TPeticionBusqueda::Tipo::Texto:
        break;
    }
    CargaProductos->Habilita();
}

void TPuntoVentaKioskoF::BotonConsultarTodaBDClick() {
    BotonConsultarTodaBD->setProperty("Tag", 1);
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->Limpia();
    resultados_.clear();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BuscarProducto->clear();
    BuscarTextoProducto->clear();
    CargaProductos->Habilita();
}

void TPuntoVentaKioskoF::CargaProductosTimer() {
    CargaProductos->stop();
    CargaProductosDetalle->Tag = 0;
    Productos->LimpiaSeleccion();
    BuscarTextoProducto->clear();
    const bool todos = BotonConsultarTodaBD->property("Tag").toInt() == 1;
    try {
        const auto filas = busqueda_->Busca(BuscarProducto->text(), todos);
        const TDesenlaceBusqueda d = BusquedaProductos::Resuelve(motor_, filas);
        switch (d.tipo) {
        case TDesenlaceBusqueda::Tipo::SinResultados:
            MuestraError(d.mensaje);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        case TDesenlaceBusqueda::Tipo::Rechazo:
            MuestraMensaje(d.mensaje);
            break;
        case TDesenlaceBusqueda::Tipo::NoLocalizado:
            MuestraError(d.mensaje);
            break;
        case TDesenlaceBusqueda::Tipo::Agregado:
            MuestraAlta(d.alta);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        case TDesenlaceBusqueda::Tipo::Lista: {
            const TContextoSesion* s = Sesion();
            const bool html = s && s->MostrarHTMLCatalogoProductos;
            const bool claves = s && s->MostrarClavesIdentificacion;
            resultados_ = filas;
            Productos->BeginUpdate();
            for (const auto& f : filas)
                Productos->Agrega(
                    BusquedaProductos::TextoEntrada(f, html, claves), f.ID, QString(),
                    BusquedaProductos::Insignia(f, motor_.PrecioVentaDefault(), motor_.ManejoIVA));
            Productos->EndUpdate();
            Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(filas.size()));
            MuestraPagina(ConsultaProductos, QStringLiteral("Selecciona Producto"));
            break;
        }
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    TerminarHiloProgreso();
    BotonConsultarTodaBD->setProperty("Tag", 0);
}

void TPuntoVentaKioskoF::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= resultados_.size())
        return;
    const QString rechazo = BusquedaProductos::RevisaSeleccion(motor_, resultados_[indice]);
    if (!rechazo.isEmpty()) {
        MuestraMensaje(rechazo);
        return;
    }
    Productos->Selecciona(indice);
    CrearHiloProgreso(QStringLiteral("Agregando Producto"));
    CargaProductosDetalle->Habilita();
}

void TPuntoVentaKioskoF::BuscarTextoProductoClickFind() {
    if (!BuscarTextoProducto->text().trimmed().isEmpty())
        FiltrarTexto->Habilita();
}

void TPuntoVentaKioskoF::BuscarTextoProductoClickClear() {
    LimpiarFiltro->Habilita();
}

void TPuntoVentaKioskoF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    FiltraLista(Productos, BuscarTextoProducto->text());
}

void TPuntoVentaKioskoF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    QuitaFiltroLista(Productos);
}

void TPuntoVentaKioskoF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaKioskoVenta, this, Mensajes);
}

void TPuntoVentaKioskoF::AgregaFilaCarrito(int indice, const QString& texto) {
    const auto& r = motor_.Detalles().Renglon(indice);
    ProductosUsuario->BeginUpdate();
    const int i = ProductosUsuario->Agrega(texto.isEmpty() ? motor_.TextoNuevo(indice) : texto, r.ID,
                                           QString(), motor_.Insignia(indice));
    if (Sesion() && Sesion()->MostrarFotografiaEnVentas)
        ProductosUsuario->FijaFotoProducto(i, r.Foto);
    ProductosUsuario->EndUpdate();
}

void TPuntoVentaKioskoF::ReescribeFilaCarrito(int productoID) {
    const int indice = RegresaPosicionProducto(productoID);
    if (indice >= 0)
        EscribeElementoCantidad(indice);
}

// A product is in the cart: its row drawn, the sale totalled, and the keypad when the device or the
// product asks for the quantity.
void TPuntoVentaKioskoF::MuestraAlta(const TResultadoAlta& alta) {
    if (alta.Nueva)
        AgregaFilaCarrito(alta.Indice);
    else
        EscribeElementoCantidad(RegresaPosicionProducto(motor_.Detalles().Renglon(alta.Indice).ID));
    TotalizaVentaActual();
    ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
    if (alta.AbreTeclado)
        TCantidadManualF::Abre(
            std::make_unique<TTecladoCantidad>(motor_, motor_.Detalles().Renglon(alta.Indice).ID), this);
}

void TPuntoVentaKioskoF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    int id = CargaProductosDetalle->Tag;
    if (id < 1 && Productos->Seleccionado() >= 0)
        id = Productos->Elemento(Productos->Seleccionado()).Tag;
    try {
        const TResultadoAlta alta =
            codigo.isEmpty() ? motor_.AgregaPorId(id) : motor_.AgregaPorCodigo(codigo);
        if (!alta.Encontrado) {
            ReproduceSonido(QStringLiteral("Error.mp3"));
            if (CargaProductosDetalle->TagFloat == 0) {
                ProductosUsuario->setFocus();
                MuestraMensaje(QStringLiteral("No se localizaron Productos con el identificador: ") + codigo);
            }
        } else {
            MuestraAlta(alta);
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    CargaProductosDetalle->TagString.clear();
    TerminarHiloProgreso();
}

int TPuntoVentaKioskoF::RegresaPosicionProducto(int productoID) const {
    return ProductosUsuario->BuscaTag(productoID);
}

TDinero TPuntoVentaKioskoF::CantidadTotalProducto(int productoID) const {
    return motor_.Detalles().CantidadTotalProducto(productoID);
}

void TPuntoVentaKioskoF::EscribeElementoCantidad(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    const int fila = motor_.Detalles().RegresaPosicionProducto(ProductosUsuario->Elemento(indice).Tag);
    if (fila < 0)
        return;
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Modifica(indice, motor_.TextoExistente(fila), QString(), motor_.Insignia(fila));
    ProductosUsuario->EndUpdate();
}

void TPuntoVentaKioskoF::TotalizaVentaActual() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    const QString texto = QStringLiteral("Total= ") + Redondeo::FormatoMoneda(t.TotalDocumento);
    EtiquetaTotalVenta->setText(texto);
    ProductosUsuario->EstablecePie(texto);
    VerPedidoUpdate();
}

void TPuntoVentaKioskoF::ProductosUsuarioItemMoreOptionClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BorrarRenglon->Tag = indice;
    BorrarRenglon->TagString = QString::number(ProductosUsuario->Elemento(indice).Tag);
    BorrarRenglon->Habilita();
}

void TPuntoVentaKioskoF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int id = BorrarRenglon->TagString.toInt();
    motor_.BorraProducto(id);
    const int indice = RegresaPosicionProducto(id);
    if (indice >= 0)
        ProductosUsuario->Quita(indice);
    ReproduceSonido(QStringLiteral("FinalizarComanda.mp3"));
    TotalizaVentaActual();
}

void TPuntoVentaKioskoF::ProductosUsuarioItemAccessoryClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    CargaDetallesProducto->Tag = ProductosUsuario->Elemento(indice).Tag;
    CargaDetallesProducto->Habilita();
}

void TPuntoVentaKioskoF::ProductosUsuarioItemBitmapClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    TVisorFotosF::Abre(ProductosUsuario->Elemento(indice).Tag);
}

// Back: one editor or one page at a time, deferred by one tick off the cart page.
void TPuntoVentaKioskoF::BotonAnteriorClick() {
    QWidget* p = PaginadorDatos->currentWidget();
    if (p == FinalizarTransaccion && !LiquidaPendiente())
        return;
    const PaginaVenta pagina = p == CarritoCompra               ? PaginaVenta::Carrito
                               : p == ConsultaProductos         ? PaginaVenta::Consulta
                               : p == ConsultaProductosDetalles ? PaginaVenta::Detalle
                                                                : PaginaVenta::Cobro;
    const bool editor =
        p == FinalizarTransaccion
            ? EditorCobroAbierto()
            : p == ConsultaProductosDetalles &&
                  (TablaPrecios->isVisible() || Cantidad->isVisible() || CantidadAbierta->isVisible() ||
                   Descuento->isVisible() || NotaProductoDetalle->isVisible());
    const TAccionAtras accion =
        ReglasVentanaVenta::AccionAtras(pagina, Atras->Tag == 1, editor, !motor_.Detalles().IsEmpty());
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
            CierraEditores();
        break;
    case TAccionAtras::VuelveCarrito:
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        RegresaAlCarrito();
        break;
    case TAccionAtras::CierraConsulta:
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        Productos->LimpiaSeleccion();
        Productos->QuitaFiltro();
        Productos->Limpia();
        resultados_.clear();
        RegresaAlCarrito();
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        break;
    case TAccionAtras::Cierra:
        ReproduceSonido(QStringLiteral("Regresar.mp3"));
        close();
        break;
    case TAccionAtras::PreguntaSalir:
        ReproduceSonido(QStringLiteral("Click.mp3"));
        if (PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) == 100) {
            motor_.Reinicia();
            BotonAnteriorClick();
        }
        break;
    }
}

void TPuntoVentaKioskoF::AtrasTimer() {
    Atras->stop();
    Atras->Tag = 0;
    BotonAnteriorClick();
}

void TPuntoVentaKioskoF::RegresaAlCarrito() {
    const QString titulo = VentanasKiosko::Titulo(ManejadorVentana);
    setWindowTitle(titulo);
    MuestraPagina(CarritoCompra, titulo);
}

void TPuntoVentaKioskoF::VentaEnEsperaClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    EjecutaVentaEspera->Habilita();
}

void TPuntoVentaKioskoF::GrupoVentaEsperaClick() {
    EjecutaVentaEspera->stop();
    OpcionesVentaEnEspera.clear();
    QVector<int> numeros;
    for (auto* v : Ventanas())
        numeros.append(v->ManejadorVentana);
    if (numeros.size() > 1) {
        OpcionesVentaEnEspera = VentanasKiosko::Opciones(numeros, EtiquetaSubPanelTituloForma->text());
        TerminarHiloProgreso();
        const TRespuestaOpciones r =
            PreguntaOpciones(PreguntaVentaEnEspera, OpcionesVentaEnEspera, RadioVentaEnEspera, this);
        PreguntaVentaEnEsperaDialogButtonClick(r.Boton, r.Opcion);
        return;
    }
    TerminarHiloProgreso();
    CrearPuntoVenta->Tag = VentanasKiosko::SiguienteNumero(numeros) - 1;
    CrearPuntoVentaTimer();
}

void TPuntoVentaKioskoF::PreguntaVentaEnEsperaDialogButtonClick(int boton, int opcion) {
    if (boton == 100) {
        if (opcion < 0 || opcion >= OpcionesVentaEnEspera.size()) {
            MuestraError(QStringLiteral("Debe seleccionar una Opción"));
            return;
        }
        ReproduceSonido(QStringLiteral("Click.mp3"));
        for (auto* v : Ventanas())
            if (VentanasKiosko::Titulo(v->ManejadorVentana) == OpcionesVentaEnEspera[opcion]) {
                v->hide();
                v->show();
                v->raise();
                v->activateWindow();
                return;
            }
    } else if (boton == 102) {
        ReproduceSonido(QStringLiteral("Click.mp3"));
        QVector<int> numeros;
        for (auto* v : Ventanas())
            numeros.append(v->ManejadorVentana);
        CrearHiloProgreso(QStringLiteral("Creando Nuevo Kiosko de Venta"));
        CrearPuntoVenta->Tag = VentanasKiosko::SiguienteNumero(numeros) - 1;
        CrearPuntoVenta->Habilita();
    }
}

void TPuntoVentaKioskoF::CrearPuntoVentaTimer() {
    CrearPuntoVenta->stop();
    auto* v = new TPuntoVentaKioskoF(CrearPuntoVenta->Tag + 1);
    v->setWindowTitle(VentanasKiosko::Titulo(CrearPuntoVenta->Tag + 1));
    v->show();
    TerminarHiloProgreso();
}

void TPuntoVentaKioskoF::ListaOpcionesMenuLateralItemClick(int tag) {
    MenuLateral->hide();
    if (!LiquidaPendiente())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    switch (tag) {
    case 1:
        ReproduceSonido(QStringLiteral("Recargar.mp3"));
        ReiniciarVentas->Tag = 0;
        ReiniciarVenta();
        break;
    case 2:
        GrupoVentaEsperaClick();
        break;
    case 3:
        AsignaCliente->Habilita();
        break;
    case 4:
        PreguntaDescuentoGlobalDialogButtonClick(
            PreguntaTexto(PreguntaDescuentoGlobal, CantidadDescuentoGlobal, this));
        break;
    case 6:
        if (AbreCajaChica)
            AbreCajaChica(this);
        break;
    case 7:
    case 8: {
        const auto& abre = tag == 7 ? AbreComandas : AbreCotizaciones;
        if (!abre)
            break;
        if (!abre(this)) {
            MuestraMensaje(tag == 7 ? QStringLiteral("Debe cerrar la ventana de Consulta de Comandas")
                                    : QStringLiteral("Debe cerrar la ventana de Consulta de Cotización"));
            break;
        }
        CargaDocumentoClonar->Tag = 0;
        ReiniciarVentas->Tag = 0;
        ReiniciarVentas->Habilita();
        break;
    }
    default:
        break;
    }
}

void TPuntoVentaKioskoF::PreguntaDescuentoGlobalDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    // The right is tested when the discount is applied, not only when the item was shown.
    if (!TieneDerecho(false) && !ajustes_.AplicaDescuento)
        return;
    if (CantidadDescuentoGlobal->text().trimmed().isEmpty() || motor_.Detalles().IsEmpty())
        return;
    const auto d = ReglasVentanaVenta::PorcentajeDescuento(CantidadDescuentoGlobal->text());
    if (!d) {
        MuestraError(ReglasVentanaVenta::MensajeDescuentoFueraDeRango());
        return;
    }
    if (!motor_.DescuentoGlobal(*d))
        return;
    for (int i = 0; i < ProductosUsuario->Cuenta(); ++i)
        EscribeElementoCantidad(i);
    TotalizaVentaActual();
}

void TPuntoVentaKioskoF::MuestraClientesTimer() {
    MuestraClientes->stop();
    if (AbreClientes)
        AbreClientes(this);
}

void TPuntoVentaKioskoF::RecibeCliente(const TDatosClientes& cliente) {
    DatosClienteSeleccionado = cliente;
    DevuelveSeleccionClientes->Habilita();
}

void TPuntoVentaKioskoF::DevuelveSeleccionClientesTimer() {
    DevuelveSeleccionClientes->stop();
    motor_.FijaMonedaDocumento(MonedaDe(ajustes_));
    if (motor_.CambiaNivelDocumento(DatosClienteSeleccionado.precioVenta) && !motor_.Detalles().IsEmpty()) {
        for (int i = 0; i < ProductosUsuario->Cuenta(); ++i)
            EscribeElementoCantidad(i);
    }
    TotalizaVentaActual();
    EtiquetaNombreCliente->setText(DatosClienteSeleccionado.nombre);
    EtiquetaNombreCliente->setProperty("Tag", DatosClienteSeleccionado.ID);
    try {
        DatosClienteSeleccionado.puntos = DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                                              .PuntosCliente(DatosClienteSeleccionado.ID);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
}

// Cancel and reset: an empty cart, the walk-in customer and level 1; the tiles stay where they are.
void TPuntoVentaKioskoF::ReiniciarVenta() {
    ReiniciarVentas->stop();
    ProductosUsuario->LimpiaSeleccion();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));
    EtiquetaTotalVenta->setText(QStringLiteral("Total= $0.00"));
    motor_.Reinicia();
    motor_.FijaMonedaDocumento(MonedaDe(ajustes_));
    EtiquetaNombreCliente->setText(QStringLiteral("Venta al Público en General"));
    EtiquetaNombreCliente->setProperty("Tag", 0);
    observaciones_.clear();
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    // The link to a loaded order or quote goes with the sale.
    if (!CargaDocumentoClonar->isActive()) {
        CargaDocumentoClonar->TagString.clear();
        CargaDocumentoClonar->Tag = 0;
    }
    cobro_.LimpiaPagos();
    RegresaAlCarrito();
    BuscarProducto->setFocus();
    // After a stored sale with the viewing option, its receipt.
    if (ReiniciarVentas->Tag == 1 && Sesion() && Sesion()->PermiteAlmacenarPDF &&
        IndiceFinalizarTransaccion == 201)
        TVisorPDFF::Abre(QStringLiteral("Remisión_") + ReiniciarVentas->TagString + QStringLiteral(".pdf"));
    ReiniciarVentas->TagString.clear();
}

void TPuntoVentaKioskoF::GrupoKioskoPVHeaderDropDownButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->AjustaBotones();
    GrupoKioskoPV->GrupoConfiguracionKiosko->show();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::UpArrow);
    altoPanel_ = GrupoKioskoPV->Diseno().Alto;
    AcoplaPanel();
}

void TPuntoVentaKioskoF::GrupoKioskoPVHeaderExpandButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->GrupoConfiguracionKiosko->hide();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::DownArrow);
    altoPanel_ = GrupoKioskoPV->Diseno().Alto;
    AcoplaPanel();
}

void TPuntoVentaKioskoF::PosicionKioskoClick() {
    lado_ = LadoPanelKiosko::Siguiente(lado_);
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int anchoPantalla = pantalla ? pantalla->geometry().width() : width();
    const auto m = LadoPanelKiosko::MedidaAlGirar(lado_, anchoPanel_, altoPanel_, anchoPantalla);
    anchoPanel_ = m.Ancho;
    altoPanel_ = LadoPanelKiosko::Horizontal(lado_) ? m.Alto : altoPanel_;
    AcoplaPanel();
    GrupoKioskoPV->AjustaBotones();
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    d.Posicion = LadoPanelKiosko::Codigo(lado_);
    d.Ancho = anchoPanel_;
    d.Alto = altoPanel_;
    if (GrupoKioskoPV->Preferencias())
        GrupoKioskoPV->Preferencias()->GuardaDivisor(anchoPanel_, altoPanel_, d.Posicion);
    ReproduceSonido(QStringLiteral("Click.mp3"));
}

void TPuntoVentaKioskoF::DivisorSplitterMoved() {
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    if (LadoPanelKiosko::Horizontal(lado_))
        altoPanel_ = GrupoKioskoPV->height();
    else
        anchoPanel_ = GrupoKioskoPV->width();
    d.Ancho = anchoPanel_;
    d.Alto = altoPanel_;
    d.Posicion = LadoPanelKiosko::Codigo(lado_);
    if (GrupoKioskoPV->Preferencias())
        GrupoKioskoPV->Preferencias()->GuardaDivisor(anchoPanel_, altoPanel_, d.Posicion);
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
}

void TPuntoVentaKioskoF::EntregaDocumento(const TEntregaDocumento& entrega) {
    CargaDocumentoClonar->Tag = entrega.Tag;
    CargaDocumentoClonar->TagString = entrega.TagString;
    CargaDocumentoClonar->TagFloat = entrega.TagFloat;
    CargaDocumentoClonar->Habilita();
}

// A closed order or a stored quote into the cart. The timer's tag and text stay as the link the store
// reads to mark the order paid or the quote sold; a load that brought nothing leaves no link.
void TPuntoVentaKioskoF::CargaDocumentoClonarTimer() {
    CargaDocumentoClonar->stop();
    CargaDocumentoClonar->setInterval(5);
    TEntregaDocumento entrega;
    entrega.Tag = CargaDocumentoClonar->Tag;
    entrega.TagString = CargaDocumentoClonar->TagString;
    entrega.TagFloat = CargaDocumentoClonar->TagFloat;
    TOpcionesCarga opciones;
    // The kiosk writes a charged-by-minutes line's exit as the document's own end.
    opciones.SalidaDelDocumento = true;
    const TResultadoCarga r = CargaDocumentoVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                                  .Carga(motor_, entrega, opciones);
    ProductosUsuario->BeginUpdate();
    for (const TCambioCarga& c : r.Cambios) {
        if (c.Nueva)
            AgregaFilaCarrito(c.Indice, c.Texto);
        else
            ProductosUsuario->Modifica(c.Indice, c.Texto, QString(), c.Insignia);
    }
    ProductosUsuario->EndUpdate();
    switch (r.Estado) {
    case TEstadoCarga::Remisionada:
        MuestraError(r.Mensaje);
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        CargaDocumentoClonar->TagString.clear();
        CargaDocumentoClonar->Tag = 0;
        TerminarHiloProgreso();
        return;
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
    case TEstadoCarga::Cargado:
        BuscarProducto->clear();
        if (r.HayObservaciones)
            observaciones_ = r.Observaciones;
        TotalizaVentaActual();
        ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
        if (r.Cliente)
            RecibeCliente(*r.Cliente);
        break;
    }
    TerminarHiloProgreso();
    RegresaAlCarrito();
}
