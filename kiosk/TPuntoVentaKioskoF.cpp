#include "kiosk/TPuntoVentaKioskoF.h"

#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "sales/logic/EdicionLinea.h"
#include "sales/logic/FuenteProductosBD.h"
#include "sales/logic/ReglasVentanaVenta.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

std::function<void(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreClientes;
std::function<void(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreCajaChica;
std::function<bool(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreComandas;
std::function<bool(TPuntoVentaKioskoF*)> TPuntoVentaKioskoF::AbreCotizaciones;
std::function<bool()> TPuntoVentaKioskoF::ControlRestaurantes;

namespace {
// The open kiosk windows in the order they were made (the order the held-sale dialog lists them).
QVector<TPuntoVentaKioskoF*>& Abiertas() {
    static QVector<TPuntoVentaKioskoF*> v;
    return v;
}

QWidget* Pagina(const QString& nombre, QStackedWidget* padre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    padre->addWidget(p);
    return p;
}

QLineEdit* Editor(const QString& nombre, QWidget* padre, bool numero) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (numero) {
        auto* v = new QDoubleValidator(e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    e->hide();
    return e;
}

// The title group opens the side menu on the cart page.
class TGrupoTitulo : public QWidget {
public:
    explicit TGrupoTitulo(std::function<void()> alPulsar, QWidget* padre)
        : QWidget(padre), alPulsar_(std::move(alPulsar)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            alPulsar_();
    }

private:
    std::function<void()> alPulsar_;
};
} // namespace

TPuntoVentaKioskoF::TPuntoVentaKioskoF(int manejadorVentana, QWidget* parent)
    : TFormaBase(QStringLiteral("PuntoVentaKioskoF"), QStringLiteral("Kiosko de Venta"), parent),
      motor_(TPerfilMotor::Para(TipoCarrito::Kiosko)) {
    Abiertas().append(this);
    derechos_ = std::make_unique<TDerechosLinea>();
    precios_ = std::make_unique<TPreciosDetalle>();
    ManejadorVentana = manejadorVentana;
    datos_ = std::make_unique<KioskoBD>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    fuenteMenu_ = std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                     TDatosMenuKiosko::MostrarKiosko, true);
    busqueda_ = std::make_unique<BusquedaProductos>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    fuente_ = std::make_unique<FuenteProductosBD>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    motor_.FijaFuente(fuente_.get());
    if (Sesion())
        motor_.SolicitarCantidad = Sesion()->SolicitarCantidadAlElegirProductoPV;
    // The receipt's device settings, shared with the point of sale: read, or written with their
    // defaults on a device that has none yet.
    if (auto* s = Sesion()) {
        ajustes_.PlantillaRemision = s->LeeTexto(QStringLiteral("PlantillaRemision"), QString());
        ajustes_.PapelContinuoRemision = s->LeeEntero(QStringLiteral("PapelContinuoRemision"), 0) == 1;
        s->LeeEntero(QStringLiteral("IndiceFinalizarTransaccion"), -1);
        ajustes_.NumeroCopiasPuntoVenta =
            s->LeeTexto(QStringLiteral("NumeroCopiasRemision"), QStringLiteral("1")).toInt();
    }

    // The title group: the title and, under it, the customer.
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    GrupoCentral = new TGrupoTitulo([this] { GrupoCentralClick(); }, PanelTituloForma);
    GrupoCentral->setObjectName(QStringLiteral("GrupoCentral"));
    auto* lt = new QVBoxLayout(GrupoCentral);
    lt->setContentsMargins(0, 2, 0, 2);
    lt->setSpacing(0);
    barra->removeWidget(EtiquetaSubPanelTituloForma);
    EtiquetaSubPanelTituloForma->setParent(GrupoCentral);
    EtiquetaSubPanelTituloForma->setText(VentanasKiosko::Titulo(ManejadorVentana));
    EtiquetaNombreCliente = new QLabel(QStringLiteral("Venta al Público en General"), GrupoCentral);
    EtiquetaNombreCliente->setObjectName(QStringLiteral("EtiquetaNombreCliente"));
    EtiquetaNombreCliente->setAlignment(Qt::AlignCenter);
    EtiquetaNombreCliente->setProperty("Tag", 0);
    lt->addWidget(EtiquetaSubPanelTituloForma);
    lt->addWidget(EtiquetaNombreCliente);
    barra->insertWidget(1, GrupoCentral, 1);
    BotonCarritoCompra = new QToolButton(PanelTituloForma);
    BotonCarritoCompra->setObjectName(QStringLiteral("BotonCarritoCompra"));
    BotonCarritoCompra->setIcon(IconoRecurso(QStringLiteral("Nota")));
    BotonCarritoCompra->setAutoRaise(true);
    BotonCarritoCompra->hide();
    barra->insertWidget(2, BotonCarritoCompra);
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName(QStringLiteral("GrupoBotonSiguiente"));
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->hide();

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName(QStringLiteral("PaginadorDatos"));
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    CarritoCompra = Pagina(QStringLiteral("CarritoCompra"), PaginadorDatos);
    ConsultaProductos = Pagina(QStringLiteral("ConsultaProductos"), PaginadorDatos);
    ConsultaProductosDetalles = Pagina(QStringLiteral("ConsultaProductosDetalles"), PaginadorDatos);
    FinalizarTransaccion = Pagina(QStringLiteral("FinalizarTransaccion"), PaginadorDatos);

    ConstruyeCarrito();
    ConstruyeConsulta();
    ConstruyeDetalle();
    ConstruyeCobro();
    ConstruyeMenuLateral();
    ConstruyeDialogos();
    ConectaPasos();

    BotonEscaner->setEnabled(Sesion() && Sesion()->UtilizaCamaraComoEscanerVentas);
    if (!BotonEscaner->isEnabled()) {
        BotonEscaner->setIcon(QIcon());
        BotonEscaner->setFixedWidth(10);
    }
    RestauraDiseno();
    PaginadorDatos->setCurrentWidget(CarritoCompra);
    VerPedidoUpdate();
}

TPuntoVentaKioskoF::~TPuntoVentaKioskoF() {
    Abiertas().removeAll(this);
}

QVector<TPuntoVentaKioskoF*> TPuntoVentaKioskoF::Ventanas() {
    return Abiertas();
}

void TPuntoVentaKioskoF::ConstruyeCarrito() {
    PanelSuperior = new QWidget(CarritoCompra);
    PanelSuperior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* ls = new QHBoxLayout(PanelSuperior);
    ls->setContentsMargins(4, 4, 4, 4);
    BotonEscaner = new QToolButton(PanelSuperior);
    BotonEscaner->setObjectName(QStringLiteral("BotonEscaner"));
    BotonEscaner->setIcon(IconoRecurso(QStringLiteral("EscaneoCodigo")));
    BuscarProducto = new QLineEdit(PanelSuperior);
    BuscarProducto->setObjectName(QStringLiteral("BuscarProducto"));
    BuscarProducto->setPlaceholderText(QStringLiteral("Clave, Descripción ó Código de Barra"));
    BotonConsultarTodaBD = new QToolButton(PanelSuperior);
    BotonConsultarTodaBD->setObjectName(QStringLiteral("BotonConsultarTodaBD"));
    BotonConsultarTodaBD->setIcon(IconoRecurso(QStringLiteral("Buscar")));
    BotonConsultarTodaBD->setProperty("Tag", 0);
    ls->addWidget(BotonEscaner);
    ls->addWidget(BuscarProducto, 1);
    ls->addWidget(BotonConsultarTodaBD);
    CarritoCompra->layout()->addWidget(PanelSuperior);

    PanelInferior = new QWidget(CarritoCompra);
    PanelInferior->setObjectName(QStringLiteral("PanelInferior"));
    auto* li = new QVBoxLayout(PanelInferior);
    li->setContentsMargins(0, 0, 0, 0);
    Divisor = new QSplitter(Qt::Horizontal, PanelInferior);
    Divisor->setObjectName(QStringLiteral("Divisor"));
    Divisor->setChildrenCollapsible(false);
    li->addWidget(Divisor);
    static_cast<QVBoxLayout*>(CarritoCompra->layout())->addWidget(PanelInferior, 1);

    GrupoCarritoCompra = new QWidget(Divisor);
    GrupoCarritoCompra->setObjectName(QStringLiteral("GrupoCarritoCompra"));
    auto* lg = new QVBoxLayout(GrupoCarritoCompra);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(0);
    auto* cabeza = new QLabel(QStringLiteral("Productos Seleccionados"), GrupoCarritoCompra);
    cabeza->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px;"));
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), GrupoCarritoCompra);
    ProductosUsuario->CategoriasAlfanumericas = false;
    GrupoTotalVenta = new QWidget(GrupoCarritoCompra);
    GrupoTotalVenta->setObjectName(QStringLiteral("GrupoTotalVenta"));
    auto* lb = new QHBoxLayout(GrupoTotalVenta);
    lb->setContentsMargins(4, 2, 4, 2);
    VentaEnEspera = new QToolButton(GrupoTotalVenta);
    VentaEnEspera->setObjectName(QStringLiteral("VentaEnEspera"));
    VentaEnEspera->setIcon(IconoRecurso(QStringLiteral("Fecha")));
    VentaEnEspera->setToolTip(QStringLiteral("Venta en Espera"));
    EtiquetaTotalVenta = new QLabel(QStringLiteral("Total= $0.00"), GrupoTotalVenta);
    EtiquetaTotalVenta->setObjectName(QStringLiteral("EtiquetaTotalVenta"));
    EtiquetaTotalVenta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = EtiquetaTotalVenta->font();
    f.setBold(true);
    f.setPointSize(13);
    EtiquetaTotalVenta->setFont(f);
    lb->addWidget(VentaEnEspera);
    lb->addWidget(EtiquetaTotalVenta, 1);
    lg->addWidget(cabeza);
    lg->addWidget(ProductosUsuario, 1);
    lg->addWidget(GrupoTotalVenta);
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));

    // The screen docks the panel on its side and opens its configuration row itself.
    TOpcionesGrupoKiosko opcionesPanel;
    opcionesPanel.BotonPosicion = true;
    opcionesPanel.EncabezadoPropio = false;
    opcionesPanel.InsigniaEnTexto = true;
    GrupoKioskoPV =
        new TGrupoKioskoPV(*fuenteMenu_, *this, this, QStringLiteral("Kiosko"), opcionesPanel, nullptr);
}

void TPuntoVentaKioskoF::ConstruyeConsulta() {
    BuscarTextoProducto = new QLineEdit(ConsultaProductos);
    BuscarTextoProducto->setObjectName(QStringLiteral("BuscarTextoProducto"));
    BuscarTextoProducto->setPlaceholderText(QStringLiteral("Filtrar"));
    BuscarTextoProducto->setClearButtonEnabled(true);
    Productos = new TListaVista(QStringLiteral("Productos"), ConsultaProductos);
    Productos->OpcionBorrar = false;
    Productos->EstablecePie(QStringLiteral("Total Registros: 0"));
    ConsultaProductos->layout()->addWidget(BuscarTextoProducto);
    ConsultaProductos->layout()->addWidget(Productos);
}

void TPuntoVentaKioskoF::ConstruyeDetalle() {
    auto* l = static_cast<QVBoxLayout*>(ConsultaProductosDetalles->layout());
    PanelFoto = new QWidget(ConsultaProductosDetalles);
    PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
    auto* lf = new QHBoxLayout(PanelFoto);
    Anterior = new QToolButton(PanelFoto);
    Anterior->setObjectName(QStringLiteral("Anterior"));
    Anterior->setText(QStringLiteral("‹"));
    Siguiente = new QToolButton(PanelFoto);
    Siguiente->setObjectName(QStringLiteral("Siguiente"));
    Siguiente->setText(QStringLiteral("›"));
    auto* centro = new QVBoxLayout();
    EtiquetaFoto = new QLabel(PanelFoto);
    EtiquetaFoto->setObjectName(QStringLiteral("EtiquetaFoto"));
    EtiquetaFoto->setAlignment(Qt::AlignCenter);
    ImagenProducto = new QLabel(PanelFoto);
    ImagenProducto->setObjectName(QStringLiteral("ImagenProducto"));
    ImagenProducto->setAlignment(Qt::AlignCenter);
    ImagenProducto->setMinimumHeight(128);
    ImagenProducto->installEventFilter(this);
    centro->addWidget(EtiquetaFoto);
    centro->addWidget(ImagenProducto, 1);
    lf->addWidget(Anterior);
    lf->addLayout(centro, 1);
    lf->addWidget(Siguiente);
    PanelFoto->hide();
    l->addWidget(PanelFoto);

    DatosGeneralesProducto = new QTableWidget(11, 2, ConsultaProductosDetalles);
    DatosGeneralesProducto->setObjectName(QStringLiteral("DatosGeneralesProducto"));
    DatosGeneralesProducto->horizontalHeader()->hide();
    DatosGeneralesProducto->verticalHeader()->hide();
    DatosGeneralesProducto->horizontalHeader()->setStretchLastSection(true);
    DatosGeneralesProducto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DatosGeneralesProducto->setSelectionBehavior(QAbstractItemView::SelectRows);
    DatosGeneralesProducto->setSelectionMode(QAbstractItemView::SingleSelection);
    static const char* titulos[] = {"Clave",    "Descripción", "Existencia",    "Unidad de Medida",
                                    "IVA",      "IEPS",        "Precio Compra", "Precio",
                                    "Cantidad", "Nota",        "% Descuento"};
    static const char* iconos[] = {"Producto", "Producto", "Numero", "UnidadMedida", "Impuestos", "Impuestos",
                                   "Precio",   "Precio",   "Numero", "Nota",         "Numero"};
    for (int i = 0; i < 11; ++i) {
        auto* t =
            new QTableWidgetItem(IconoRecurso(QString::fromLatin1(iconos[i])), QString::fromUtf8(titulos[i]));
        t->setData(Qt::UserRole, i >= 7 ? i : 0);
        auto* d = new QTableWidgetItem();
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        d->setForeground(QColor(0x1E, 0x90, 0xFF));
        DatosGeneralesProducto->setItem(i, 0, t);
        DatosGeneralesProducto->setItem(i, 1, d);
    }
    for (int i : {4, 5, 6})
        DatosGeneralesProducto->setRowHidden(i, true);
    l->addWidget(DatosGeneralesProducto, 1);

    TablaPrecios = new QListWidget(ConsultaProductosDetalles);
    TablaPrecios->setObjectName(QStringLiteral("TablaPrecios"));
    for (int i = 1; i <= 5; ++i)
        TablaPrecios->addItem(QStringLiteral("Precio %1").arg(i));
    TablaPrecios->hide();
    l->addWidget(TablaPrecios);
    Cantidad = Editor(QStringLiteral("Cantidad"), ConsultaProductosDetalles, true);
    CantidadAbierta = Editor(QStringLiteral("CantidadAbierta"), ConsultaProductosDetalles, true);
    Descuento = Editor(QStringLiteral("Descuento"), ConsultaProductosDetalles, true);
    Descuento->setPlaceholderText(QStringLiteral("Introduzca Porcentaje de Descuento"));
    NotaProductoDetalle = Editor(QStringLiteral("NotaProductoDetalle"), ConsultaProductosDetalles, false);
    NotaProductoDetalle->setMaxLength(255);
    for (QLineEdit* e : {Cantidad, CantidadAbierta, Descuento, NotaProductoDetalle})
        l->addWidget(e);
}

void TPuntoVentaKioskoF::ConstruyeMenuLateral() {
    MenuLateral = new QFrame(this);
    MenuLateral->setObjectName(QStringLiteral("MenuLateral"));
    MenuLateral->setStyleSheet(
        QStringLiteral("#MenuLateral { background: white; border-right: 1px solid #CCC; }"));
    auto* l = new QVBoxLayout(MenuLateral);
    auto* cabeza = new QLabel(QStringLiteral("Opciones Adicionales"), MenuLateral);
    cabeza->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px; color: black;"));
    l->addWidget(cabeza);
    ListaOpcionesMenuLateral = new QWidget(MenuLateral);
    ListaOpcionesMenuLateral->setObjectName(QStringLiteral("ListaOpcionesMenuLateral"));
    auto* lo = new QVBoxLayout(ListaOpcionesMenuLateral);
    lo->setContentsMargins(0, 0, 0, 0);
    auto opcion = [&](const QString& nombre, const QString& texto, int tag) {
        auto* b = new QToolButton(ListaOpcionesMenuLateral);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setProperty("Tag", tag);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(40);
        connect(b, &QToolButton::clicked, this, [this, tag] { ListaOpcionesMenuLateralItemClick(tag); });
        lo->addWidget(b);
        return b;
    };
    BotonCancelarVenta =
        opcion(QStringLiteral("BotonCancelarVenta"), QStringLiteral("Cancelar Venta Actual"), 1);
    BotonVentaEnEspera = opcion(QStringLiteral("BotonVentaEnEspera"), QStringLiteral("Venta en Espera"), 2);
    BotonSeleccionaCliente =
        opcion(QStringLiteral("BotonSeleccionaCliente"), QStringLiteral("Asigna Cliente"), 3);
    BotonDescuentoGlobal =
        opcion(QStringLiteral("BotonDescuentoGlobal"), QStringLiteral("Descuento Global"), 4);
    BotonCajaChica = opcion(QStringLiteral("BotonCajaChica"), QStringLiteral("Caja Chica"), 6);
    BotonCobrarComanda = opcion(QStringLiteral("BotonCobrarComanda"), QStringLiteral("Cobrar Comanda"), 7);
    BotonRemisionarCotizacion =
        opcion(QStringLiteral("BotonRemisionarCotizacion"), QStringLiteral("Remisionar Cotización"), 8);
    BotonCobrarComanda->hide();
    l->addWidget(ListaOpcionesMenuLateral);
    l->addStretch(1);
    MenuLateral->hide();
}

void TPuntoVentaKioskoF::ConstruyeDialogos() {
    auto dialogo = [this](const QString& nombre, const QString& instruccion, const QStringList& botones) {
        auto* d = new TMensajes(this);
        d->setObjectName(nombre);
        d->Instruccion = instruccion;
        d->Pie = Mensajes->Pie;
        d->BotonesPersonalizados(botones);
        return d;
    };
    PreguntaSalir = dialogo(QStringLiteral("PreguntaSalir"), QStringLiteral("Transacción Incompleta"),
                            {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    PreguntaVentaEnEspera =
        dialogo(QStringLiteral("PreguntaVentaEnEspera"), QStringLiteral("Seleccione de la Lista"),
                {QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), QStringLiteral("Venta Nueva")});
    PreguntaDescuentoGlobal = dialogo(QStringLiteral("PreguntaDescuentoGlobal"),
                                      QStringLiteral("Escriba el Porcentaje de Descuento"),
                                      {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    CantidadDescuentoGlobal = Editor(QStringLiteral("CantidadDescuentoGlobal"), this, true);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
}

void TPuntoVentaKioskoF::ConectaPasos() {
    Atras = NuevoTemporizador(QStringLiteral("Atras"));
    Atras->Tag = 1;
    MuestraClientes = NuevoTemporizador(QStringLiteral("MuestraClientes"));
    AsignaCliente = NuevoTemporizador(QStringLiteral("AsignaCliente"));
    DevuelveSeleccionClientes = NuevoTemporizador(QStringLiteral("DevuelveSeleccionClientes"));
    EjecutaVentaEspera = NuevoTemporizador(QStringLiteral("EjecutaVentaEspera"));
    CrearPuntoVenta = NuevoTemporizador(QStringLiteral("CrearPuntoVenta"));
    ReiniciarVentas = NuevoTemporizador(QStringLiteral("ReiniciarVentas"));
    CargaProductos = NuevoTemporizador(QStringLiteral("CargaProductos"));
    CargaProductosDetalle = NuevoTemporizador(QStringLiteral("CargaProductosDetalle"));
    CargaDetallesProducto = NuevoTemporizador(QStringLiteral("CargaDetallesProducto"));
    BorrarRenglon = NuevoTemporizador(QStringLiteral("BorrarRenglon"));
    FiltrarTexto = NuevoTemporizador(QStringLiteral("FiltrarTexto"));
    LimpiarFiltro = NuevoTemporizador(QStringLiteral("LimpiarFiltro"));
    CargaDocumentoClonar = NuevoTemporizador(QStringLiteral("CargaDocumentoClonar"));
    for (TTemporizador* t :
         {Atras, MuestraClientes, AsignaCliente, DevuelveSeleccionClientes, EjecutaVentaEspera,
          CrearPuntoVenta, ReiniciarVentas, CargaProductos, CargaProductosDetalle, CargaDetallesProducto,
          BorrarRenglon, FiltrarTexto, LimpiarFiltro, CargaDocumentoClonar})
        t->setSingleShot(true);
    connect(Atras, &QTimer::timeout, this, &TPuntoVentaKioskoF::AtrasTimer);
    connect(AsignaCliente, &QTimer::timeout, this, [this] { MuestraClientes->Habilita(); });
    connect(MuestraClientes, &QTimer::timeout, this, &TPuntoVentaKioskoF::MuestraClientesTimer);
    connect(DevuelveSeleccionClientes, &QTimer::timeout, this,
            &TPuntoVentaKioskoF::DevuelveSeleccionClientesTimer);
    connect(EjecutaVentaEspera, &QTimer::timeout, this, &TPuntoVentaKioskoF::GrupoVentaEsperaClick);
    connect(CrearPuntoVenta, &QTimer::timeout, this, &TPuntoVentaKioskoF::CrearPuntoVentaTimer);
    connect(ReiniciarVentas, &QTimer::timeout, this, &TPuntoVentaKioskoF::ReiniciarVenta);
    connect(CargaProductos, &QTimer::timeout, this, &TPuntoVentaKioskoF::CargaProductosTimer);
    connect(CargaProductosDetalle, &QTimer::timeout, this, &TPuntoVentaKioskoF::CargaProductosDetalleTimer);
    connect(CargaDetallesProducto, &QTimer::timeout, this, &TPuntoVentaKioskoF::CargaDetallesProductoTimer);
    connect(BorrarRenglon, &QTimer::timeout, this, &TPuntoVentaKioskoF::BorrarRenglonTimer);
    connect(CargaDocumentoClonar, &QTimer::timeout, this, &TPuntoVentaKioskoF::CargaDocumentoClonarTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TPuntoVentaKioskoF::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TPuntoVentaKioskoF::LimpiarFiltroTimer);

    connect(BuscarProducto, &QLineEdit::returnPressed, this, &TPuntoVentaKioskoF::BuscarProductoKeyDown);
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this,
            &TPuntoVentaKioskoF::BotonConsultarTodaBDClick);
    connect(BotonEscaner, &QToolButton::clicked, this, &TPuntoVentaKioskoF::BotonEscanerClick);
    connect(VentaEnEspera, &QToolButton::clicked, this, &TPuntoVentaKioskoF::VentaEnEsperaClick);
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this,
            &TPuntoVentaKioskoF::BuscarTextoProductoClickFind);
    connect(BuscarTextoProducto, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            BuscarTextoProductoClickClear();
    });
    connect(Productos, &TListaVista::ItemClick, this, &TPuntoVentaKioskoF::ProductosItemClick);
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            &TPuntoVentaKioskoF::ProductosUsuarioItemMoreOptionClick);
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            &TPuntoVentaKioskoF::ProductosUsuarioItemAccessoryClick);
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this,
            &TPuntoVentaKioskoF::ProductosUsuarioItemBitmapClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::DropDownButtonClick, this,
            &TPuntoVentaKioskoF::GrupoKioskoPVHeaderDropDownButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::ExpandButtonClick, this,
            &TPuntoVentaKioskoF::GrupoKioskoPVHeaderExpandButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::PosicionKioskoClick, this,
            &TPuntoVentaKioskoF::PosicionKioskoClick);
    connect(Divisor, &QSplitter::splitterMoved, this, &TPuntoVentaKioskoF::DivisorSplitterMoved);
    connect(DatosGeneralesProducto, &QTableWidget::cellClicked, this,
            [this](int fila, int) { DatosGeneralesProductoItemClick(fila); });
    connect(TablaPrecios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { TablaPreciosItemClick(TablaPrecios->row(i)); });
    connect(Cantidad, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::CantidadChange);
    connect(CantidadAbierta, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::CantidadAbiertaChange);
    connect(NotaProductoDetalle, &QLineEdit::editingFinished, this,
            &TPuntoVentaKioskoF::NotaProductoDetalleChange);
    connect(Descuento, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::DescuentoChange);
    connect(Anterior, &QToolButton::clicked, this, &TPuntoVentaKioskoF::AnteriorExecute);
    connect(Siguiente, &QToolButton::clicked, this, &TPuntoVentaKioskoF::SiguienteExecute);
}

// The tile panel's layout from the device settings, before the window is shown.
void TPuntoVentaKioskoF::RestauraDiseno() {
    GrupoKioskoPV->hide();
    GrupoKioskoPV->CargaDiseno();
    const TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    lado_ = LadoPanelKiosko::DeCodigo(d.Posicion);
    anchoPanel_ = d.Ancho;
    altoPanel_ = d.Alto;
    AcoplaPanel();
}

// Docks the panel on its side of the cart: the splitter lies on the panel's inner edge.
void TPuntoVentaKioskoF::AcoplaPanel() {
    GrupoKioskoPV->hide();
    GrupoKioskoPV->setParent(nullptr);
    Divisor->setOrientation(LadoPanelKiosko::Horizontal(lado_) ? Qt::Vertical : Qt::Horizontal);
    const bool antes = lado_ == LadoKiosko::Izquierda || lado_ == LadoKiosko::Arriba;
    Divisor->insertWidget(antes ? 0 : 1, GrupoKioskoPV);
    const int total = LadoPanelKiosko::Horizontal(lado_) ? std::max(Divisor->height(), height() - 100)
                                                         : std::max(Divisor->width(), width());
    const int panel = LadoPanelKiosko::Horizontal(lado_) ? altoPanel_ : anchoPanel_;
    const int carrito = std::max(60, total - panel);
    Divisor->setSizes(antes ? QList<int>{panel, carrito} : QList<int>{carrito, panel});
    Divisor->setStretchFactor(antes ? 1 : 0, 1);
    Divisor->setStretchFactor(antes ? 0 : 1, 0);
    GrupoKioskoPV->show();
}

void TPuntoVentaKioskoF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    if (!titulo.isEmpty())
        EtiquetaSubPanelTituloForma->setText(titulo);
    PaginadorDatos->setCurrentWidget(pagina);
    if (pagina != CarritoCompra)
        MenuLateral->hide();
    VerPedidoUpdate();
}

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
    if (PaginadorDatos->currentWidget() != CarritoCompra)
        return;
    if (MenuLateral->isVisible()) {
        MenuLateral->hide();
        return;
    }
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    VerPedidoUpdate();
    MenuLateral->setGeometry(0, PanelTituloForma->height(), std::min(280, width()),
                             height() - PanelTituloForma->height());
    MenuLateral->raise();
    MenuLateral->show();
}
