/*
 * Builds the quote window on top of the shared cart form and drives its start, its page changes
 * and the way out. The constructor hands the base the quote texts and rules, builds the checkout
 * page and the side menu, connects signals and reads the device's preferences; currencies, sellers
 * and the default customer arrive later, when the start timer fires, and iniciada_ marks that
 * point. MuestraPagina changes the page and ends in VerPedidoUpdate, which turns page, cart lines,
 * open editors and rights into visible buttons. The checkout table mixes data rows with captions,
 * so its cells are addressed through RenglonCobro.
 */
#include "quotes/TCotizacionesF.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "sales/logic/FuenteProductosBD.h"
#include "sales/logic/ReglasVentanaVenta.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

// Shared by all quote windows and empty until assigned. Calling an empty std::function throws
// std::bad_function_call, so a caller tests it or relies on its having been set.
std::function<void(TCotizacionesF*)> TCotizacionesF::AbreClientes;
std::function<bool(TCotizacionesF*)> TCotizacionesF::AbreCotizaciones;

namespace {
// Makes the shared cart form act as a quote: besides the texts it passes rule functions as
// pointers, so the base can ask for titles, the next window number and the quotes on hold without
// knowing about quotes. The discount rules are the sale window's own, which keeps the percentage
// limits of both alike.
TOpcionesCarrito Opciones(int numero) {
    TOpcionesCarrito o;
    o.Titulo = ReglasCotizacion::Titulo(numero);
    o.NombreEspera = QStringLiteral("PreguntaCotizacionEnEspera");
    o.NombreEjecutaEspera = QStringLiteral("EjecutaCotizacionEspera");
    o.NombreCrear = QStringLiteral("CrearCotizacion");
    o.VentanaNueva = QStringLiteral("Cotización Nueva");
    o.AvisoEspera = QStringLiteral("Cotización en Espera");
    o.FilasDetalle.move(6, 4); // the purchase price before the taxes
    o.AvisoDescuento = QStringLiteral("Porcentaje Descuento");
    o.TituloVentana = &ReglasCotizacion::Titulo;
    o.SiguienteNumero = &ReglasCotizacion::SiguienteNumero;
    o.OpcionesEnEspera = &ReglasCotizacion::Opciones;
    o.PorcentajeDescuento = &ReglasVentanaVenta::PorcentajeDescuento;
    o.DescuentoFueraDeRango = ReglasVentanaVenta::MensajeDescuentoFueraDeRango();
    return o;
}
} // namespace

// Filters the base's list of open cart forms. qobject_cast gives null for a form of another class,
// which is skipped, so the order of Abiertas is kept.
QVector<TCotizacionesF*> TCotizacionesF::Ventanas() {
    QVector<TCotizacionesF*> v;
    for (TFormaCarrito* f : Abiertas())
        if (auto* c = qobject_cast<TCotizacionesF*>(f))
            v.append(c);
    return v;
}

// The order of the build steps matters: LeePreferencias writes into the checkout table that
// ConstruyeCobro makes, and VerPedidoUpdate touches the menu buttons that ConstruyeMenuLateral
// makes. The product source and the tile menu are bound to the company selected at this moment.
TCotizacionesF::TCotizacionesF(int manejadorVentana, QWidget* parent)
    : TFormaCarrito(QStringLiteral("CotizacionesF"), Opciones(manejadorVentana), TipoCarrito::Cotizacion,
                    std::make_unique<FuenteProductosBD>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()),
                    std::make_unique<TDatosMenuKiosko>(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                                       TDatosMenuKiosko::MostrarKiosko, true),
                    manejadorVentana, parent) {
    // Leaving with a quote whose answer was lost settles it first, as the next store would (the
    // quote as sent stands for the screen: a stored one ends as after its store).
    VigilaIncierto(incierta_, [this] { LiquidaPendiente(incierta_.Documento()); });
    busqueda_ = std::make_unique<BusquedaProductos>(ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    // Without a session the engine keeps its own defaults for these three settings.
    if (auto* s = Sesion()) {
        motor_.SolicitarCantidad = s->SolicitarCantidadAlElegirProductoCotizaciones;
        motor_.PermiteSinExistencias = s->PermiteCotizarSinExistencia;
        motor_.FijaDecimalesCantidad(s->NumeroDecimalesCotizacion);
    }
    ConstruyeFotos();
    ConstruyeCobro();
    ConstruyeMenuLateral();
    ConectaPasos();

    // With no session, or with the camera preference off, the scanner button stays in place but
    // disabled, without its icon and 10 pixels wide.
    const bool camara = Sesion() && Sesion()->UtilizaCamaraComoEscanerCotizaciones;
    BotonEscaner->setEnabled(camara);
    if (!camara) {
        BotonEscaner->setIcon(QIcon());
        BotonEscaner->setFixedWidth(10);
    }
    LeePreferencias();
    VerPedidoUpdate();
}

// The new window gets no parent, so destroying this one does not destroy the other quote.
void TCotizacionesF::NuevaVentana(int numero) {
    auto* v = new TCotizacionesF(numero);
    v->showMaximized();
}

// Lays out the checkout page from top to bottom: the table, the editors for its rows, then the
// total. The table shows the values, while the editors beneath it take the input.
void TCotizacionesF::ConstruyeCobro() {
    // The cast is unchecked: the page must already have a QVBoxLayout when this runs.
    auto* l = static_cast<QVBoxLayout*>(FinalizarTransaccion->layout());
    // Indexed by FilaCobro, so texts and enum must keep the same order and length; a row added to
    // one has to be added to the other.
    static const char* const titulos[] = {
        "Vigencia", "Moneda",    "Tipo de Cambio", "Vendedor", "Observaciones", "Número de Copias",
        "Importe",  "Descuento", "Subtotal",       "IVA",      "IEPS"};
    // The last data row, FIeps, is 10 and sits at table row 13, so the table gets 14 rows: 11 of
    // data and 3 captions.
    TablaFinalizarTransaccion = TablaCobro(RenglonCobro(FilasCobro - 1) + 1);
    // Puts a caption in the table row just above the given checkout row, across both columns. That
    // row is free because RenglonCobro skips one before the first row of a group; for FCopias, at
    // table row 7, the caption goes to row 6.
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
        // The value cell is created empty here so that later code can fetch it with item() and
        // write to it; item() returns null for a cell that was never set.
        auto* d = new QTableWidgetItem();
        d->setForeground(QColor(0x1E, 0x90, 0xFF));
        TablaFinalizarTransaccion->setItem(RenglonCobro(i), 1, d);
    }
    // The stretch of 1 gives the table the spare height; the widgets added after it take what they
    // need.
    l->addWidget(TablaFinalizarTransaccion, 1);
    PlazoPago = Editor(QStringLiteral("PlazoPago"), FinalizarTransaccion, true, true);
    PlazoPago->setPlaceholderText(QStringLiteral("Introduzca los días de Vigencia"));
    PlazoPago->setText(QStringLiteral("0"));
    // Both lists start hidden and empty; TemporizadorInicialTimer fills them once the company's
    // settings are loaded.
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
    // Qt cuts longer text to 255 characters, typed or set by code.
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
    // Shows the same 0 days that the PlazoPago editor starts with, so row and editor agree before
    // the first edit.
    EscribeFila(FVigencia, QStringLiteral("0"));
}

// The number given to each entry is its tag, distinct within the menu. The extra group's caption
// is made between entries 5 and 6 because the edit entry belongs under it.
void TCotizacionesF::ConstruyeMenuLateral() {
    BotonCancelarCotizacion = OpcionMenu(QStringLiteral("BotonCancelarCotizacion"),
                                         QStringLiteral("Cancelar Cotización Actual"), 1);
    BotonCotizacionEnEspera =
        OpcionMenu(QStringLiteral("BotonCotizacionEnEspera"), QStringLiteral("Cotización en Espera"), 2);
    BotonAsignaCliente =
        OpcionMenu(QStringLiteral("BotonAsignaCliente"), QStringLiteral("Asigna Cliente"), 3);
    BotonDescuentoGlobal =
        OpcionMenu(QStringLiteral("BotonDescuentoGlobal"), QStringLiteral("Descuento Global"), 4);
    BotonClonarCotizacion =
        OpcionMenu(QStringLiteral("BotonClonarCotizacion"), QStringLiteral("Clonar Cotización"), 5);
    GrupoOpcionesExtra = GrupoMenu(QStringLiteral("Opciones Extra"));
    GrupoOpcionesExtra->setObjectName(QStringLiteral("GrupoOpcionesExtra"));
    BotonEditarCotizacion =
        OpcionMenu(QStringLiteral("BotonEditarCotizacion"), QStringLiteral("Editar Cotización"), 6);
}

// Needs the checkout table, since it ends by writing the copies row. Without a session or its INI
// file it restores the layout and leaves the member defaults: no template, no continuous paper, 1
// copy.
void TCotizacionesF::LeePreferencias() {
    RestauraDiseno();
    TContextoSesion* s = Sesion();
    if (!s || !s->ArchivoINI)
        return;
    const QString entrada = s->NombreIdentificadorINI;
    // The template and paper keys come as a group: a device that has the template reads all three.
    TArchivoINI& ini = *s->ArchivoINI;
    // The template key alone decides the branch: when it exists the other two are read with false
    // and -1 as fallbacks, and when it is missing all three are written.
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
        s->GuardaPreferencias(); // a first run's defaults reach the file at once
    }
    // A stored text that is no whole number is one copy, never 0 copies printed without a word.
    NumeroCopiasCotizacion =
        ValorEditor::Entero(s->LeeTexto(QStringLiteral("NumeroCopiasCotizacion"), QStringLiteral("1")))
            .value_or(1);
    s->GuardaPreferencias();
    EscribeFila(FCopias, QString::number(NumeroCopiasCotizacion));
    // The number is kept as data beside the text, so it can be read back without parsing what the
    // cell shows.
    TablaFinalizarTransaccion->item(RenglonCobro(FCopias), 1)->setData(Qt::UserRole, NumeroCopiasCotizacion);
}

// Second half of the start, run from a timer after the constructor. It stops the timer first so
// that it runs once per start. A database error shows a message and the rest still runs, on
// whatever ajustes_ holds by then.
void TCotizacionesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    try {
        DatosInicioCotizacion(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
            .Carga(ajustes_, UsuarioActual(), esAdmin);
    } catch (const ErrorBD&) {
        MuestraMensaje(CargaDocumentoVenta::MensajeError());
    }
    // Emptied before filling, so running this again does not duplicate sellers. Each item carries
    // the user's ID, because its position says nothing about who it is.
    ListaUsuarios->clear();
    for (const TVendedorVenta& v : ajustes_.Vendedores) {
        auto* i = new QListWidgetItem(v.Nombre, ListaUsuarios);
        i->setData(Qt::UserRole, v.UsuarioID);
    }
    SeleccionaVendedor(UsuarioActual());
    // Items follow the order of ajustes_.Monedas, so a list index is also an index into that
    // vector. The engine receives the currencies before SeleccionaMoneda picks one below.
    ListaMoneda->clear();
    for (const TMoneda& m : ajustes_.Monedas)
        new QListWidgetItem(m.descripcion, ListaMoneda);
    motor_.FijaMonedas(ajustes_.Monedas);
    motor_.ManejoIVA = ajustes_.ManejoIVA;
    if (Sesion())
        motor_.PermiteSinExistencias = Sesion()->PermiteCotizarSinExistencia;
    // With one currency or none there is nothing to choose, so the currency and exchange rate rows
    // are both hidden.
    const bool variasMonedas = ajustes_.Monedas.size() > 1;
    TablaFinalizarTransaccion->setRowHidden(RenglonCobro(FMoneda), !variasMonedas);
    TablaFinalizarTransaccion->setRowHidden(RenglonCobro(FTipoCambio), !variasMonedas);
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    SeleccionaMoneda(ajustes_.MonedaDefaultCotizacion);
    // A default currency the company does not have leaves the rate at its design text, which the
    // checkout refuses until a currency is chosen.
    if (!ajustes_.MonedaDefaultEncontrada)
        EscribeSinAviso(TipoCambio, QStringLiteral("0.00"));
    // The product tiles are loaded, and storing PDFs is allowed, when the settings arrived
    // complete; after a partial load the tile menu is not asked for its root.
    if (ajustes_.Completos) {
        GrupoKioskoPV->CargaRaiz();
        if (Sesion())
            Sesion()->PermiteAlmacenarPDF = true;
    }
    iniciada_ = true;
    // Totals and buttons are worked out again because currencies, tax handling and the discount
    // and edit rights have just changed.
    TotalizaVentaActual();
    VerPedidoUpdate();
}

void TCotizacionesF::ConectaPasos() {
    connect(Atras, &QTimer::timeout, this, &TCotizacionesF::AtrasTimer);
    connect(Mensajes, &TMensajes::DialogButtonClick, this, &TCotizacionesF::MensajesDialogButtonClick);
    // The old filter goes first, so a new search replaces it instead of narrowing it further. Text
    // of blanks alone ends there, with the whole list showing.
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this, [this] {
        Productos->QuitaFiltro();
        if (!BuscarTextoProducto->text().trimmed().isEmpty()) {
            Productos->AgregaFiltro(ArmaFiltroBusqueda(BuscarTextoProducto->text()));
            Productos->AplicaFiltro();
            Productos->EstablecePie(QStringLiteral("Registros Filtrados: ") +
                                    QString::number(CuentaElementosFiltrados(Productos)));
        }
    });
    // Clearing the box brings back the full list without pressing Enter. The Filtrando test avoids
    // redoing the list when no filter was set.
    connect(BuscarTextoProducto, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && Productos->Filtrando()) {
            Productos->QuitaFiltro();
            Productos->EstablecePie(QStringLiteral("Número de Registros: ") +
                                    QString::number(Productos->Cuenta()));
        }
    });
    // A touch on a cart entry opens its product page, as its accessory does.
    connect(ProductosUsuario, &TListaVista::ItemClick, this,
            &TCotizacionesF::ProductosUsuarioItemAccessoryClick);
    ConectaCobro();
}

// Adds the captions that stand above a row: 1 up to FObservaciones, 2 for FCopias, 3 from FImporte
// on. So FVigencia (0) is table row 1, FCopias (5) is row 7 and FImporte (6) is row 9, which
// leaves rows 0, 6 and 8 for the captions.
int TCotizacionesF::RenglonCobro(int fila) {
    return fila + (fila <= FObservaciones ? 1 : fila == FCopias ? 2 : 3);
}

// Inverse of RenglonCobro, found by trying the rows so that the offsets live in one place. Table
// row 7 gives FCopias; a caption such as row 8 matches nothing and gives -1.
int TCotizacionesF::FilaDeRenglon(int renglon) const {
    for (int fila = 0; fila < FilasCobro; ++fila)
        if (RenglonCobro(fila) == renglon)
            return fila;
    return -1;
}

// Button 100 is the accepting answer; other buttons leave the focus where it was.
void TCotizacionesF::MensajesDialogButtonClick(int boton) {
    if (boton == 100)
        BuscarProducto->setFocus();
}

// The panel title follows each page, but the window title changes just for the cart, so a window
// keeps its "Cotización N" name while another page is open. The refresh comes last because it
// reads the page just set.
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

// Gathers the state, lets ReglasCotizacion::Visibilidad decide, and applies the answer. Run it
// after a change to the page, the cart lines, the checkout editors or the rights, since nothing
// here watches them.
void TCotizacionesF::VerPedidoUpdate() {
    TEstadoCotizacion e;
    // A page that is none of the three compared counts as the product detail.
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
    // The caption shares the edit entry's visibility, as it would otherwise head an empty group.
    GrupoOpcionesExtra->setVisible(v.EditarCotizacion);
    EtiquetaNombreCliente->setVisible(v.NombreCliente);
    MenuLateral->setEnabled(v.MenuLateral);
    // Disabling does not close a menu that is already open, so it is hidden as well. When the menu
    // is allowed again it is enabled but not reopened.
    if (!v.MenuLateral)
        MenuLateral->hide();
}

// Uses the enabled state set by VerPedidoUpdate as permission to open the menu. The menu takes
// three quarters of the window: 300 pixels of 400.
void TCotizacionesF::GrupoCentralClick() {
    if (MenuLateral->isEnabled())
        AlternaMenuLateral(width() * 3 / 4);
}

// Goes back one layer per call: an open editor first, then the page, then the window.
void TCotizacionesF::BotonAnteriorClick() {
    // Every page but the cart defers the press once, so the page repaints before it changes.
    const bool carrito = PaginadorDatos->currentWidget() == CarritoCompra;
    // Tag 0 means a fresh press: it is set to 1, the timer is started, and AtrasTimer calls this
    // method again. That second call finds 1, clears it and does the work, so the next press is
    // deferred anew.
    if (!carrito && Atras->Tag == 0) {
        Atras->Tag = 1;
        Atras->Habilita();
        return;
    }
    Atras->Tag = 0;
    if (PaginadorDatos->currentWidget() == FinalizarTransaccion) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        // An open editor uses up this press and the checkout page stays; the next one returns to
        // the cart.
        if (EditorCobroAbierto())
            CierraEditoresCobro();
        else
            RegresaAlCarrito();
        // Closing an editor changes no page, so the buttons have to be refreshed here.
        VerPedidoUpdate();
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaProductosDetalles) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        if (EditorDetalleAbierto())
            CierraEditoresDetalle();
        else
            RegresaAlCarrito();
        return;
    }
    if (PaginadorDatos->currentWidget() == ConsultaProductos) {
        CierraConsulta();
        return;
    }
    if (ProductosUsuario->Cuenta() == 0) {
        ReproduceSonido(QStringLiteral("Regresar.mp3"));
        close();
        return;
    }
    // Once the user agrees the cart is empty, so this second call takes the branch above and
    // closes the window; the recursion goes one level deep.
    if (ConfirmaSalida())
        BotonAnteriorClick();
}

// True when the quote may be left: at once for an empty cart, otherwise after the user answers
// with button 100. A refusal changes nothing.
bool TCotizacionesF::ConfirmaSalida() {
    if (ProductosUsuario->Cuenta() == 0)
        return true;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (PreguntaSalir->Muestra(ReglasCotizacion::PreguntaSalir()) != 100)
        return false;
    // The engine's lines and the list on screen are two copies of the cart and are emptied
    // together; clearing one alone would leave them disagreeing.
    motor_.Detalles().Vacia();
    ProductosUsuario->Limpia();
    return true;
}

// Stopped first so that one deferred press gives one step back.
void TCotizacionesF::AtrasTimer() {
    Atras->stop();
    BotonAnteriorClick();
}
