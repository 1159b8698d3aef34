/*
 * Runs a waiter's order screen: pick a table, browse the menu, set up a dish, collect lines by
 * diner in a cart and send them as one section of the table's order. Four pages sit in
 * PaginadorDatos, and VerPedidoUpdate works out which bar buttons show from the page, the cart and
 * the chosen table. Click handlers hand the slower steps to timers. A section is sent under
 * token_; a send whose answer was lost stays in incierta_, and LiquidaPendiente has to settle it
 * before tables are reloaded, another table is picked or a section is sent.
 */
#include "restaurant/TComandasF.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "restaurant/logic/EstadosRestaurante.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "restaurant/logic/TicketCocina.h"
#include "restaurant/logic/TicketCuenta.h"
#include "tickets/TTicketEntorno.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

TComandasF* ComandasF = nullptr;

namespace {
const QString kErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

// Reads nothing: the tile menu's source while the screen has no connection.
class TSinDatos : public IFuenteMenuKiosko {
public:
    QVector<TLineaKiosko> Lineas(int) override { return {}; }
    QVector<TProductoKiosko> Productos(int) override { return {}; }
    QString ObtenPadreLinea(const QString&) override { return QStringLiteral("-1"); }
};
// Handed to the tile menu by reference, so it lives at namespace scope and outlasts the
// constructor that passes it on.
TSinDatos sinDatos;

// Each page gets a QVBoxLayout, and the constructor relies on that when it casts page layouts to
// add stretches. Another layout type here would make those casts invalid.
QWidget* Pagina(QStackedWidget* padre, const QString& nombre) {
    auto* p = new QWidget(padre);
    p->setObjectName(nombre);
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(4, 4, 4, 4);
    padre->addWidget(p);
    return p;
}

// The bar must already have a layout, as the button is appended to it. Buttons start hidden, and
// VerPedidoUpdate decides when they show. The bar owns the button; the returned pointer is just
// for wiring.
QToolButton* BotonBarra(QWidget* barra, const QString& nombre, const QString& texto, const QString& icono) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nombre);
    b->setAutoRaise(true);
    b->setIconSize(QSize(32, 32));
    b->setText(texto);
    b->setToolTip(texto);
    b->setIcon(IconoRecurso(icono));
    b->hide();
    barra->layout()->addWidget(b);
    return b;
}

// Appends to the parent's layout, so the parent needs one before this is called, and the order of
// calls is the order on the page.
QLabel* Etiqueta(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    padre->layout()->addWidget(l);
    return l;
}
} // namespace

// Builds the pages in the order of use, then the questions, timers and connections, and ends with
// a first token. The tables are not read here: CargaMesas does that, reached through
// TemporizadorInicialTimer.
TComandasF::TComandasF(QWidget* parent) : TFormaBase("ComandasF", QStringLiteral("Comandero"), parent) {
    // Leaving with an order whose answer was lost settles it first, as the next send would.
    VigilaIncierto(incierta_, [this] { LiquidaPendiente(); });
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Áreas de Comida"));
    // This is a second name for the base form's BotonAccion, not a new button, so hiding or
    // renaming one acts on the other.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Siguiente"));
    GrupoBotonSiguiente->hide();
    // The bar is the blue the plain line icons are drawn in: its buttons take icons with their own
    // background, or they cannot be seen at all.
    GrupoRecargarAreasComida = BotonBarra(PanelTituloForma, "GrupoRecargarAreasComida",
                                          QStringLiteral("Recargar"), QStringLiteral("Buscar"));
    GrupoCambiarMesero = BotonBarra(PanelTituloForma, "GrupoCambiarMesero", QStringLiteral("Cambiar Mesero"),
                                    QStringLiteral("Clientes"));
    BotonPagar = BotonBarra(PanelTituloForma, "BotonPagar", QStringLiteral("Finalizar Cuenta"),
                            QStringLiteral("MetodoPago"));
    BotonCarritoCompra = BotonBarra(PanelTituloForma, "BotonCarritoCompra", QStringLiteral("Ver Comanda"),
                                    QStringLiteral("Nota"));
    GrupoAgregarProductoCarrito = BotonBarra(PanelTituloForma, "GrupoAgregarProductoCarrito",
                                             QStringLiteral("Agregar"), QStringLiteral("InsertarEntidad"));

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    // Tables.
    ConsultaAreasComida = Pagina(PaginadorDatos, "ConsultaAreasComida");
    AreasComida = new TListaVista(QStringLiteral("AreasComida"), ConsultaAreasComida);
    AreasComida->CategoriasAlfanumericas = false;
    AreasComida->OpcionBorrar = false;
    AreasComida->hide();
    // The list takes the page; the stretch below only fills it while the persons panels show instead.
    static_cast<QVBoxLayout*>(ConsultaAreasComida->layout())->addWidget(AreasComida, 1);
    // Two frames share the page with the table list and take its place when a free table is
    // tapped: the number of persons above, the notes below.
    GrupoAreasComida2 = new QFrame(ConsultaAreasComida);
    GrupoAreasComida2->setObjectName("GrupoAreasComida2");
    GrupoAreasComida2->setLayout(new QVBoxLayout());
    Etiqueta(GrupoAreasComida2, QStringLiteral("Introduzca el Número de Personas"));
    NumeroPersonas = new QLineEdit(GrupoAreasComida2);
    NumeroPersonas->setObjectName("NumeroPersonas");
    // The validator lets through an optional minus sign and up to nine digits, so toInt cannot
    // overflow: 999999999 is below the 32-bit limit of 2147483647. Empty, zero and negative
    // entries are still possible and are turned away in BotSiguienteExecute.
    NumeroPersonas->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,9}"), NumeroPersonas));
    GrupoAreasComida2->layout()->addWidget(NumeroPersonas);
    GrupoAreasComida1 = new QFrame(ConsultaAreasComida);
    GrupoAreasComida1->setObjectName("GrupoAreasComida1");
    GrupoAreasComida1->setLayout(new QVBoxLayout());
    Etiqueta(GrupoAreasComida1, QStringLiteral("Notas adicionales a la Comanda"));
    ObservacionesComanda = new QLineEdit(GrupoAreasComida1);
    ObservacionesComanda->setObjectName("ObservacionesComanda");
    ObservacionesComanda->setMaxLength(255);
    ObservacionesComanda->setPlaceholderText(QStringLiteral("Escribe en esta área tus observaciones"));
    GrupoAreasComida1->layout()->addWidget(ObservacionesComanda);
    ConsultaAreasComida->layout()->addWidget(GrupoAreasComida2);
    ConsultaAreasComida->layout()->addWidget(GrupoAreasComida1);
    static_cast<QVBoxLayout*>(ConsultaAreasComida->layout())->addStretch(0);
    GrupoAreasComida1->hide();
    GrupoAreasComida2->hide();

    // Menu.
    ConsultaKiosko = Pagina(PaginadorDatos, "ConsultaKiosko");
    // The menu's source is chosen once, while the screen is built. Without a connection at this
    // moment the screen keeps the empty source, unlike Datos(), which looks the connection up at
    // each call.
    if (ModuloDeDatos && ModuloDeDatos->ConexionBD)
        fuenteMenu_ = std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                         TDatosMenuKiosko::MostrarKiosko);
    GrupoKioskoPV = new TGrupoKioskoPV(fuenteMenu_ ? static_cast<IFuenteMenuKiosko&>(*fuenteMenu_) : sinDatos,
                                       *this, this, QStringLiteral("Menú"), {}, ConsultaKiosko);
    ConsultaKiosko->layout()->addWidget(GrupoKioskoPV);
    // Closing the account and changing the waiter are offered only while the layout buttons are hidden.
    connect(GrupoKioskoPV, &TGrupoKioskoPV::ConfiguracionMostrada, this, [this] { VerPedidoUpdate(); });
    // The waiter list and the tile menu share this page. GrupoCambiarMeseroClick swaps the menu
    // for the list; BotonAnteriorClick and CargaMesas swap them back.
    Meseros = new TListaVista(QStringLiteral("Meseros"), ConsultaKiosko);
    Meseros->CategoriasAlfanumericas = false;
    Meseros->OpcionBorrar = false;
    Meseros->hide();
    ConsultaKiosko->layout()->addWidget(Meseros);

    // Dish detail.
    ConsultaProductosDetalles = Pagina(PaginadorDatos, "ConsultaProductosDetalles");
    EtiquetaProducto = Etiqueta(ConsultaProductosDetalles, QString());
    EtiquetaProducto->setObjectName("EtiquetaProducto");
    ImagenProducto = Etiqueta(ConsultaProductosDetalles, QString());
    ImagenProducto->setObjectName("ImagenProducto");
    ImagenProducto->setAlignment(Qt::AlignCenter);
    ImagenProducto->setMinimumHeight(160);
    auto* fotos = new QWidget(ConsultaProductosDetalles);
    fotos->setLayout(new QHBoxLayout());
    fotos->layout()->setContentsMargins(0, 0, 0, 0);
    BotonFotoAnterior = new QToolButton(fotos);
    BotonFotoAnterior->setObjectName("Anterior");
    BotonFotoAnterior->setText(QStringLiteral("‹"));
    EtiquetaFoto = new QLabel(fotos);
    EtiquetaFoto->setObjectName("EtiquetaFoto");
    EtiquetaFoto->setAlignment(Qt::AlignCenter);
    BotonFotoSiguiente = new QToolButton(fotos);
    BotonFotoSiguiente->setObjectName("Siguiente");
    BotonFotoSiguiente->setText(QStringLiteral("›"));
    fotos->layout()->addWidget(BotonFotoAnterior);
    fotos->layout()->addWidget(EtiquetaFoto);
    fotos->layout()->addWidget(BotonFotoSiguiente);
    ConsultaProductosDetalles->layout()->addWidget(fotos);
    // The grid stays empty until a dish is loaded; CargarProductosDetalleTimer fills it with one
    // checkbox per removable ingredient and casts this layout back to QGridLayout.
    Ingredientes = new QGroupBox(QStringLiteral(" Elimina Ingredientes "), ConsultaProductosDetalles);
    Ingredientes->setObjectName("Ingredientes");
    Ingredientes->setLayout(new QGridLayout());
    ConsultaProductosDetalles->layout()->addWidget(Ingredientes);
    Etiqueta(ConsultaProductosDetalles, QStringLiteral("Seleccione Cantidad"));
    Cantidad = new QSpinBox(ConsultaProductosDetalles);
    Cantidad->setObjectName("Cantidad");
    // The limits come from the cart, so the spin box and the cart agree on the largest quantity.
    // Starting at 1 keeps a line with no units from being added.
    Cantidad->setRange(1, TCarritoComanda::CantidadMaxima);
    ConsultaProductosDetalles->layout()->addWidget(Cantidad);
    Etiqueta(ConsultaProductosDetalles, QStringLiteral("Introduzca Observaciones"));
    ObservacionProducto = new QLineEdit(ConsultaProductosDetalles);
    ObservacionProducto->setObjectName("ObservacionProducto");
    ObservacionProducto->setMaxLength(255);
    ObservacionProducto->setPlaceholderText(QStringLiteral("Nota para la Cocina"));
    ConsultaProductosDetalles->layout()->addWidget(ObservacionProducto);
    Etiqueta(ConsultaProductosDetalles, QStringLiteral("Seleccione el Número de Comensal"));
    NumeroComensal = new QSpinBox(ConsultaProductosDetalles);
    NumeroComensal->setObjectName("NumeroComensal");
    NumeroComensal->setRange(1, TCarritoComanda::ComensalMaximo);
    ConsultaProductosDetalles->layout()->addWidget(NumeroComensal);
    static_cast<QVBoxLayout*>(ConsultaProductosDetalles->layout())->addStretch(1);

    // Section by diner.
    CarritoCompra = Pagina(PaginadorDatos, "CarritoCompra");
    ProductosUsuario = new QTreeWidget(CarritoCompra);
    ProductosUsuario->setObjectName("ProductosUsuario");
    ProductosUsuario->setHeaderHidden(true);
    ProductosUsuario->setIndentation(8);
    CarritoCompra->layout()->addWidget(ProductosUsuario);
    EtiquetaTotal = Etiqueta(CarritoCompra, QStringLiteral("Total= $0.00"));
    EtiquetaTotal->setObjectName("EtiquetaTotal");
    PaginadorDatos->setCurrentWidget(ConsultaAreasComida);

    PreguntaSalir = Pregunta("PreguntaSalir", QStringLiteral("Comanda Incompleta"));
    PreguntaCambiarMesero = Pregunta("PreguntaCambiarMesero", QStringLiteral("Cambiar Mesero"));
    PreguntaReabrirCuenta = Pregunta("PreguntaReabrirCuenta", QStringLiteral("Cuenta Cerrada"));
    PagarComanda = Pregunta("PagarComanda", QStringLiteral("Pagar Comanda"));
    EliminaRenglonCarritoCompra =
        Pregunta("EliminaRenglonCarritoCompra", QStringLiteral("Eliminar Producto"));
    // Unlike the questions above, whose answer is read straight after Muestra, this dialog answers
    // through its signal, so the line being edited has to be remembered in its Tag.
    CambiarNota = new TDialogoTarea("CambiarNota", QStringLiteral("Centro de Mensajes"),
                                    QStringLiteral("Cambiar Nota"), this);
    CambiarNota->EntradaMultilinea(255);
    CambiarNota->EstablecePie(Mensajes->Pie);
    connect(CambiarNota, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { CambiarNotaDialogButtonClick(b); });

    // The handlers of these three timers stop them first, so one start gives one run. Starting a
    // timer that is still waiting restarts it, so two quick taps before it fires lead to a single
    // load or a single send.
    CargaKiosko = NuevoTemporizador("CargaKiosko");
    CargarProductosDetalle = NuevoTemporizador("CargarProductosDetalle");
    ProcesarPagoEfectivo = NuevoTemporizador("ProcesarPagoEfectivo");
    connect(CargaKiosko, &QTimer::timeout, this, [this] { CargaKioskoTimer(); });
    connect(CargarProductosDetalle, &QTimer::timeout, this, [this] { CargarProductosDetalleTimer(); });
    connect(ProcesarPagoEfectivo, &QTimer::timeout, this, [this] {
        ProcesarPagoEfectivo->stop();
        RegistrarTransaccionBD();
    });
    connect(AreasComida, &TListaVista::ItemClick, this, [this](int i) { AreasComidaItemClick(i); });
    connect(Meseros, &TListaVista::ItemClick, this, [this](int i) { MeserosItemClick(i); });
    connect(GrupoRecargarAreasComida, &QToolButton::clicked, this,
            [this] { GrupoRecargarAreasComidaClick(); });
    connect(GrupoCambiarMesero, &QToolButton::clicked, this, [this] { GrupoCambiarMeseroClick(); });
    connect(BotonPagar, &QToolButton::clicked, this, [this] { BotonPagarClick(); });
    connect(BotonCarritoCompra, &QToolButton::clicked, this, [this] { BotonCarritoCompraClick(); });
    connect(GrupoAgregarProductoCarrito, &QToolButton::clicked, this,
            [this] { BotonAgregarCarritoCompraClick(); });
    connect(BotonFotoAnterior, &QToolButton::clicked, this, [this] { AnteriorExecute(); });
    connect(BotonFotoSiguiente, &QToolButton::clicked, this, [this] { SiguienteExecute(); });
    // Dish rows have a parent and carry their cart index in Qt::UserRole. Diner headings are
    // top-level items without an index, so clicks on them are ignored; reading their data would
    // give 0, the first line.
    connect(ProductosUsuario, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) {
        if (i && i->parent())
            ProductosUsuarioItemSelected(i->data(0, Qt::UserRole).toInt());
    });

    // The device's layout of the menu, and the copies key created once.
    GrupoKioskoPV->CargaDiseno();
    if (TContextoSesion* s = Sesion(); s && s->ArchivoINI) {
        // The key is written only when absent, so a number of copies already set for this device
        // survives the opening of the screen.
        if (!s->ArchivoINI->ValueExists(QStringLiteral("NumeroCopiasComanda"), s->NombreIdentificadorINI)) {
            s->ArchivoINI->WriteString(QStringLiteral("NumeroCopiasComanda"), s->NombreIdentificadorINI,
                                       QStringLiteral("1"));
            s->ArchivoINI->UpdateFile();
        }
    }
    // The token identifies the section being written. It is renewed when tables are loaded, a
    // table is picked or a section is stored, and kept after a failed send, so that a retry goes
    // out as the same document.
    token_ = TTokenDocumento::Genera();
}

TComandasF::~TComandasF() {
    // With several screens open the global may already point at a newer one; an older screen that
    // is destroyed must leave it alone.
    if (ComandasF == this)
        ComandasF = nullptr;
}

// Every choice of the picker opens a screen of its own: two waiters can share a device, each with an
// order screen. The global points at the newest.
TComandasF* TComandasF::Abre() {
    ComandasF = new TComandasF();
    ComandasF->show();
    ComandasF->raise();
    return ComandasF;
}

// Builds a question with accept and cancel buttons, owned by the screen. Callers show it with
// Muestra and go on only if the answer is 100; any other value counts as a refusal.
TMensajes* TComandasF::Pregunta(const QString& nombre, const QString& instruccion) {
    auto* m = new TMensajes(this);
    m->setObjectName(nombre);
    m->Instruccion = instruccion;
    m->Pie = Mensajes->Pie;
    m->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    return m;
}

// A new accessor is made for each call, so it works with the connection and company of that
// moment. The connection handed over may be null.
ComandasBD TComandasF::Datos() const {
    return ComandasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// A reload through this timer empties the cart. Paths that must keep the dishes, such as a refused
// send, call CargaMesas(false) directly instead.
void TComandasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    CargaMesas(true);
}

// Goes back to the table page and rebuilds the table and waiter lists from a single read. The view
// is reset before the read, so after a database error the page shows no stale tables and no table
// is current.
void TComandasF::CargaMesas(bool vaciaCarrito) {
    // A send in doubt comes first. If it turns out to be stored, LiquidaPendiente has already
    // started its own reload or gone on with the table, so this one must stop.
    if (!LiquidaPendiente())
        return;
    token_ = TTokenDocumento::Genera();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Áreas de Comida"));
    PaginadorDatos->setCurrentWidget(ConsultaAreasComida);
    GrupoAreasComida1->hide();
    GrupoAreasComida2->hide();
    AreasComida->hide();
    Meseros->hide();
    GrupoKioskoPV->show();
    if (vaciaCarrito) {
        carrito_.Limpia();
        DibujaCarrito();
    }
    // mesa_ is an index into mesas_, which is replaced below; keeping it would point at whatever
    // table lands on that row.
    mesa_ = -1;
    abierta_.reset();
    try {
        const TServicioMesas servicio = Datos().Servicio(UsuarioActual());
        const QVector<TMesaServicio>& mesas = servicio.Mesas;
        // When no tables come back the list stays hidden, and mesas_ and switches_ keep their
        // former values. That does no harm to mesa_, which is already -1.
        if (!mesas.isEmpty()) {
            switches_ = servicio.Switches;
            mesas_ = ListaMesas::Renglones(mesas, servicio.Activas, UsuarioActual());
            AreasComida->BeginUpdate();
            AreasComida->Limpia();
            QString area;
            int categoria = -1;
            // A heading is added whenever the row's category differs from the last heading's
            // number, so rows must arrive grouped, and AgregaCategoria must count as Categoria
            // does. Rows numbered 0, 0, 1 then give two headings; if the two counts drifted apart,
            // a single area would get repeated headings.
            for (const TRenglonMesa& r : mesas_) {
                if (r.Categoria != categoria) {
                    categoria = AreasComida->AgregaCategoria(r.Area);
                    area = r.Area;
                }
                // One list row is added per entry of mesas_, in the same order, because
                // AreasComidaItemClick uses the clicked row as an index into mesas_. Skipping or
                // sorting rows here would open the wrong table.
                const int i = AreasComida->Agrega(r.Texto, r.NodoID, r.Imagen, r.Insignia);
                AreasComida->FijaCategoria(i, categoria);
            }
            AreasComida->EstablecePie(QStringLiteral("Nodos de Comida: %1").arg(mesas_.size()));
            AreasComida->EndUpdate();
            AreasComida->show();
        }
        meseros_ = servicio.Meseros;
        Meseros->BeginUpdate();
        Meseros->Limpia();
        // The same rule holds for waiters: MeserosItemClick indexes meseros_ with the clicked row.
        for (const TMesero& m : meseros_)
            Meseros->Agrega(QStringLiteral("<b>") + m.nombre + QStringLiteral("</b>"), m.UsuarioID,
                            QStringLiteral("Mesero"));
        Meseros->EstablecePie(
            meseros_.isEmpty() ? QString() : QStringLiteral("Número de Meseros: %1").arg(meseros_.size()));
        Meseros->EndUpdate();
        if ((switches_.imprimeComandaAlGrabar || switches_.imprimeCuentaAlPagar) && Sesion())
            Sesion()->PermiteAlmacenarPDF = true;
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
    }
    VerPedidoUpdate();
}

void TComandasF::GrupoRecargarAreasComidaClick() {
    ReproduceSonido("Recargar.mp3");
    TemporizadorInicial->start();
}

// Makes the tapped table the current one and branches on its status as last loaded: a free table
// asks for persons and notes, an open one goes on to the menu, a closed one may be reopened first.
void TComandasF::AreasComidaItemClick(int indice) {
    // LiquidaPendiente comes last so that it runs just for a valid, enabled row. When it answers
    // false the tap is dropped, since the list may be about to reload.
    if (indice < 0 || indice >= mesas_.size() || !mesas_[indice].Habilitado || !LiquidaPendiente())
        return;
    ReproduceSonido("Click.mp3");
    token_ = TTokenDocumento::Genera();
    GrupoRecargarAreasComida->hide();
    // Dishes a refused send left in the cart go on to the table picked now.
    if (!conservaPlatillos_ || carrito_.Vacio()) {
        carrito_.Limpia();
        DibujaCarrito();
    }
    // The exemption lasts for one pick. After a refused send with three dishes, the next tap keeps
    // the three; a further tap on another table empties the cart as usual, unless another send is
    // refused in between.
    conservaPlatillos_ = false;
    NumeroComensal->setValue(1);
    mesa_ = indice;
    abierta_.reset();
    switch (mesas_[indice].status) {
    // Nothing is written yet for a free table. The send opens it, and may then find that another
    // device was quicker (MesaOcupada).
    case EstadoNodo::Libre:
        AreasComida->hide();
        NumeroPersonas->setText(QStringLiteral("1"));
        ObservacionesComanda->clear();
        GrupoAreasComida2->show();
        GrupoAreasComida1->show();
        NumeroPersonas->setFocus();
        seccion_ = 1;
        break;
    case EstadoNodo::Abierta:
        ContinuaMesaAbierta();
        break;
    case EstadoNodo::Cerrada:
        PreguntaReabrirCuenta->Muestra(QStringLiteral("¿Desea Reaperturarla?"));
        if (PreguntaReabrirCuenta->UltimoBoton() == 100)
            ReabreCuenta();
        break;
    default:
        break;
    }
    VerPedidoUpdate();
}

// Reads this waiter's open order on the current table, takes the next section number from it and
// opens the menu. mesa_ must be a valid index, which the callers make sure of. If no order is
// found the menu still opens with abierta_ empty, and sending or closing is refused later.
void TComandasF::ContinuaMesaAbierta() {
    try {
        abierta_ = Datos().ComandaAbierta(UsuarioActual(), mesas_[mesa_].NodoID);
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
        return;
    }
    // An open order with no lines yet starts at section 1, never at the previous table's number.
    seccion_ = abierta_ ? NumeracionComanda::SeccionNueva(EstadoNodo::Abierta, abierta_->Seccion) : 1;
    CargaKiosko->start();
}

// The same button has two meanings: on the persons panel it checks the number and opens the menu,
// on the cart page it sends the section. Elsewhere, or with an empty cart, it does nothing.
void TComandasF::BotSiguienteExecute() {
    if (PaginadorDatos->currentWidget() == ConsultaAreasComida && GrupoAreasComida2->isVisibleTo(this)) {
        const QString t = NumeroPersonas->text().trimmed();
        if (t.isEmpty()) {
            MuestraError(QStringLiteral("Debe introducir un número de personas"));
            return;
        }
        // toInt gives 0 for text that is no number, so a lone minus sign is refused here together
        // with 0 and negative values.
        if (t.toInt() <= 0) {
            MuestraError(QStringLiteral("Debe introducir un número de personas mayor a 1"));
            return;
        }
        ReproduceSonido("Click.mp3");
        GrupoAreasComida1->hide();
        GrupoAreasComida2->hide();
        CargaKiosko->start();
        return;
    }
    if (PaginadorDatos->currentWidget() == CarritoCompra && !carrito_.Vacio())
        ProcesarPagoEfectivo->start();
}

// Loads the menu from its root before showing the page, so a new table does not start where the
// last one left off.
void TComandasF::CargaKioskoTimer() {
    CargaKiosko->stop();
    GrupoKioskoPV->CargaRaiz();
    PaginadorDatos->setCurrentWidget(ConsultaKiosko);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Menú"));
    VerPedidoUpdate();
}

// The dish id travels in the timer's Tag, so a second tap before the timer fires replaces the
// first. The note is cleared for the new dish, but the diner number is kept, so several dishes can
// be entered for one diner; picking a table sets it back to 1.
void TComandasF::ProductoElegido(int productoID) {
    ObservacionProducto->clear();
    CargarProductosDetalle->Tag = productoID;
    CargarProductosDetalle->start();
}

// Reads the dish and its components into locals and changes the screen only when both reads are
// done. After an error or a missing dish, the page shown and the dish held stay as they were.
void TComandasF::CargarProductosDetalleTimer() {
    CargarProductosDetalle->stop();
    std::optional<TDetallePlato> d;
    QVector<TIngredienteComanda> componentes;
    try {
        d = Datos().DetallePlato(CargarProductosDetalle->Tag);
        if (d)
            componentes = Datos().Componentes(d->ID);
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
        return;
    }
    if (!d) {
        // Never the previous dish's values: without its row (an inactive product, or a company without
        // its default sales customer) the dish cannot be added.
        MuestraError(QStringLiteral("No fue posible consultar el producto: revise que esté activo y que la "
                                    "empresa tenga un cliente predeterminado de ventas"));
        return;
    }
    // detalle_, ingredientes_ and casillas_ must belong to the same dish, since the checkboxes
    // hold indexes into ingredientes_. They are therefore replaced together in this run.
    detalle_ = d;
    ingredientes_ = componentes;
    fotos_.clear();
    // Photos that are empty or cannot be decoded are left out, so fotos_ may be shorter than
    // d->Fotos; the counter and the arrows go by fotos_.
    for (const QByteArray& b : d->Fotos) {
        QPixmap p;
        if (!b.isEmpty() && p.loadFromData(b))
            fotos_ << p;
    }
    EtiquetaFoto->setText(fotos_.isEmpty() ? QString() : QStringLiteral("Foto 1/%1").arg(fotos_.size()));
    MuestraFoto(0);
    EtiquetaProducto->setText(
        QStringLiteral("<b>") + d->producto + QStringLiteral("</b><br>") + d->PrecioVenta.Moneda() +
        (d->DatoAdicional1.isEmpty() ? QString() : QStringLiteral("<br>") + d->DatoAdicional1));
    // Deleting the old checkboxes also takes them out of the grid. The list has to be emptied
    // before the loop, as its size gives the next free cell.
    qDeleteAll(casillas_);
    casillas_.clear();
    auto* rejilla = static_cast<QGridLayout*>(Ingredientes->layout());
    for (int i = 0; i < ingredientes_.size(); ++i) {
        // Base ingredients get no checkbox, so the waiter cannot take them out; they stay in
        // ingredientes_ as loaded.
        if (ingredientes_[i].Base)
            continue;
        auto* c = new QCheckBox(ingredientes_[i].Nombre, Ingredientes);
        c->setChecked(true);
        // The index is the position in ingredientes_, not among the checkboxes. If ingredient 0 is
        // a base one, the first checkbox carries 1.
        c->setProperty("Indice", i);
        // Fills two columns from left to right: with four checkboxes placed, the fifth goes to row
        // 4 / 2 = 2, column 4 % 2 = 0.
        rejilla->addWidget(c, casillas_.size() / 2, casillas_.size() % 2);
        casillas_ << c;
    }
    Ingredientes->setVisible(!ingredientes_.isEmpty());
    Cantidad->setValue(1);
    PaginadorDatos->setCurrentWidget(ConsultaProductosDetalles);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Detalle"));
    VerPedidoUpdate();
}

// Expects a valid index unless there are no photos, in which case a placeholder icon is shown. The
// arrows appear from two photos on and are disabled at the ends: with three photos, index 2 reads
// "Foto 3/3" and turns the forward arrow off.
void TComandasF::MuestraFoto(int i) {
    foto_ = i;
    if (fotos_.isEmpty()) {
        ImagenProducto->setPixmap(IconoRecurso(QStringLiteral("Sinimagen")).pixmap(128, 128));
        EtiquetaFoto->clear();
    } else {
        ImagenProducto->setPixmap(fotos_[i].scaled(240, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        EtiquetaFoto->setText(QStringLiteral("Foto %1/%2").arg(i + 1).arg(fotos_.size()));
    }
    BotonFotoAnterior->setVisible(fotos_.size() > 1);
    BotonFotoSiguiente->setVisible(fotos_.size() > 1);
    BotonFotoAnterior->setEnabled(i > 0);
    BotonFotoSiguiente->setEnabled(i + 1 < fotos_.size());
}

void TComandasF::AnteriorExecute() {
    if (foto_ > 0)
        MuestraFoto(foto_ - 1);
}

void TComandasF::SiguienteExecute() {
    if (foto_ + 1 < fotos_.size())
        MuestraFoto(foto_ + 1);
}

void TComandasF::BotonAgregarCarritoCompraClick() {
    // detalle_ stays set after the page is left, so the page is tested too; otherwise a late click
    // could add the previous dish again.
    if (!detalle_ || PaginadorDatos->currentWidget() != ConsultaProductosDetalles)
        return;
    TLineaComanda l;
    l.ProductoID = detalle_->ID;
    l.Nombre = detalle_->producto;
    l.Cantidad = Cantidad->value();
    l.Comensal = NumeroComensal->value();
    l.Descripcion = QStringLiteral("Nota: ") + ObservacionProducto->text();
    l.PrecioUnitario = detalle_->PrecioVenta;
    for (const QByteArray& f : detalle_->Fotos)
        if (!f.isEmpty() && QPixmap().loadFromData(f)) {
            l.Foto = f; // the first photo the detail page shows
            break;
        }
    l.Ingredientes = ingredientes_;
    // Writes the waiter's choices back through the stored index. Ingredients without a checkbox
    // keep the Conservado value they were loaded with.
    for (QCheckBox* c : casillas_)
        l.Ingredientes[c->property("Indice").toInt()].Conservado = c->isChecked();
    carrito_.Agrega(l);
    DibujaCarrito();
    VuelveAlMenu();
}

// Shared by adding a dish and by going back from its detail. The menu is not reloaded from its
// root, unlike in CargaKioskoTimer, so the waiter can go on from the same place.
void TComandasF::VuelveAlMenu() {
    ReproduceSonido("Deslizar.mp3");
    PaginadorDatos->setCurrentWidget(ConsultaKiosko);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Menú"));
    GrupoKioskoPV->Menu().Seleccion = -1;
    VerPedidoUpdate();
}

// Redraws the whole cart, grouped by diner. The rows and their buttons hold the line's index in
// the cart, so this must run after a change to the lines, or a button would act on another line.
void TComandasF::DibujaCarrito() {
    ProductosUsuario->clear();
    for (int comensal : carrito_.Comensales()) {
        auto* grupo = new QTreeWidgetItem(ProductosUsuario, {QStringLiteral("Comensal %1").arg(comensal)});
        QFont f = grupo->font(0);
        f.setBold(true);
        grupo->setFont(0, f);
        grupo->setFlags(Qt::ItemIsEnabled);
        for (int i = 0; i < carrito_.Cuenta(); ++i) {
            const TLineaComanda& l = carrito_.Lineas()[i];
            if (l.Comensal != comensal)
                continue;
            auto* item = new QTreeWidgetItem(grupo);
            item->setData(0, Qt::UserRole, i);
            auto* w = new QWidget();
            auto* lay = new QHBoxLayout(w);
            // Lines marked Extra are indented, which sets them apart from the other dishes of the
            // diner.
            lay->setContentsMargins(l.Extra ? 20 : 0, 2, 2, 2);
            auto* foto = new QLabel(w);
            foto->setObjectName("Foto");
            QPixmap p;
            if (l.Foto.isEmpty() || !p.loadFromData(l.Foto))
                p = IconoRecurso(QStringLiteral("Sinimagen")).pixmap(TListaVista::TamanoIcono());
            foto->setPixmap(
                p.scaled(TListaVista::TamanoIcono(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            lay->addWidget(foto);
            // The label renders HTML and Descripcion holds what the waiter typed, so it is
            // escaped: a "<" in a note must show as text and not be read as markup.
            auto* texto = new QLabel(l.Caption() + QStringLiteral("<br><font color=\"#1E90FF\"><b>") +
                                         l.Descripcion.toHtmlEscaped() + QStringLiteral("</b></font>"),
                                     w);
            texto->setObjectName("Texto");
            lay->addWidget(texto, 1);
            lay->addWidget(new QLabel(l.Importe().Moneda(), w));
            for (const char* nombre : {"botonMenos", "botonMas", "botonNota"}) {
                auto* b = new QToolButton(w);
                b->setObjectName(nombre);
                b->setText(QString::fromLatin1(nombre) == "botonMenos" ? "-"
                           : QString::fromLatin1(nombre) == "botonMas" ? "+"
                                                                       : "Nota");
                lay->addWidget(b);
                const QString n = QString::fromLatin1(nombre);
                connect(b, &QToolButton::clicked, this, [this, n, i] {
                    if (n == "botonMenos")
                        BotonMenosClick(i);
                    else if (n == "botonMas")
                        BotonMasClick(i);
                    else
                        BotonNotaClick(i);
                });
            }
            // The tree takes ownership of the row widget, so clearing the tree at the next redraw
            // disposes of it along with its buttons.
            ProductosUsuario->setItemWidget(item, 0, w);
        }
    }
    ProductosUsuario->expandAll();
    EtiquetaTotal->setText(carrito_.TextoTotal());
}

void TComandasF::BotonCarritoCompraClick() {
    ReproduceSonido("Click.mp3");
    PaginadorDatos->setCurrentWidget(CarritoCompra);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Comanda"));
    ProductosUsuario->clearSelection();
    VerPedidoUpdate();
}

void TComandasF::BotonMasClick(int linea) {
    ReproduceSonido("Click.mp3");
    carrito_.Mas(linea);
    DibujaCarrito();
}

void TComandasF::BotonMenosClick(int linea) {
    ReproduceSonido("Click.mp3");
    carrito_.Menos(linea);
    DibujaCarrito();
}

void TComandasF::BotonNotaClick(int linea) {
    if (linea < 0 || linea >= carrito_.Cuenta())
        return;
    // The index is kept in the dialog until CambiarNotaDialogButtonClick reads it back to know
    // which line gets the text.
    CambiarNota->Tag = linea;
    CambiarNota->EstableceTexto(carrito_.Lineas()[linea].NotaEditable());
    CambiarNota->Muestra();
}

void TComandasF::CambiarNotaDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    carrito_.CambiaNota(CambiarNota->Tag, CambiarNota->Texto());
    DibujaCarrito();
}

void TComandasF::ProductosUsuarioItemSelected(int linea) {
    if (linea < 0 || linea >= carrito_.Cuenta())
        return;
    EliminaRenglonCarritoCompra->Muestra(QStringLiteral("¿Desea eliminar ") +
                                         carrito_.Lineas()[linea].Caption() + QStringLiteral(" ?"));
    if (EliminaRenglonCarritoCompra->UltimoBoton() != 100)
        return;
    // Removing a line shifts the ones after it, so the rows are redrawn at once. VerPedidoUpdate
    // follows because taking out the last line has to hide the send button.
    carrito_.Quita(linea);
    DibujaCarrito();
    VerPedidoUpdate();
}

// Sends the cart as one section of the table's order. A stored section leads to the kitchen ticket
// and a reload, a refused one keeps the dishes for another table, and a database error leaves
// cart, table and token untouched so the waiter can send again.
void TComandasF::RegistrarTransaccionBD() {
    if (mesa_ < 0 && !carrito_.Vacio()) {
        MuestraError(MensajeEligeMesa());
        return;
    }
    if (mesa_ < 0 || carrito_.Vacio() || !LiquidaPendiente())
        return;
    // This refers into mesas_, which CargaMesas replaces, so m must not be used after such a call;
    // the branches that reload return right away.
    const TRenglonMesa& m = mesas_[mesa_];
    TComandaPorGuardar c;
    c.EmpresaID = EmpresaSeleccionada();
    c.UsuarioID = UsuarioActual();
    c.NodoID = m.NodoID;
    // Judged from the status as last loaded, which may be out of date; the save makes its own
    // check and reports a conflict through g.estado.
    c.Nueva = m.status == EstadoNodo::Libre;
    c.Seccion = seccion_;
    c.Observaciones = ObservacionesComanda->text();
    c.Personas = NumeroPersonas->text().trimmed().toInt();
    c.Lineas = carrito_.Lineas();
    c.Token = token_;
    if (!c.Nueva) {
        // A table loaded as open without an open order of this waiter: there is nothing to continue.
        if (!abierta_) {
            MuestraError(
                QStringLiteral("No se encontró una comanda abierta de este mesero en el Nodo de Comida"));
            // The reload clears abierta_ and mesa_, while false keeps the dishes that were not
            // sent.
            CargaMesas(false);
            return;
        }
        c.ComandaID = abierta_->id;
        c.Folio = abierta_->folio;
    }
    TComandaGuardada g;
    CrearHiloProgreso(QStringLiteral("Registrando Comanda"));
    try {
        g = TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, c);
    } catch (const ErrorBD& e) {
        // A lost answer is settled from its token before anything else is done with this table.
        if (e.ResultadoIncierto())
            incierta_.Registra(c.EmpresaID, TGuardaComanda::Clase(), c.Token, c);
        // The progress display is closed before the message on this path as well as on the normal
        // one; skipping it on either would leave it open.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al Registrar la comanda, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    if (!g.Guardo()) {
        // Nothing was stored: the dishes stay in the cart for the table the waiter picks next.
        MuestraError(
            (g.estado == TComandaGuardada::MesaOcupada
                 ? QStringLiteral("El Nodo de Comida ya fue abierto desde otro dispositivo")
                 : QStringLiteral("La comanda de este Nodo de Comida ya no está abierta para este mesero")) +
            QStringLiteral(". ") + MensajeEligeMesa());
        CargaMesas(false);
        // Set after the reload, which leaves mesa_ at -1. Until a table is tapped, another send
        // only shows the message asking for one; the tap then finds this flag and keeps the cart.
        conservaPlatillos_ = true;
        return;
    }
    // The section is stored, so its token is spent. It is renewed before the ticket is tried, and
    // a ticket failure is just reported: the order stands either way.
    token_ = TTokenDocumento::Genera();
    if (switches_.imprimeComandaAlGrabar) {
        try {
            // The order's notes as stored: a further section's screen still holds another table's.
            TicketCocina::Escribe(
                TicketCocina::Ticket(g.Folio, m.NodoID, Datos().Observaciones(g.Folio), c.Lineas),
                TTicketEntorno::Actual());
        } catch (const std::exception&) {
            MuestraError(
                QStringLiteral("La comanda se registró, pero no fue posible escribir el ticket de cocina"));
        }
    }
    ReproduceSonido("FinalizarComanda.mp3");
    TemporizadorInicial->start();
}

// A section whose answer was lost is settled first: stored, its kitchen ticket is written from what was
// sent under its token and the dishes added since go on as the next section of the stored order; not
// stored, the section on screen may be sent with the same token. Answers whether the screen may go on.
bool TComandasF::LiquidaPendiente() {
    const TDesenlaceIncierto d = incierta_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                   [this](const QString& m) { MuestraError(m); });
    // Of the states other than Guardada, only SigueIncierta stops the caller. Once a section is
    // found stored the answer is false on both paths below, because this method itself moves the
    // screen on.
    if (d.estado != TDesenlaceIncierto::Estado::Guardada)
        return d.estado != TDesenlaceIncierto::Estado::SigueIncierta;
    // The ticket is written from the section as it was sent, since the cart, the notes and even
    // the table on screen may have changed since.
    const TComandaPorGuardar& enviada = incierta_.Documento();
    QString mensaje = d.Mensaje;
    if (switches_.imprimeComandaAlGrabar) {
        try {
            TicketCocina::Escribe(
                TicketCocina::Ticket(d.Folio, enviada.NodoID, enviada.Observaciones, enviada.Lineas),
                TTicketEntorno::Actual());
        } catch (const std::exception&) {
            mensaje += QStringLiteral(", pero no fue posible escribir el ticket de cocina");
        }
    }
    ReproduceSonido("FinalizarComanda.mp3");
    // Tells whether the screen still shows the section that was sent: same token and same table.
    // The bounds are tested before mesas_ is indexed, and the comparison must come before token_
    // is renewed below.
    const bool mismaMesa = enviada.Token == token_ && mesa_ >= 0 && mesa_ < mesas_.size() &&
                           mesas_[mesa_].NodoID == enviada.NodoID;
    // If two dishes were sent and a third was added while the answer was missing, the third alone
    // is left to send. For another table there is nothing to carry over.
    const QVector<TLineaComanda> nuevas =
        mismaMesa ? TGuardaComanda::LineasNuevas(enviada.Lineas, carrito_.Lineas())
                  : QVector<TLineaComanda>();
    token_ = TTokenDocumento::Genera();
    // With nothing left to send, the reload started here empties the cart and shows the table's
    // new status.
    if (nuevas.isEmpty()) {
        MuestraMensaje(mensaje);
        TemporizadorInicial->start();
        return false;
    }
    // The table now holds the stored order: what was added since is its next section.
    carrito_.Limpia();
    // nuevas is a separate copy, so the lines survive the clearing of the cart just before.
    for (const TLineaComanda& l : nuevas)
        carrito_.Agrega(l);
    DibujaCarrito();
    // The row was loaded as free if this was the first section. Marking it open makes the next
    // send go out as a further section (Nueva false) rather than as a new order.
    mesas_[mesa_].status = EstadoNodo::Abierta;
    mesas_[mesa_].Insignia = EstadoNodo::Insignia(EstadoNodo::Abierta);
    AreasComida->FijaInsignia(mesa_, mesas_[mesa_].Insignia);
    MuestraMensaje(mensaje + QStringLiteral(". Los platillos que no incluye quedan en una sección nueva"));
    // Reads the id, folio and next section number of the stored order. The send that led here is
    // stopped, so the waiter has to send the remaining dishes as a step of their own.
    ContinuaMesaAbierta();
    return false;
}

void TComandasF::GrupoCambiarMeseroClick() {
    ReproduceSonido("Click.mp3");
    GrupoKioskoPV->hide();
    Meseros->show();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccionar Mesero"));
    VerPedidoUpdate();
}

// Hands the current order to the chosen waiter after a question. Without an open order there is
// nothing to hand over, and the click is ignored.
void TComandasF::MeserosItemClick(int indice) {
    if (indice < 0 || indice >= meseros_.size() || !abierta_)
        return;
    // This goes by the switch as loaded with the tables; CambiaMesero can still refuse if things
    // changed meanwhile, which the message below covers.
    if (!switches_.permiteCambiarVendedorComanda) {
        MuestraError(QStringLiteral("La empresa no permite cambiar el mesero de una comanda"));
        return;
    }
    ReproduceSonido("Click.mp3");
    PreguntaCambiarMesero->Muestra(
        QStringLiteral("¿Desea asignar la Comanda %1 al Mesero seleccionado?").arg(abierta_->folio));
    if (PreguntaCambiarMesero->UltimoBoton() != 100)
        return;
    try {
        if (!Datos().CambiaMesero(UsuarioActual(), abierta_->id, abierta_->folio, meseros_[indice].UsuarioID))
            MuestraError(QStringLiteral("La comanda ya no es de este mesero, o la empresa ya no permite "
                                        "cambiar el mesero"));
    } catch (const ErrorBD&) {
        MuestraError(kErrorDatos);
        return;
    }
    // Reached after a change and after a refusal alike: in both cases what the screen holds about
    // the table may no longer be true.
    CargaMesas(true);
}

void TComandasF::BotonPagarClick() {
    ReproduceSonido("Click.mp3");
    PagarComanda->Muestra(QStringLiteral("¿Desea Finalizar Cuenta?"));
    if (PagarComanda->UltimoBoton() == 100)
        CierraCuenta();
}

// Closes the current table's account. A clear answer, yes or no, ends in a reload; an error leaves
// the table current so the waiter can try again.
void TComandasF::CierraCuenta() {
    if (mesa_ < 0)
        return;
    if (!abierta_) {
        // The table was read as open, but holds no open order of this waiter (changed on another device).
        MuestraError(
            QStringLiteral("No se encontró una comanda abierta de este mesero en el Nodo de Comida"));
        TemporizadorInicial->start();
        return;
    }
    const int folio = abierta_->folio;
    const QString token = TokenCuenta(true, abierta_->id, mesas_[mesa_].NodoID);
    try {
        const bool cerrada = Datos().CierraCuenta(UsuarioActual(), abierta_->id, mesas_[mesa_].NodoID, token);
        // Once an answer has arrived, whichever it is, the token is dropped, so a later close is a
        // new operation and not a repeat of this one.
        cuenta_ = {};
        if (!cerrada) {
            // Another waiter's, paid or cancelled meanwhile: the table keeps its status.
            MuestraError(QStringLiteral("La cuenta ya no está abierta para este mesero; no se cerró"));
            TemporizadorInicial->start();
            return;
        }
    } catch (const ErrorBD& e) {
        // An answer lost: the same token goes again, so a retry recognises a close that was made.
        if (!e.ResultadoIncierto())
            cuenta_ = {};
        MuestraError(QStringLiteral("Error al cerrar la cuenta, Intente de nuevo"));
        return;
    }
    // The account is read back and written after the close has been made, so a failure here is
    // reported without undoing the close.
    if (switches_.imprimeCuentaAlPagar) {
        try {
            TicketCuenta::Escribe(Datos().Cuenta(folio), TTicketEntorno::Actual());
        } catch (const std::exception&) {
            MuestraError(
                QStringLiteral("La cuenta se cerró, pero no fue posible escribir la cuenta de la mesa"));
        }
    }
    TemporizadorInicial->start();
}

// Returns the same token as long as the operation, order and table are the same, and a new one
// otherwise. If closing order 7 on table 3 loses its answer, trying again reuses the token;
// reopening table 3 instead gets a fresh one.
QString TComandasF::TokenCuenta(bool cierre, int comandaID, int nodo) {
    if (cuenta_.Token.isEmpty() || cuenta_.Cierre != cierre || cuenta_.ComandaID != comandaID ||
        cuenta_.Nodo != nodo)
        cuenta_ = {cierre, comandaID, nodo, TTokenDocumento::Genera()};
    return cuenta_.Token;
}

// Reopens the closed account of the current table and goes on with it. The token is handled as in
// CierraCuenta: kept after a lost answer, dropped after a clear answer or a definite error.
void TComandasF::ReabreCuenta() {
    if (mesa_ < 0)
        return;
    // The order id is passed as 0 because the tap cleared abierta_; the table alone identifies the
    // account here.
    const QString token = TokenCuenta(false, 0, mesas_[mesa_].NodoID);
    try {
        const bool reabierta = Datos().ReabreCuenta(UsuarioActual(), mesas_[mesa_].NodoID, token);
        cuenta_ = {};
        if (!reabierta) {
            MuestraError(QStringLiteral("La cuenta ya no está cerrada para este mesero; no se reabrió"));
            TemporizadorInicial->start();
            return;
        }
    } catch (const ErrorBD& e) {
        if (!e.ResultadoIncierto())
            cuenta_ = {};
        MuestraError(QStringLiteral("Error al reabrir la cuenta, Intente de nuevo"));
        return;
    }
    // The row becomes open without a reload, and the table goes on as a tap on an open table.
    mesas_[mesa_].status = EstadoNodo::Abierta;
    mesas_[mesa_].Insignia = EstadoNodo::Insignia(EstadoNodo::Abierta);
    AreasComida->FijaInsignia(mesa_, mesas_[mesa_].Insignia);
    ContinuaMesaAbierta();
}

// Works out the visibility of the bar buttons from scratch and changes nothing else, so it can be
// called at any time. It has to run after a change of page, table or panel, or the bar would offer
// actions that no longer fit.
void TComandasF::VerPedidoUpdate() {
    QWidget* pagina = PaginadorDatos->currentWidget();
    const bool vacio = carrito_.Vacio();
    const bool menu = pagina == ConsultaKiosko;
    // mesa_ is tested first, because -1 must not be used as an index.
    const bool abierta = mesa_ >= 0 && mesas_[mesa_].status == EstadoNodo::Abierta;
    // The cart button is left out on the dish detail, where adding or going back comes first, and
    // on the cart page itself.
    BotonCarritoCompra->setVisible(!vacio && pagina != ConsultaProductosDetalles && pagina != CarritoCompra);
    GrupoBotonSiguiente->setVisible((pagina == CarritoCompra && !vacio) ||
                                    (pagina == ConsultaAreasComida && GrupoAreasComida2->isVisibleTo(this)));
    GrupoAgregarProductoCarrito->setVisible(pagina == ConsultaProductosDetalles);
    // isVisibleTo(this) asks whether the widget would show if the form did, so the answer is right
    // even before the form is on screen.
    const bool diseno = GrupoKioskoPV->GrupoConfiguracionKiosko->isVisibleTo(this);
    // Closing requires an empty cart, so dishes not yet sent must be sent or removed before the
    // account can be finished.
    BotonPagar->setVisible(vacio && menu && abierta && !diseno && !Meseros->isVisibleTo(this));
    GrupoCambiarMesero->setVisible(vacio && menu && abierta && !diseno && !meseros_.isEmpty() &&
                                   switches_.permiteCambiarVendedorComanda);
    GrupoRecargarAreasComida->setVisible(pagina == ConsultaAreasComida && AreasComida->isVisibleTo(this));
}

// Answers whether the order may be left. A yes with dishes in the cart also empties it, so callers
// must not count on the lines afterwards; a refusal changes nothing.
bool TComandasF::ConfirmaSalida() {
    if (carrito_.Vacio())
        return true;
    if (PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) != 100)
        return false;
    carrito_.Limpia();
    DibujaCarrito();
    return true;
}

// Goes one step back, depending on what is showing. The waiter list is tested before the plain
// menu because both are on the same page; in the other order, back from the list would leave the
// table. From the table list the screen closes.
void TComandasF::BotonAnteriorClick() {
    QWidget* pagina = PaginadorDatos->currentWidget();
    if (pagina == CarritoCompra) {
        ReproduceSonido("Deslizar.mp3");
        PaginadorDatos->setCurrentWidget(ConsultaKiosko);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Menú"));
    } else if (pagina == ConsultaProductosDetalles) {
        VuelveAlMenu();
        return;
    } else if (pagina == ConsultaKiosko && Meseros->isVisibleTo(this)) {
        ReproduceSonido("Deslizar.mp3");
        Meseros->hide();
        GrupoKioskoPV->show();
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Menú"));
    } else if (pagina == ConsultaKiosko) {
        ReproduceSonido("Deslizar.mp3");
        if (!ConfirmaSalida())
            return;
        // The list comes back as last loaded, with no new read. It has to be shown again because
        // tapping a free table hides it.
        AreasComida->show();
        PaginadorDatos->setCurrentWidget(ConsultaAreasComida);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Áreas de Comida"));
        // No table is current from here on; the next tap sets one and renews the token.
        mesa_ = -1;
        abierta_.reset();
    } else if (GrupoAreasComida2->isVisibleTo(this)) {
        ReproduceSonido("Deslizar.mp3");
        GrupoAreasComida1->hide();
        GrupoAreasComida2->hide();
        AreasComida->show();
        mesa_ = -1;
    } else {
        ReproduceSonido("Regresar.mp3");
        close();
        return;
    }
    VerPedidoUpdate();
}
