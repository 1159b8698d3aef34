/*
 * Takes the text of the window's code box, decides what kind of request it is, and runs the
 * product search from a timer. The answer either changes the cart directly, shows a message, or
 * fills the list and brings this page to the front. Request and timer share two fields, the text
 * and the whole-catalogue flag, so these are set before the timer starts. The loaded rows stay in
 * step with the list entries, because a tapped entry is looked up by its position. Filtering works
 * on the loaded list alone, through two timers of its own.
 */
#include "sales/TPaginaBusquedaPV.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "sales/IVentanaVenta.h"
#include "ui/Sonido.h"
#include "ui/TFormaBase.h"
#include "ui/TListaVista.h"
#include "ui/TTemporizador.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
}

TPaginaBusquedaPV::TPaginaBusquedaPV(IVentanaVenta& ventana, QWidget* parent) : QWidget(parent), v_(ventana) {
    setObjectName(QStringLiteral("ConsultaProductos"));
    auto* lay = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    BuscarTextoProducto = new QLineEdit(this);
    BuscarTextoProducto->setObjectName(QStringLiteral("BuscarTextoProducto"));
    BuscarTextoProducto->setPlaceholderText(QStringLiteral("Buscar en la lista"));
    // The filter sees key presses before the line edit handles them, which the Backspace rule in
    // eventFilter depends on.
    BuscarTextoProducto->installEventFilter(this);
    BotonBuscarTexto = new QToolButton(this);
    BotonBuscarTexto->setObjectName(QStringLiteral("BotonBuscarTexto"));
    BotonBuscarTexto->setIcon(IconoRecurso(QStringLiteral("Buscar")));
    BotonLimpiarTexto = new QToolButton(this);
    BotonLimpiarTexto->setObjectName(QStringLiteral("BotonLimpiarTexto"));
    BotonLimpiarTexto->setIcon(IconoRecurso(QStringLiteral("Limpiar")));
    barra->addWidget(BuscarTextoProducto, 1);
    barra->addWidget(BotonBuscarTexto);
    barra->addWidget(BotonLimpiarTexto);
    // The list's done button: the window hides the list as its back action does.
    BotonOcultar = new QToolButton(this);
    BotonOcultar->setObjectName(QStringLiteral("BotonOcultar"));
    BotonOcultar->setText(QStringLiteral("Ocultar"));
    BotonOcultar->setFixedWidth(60);
    barra->addWidget(BotonOcultar);
    lay->addLayout(barra);
    Productos = new TListaVista(QStringLiteral("Productos"), this);
    Productos->OpcionBorrar = false;
    lay->addWidget(Productos, 1);

    // Each handler stops its timer first, so one start gives one run; starting again before it
    // fires only restarts the wait.
    CargaProductos = new TTemporizador(this, QStringLiteral("CargaProductos"));
    FiltrarTexto = new TTemporizador(this, QStringLiteral("FiltrarTexto"));
    LimpiarFiltro = new TTemporizador(this, QStringLiteral("LimpiarFiltro"));
    connect(CargaProductos, &QTimer::timeout, this, &TPaginaBusquedaPV::CargaProductosTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TPaginaBusquedaPV::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TPaginaBusquedaPV::LimpiarFiltroTimer);
    connect(Productos, &TListaVista::ItemClick, this, &TPaginaBusquedaPV::ProductosItemClick);
    connect(BotonBuscarTexto, &QToolButton::clicked, this, &TPaginaBusquedaPV::BuscarTextoProductoClickFind);
    connect(BotonLimpiarTexto, &QToolButton::clicked, this,
            &TPaginaBusquedaPV::BuscarTextoProductoClickClear);
    connect(BuscarTextoProducto, &QLineEdit::returnPressed, this,
            &TPaginaBusquedaPV::BuscarTextoProductoClickFind);

    // The window calls this function for its code box, and the callback holds a plain pointer to
    // the page, so it must not be called once the page is gone.
    v_.FijaBuscador([this](const QString& texto, bool todo) { Busca(texto, todo); });
    TEnlacePagina enlace;
    enlace.AlReiniciar = [this] { VaciaLista(); };
    v_.EnlazaPagina(PaginaVenta::Consulta, enlace);
}

// Entries and rows are emptied together: a row left behind would let a position in the next list
// resolve to an old product. The filter is dropped too, so it does not apply to the next result.
void TPaginaBusquedaPV::VaciaLista() {
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->BeginUpdate();
    Productos->Limpia();
    Productos->EndUpdate();
    filas_.clear();
}

void TPaginaBusquedaPV::Busca(const QString& texto, bool todo) {
    VaciaLista();
    if (todo) {
        // The flag travels to the timer beside an empty search text; the text passed in is ignored
        // on this path.
        consultaTodo_ = true;
        ReproduceSonido(QStringLiteral("Click.mp3"));
        v_.LimpiaBusqueda();
        BuscarTextoProducto->clear();
        texto_.clear();
        CargaProductos->start();
        return;
    }
    const TPeticionBusqueda p = BusquedaProductos::Interpreta(texto);
    switch (p.tipo) {
    case TPeticionBusqueda::Tipo::Vacia:
        return;
    case TPeticionBusqueda::Tipo::Cotizacion:
        // The reset runs first; the loading step empties the code box.
        v_.ReiniciaVenta(false, QString());
        // "1" marks the document as a quote, and 0 is the value the quote picker sends when no
        // price question was asked.
        v_.CargaDocumentoClonar(p.folio, QStringLiteral("1"), 0);
        return;
    case TPeticionBusqueda::Tipo::FolioInvalido:
        // A misread code must not cost the cashier the sale: nothing is reset.
        v_.MuestraError(BusquedaProductos::MensajeFolioInvalido(p.texto));
        v_.LimpiaBusqueda();
        return;
    case TPeticionBusqueda::Tipo::Texto:
        texto_ = p.texto;
        CargaProductos->start();
        return;
    }
}

// Only the list outcome keeps the rows. The others clear them, since no entries are drawn for them
// and Filas() would otherwise report rows the page does not show.
void TPaginaBusquedaPV::CargaProductosTimer() {
    CargaProductos->stop();
    Productos->LimpiaSeleccion();
    BuscarTextoProducto->clear();
    // The flag is taken and lowered before anything can return or fail, so one whole-catalogue
    // request cannot turn the next text search into another.
    const bool todo = consultaTodo_;
    consultaTodo_ = false;
    TConexionBD* c = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
    if (!c)
        return;
    TDesenlaceBusqueda d;
    try {
        filas_ = BusquedaProductos(c, TFormaBase::EmpresaSeleccionada()).Busca(texto_, todo);
        // With a match that can go straight in, the product is already in the engine when this
        // returns; the Agregado case only redraws the cart. Both calls are inside the try, so an
        // error in either drops the rows.
        d = BusquedaProductos::Resuelve(v_.Motor(), filas_);
    } catch (const ErrorBD&) {
        filas_.clear();
        v_.MuestraMensaje(ErrorDatos);
        return;
    }
    switch (d.tipo) {
    case TDesenlaceBusqueda::Tipo::SinResultados:
        filas_.clear();
        v_.MuestraError(d.mensaje);
        v_.LimpiaBusqueda();
        return;
    // A refusal and the NoLocalizado case leave the code box as it is, whereas no results and a
    // product added empty it.
    case TDesenlaceBusqueda::Tipo::Rechazo:
        filas_.clear();
        v_.MuestraMensaje(d.mensaje);
        return;
    case TDesenlaceBusqueda::Tipo::NoLocalizado:
        filas_.clear();
        v_.MuestraError(d.mensaje);
        return;
    case TDesenlaceBusqueda::Tipo::Agregado: {
        filas_.clear();
        v_.RefrescaCarrito();
        ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
        v_.LimpiaBusqueda();
        if (d.alta.AbreTeclado)
            v_.AbreTecladoCantidad(v_.Motor().Detalles().Renglon(d.alta.Indice).ID);
        return;
    }
    case TDesenlaceBusqueda::Tipo::Lista:
        break;
    }
    const bool html = Sesion() && Sesion()->MostrarHTMLCatalogoProductos;
    const bool claves = Sesion() && Sesion()->MostrarClavesIdentificacion;
    // Price level and tax mode are read from the engine once per load and decide the badge of each
    // entry; entries already drawn do not follow a later change.
    const int nivel = v_.Motor().PrecioVentaDefault();
    const int modo = v_.Motor().ManejoIVA;
    // Busca emptied the list before starting the timer, so entry 0 is row 0 and both keep the same
    // order.
    Productos->BeginUpdate();
    for (const TFilaBusqueda& f : filas_)
        Productos->Agrega(BusquedaProductos::TextoEntrada(f, html, claves), f.ID, QStringLiteral("Producto"),
                          BusquedaProductos::Insignia(f, nivel, modo));
    Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(Productos->Cuenta()));
    Productos->EndUpdate();
    v_.FijaTitulo(QStringLiteral("Selecciona Producto"));
    v_.MuestraPagina(PaginaVenta::Consulta);
}

// An empty reason means the product may be added. The check runs on each tap, against the engine
// as it stands then, not as it was when the list was loaded.
void TPaginaBusquedaPV::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= filas_.size())
        return;
    const TFilaBusqueda& f = filas_.at(indice);
    const QString motivo = BusquedaProductos::RevisaSeleccion(v_.Motor(), f);
    if (!motivo.isEmpty()) {
        v_.MuestraMensaje(motivo);
        return;
    }
    // The page stays, so several products can be added one after another.
    v_.AgregaProducto(f.ID);
}

// Blank text starts nothing, so an active filter stays; removing it is the clear button's work.
void TPaginaBusquedaPV::BuscarTextoProductoClickFind() {
    if (!BuscarTextoProducto->text().trimmed().isEmpty())
        FiltrarTexto->start();
}

void TPaginaBusquedaPV::BuscarTextoProductoClickClear() {
    BuscarTextoProducto->clear();
    LimpiarFiltro->start();
}

void TPaginaBusquedaPV::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    FiltraLista(Productos, BuscarTextoProducto->text());
}

void TPaginaBusquedaPV::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    QuitaFiltroLista(Productos);
}

// At the key press the text still holds the character about to go, so a size of 1 means the box
// will be empty afterwards. With "a" in the box Backspace starts the clear timer; with "ab" it
// does not. The event is passed on, so the line edit still deletes the character itself.
bool TPaginaBusquedaPV::eventFilter(QObject* objeto, QEvent* evento) {
    // Backspace on the last character clears the filter as the clear button does.
    if (objeto == BuscarTextoProducto && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace &&
        BuscarTextoProducto->text().size() == 1)
        LimpiarFiltro->start();
    return QWidget::eventFilter(objeto, evento);
}
