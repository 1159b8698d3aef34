#include "quotes/TCotizacionesF.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

std::function<void(TCotizacionesF*)> TCotizacionesF::AbreClientes;
std::function<bool(TCotizacionesF*)> TCotizacionesF::AbreCotizaciones;

namespace {

QVector<TCotizacionesF*>& Abiertas() {
    static QVector<TCotizacionesF*> v;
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

QLineEdit* Editor(const QString& nombre, QWidget* padre, bool numero, bool entero = false) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (entero) {
        e->setValidator(new QIntValidator(0, 1000000, e));
    } else if (numero) {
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

QVector<TCotizacionesF*> TCotizacionesF::Ventanas() {
    return Abiertas();
}

TCotizacionesF::TCotizacionesF(int manejadorVentana, QWidget* parent)
    : TFormaBase(QStringLiteral("CotizacionesF"), ReglasCotizacion::Titulo(manejadorVentana), parent),
      motor_(TPerfilMotor::Para(TipoCarrito::Cotizacion)) {
    Abiertas().append(this);
    ManejadorVentana = manejadorVentana;
    fuenteMenu_ = std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                     TDatosMenuKiosko::MostrarKiosko, true);
    busqueda_ = std::make_unique<BusquedaProductos>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    fuente_ = std::make_unique<FuenteProductosBD>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    motor_.FijaFuente(fuente_.get());
    if (auto* s = Sesion()) {
        motor_.SolicitarCantidad = s->SolicitarCantidadAlElegirProductoCotizaciones;
        motor_.PermiteSinExistencias = s->PermiteCotizarSinExistencia;
        motor_.FijaDecimalesCantidad(s->NumeroDecimalesCotizacion);
    }

    ConstruyeTitulo();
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

    const bool camara = Sesion() && Sesion()->UtilizaCamaraComoEscanerCotizaciones;
    BotonEscaner->setEnabled(camara);
    if (!camara) {
        BotonEscaner->setIcon(QIcon());
        BotonEscaner->setFixedWidth(10);
    }
    LeePreferencias();
    PaginadorDatos->setCurrentWidget(CarritoCompra);
    setWindowTitle(ReglasCotizacion::Titulo(ManejadorVentana));
    VerPedidoUpdate();
}

TCotizacionesF::~TCotizacionesF() {
    Abiertas().removeAll(this);
}

void TCotizacionesF::ConstruyeTitulo() {
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    GrupoCentral = new TGrupoTitulo([this] { GrupoCentralClick(); }, PanelTituloForma);
    GrupoCentral->setObjectName(QStringLiteral("GrupoCentral"));
    auto* lt = new QVBoxLayout(GrupoCentral);
    lt->setContentsMargins(0, 2, 0, 2);
    lt->setSpacing(0);
    barra->removeWidget(EtiquetaSubPanelTituloForma);
    EtiquetaSubPanelTituloForma->setParent(GrupoCentral);
    EtiquetaSubPanelTituloForma->setText(ReglasCotizacion::Titulo(ManejadorVentana));
    EtiquetaNombreCliente = new QLabel(QStringLiteral("Venta al Público en General"), GrupoCentral);
    EtiquetaNombreCliente->setObjectName(QStringLiteral("EtiquetaNombreCliente"));
    EtiquetaNombreCliente->setAlignment(Qt::AlignCenter);
    EtiquetaNombreCliente->setProperty("Tag", 0);
    lt->addWidget(EtiquetaSubPanelTituloForma);
    lt->addWidget(EtiquetaNombreCliente);
    barra->insertWidget(1, GrupoCentral, 1);
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName(QStringLiteral("GrupoBotonSiguiente"));
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->hide();
}

void TCotizacionesF::ConstruyeCarrito() {
    auto* superior = new QWidget(CarritoCompra);
    superior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* ls = new QHBoxLayout(superior);
    ls->setContentsMargins(4, 4, 4, 4);
    BotonEscaner = new QToolButton(superior);
    BotonEscaner->setObjectName(QStringLiteral("BotonEscaner"));
    BotonEscaner->setIcon(IconoRecurso(QStringLiteral("EscaneoCodigo")));
    BuscarProducto = new QLineEdit(superior);
    BuscarProducto->setObjectName(QStringLiteral("BuscarProducto"));
    BuscarProducto->setPlaceholderText(QStringLiteral("Clave, Descripción ó Código de Barra"));
    BotonConsultarTodaBD = new QToolButton(superior);
    BotonConsultarTodaBD->setObjectName(QStringLiteral("BotonConsultarTodaBD"));
    BotonConsultarTodaBD->setIcon(IconoRecurso(QStringLiteral("Buscar")));
    ls->addWidget(BotonEscaner);
    ls->addWidget(BuscarProducto, 1);
    ls->addWidget(BotonConsultarTodaBD);
    CarritoCompra->layout()->addWidget(superior);

    Divisor = new QSplitter(Qt::Horizontal, CarritoCompra);
    Divisor->setObjectName(QStringLiteral("Divisor"));
    Divisor->setChildrenCollapsible(false);
    static_cast<QVBoxLayout*>(CarritoCompra->layout())->addWidget(Divisor, 1);
    auto* grupo = new QWidget(Divisor);
    grupo->setObjectName(QStringLiteral("GrupoCarritoCompra"));
    auto* lg = new QVBoxLayout(grupo);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(0);
    ProductosUsuario = new TListaVista(QStringLiteral("ProductosUsuario"), grupo);
    ProductosUsuario->CategoriasAlfanumericas = false;
    ProductosUsuario->EstablecePie(QStringLiteral("Total= $0.00"));
    auto* total = new QWidget(grupo);
    total->setObjectName(QStringLiteral("GrupoTotalVenta"));
    auto* lb = new QHBoxLayout(total);
    lb->setContentsMargins(4, 2, 4, 2);
    VentaEnEspera = new QToolButton(total);
    VentaEnEspera->setObjectName(QStringLiteral("VentaEnEspera"));
    VentaEnEspera->setIcon(IconoRecurso(QStringLiteral("Fecha")));
    VentaEnEspera->setToolTip(QStringLiteral("Cotización en Espera"));
    EtiquetaTotalVenta = new QLabel(QStringLiteral("Total= $0.00"), total);
    EtiquetaTotalVenta->setObjectName(QStringLiteral("EtiquetaTotalVenta"));
    EtiquetaTotalVenta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = EtiquetaTotalVenta->font();
    f.setBold(true);
    f.setPointSize(13);
    EtiquetaTotalVenta->setFont(f);
    lb->addWidget(VentaEnEspera);
    lb->addWidget(EtiquetaTotalVenta, 1);
    lg->addWidget(ProductosUsuario, 1);
    lg->addWidget(total);

    TOpcionesGrupoKiosko opciones;
    opciones.BotonPosicion = true;
    opciones.InsigniaEnTexto = true;
    opciones.EncabezadoPropio = false; // the header buttons also set the panel's height
    GrupoKioskoPV =
        new TGrupoKioskoPV(*fuenteMenu_, *this, this, QStringLiteral("Kiosko"), opciones, Divisor);
    GrupoKioskoPV->setObjectName(QStringLiteral("GrupoKioskoPV"));
}

void TCotizacionesF::ConstruyeConsulta() {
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

void TCotizacionesF::ConstruyeDetalle() {
    auto* l = static_cast<QVBoxLayout*>(ConsultaProductosDetalles->layout());
    auto* panelFoto = new QWidget(ConsultaProductosDetalles);
    panelFoto->setObjectName(QStringLiteral("PanelFoto"));
    auto* lf = new QHBoxLayout(panelFoto);
    Anterior = new QToolButton(panelFoto);
    Anterior->setObjectName(QStringLiteral("Anterior"));
    Anterior->setArrowType(Qt::LeftArrow);
    Siguiente = new QToolButton(panelFoto);
    Siguiente->setObjectName(QStringLiteral("Siguiente"));
    Siguiente->setArrowType(Qt::RightArrow);
    auto* centro = new QVBoxLayout();
    EtiquetaFoto = new QLabel(panelFoto);
    EtiquetaFoto->setObjectName(QStringLiteral("EtiquetaFoto"));
    EtiquetaFoto->setAlignment(Qt::AlignCenter);
    ImagenProducto = new QLabel(panelFoto);
    ImagenProducto->setObjectName(QStringLiteral("ImagenProducto"));
    ImagenProducto->setAlignment(Qt::AlignCenter);
    ImagenProducto->setFixedHeight(128);
    centro->addWidget(EtiquetaFoto);
    centro->addWidget(ImagenProducto);
    lf->addWidget(Anterior);
    lf->addLayout(centro, 1);
    lf->addWidget(Siguiente);
    l->addWidget(panelFoto);

    // Rows by the Part's tags: 0-6 data (4-6 hidden), 7 price, 8 quantity, 9 note, 10 discount.
    static const char* const titulos[] = {"Clave",         "Descripción", "Existencia", "Unidad de Medida",
                                          "Precio Compra", "IVA",         "IEPS",       "Precio",
                                          "Cantidad",      "Nota",        "% Descuento"};
    DatosGeneralesProducto = new QTableWidget(11, 2, ConsultaProductosDetalles);
    DatosGeneralesProducto->setObjectName(QStringLiteral("DatosGeneralesProducto"));
    DatosGeneralesProducto->horizontalHeader()->hide();
    DatosGeneralesProducto->verticalHeader()->hide();
    DatosGeneralesProducto->horizontalHeader()->setStretchLastSection(true);
    DatosGeneralesProducto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < 11; ++i) {
        DatosGeneralesProducto->setItem(i, 0, new QTableWidgetItem(QString::fromUtf8(titulos[i])));
        auto* d = new QTableWidgetItem();
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        d->setForeground(QColor(0x1E, 0x90, 0xFF));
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
    Descuento->setPlaceholderText(QStringLiteral("Porcentaje Descuento"));
    NotaProductoDetalle = Editor(QStringLiteral("NotaProductoDetalle"), ConsultaProductosDetalles, false);
    NotaProductoDetalle->setMaxLength(255);
    for (QLineEdit* e : {Cantidad, CantidadAbierta, Descuento, NotaProductoDetalle})
        l->addWidget(e);
}

void TCotizacionesF::ConstruyeCobro() {
    auto* l = static_cast<QVBoxLayout*>(FinalizarTransaccion->layout());
    static const char* const titulos[] = {
        "Vigencia", "Moneda",    "Tipo de Cambio", "Vendedor", "Observaciones", "Número de Copias",
        "Importe",  "Descuento", "Subtotal",       "IVA",      "IEPS"};
    TablaFinalizarTransaccion = new QTableWidget(RenglonCobro(FilasCobro - 1) + 1, 2, FinalizarTransaccion);
    TablaFinalizarTransaccion->setObjectName(QStringLiteral("TablaFinalizarTransaccion"));
    TablaFinalizarTransaccion->horizontalHeader()->hide();
    TablaFinalizarTransaccion->verticalHeader()->hide();
    TablaFinalizarTransaccion->horizontalHeader()->setStretchLastSection(true);
    TablaFinalizarTransaccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On a narrow window a long caption ("TRANSFERENCIA ELECTRONICA DE FONDOS") wraps in its half of the
    // row instead of being cut short.
    TablaFinalizarTransaccion->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TablaFinalizarTransaccion->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TablaFinalizarTransaccion->setWordWrap(true);
    TablaFinalizarTransaccion->setTextElideMode(Qt::ElideNone);
    const auto grupo = [this](int fila, const QString& caption) {
        const int r = RenglonCobro(fila) - 1;
        auto* g = new QTableWidgetItem(caption);
        QFont f = g->font();
        f.setBold(true);
        g->setFont(f);
        g->setForeground(Qt::black);
        g->setBackground(QColor(0xEC, 0xEC, 0xEC));
        g->setFlags(Qt::NoItemFlags);
        TablaFinalizarTransaccion->setItem(r, 0, g);
        TablaFinalizarTransaccion->setSpan(r, 0, 1, 2);
    };
    grupo(FVigencia, QStringLiteral("Especifique Datos Finales"));
    grupo(FCopias, QString::fromUtf8("Parámetros de Impresión"));
    grupo(FImporte, QString::fromUtf8("Resumen de Operación"));
    for (int i = 0; i < FilasCobro; ++i) {
        TablaFinalizarTransaccion->setItem(RenglonCobro(i), 0,
                                           new QTableWidgetItem(QString::fromUtf8(titulos[i])));
        auto* d = new QTableWidgetItem();
        d->setForeground(QColor(0x1E, 0x90, 0xFF));
        TablaFinalizarTransaccion->setItem(RenglonCobro(i), 1, d);
    }
    l->addWidget(TablaFinalizarTransaccion, 1);
    PlazoPago = Editor(QStringLiteral("PlazoPago"), FinalizarTransaccion, true, true);
    PlazoPago->setPlaceholderText(QStringLiteral("Introduzca los días de Vigencia"));
    PlazoPago->setText(QStringLiteral("0"));
    ListaMoneda = new QListWidget(FinalizarTransaccion);
    ListaMoneda->setObjectName(QStringLiteral("ListaMoneda"));
    ListaMoneda->setToolTip(QStringLiteral("Seleccione una Moneda"));
    ListaMoneda->hide();
    TipoCambio = Editor(QStringLiteral("TipoCambio"), FinalizarTransaccion, true);
    TipoCambio->setPlaceholderText(QStringLiteral("Introduzca el Tipo de Cambio"));
    TipoCambio->setText(QStringLiteral("0.00"));
    ListaUsuarios = new QListWidget(FinalizarTransaccion);
    ListaUsuarios->setObjectName(QStringLiteral("ListaUsuarios"));
    ListaUsuarios->setToolTip(QStringLiteral("Seleccione el Vendedor"));
    ListaUsuarios->hide();
    Observaciones = Editor(QStringLiteral("Observaciones"), FinalizarTransaccion, false);
    Observaciones->setMaxLength(255);
    NumeroCopias = Editor(QStringLiteral("NumeroCopias"), FinalizarTransaccion, true, true);
    NumeroCopias->setPlaceholderText(QStringLiteral("Número de Copias"));
    for (QWidget* w : std::initializer_list<QWidget*>{PlazoPago, ListaMoneda, TipoCambio, ListaUsuarios,
                                                      Observaciones, NumeroCopias})
        l->addWidget(w);
    EtiquetaTotalRemision = new QLabel(QStringLiteral("Total= $0.00"), FinalizarTransaccion);
    EtiquetaTotalRemision->setObjectName(QStringLiteral("EtiquetaTotalRemision"));
    EtiquetaTotalRemision->setAlignment(Qt::AlignRight);
    l->addWidget(EtiquetaTotalRemision);
    EscribeFila(FVigencia, QStringLiteral("0"));
}

void TCotizacionesF::ConstruyeMenuLateral() {
    MenuLateral = new QFrame(this);
    MenuLateral->setObjectName(QStringLiteral("MenuLateral"));
    MenuLateral->setStyleSheet(
        QStringLiteral("#MenuLateral { background: white; border-right: 1px solid #CCC; }"));
    auto* l = new QVBoxLayout(MenuLateral);
    ListaOpcionesMenuLateral = new QWidget(MenuLateral);
    ListaOpcionesMenuLateral->setObjectName(QStringLiteral("ListaOpcionesMenuLateral"));
    auto* lo = new QVBoxLayout(ListaOpcionesMenuLateral);
    lo->setContentsMargins(0, 0, 0, 0);
    auto grupo = [&](const QString& texto) {
        auto* g = new QLabel(texto, ListaOpcionesMenuLateral);
        g->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px; color: black;"));
        lo->addWidget(g);
        return g;
    };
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
    grupo(QStringLiteral("Opciones Adicionales"));
    BotonCancelarCotizacion =
        opcion(QStringLiteral("BotonCancelarCotizacion"), QStringLiteral("Cancelar Cotización Actual"), 1);
    BotonCotizacionEnEspera =
        opcion(QStringLiteral("BotonCotizacionEnEspera"), QStringLiteral("Cotización en Espera"), 2);
    BotonAsignaCliente = opcion(QStringLiteral("BotonAsignaCliente"), QStringLiteral("Asigna Cliente"), 3);
    BotonDescuentoGlobal =
        opcion(QStringLiteral("BotonDescuentoGlobal"), QStringLiteral("Descuento Global"), 4);
    BotonClonarCotizacion =
        opcion(QStringLiteral("BotonClonarCotizacion"), QStringLiteral("Clonar Cotización"), 5);
    GrupoOpcionesExtra = grupo(QStringLiteral("Opciones Extra"));
    GrupoOpcionesExtra->setObjectName(QStringLiteral("GrupoOpcionesExtra"));
    BotonEditarCotizacion =
        opcion(QStringLiteral("BotonEditarCotizacion"), QStringLiteral("Editar Cotización"), 6);
    l->addWidget(ListaOpcionesMenuLateral);
    l->addStretch(1);
    MenuLateral->hide();
}

void TCotizacionesF::ConstruyeDialogos() {
    auto dialogo = [this](const QString& nombre, const QString& instruccion, const QStringList& botones) {
        auto* d = new TMensajes(this);
        d->setObjectName(nombre);
        d->Instruccion = instruccion;
        d->Pie = Mensajes->Pie;
        d->BotonesPersonalizados(botones);
        return d;
    };
    const QString aceptar = QStringLiteral("Aceptar"), cancelar = QStringLiteral("Cancelar");
    PreguntaSalir = dialogo(QStringLiteral("PreguntaSalir"), QStringLiteral("Transacción Incompleta"),
                            {aceptar, cancelar});
    PreguntaCotizacionEnEspera =
        dialogo(QStringLiteral("PreguntaCotizacionEnEspera"), QStringLiteral("Seleccione de la Lista"),
                {aceptar, cancelar, QStringLiteral("Cotización Nueva")});
    PreguntaDescuentoGlobal =
        dialogo(QStringLiteral("PreguntaDescuentoGlobal"),
                QStringLiteral("Escriba el Porcentaje de Descuento"), {aceptar, cancelar});
    FinalizarOperacion = dialogo(QStringLiteral("FinalizarOperacion"),
                                 QStringLiteral("Seleccione el Tipo de Operación"), {aceptar, cancelar});
    CantidadDescuentoGlobal = Editor(QStringLiteral("CantidadDescuentoGlobal"), this, true);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
}

void TCotizacionesF::LeePreferencias() {
    RestauraDiseno();
    TContextoSesion* s = Sesion();
    if (!s || !s->ArchivoINI)
        return;
    const QString entrada = s->NombreIdentificadorINI;
    // The template and paper keys come as a group: a device that has the template reads all three.
    TArchivoINI& ini = *s->ArchivoINI;
    if (ini.ValueExists(QStringLiteral("PlantillaCotizacion"), entrada)) {
        // Read only: a device that has the template but not the other two keeps their defaults unwritten.
        PlantillaCotizacion = ini.ReadString(QStringLiteral("PlantillaCotizacion"), entrada, QString());
        PapelContinuoCotizacion = ini.ReadBool(QStringLiteral("PapelContinuoCotizacion"), entrada, false);
        IndiceFinalizarTransaccion =
            ini.ReadInteger(QStringLiteral("IndiceFinalizarTransaccion"), entrada, -1);
    } else {
        s->EscribeTexto(QStringLiteral("PlantillaCotizacion"), QString());
        s->EscribeBooleano(QStringLiteral("PapelContinuoCotizacion"), false);
        s->EscribeEntero(QStringLiteral("IndiceFinalizarTransaccion"), -1);
    }
    NumeroCopiasCotizacion =
        s->LeeTexto(QStringLiteral("NumeroCopiasCotizacion"), QStringLiteral("1")).toInt();
    EscribeFila(FCopias, QString::number(NumeroCopiasCotizacion));
    TablaFinalizarTransaccion->item(RenglonCobro(FCopias), 1)->setData(Qt::UserRole, NumeroCopiasCotizacion);
}

void TCotizacionesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    try {
        DatosInicioCotizacion(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
            .Carga(ajustes_, UsuarioActual(), esAdmin);
    } catch (const ErrorBD&) {
        MuestraMensaje(CargaDocumentoVenta::MensajeError());
    }
    ListaUsuarios->clear();
    for (const TVendedorVenta& v : ajustes_.Vendedores) {
        auto* i = new QListWidgetItem(v.Nombre, ListaUsuarios);
        i->setData(Qt::UserRole, v.UsuarioID);
    }
    SeleccionaVendedor(UsuarioActual());
    ListaMoneda->clear();
    for (const TMoneda& m : ajustes_.Monedas)
        new QListWidgetItem(m.descripcion, ListaMoneda);
    motor_.FijaMonedas(ajustes_.Monedas);
    motor_.ManejoIVA = ajustes_.ManejoIVA;
    if (Sesion())
        motor_.PermiteSinExistencias = Sesion()->PermiteCotizarSinExistencia;
    const bool variasMonedas = ajustes_.Monedas.size() > 1;
    TablaFinalizarTransaccion->setRowHidden(RenglonCobro(FMoneda), !variasMonedas);
    TablaFinalizarTransaccion->setRowHidden(RenglonCobro(FTipoCambio), !variasMonedas);
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    SeleccionaMoneda(ajustes_.MonedaDefaultCotizacion);
    // A default currency the company does not have leaves the rate at its design text, which the
    // checkout refuses until a currency is chosen.
    if (!ajustes_.MonedaDefaultEncontrada)
        EscribeSinAviso(TipoCambio, QStringLiteral("0.00"));
    if (ajustes_.Completos) {
        GrupoKioskoPV->CargaRaiz();
        if (Sesion())
            Sesion()->PermiteAlmacenarPDF = true;
    }
    iniciada_ = true;
    TotalizaVentaActual();
    VerPedidoUpdate();
}

void TCotizacionesF::ConectaPasos() {
    Atras = NuevoTemporizador(QStringLiteral("Atras"));
    AsignaCliente = NuevoTemporizador(QStringLiteral("AsignaCliente"));
    MuestraClientes = NuevoTemporizador(QStringLiteral("MuestraClientes"));
    DevuelveSeleccionClientes = NuevoTemporizador(QStringLiteral("DevuelveSeleccionClientes"));
    EjecutaCotizacionEspera = NuevoTemporizador(QStringLiteral("EjecutaCotizacionEspera"));
    CrearCotizacion = NuevoTemporizador(QStringLiteral("CrearCotizacion"));
    ReiniciarVentas = NuevoTemporizador(QStringLiteral("ReiniciarVentas"));
    CargaDocumentoClonar = NuevoTemporizador(QStringLiteral("CargaDocumentoClonar"));
    AlmacenaDatos = NuevoTemporizador(QStringLiteral("AlmacenaDatos"));
    CargaProductos = NuevoTemporizador(QStringLiteral("CargaProductos"));
    CargaProductosDetalle = NuevoTemporizador(QStringLiteral("CargaProductosDetalle"));
    CargaDetallesProducto = NuevoTemporizador(QStringLiteral("CargaDetallesProducto"));
    BorrarRenglon = NuevoTemporizador(QStringLiteral("BorrarRenglon"));
    for (TTemporizador* t :
         {Atras, AsignaCliente, MuestraClientes, DevuelveSeleccionClientes, EjecutaCotizacionEspera,
          CrearCotizacion, ReiniciarVentas, CargaDocumentoClonar, AlmacenaDatos, CargaProductos,
          CargaProductosDetalle, CargaDetallesProducto, BorrarRenglon})
        t->setSingleShot(true);
    connect(Atras, &QTimer::timeout, this, &TCotizacionesF::AtrasTimer);
    connect(AsignaCliente, &QTimer::timeout, this, [this] { MuestraClientes->Habilita(); });
    connect(MuestraClientes, &QTimer::timeout, this, &TCotizacionesF::MuestraClientesTimer);
    connect(DevuelveSeleccionClientes, &QTimer::timeout, this,
            &TCotizacionesF::DevuelveSeleccionClientesTimer);
    connect(EjecutaCotizacionEspera, &QTimer::timeout, this, &TCotizacionesF::GrupoVentaEsperaClick);
    connect(CrearCotizacion, &QTimer::timeout, this, &TCotizacionesF::CrearCotizacionTimer);
    connect(ReiniciarVentas, &QTimer::timeout, this, &TCotizacionesF::ReiniciarVentasTimer);
    connect(CargaDocumentoClonar, &QTimer::timeout, this, &TCotizacionesF::CargaDocumentoClonarTimer);
    connect(AlmacenaDatos, &QTimer::timeout, this, &TCotizacionesF::AlmacenaDatosTimer);
    connect(CargaProductos, &QTimer::timeout, this, &TCotizacionesF::CargaProductosTimer);
    connect(CargaProductosDetalle, &QTimer::timeout, this, &TCotizacionesF::CargaProductosDetalleTimer);
    connect(CargaDetallesProducto, &QTimer::timeout, this, &TCotizacionesF::CargaDetallesProductoTimer);
    connect(BorrarRenglon, &QTimer::timeout, this, &TCotizacionesF::BorrarRenglonTimer);

    connect(Mensajes, &TMensajes::DialogButtonClick, this, &TCotizacionesF::MensajesDialogButtonClick);
    connect(BuscarProducto, &QLineEdit::returnPressed, this, &TCotizacionesF::BuscarProductoKeyDown);
    connect(BotonConsultarTodaBD, &QToolButton::clicked, this, &TCotizacionesF::BotonConsultarTodaBDClick);
    connect(BotonEscaner, &QToolButton::clicked, this, &TCotizacionesF::BotonEscanerClick);
    connect(Productos, &TListaVista::ItemClick, this, &TCotizacionesF::ProductosItemClick);
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this, [this] {
        Productos->QuitaFiltro();
        if (!BuscarTextoProducto->text().trimmed().isEmpty()) {
            Productos->AgregaFiltro(ArmaFiltroBusqueda(BuscarTextoProducto->text()));
            Productos->AplicaFiltro();
            Productos->EstablecePie(QStringLiteral("Registros Filtrados: ") +
                                    QString::number(CuentaElementosFiltrados(Productos)));
        }
    });
    connect(BuscarTextoProducto, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && Productos->Filtrando()) {
            Productos->QuitaFiltro();
            Productos->EstablecePie(QStringLiteral("Número de Registros: ") +
                                    QString::number(Productos->Cuenta()));
        }
    });
    connect(ProductosUsuario, &TListaVista::ItemAccessoryClick, this,
            &TCotizacionesF::ProductosUsuarioItemAccessoryClick);
    connect(ProductosUsuario, &TListaVista::ItemClick, this,
            &TCotizacionesF::ProductosUsuarioItemAccessoryClick);
    connect(ProductosUsuario, &TListaVista::ItemMoreOptionClick, this,
            &TCotizacionesF::ProductosUsuarioItemMoreOptionClick);
    connect(ProductosUsuario, &TListaVista::ItemBitmapClick, this,
            &TCotizacionesF::ProductosUsuarioItemBitmapClick);
    connect(VentaEnEspera, &QToolButton::clicked, this, &TCotizacionesF::VentaEnEsperaClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::DropDownButtonClick, this,
            &TCotizacionesF::GrupoKioskoPVHeaderDropDownButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::ExpandButtonClick, this,
            &TCotizacionesF::GrupoKioskoPVHeaderExpandButtonClick);
    connect(GrupoKioskoPV, &TGrupoKioskoPV::PosicionKioskoClick, this, &TCotizacionesF::PosicionKioskoClick);
    connect(Divisor, &QSplitter::splitterMoved, this, &TCotizacionesF::DivisorSplitterMoved);

    connect(DatosGeneralesProducto, &QTableWidget::cellClicked, this,
            [this](int fila, int) { DatosGeneralesProductoItemClick(fila); });
    connect(TablaPrecios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { TablaPreciosItemClick(TablaPrecios->row(i)); });
    connect(Cantidad, &QLineEdit::editingFinished, this, &TCotizacionesF::CantidadChange);
    connect(CantidadAbierta, &QLineEdit::editingFinished, this, &TCotizacionesF::CantidadAbiertaChange);
    connect(Descuento, &QLineEdit::editingFinished, this, &TCotizacionesF::DescuentoChange);
    connect(NotaProductoDetalle, &QLineEdit::editingFinished, this,
            &TCotizacionesF::NotaProductoDetalleChange);
    connect(Anterior, &QToolButton::clicked, this, &TCotizacionesF::AnteriorExecute);
    connect(Siguiente, &QToolButton::clicked, this, &TCotizacionesF::SiguienteExecute);

    connect(TablaFinalizarTransaccion, &QTableWidget::cellClicked, this, [this](int renglon, int) {
        for (int fila = 0; fila < FilasCobro; ++fila)
            if (RenglonCobro(fila) == renglon)
                TablaFinalizarTransaccionItemClick(fila);
    });
    connect(PlazoPago, &QLineEdit::editingFinished, this, &TCotizacionesF::PlazoPagoChange);
    connect(ListaMoneda, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaMonedaItemClick(ListaMoneda->row(i)); });
    connect(TipoCambio, &QLineEdit::editingFinished, this, &TCotizacionesF::TipoCambioChange);
    connect(ListaUsuarios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaUsuariosItemClick(ListaUsuarios->row(i)); });
    connect(Observaciones, &QLineEdit::editingFinished, this, &TCotizacionesF::ObservacionesChange);
    connect(NumeroCopias, &QLineEdit::editingFinished, this, &TCotizacionesF::NumeroCopiasChange);
}

int TCotizacionesF::RenglonCobro(int fila) {
    return fila + (fila <= FObservaciones ? 1 : fila == FCopias ? 2 : 3);
}

void TCotizacionesF::MensajesDialogButtonClick(int boton) {
    if (boton == 100)
        BuscarProducto->setFocus();
}

void TCotizacionesF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    PaginadorDatos->setCurrentWidget(pagina);
    EtiquetaSubPanelTituloForma->setText(titulo);
    if (pagina == CarritoCompra)
        setWindowTitle(titulo);
    VerPedidoUpdate();
}

void TCotizacionesF::RegresaAlCarrito() {
    MuestraPagina(CarritoCompra, ReglasCotizacion::Titulo(ManejadorVentana));
}

void TCotizacionesF::VerPedidoUpdate() {
    TEstadoCotizacion e;
    e.Pagina = PaginadorDatos->currentWidget() == CarritoCompra          ? PaginaVenta::Carrito
               : PaginadorDatos->currentWidget() == ConsultaProductos    ? PaginaVenta::Consulta
               : PaginadorDatos->currentWidget() == FinalizarTransaccion ? PaginaVenta::Cobro
                                                                         : PaginaVenta::Detalle;
    e.HayLineas = ProductosUsuario->Cuenta() > 0;
    e.EditorCobroAbierto = EditorCobroAbierto();
    e.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    e.AplicaDescuento = ajustes_.AplicaDescuento;
    e.modificarCotizacion = ajustes_.modificarCotizacion;
    const TVisibilidadCotizacion v = ReglasCotizacion::Visibilidad(e);
    GrupoBotonSiguiente->setVisible(v.Siguiente);
    BotonCancelarCotizacion->setVisible(v.CancelarCotizacion);
    BotonCotizacionEnEspera->setVisible(v.CotizacionEnEspera);
    BotonDescuentoGlobal->setVisible(v.DescuentoGlobal);
    BotonEditarCotizacion->setVisible(v.EditarCotizacion);
    GrupoOpcionesExtra->setVisible(v.EditarCotizacion);
    EtiquetaNombreCliente->setVisible(v.NombreCliente);
    MenuLateral->setEnabled(v.MenuLateral);
    if (!v.MenuLateral)
        MenuLateral->hide();
}

void TCotizacionesF::GrupoCentralClick() {
    if (!MenuLateral->isEnabled())
        return;
    if (MenuLateral->isVisible()) {
        MenuLateral->hide();
        return;
    }
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MenuLateral->setGeometry(0, PanelTituloForma->height(), width() * 3 / 4,
                             height() - PanelTituloForma->height());
    MenuLateral->raise();
    MenuLateral->show();
}

void TCotizacionesF::BotonAnteriorClick() {
    // Every page but the cart defers the press once, so the page repaints before it changes.
    const bool carrito = PaginadorDatos->currentWidget() == CarritoCompra;
    if (!carrito && Atras->Tag == 0) {
        Atras->Tag = 1;
        Atras->Habilita();
        return;
    }
    Atras->Tag = 0;
    if (PaginadorDatos->currentWidget() == FinalizarTransaccion) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        if (EditorCobroAbierto())
            CierraEditoresCobro();
        else
            RegresaAlCarrito();
        VerPedidoUpdate();
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaProductosDetalles) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        const bool abierto = TablaPrecios->isVisible() || Cantidad->isVisible() ||
                             CantidadAbierta->isVisible() || Descuento->isVisible() ||
                             NotaProductoDetalle->isVisible();
        if (abierto)
            CierraEditoresDetalle();
        else
            RegresaAlCarrito();
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaProductos) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        Productos->LimpiaSeleccion();
        Productos->QuitaFiltro();
        Productos->Limpia();
        resultados_.clear();
        RegresaAlCarrito();
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        return;
    }
    if (ProductosUsuario->Cuenta() == 0) {
        ReproduceSonido(QStringLiteral("Regresar.mp3"));
        close();
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (PreguntaSalir->Muestra(ReglasCotizacion::PreguntaSalir()) == 100) {
        motor_.Detalles().Vacia();
        ProductosUsuario->Limpia();
        BotonAnteriorClick();
    }
}

void TCotizacionesF::AtrasTimer() {
    Atras->stop();
    BotonAnteriorClick();
}
