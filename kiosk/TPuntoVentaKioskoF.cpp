/*
 * Builds the kiosk sales window on the shared cart form and keeps what it shows in step with the
 * page in view. The constructor hands the base its texts and data sources, reads the device
 * settings, then creates the checkout page, the side menu and the timers. From then on
 * MuestraPagina switches pages, and VerPedidoUpdate recomputes which controls are visible from the
 * page, the cart and the open editors. Screens of other subsystems are reached through static
 * hooks shared by every kiosk window.
 */
#include "kiosk/TPuntoVentaKioskoF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "sales/logic/EdicionLinea.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/FuenteProductosBD.h"
#include "sales/logic/ReglasVentanaVenta.h"
#include "ui/TListaVista.h"

// These hooks start empty until they are assigned. Calling an empty std::function throws, so a
// caller has to test it first, as VerPedidoUpdate does with ControlRestaurantes.
std::function<void(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreClientes;
std::function<void(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreCajaChica;
std::function<bool(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreComandas;
std::function<bool(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreCotizaciones;
std::function<bool()> TPuntoVentaKioskoF::ControlRestaurantes;

namespace {
// Gathers what the shared cart form needs to behave as a kiosk: object names, texts, and pointers
// to the functions that number and title windows and check a discount. Only the title depends on
// the window number.
TOpcionesCarrito Opciones(int numero) {
    TOpcionesCarrito o;
    o.Titulo = VentanasKiosko::Titulo(numero);
    o.NombreEspera = QStringLiteral("PreguntaVentaEnEspera");
    o.NombreEjecutaEspera = QStringLiteral("EjecutaVentaEspera");
    o.NombreCrear = QStringLiteral("CrearPuntoVenta");
    o.VentanaNueva = QStringLiteral("Venta Nueva");
    o.AvisoEspera = QStringLiteral("Venta en Espera");
    o.EncabezadoCarrito = QStringLiteral("Productos Seleccionados");
    o.IconosDetalle = {
        QStringLiteral("Producto"),     QStringLiteral("Producto"),  QStringLiteral("Numero"),
        QStringLiteral("UnidadMedida"), QStringLiteral("Impuestos"), QStringLiteral("Impuestos"),
        QStringLiteral("Precio"),       QStringLiteral("Precio"),    QStringLiteral("Numero"),
        QStringLiteral("Nota"),         QStringLiteral("Numero")};
    o.AvisoDescuento = QStringLiteral("Introduzca Porcentaje de Descuento");
    o.Progreso = true;
    o.CreandoVentana = QStringLiteral("Creando Nuevo Kiosko de Venta");
    o.TituloVentana = &VentanasKiosko::Titulo;
    o.SiguienteNumero = &VentanasKiosko::SiguienteNumero;
    o.OpcionesEnEspera = &VentanasKiosko::Opciones;
    o.PorcentajeDescuento = &ReglasVentanaVenta::PorcentajeDescuento;
    o.DescuentoFueraDeRango = ReglasVentanaVenta::MensajeDescuentoFueraDeRango();
    return o;
}
} // namespace

// The data sources are built before the base class is, from ModuloDeDatos and the company selected
// at that moment, so both must be ready before a window is created.
TPuntoVentaKioskoF::TPuntoVentaKioskoF(int manejadorVentana, QWidget* parent)
    : TFormaCarrito(QStringLiteral("PuntoVentaKioskoF"), Opciones(manejadorVentana), TipoCarrito::Kiosko,
                    std::make_unique<FuenteProductosBD>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()),
                    std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                       TDatosMenuKiosko::MostrarKiosko, true),
                    manejadorVentana, parent) {
    // Leaving with a sale whose answer was lost settles it first, as the next step would.
    VigilaIncierto(incierta_.Liquidacion(), [this] { LiquidaPendiente(); });
    setWindowTitle(QStringLiteral("Kiosko de Venta"));
    derechos_ = std::make_unique<TDerechosLinea>();
    precios_ = std::make_unique<TPreciosDetalle>();
    datos_ = std::make_unique<KioskoBD>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    busqueda_ = std::make_unique<BusquedaProductos>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    if (Sesion())
        motor_.SolicitarCantidad = Sesion()->SolicitarCantidadAlElegirProductoPV;
    // The receipt's device settings, shared with the point of sale: read, or written with their
    // defaults on a device that has none yet.
    if (auto* s = Sesion()) {
        ajustes_.PlantillaRemision = s->LeeTexto(QStringLiteral("PlantillaRemision"), QString());
        ajustes_.PapelContinuoRemision = s->LeeEntero(QStringLiteral("PapelContinuoRemision"), 0) == 1;
        // The value is not used here. The call is made so that a device without this key gets it
        // with -1; RevisaCobro reads it when a sale is finished.
        s->LeeEntero(QStringLiteral("IndiceFinalizarTransaccion"), -1);
        ajustes_.NumeroCopiasPuntoVenta = TEditoresCobro::CopiasGuardadas(
            s->LeeTexto(QStringLiteral("NumeroCopiasRemision"), QStringLiteral("1")));
    }

    // The cast is unchecked, so it relies on the title panel having a horizontal layout. Index 2
    // makes the button the third item of that bar.
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    BotonCarritoCompra = new QToolButton(PanelTituloForma);
    BotonCarritoCompra->setObjectName(QStringLiteral("BotonCarritoCompra"));
    BotonCarritoCompra->setIcon(IconoRecurso(QStringLiteral("Nota")));
    BotonCarritoCompra->setAutoRaise(true);
    BotonCarritoCompra->hide();
    barra->insertWidget(2, BotonCarritoCompra);

    // The product page: the photo panel shows once a product's photos are read, and a touch on the
    // picture opens the photo viewer.
    Anterior->setText(QStringLiteral("‹"));
    Siguiente->setText(QStringLiteral("›"));
    ImagenProducto->setMinimumHeight(128);
    ImagenProducto->installEventFilter(this);
    PanelFoto->hide();
    DatosGeneralesProducto->setSelectionBehavior(QAbstractItemView::SelectRows);
    DatosGeneralesProducto->setSelectionMode(QAbstractItemView::SingleSelection);

    // The order matters: these calls create the checkout editors, the side menu buttons and the
    // timers. VerPedidoUpdate, at the end of the constructor, uses the menu buttons, whose
    // pointers hold no valid value before ConstruyeMenuLateral runs.
    ConstruyeCobro();
    ConstruyeMenuLateral();
    ConectaPasos();
    connect(Mensajes, &TMensajes::DialogButtonClick, this, &TPuntoVentaKioskoF::MensajesDialogButtonClick);

    BotonEscaner->setEnabled(Sesion() && Sesion()->UtilizaCamaraComoEscanerVentas);
    // A button that cannot be used stays in the bar as a blank strip 10 pixels wide.
    if (!BotonEscaner->isEnabled()) {
        BotonEscaner->setIcon(QIcon());
        BotonEscaner->setFixedWidth(10);
    }
    RestauraDiseno();
    VerPedidoUpdate();
}

// Defined here and not in the header, where TDerechosLinea and TPreciosDetalle are only declared:
// their unique_ptr members need the complete types to delete them.
TPuntoVentaKioskoF::~TPuntoVentaKioskoF() = default;

// After a message the scanner's next code goes to the search box, not to whatever had the focus.
void TPuntoVentaKioskoF::MensajesDialogButtonClick(int boton) {
    if (boton == 100)
        BuscarProducto->setFocus();
}

void TPuntoVentaKioskoF::NuevaVentana(int numero) {
    // Created without a parent, so it is a top-level window of its own with its own sale, and this
    // one keeps no pointer to it. The constructor sets a plain title, which the numbered one then
    // replaces.
    auto* v = new TPuntoVentaKioskoF(numero);
    v->setWindowTitle(VentanasKiosko::Titulo(numero));
    v->show();
}

void TPuntoVentaKioskoF::ConstruyeMenuLateral() {
    BotonCancelarVenta =
        OpcionMenu(QStringLiteral("BotonCancelarVenta"), QStringLiteral("Cancelar Venta Actual"), 1);
    BotonVentaEnEspera =
        OpcionMenu(QStringLiteral("BotonVentaEnEspera"), QStringLiteral("Venta en Espera"), 2);
    BotonSeleccionaCliente =
        OpcionMenu(QStringLiteral("BotonSeleccionaCliente"), QStringLiteral("Asigna Cliente"), 3);
    BotonDescuentoGlobal =
        OpcionMenu(QStringLiteral("BotonDescuentoGlobal"), QStringLiteral("Descuento Global"), 4);
    BotonCajaChica = OpcionMenu(QStringLiteral("BotonCajaChica"), QStringLiteral("Caja Chica"), 6);
    BotonCobrarComanda =
        OpcionMenu(QStringLiteral("BotonCobrarComanda"), QStringLiteral("Cobrar Comanda"), 7);
    BotonRemisionarCotizacion =
        OpcionMenu(QStringLiteral("BotonRemisionarCotizacion"), QStringLiteral("Remisionar Cotización"), 8);
    BotonCobrarComanda->hide();
}

void TPuntoVentaKioskoF::ConectaPasos() {
    Atras->Tag = 1;
    FiltrarTexto = NuevoTemporizador(QStringLiteral("FiltrarTexto"));
    LimpiarFiltro = NuevoTemporizador(QStringLiteral("LimpiarFiltro"));
    // Each start fires once. Starting a timer again while it is still running puts the wait back
    // to the beginning, so a burst of starts ends in a single run.
    for (TTemporizador* t : {FiltrarTexto, LimpiarFiltro})
        t->setSingleShot(true);
    connect(Atras, &QTimer::timeout, this, &TPuntoVentaKioskoF::AtrasTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TPuntoVentaKioskoF::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TPuntoVentaKioskoF::LimpiarFiltroTimer);
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this,
            &TPuntoVentaKioskoF::BuscarTextoProductoClickFind);
    // textEdited comes from the user's typing and not from setText, so emptying the box from code
    // does not run the clearing step.
    connect(BuscarTextoProducto, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            BuscarTextoProductoClickClear();
    });
}

// An empty title keeps the one already shown. The page has to change before VerPedidoUpdate runs,
// since that reads the current page, and the side menu is closed on every page but the cart.
void TPuntoVentaKioskoF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    if (!titulo.isEmpty())
        EtiquetaSubPanelTituloForma->setText(titulo);
    PaginadorDatos->setCurrentWidget(pagina);
    if (pagina != CarritoCompra)
        MenuLateral->hide();
    VerPedidoUpdate();
}

// Recomputes everything from the current state and keeps nothing between calls, so it can run
// after any change of page, cart or editor. A page that is none of the three named here counts as
// checkout.
void TPuntoVentaKioskoF::VerPedidoUpdate() {
    TEstadoVentana e;
    QWidget* p = PaginadorDatos->currentWidget();
    e.Pagina = p == CarritoCompra               ? PaginaVenta::Carrito
               : p == ConsultaProductos         ? PaginaVenta::Consulta
               : p == ConsultaProductosDetalles ? PaginaVenta::Detalle
                                                : PaginaVenta::Cobro;
    e.HayLineas = ProductosUsuario->Cuenta() > 0;
    e.EditorCobroAbierto = EditorCobroAbierto();
    e.EsAdmin = TieneDerecho(false);
    e.AplicaDescuento = ajustes_.AplicaDescuento;
    // Without the hook the company counts as having no restaurant control.
    e.Restaurante = ControlRestaurantes && ControlRestaurantes();
    const TVisibilidadVentana v = ReglasVentanaVenta::Visibilidad(e);
    GrupoBotonSiguiente->setVisible(v.Siguiente);
    BotonCancelarVenta->setVisible(v.CancelarVenta);
    BotonVentaEnEspera->setVisible(v.VentaEnEspera);
    BotonRemisionarCotizacion->setVisible(v.RemisionarCotizacion);
    BotonCobrarComanda->setVisible(v.CobrarComanda);
    BotonDescuentoGlobal->setVisible(v.DescuentoGlobal);
    EtiquetaNombreCliente->setVisible(v.NombreCliente);
}

void TPuntoVentaKioskoF::GrupoCentralClick() {
    // The side menu opens from the cart page only. Its width is capped by the window: 280 in a
    // window 800 wide, 240 in one 240 wide.
    if (PaginadorDatos->currentWidget() == CarritoCompra)
        AlternaMenuLateral(std::min(280, width()));
}
