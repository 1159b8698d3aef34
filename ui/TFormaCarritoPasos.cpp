// A cart window's shared steps: search and results, adding, the cart entries, the tile panel's layout,
// the windows on hold, the common side-menu entries, the finish question and the reset.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "core/data/ErrorBD.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TPreferenciasKiosko.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/session/TContextoSesion.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TFormaCarrito.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"
#include "ui/TPreguntaOpciones.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVisorPDFF.h"

namespace {
// Shown for an ErrorBD raised by a search or an add; the exception's own text is not shown.
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
// The reset writes this fixed text to the total label and the list's footer instead of totalling
// the emptied cart.
const QString TotalCero = QStringLiteral("Total= $0.00");
} // namespace

// Does nothing unless the window's options ask for the busy indicator, so callers need not test
// it. It is often raised by a click and taken down by the deferred step that the click starts.
void TFormaCarrito::Progreso(const QString& texto) {
    if (opciones_.Progreso)
        CrearHiloProgreso(texto);
}

// May run with no matching Progreso: a tile pick starts the add step without raising the
// indicator, and that step still ends here.
void TFormaCarrito::FinProgreso() {
    if (opciones_.Progreso)
        TerminarHiloProgreso();
}

// The badge follows the engine's tax setting at the moment of the call, not one stored with the
// tile.
QString TFormaCarrito::Insignia(const TProductoKiosko& p) const {
    return InsigniaKiosko::PrecioConImpuesto(p, motor_.ManejoIVA);
}

// The visible list and the rows the window keeps for a pick are dropped together, because
// RevisaResultado is asked by list position and a leftover row would answer for the wrong product.
void TFormaCarrito::LimpiaResultados() {
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->Limpia();
    OlvidaResultados();
}

void TFormaCarrito::CierraConsulta() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    LimpiaResultados();
    RegresaAlCarrito();
    BuscarProducto->clear();
    BuscarProducto->setFocus();
}

void TFormaCarrito::BotonConsultarTodaBDClick() {
    if (!LiquidaAntesDeSeguir())
        return;
    // A one-run flag: CargaProductosTimer reads it as "whole catalogue" and sets it back to 0 when
    // it ends. The search box is emptied below, so the search receives an empty text with that
    // flag.
    BotonConsultarTodaBD->setProperty("Tag", 1);
    LimpiaResultados();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BuscarProducto->clear();
    BuscarTextoProducto->clear();
    CargaProductos->Habilita();
}

// Runs the search and turns its outcome into a message, a cart entry or the results page. Busca
// may already have added a single match to the engine, so the Agregado case only has to show it.
void TFormaCarrito::CargaProductosTimer() {
    // Stopped on entry, as the other steps here do, so that one Habilita gives one run.
    CargaProductos->stop();
    // Forgets the product id a tile pick may have left here, so that it is not carried into an add
    // from the new results.
    CargaProductosDetalle->Tag = 0;
    Productos->LimpiaSeleccion();
    Productos->Limpia();
    BuscarTextoProducto->clear();
    const bool todos = BotonConsultarTodaBD->property("Tag").toInt() == 1;
    try {
        const TBusquedaCarrito d = Busca(BuscarProducto->text(), todos);
        switch (d.tipo) {
        case TBusquedaCarrito::Tipo::SinResultados:
            MuestraError(d.Mensaje);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        // A refusal, like a product gone meanwhile, leaves the typed text in the box; only nothing
        // found and a product added empty it and take the focus back.
        case TBusquedaCarrito::Tipo::Rechazo:
            MuestraMensaje(d.Mensaje);
            break;
        case TBusquedaCarrito::Tipo::NoLocalizado:
            MuestraError(d.Mensaje);
            break;
        case TBusquedaCarrito::Tipo::Agregado:
            MuestraAlta(d.Alta);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        case TBusquedaCarrito::Tipo::Lista:
            Productos->BeginUpdate();
            // Entries go in the search's order, because a click hands its list position to
            // RevisaResultado, which looks up the window's kept rows with it.
            for (const auto& e : d.Entradas)
                Productos->Agrega(e.Texto, e.ID, QString(), e.Insignia);
            Productos->EndUpdate();
            Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(d.Entradas.size()));
            MuestraPagina(ConsultaProductos, QStringLiteral("Selecciona Producto"));
            break;
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    FinProgreso();
    // Reached after a result and after a database error alike, so the next typed search is not
    // taken for a whole-catalogue one.
    BotonConsultarTodaBD->setProperty("Tag", 0);
}

// Checks the row first and only then selects it, because the add step is given the list itself and
// works from its selection. A refused row therefore leaves the selection as it was and starts
// nothing.
void TFormaCarrito::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= Productos->Cuenta())
        return;
    const QString rechazo = RevisaResultado(indice);
    if (!rechazo.isEmpty()) {
        MuestraMensaje(rechazo);
        return;
    }
    Productos->Selecciona(indice);
    Progreso(QStringLiteral("Agregando Producto"));
    CargaProductosDetalle->Tag = 0;
    // A code left here would win over the picked row, since the add step uses the id only when the
    // code is blank.
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->Habilita();
}

// The tile's way into the same add step as a results pick: here the product id travels in the
// timer's Tag instead of the list's selection. The engine's check comes before the timer is
// touched, so a refusal leaves a pending add unchanged.
void TFormaCarrito::EligeProducto(int id, const TDinero& precio, bool precioAbierto,
                                  const TDinero& existencia, bool inventario) {
    const QString rechazo = motor_.RevisaSeleccion(id, precio, precioAbierto, existencia, inventario);
    if (!rechazo.isEmpty()) {
        MuestraMensaje(rechazo);
        return;
    }
    CargaProductosDetalle->TagString.clear();
    // Zero lets the add step show its "not found" message; any other value leaves only the error
    // sound.
    CargaProductosDetalle->TagFloat = 0;
    CargaProductosDetalle->Tag = id;
    CargaProductosDetalle->Habilita();
}

// The one place where picks, tiles and codes become cart lines. A TagString of " 750 " is trimmed
// to "750" and added by code; a blank one makes the step add by the id that ProductoPorAgregar
// works out from the timer and the results list.
void TFormaCarrito::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    // Asked before the code and id are read, so when the window may not go on, the engine is not
    // touched.
    if (!LiquidaAntesDeSeguir())
        return;
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    const int id = ProductoPorAgregar(*CargaProductosDetalle, *Productos);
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
            MuestraAlta(alta); // a pick from the results stays on them, so another can be picked
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // The code is used up whether the add worked or not; otherwise the next add by id would repeat
    // it.
    CargaProductosDetalle->TagString.clear();
    FinProgreso();
}

void TFormaCarrito::AgregaFilaCarrito(int indice, const QString& texto) {
    const TRenglonDetalle& r = motor_.Detalles().Renglon(indice);
    ProductosUsuario->BeginUpdate();
    // The entry is tagged with the product's ID, not its engine row, and the later lookups for
    // quantity, deletion and product page go by that tag.
    const int i = ProductosUsuario->Agrega(texto.isEmpty() ? motor_.TextoNuevo(indice) : texto, r.ID,
                                           QString(), motor_.Insignia(indice));
    if (FotosEnCarrito())
        ProductosUsuario->FijaFotoProducto(i, r.Foto);
    ProductosUsuario->EndUpdate();
}

// Expects an add that succeeded, as alta.Indice is used as an engine row at once. A new line gets
// its own entry, while a product already in the cart has its entry rewritten in place.
void TFormaCarrito::MuestraAlta(const TResultadoAlta& alta) {
    const int id = motor_.Detalles().Renglon(alta.Indice).ID;
    if (alta.Nueva)
        AgregaFilaCarrito(alta.Indice);
    else
        EscribeElementoCantidad(RegresaPosicionProducto(id));
    TotalizaVentaActual();
    ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
    // The keypad comes last, when the entry is drawn and the total is right. It is given the
    // product id, not a list position.
    if (alta.AbreTeclado)
        TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(motor_, id), this);
}

// Turns a product id into its position in the cart list; callers treat a negative result as not
// there.
int TFormaCarrito::RegresaPosicionProducto(int productoID) const {
    return ProductosUsuario->BuscaTag(productoID);
}

// Works with two numbers that must not be mixed: indice is the position in the visible list, fila
// the engine's row for that entry. Texts and badge are read with fila and written at indice.
void TFormaCarrito::EscribeElementoCantidad(int indice) {
    const int fila = FilaDelCarrito(*ProductosUsuario, motor_.Detalles(), indice);
    // An entry with no engine row keeps what it shows.
    if (fila < 0)
        return;
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Modifica(indice, motor_.TextoExistente(fila), QString(), motor_.Insignia(fila));
    ProductosUsuario->EndUpdate();
}

// Rewrites the entries in place and neither adds nor removes any, so the list must already hold
// one for each engine row.
void TFormaCarrito::RedibujaCarrito() {
    for (int i = 0; i < ProductosUsuario->Cuenta(); ++i)
        EscribeElementoCantidad(i);
}

// To be called after each change to the cart's lines, since the engine's figures reach the screen
// only here. The label and the list's footer get the same text, so they cannot disagree.
void TFormaCarrito::TotalizaVentaActual() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    const QString texto = TotalesDocumento::TextoTotal(t);
    EtiquetaTotalVenta->setText(texto);
    ProductosUsuario->EstablecePie(texto);
    MuestraTotales(t);
    VerPedidoUpdate();
}

void TFormaCarrito::ProductosUsuarioItemMoreOptionClick(int indice) {
    // The product id is handed over in the timer's TagString, where BorrarRenglonTimer reads it;
    // when nothing was handed over, the step is not started.
    if (!EntregaBorrado(*BorrarRenglon, *ProductosUsuario, indice))
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BorrarRenglon->Habilita();
}

void TFormaCarrito::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int id = BorrarRenglon->TagString.toInt();
    motor_.BorraProducto(id);
    // The position is looked up now rather than kept from the click, because the list may have
    // changed before this step ran.
    const int indice = RegresaPosicionProducto(id);
    if (indice >= 0)
        ProductosUsuario->Quita(indice);
    ReproduceSonido(QStringLiteral("FinalizarComanda.mp3"));
    TotalizaVentaActual();
}

void TFormaCarrito::ProductosUsuarioItemAccessoryClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // Passes the product id, so the product page does not depend on the entry's position when the
    // step runs.
    CargaDetallesProducto->Tag = ProductosUsuario->Elemento(indice).Tag;
    CargaDetallesProducto->Habilita();
}

void TFormaCarrito::ProductosUsuarioItemBitmapClick(int indice) {
    if (indice >= 0 && indice < ProductosUsuario->Cuenta())
        TVisorFotosF::Abre(ProductosUsuario->Elemento(indice).Tag);
}

// In Qt isVisible is also false when a parent is hidden, so an editor left open counts only while
// its page is showing.
bool TFormaCarrito::EditorDetalleAbierto() const {
    return TablaPrecios->isVisible() || Cantidad->isVisible() || CantidadAbierta->isVisible() ||
           Descuento->isVisible() || NotaProductoDetalle->isVisible();
}

// Names the same five editors as EditorDetalleAbierto; a new editor must be added to both, or one
// will report it open while the other leaves it so.
void TFormaCarrito::CierraEditoresDetalle() {
    for (QWidget* w : std::initializer_list<QWidget*>{TablaPrecios, Cantidad, CantidadAbierta, Descuento,
                                                      NotaProductoDetalle})
        w->hide();
}

void TFormaCarrito::PreguntaDescuentoGlobalDialogButtonClick(int boton) {
    // A cancel, a blank percentage or an empty cart ends here without a message.
    if (boton != 100 || CantidadDescuentoGlobal->text().trimmed().isEmpty() || motor_.Detalles().IsEmpty())
        return;
    // The right is tested when the discount is applied, not only when the entry was shown.
    if (!PuedeDescontar())
        return;
    // The check is a function pointer that is null by default, so each kind of window must supply
    // it before this entry is used. An empty result means the percentage was refused, and the cart
    // stays as it is.
    const std::optional<TDinero> d = opciones_.PorcentajeDescuento(CantidadDescuentoGlobal->text());
    if (!d) {
        MuestraError(opciones_.DescuentoFueraDeRango);
        return;
    }
    if (!motor_.DescuentoGlobal(*d))
        return;
    // The discount applies to the whole document, so every entry is rewritten before the new total
    // is shown.
    RedibujaCarrito();
    TotalizaVentaActual();
}

void TFormaCarrito::MuestraCliente(const QString& nombre, int id) {
    EtiquetaNombreCliente->setText(nombre);
    // The customer's id is kept on the label itself; the reset puts 0 there for the walk-in
    // customer.
    EtiquetaNombreCliente->setProperty("Tag", id);
}

void TFormaCarrito::AlternaMenuLateral(int ancho) {
    if (MenuLateral->isVisible()) {
        MenuLateral->hide();
        return;
    }
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    VerPedidoUpdate();
    // The menu covers the window below the title bar: with a title 50 high in a window of 800, it
    // starts at 50 and is 750 high. It is then raised, because it lies over the pages instead of
    // taking room beside them.
    MenuLateral->setGeometry(0, PanelTituloForma->height(), ancho, height() - PanelTituloForma->height());
    MenuLateral->raise();
    MenuLateral->show();
}

bool TFormaCarrito::OpcionComun(int tag) {
    switch (tag) {
    case 2:
        // Goes straight to the held windows, without the busy indicator and the deferred step that
        // the hold icon uses.
        GrupoVentaEsperaClick();
        return true;
    case 3:
        AsignaCliente->Habilita();
        return true;
    case 4:
        PreguntaDescuentoGlobalDialogButtonClick(
            PreguntaTexto(PreguntaDescuentoGlobal, CantidadDescuentoGlobal, this));
        return true;
    default:
        return false;
    }
}

// Abiertas holds windows of every kind, so comparing the meta-object keeps those of exactly this
// class, this window included. Each kind is thus numbered apart. It relies on each window class
// having its own Q_OBJECT, without which it would share its base's meta-object.
QVector<int> TFormaCarrito::Numeros() const {
    QVector<int> numeros;
    for (const TFormaCarrito* v : Abiertas())
        if (v->metaObject() == metaObject())
            numeros.append(v->ManejadorVentana);
    return numeros;
}

void TFormaCarrito::VentaEnEsperaClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    Progreso(QStringLiteral("Cargando Información"));
    EjecutaEspera->Habilita();
}

void TFormaCarrito::GrupoVentaEsperaClick() {
    EjecutaEspera->stop();
    OpcionesEspera.clear();
    const QVector<int> numeros = Numeros();
    FinProgreso();
    // The count includes this window, so more than one means there is another to offer. Alone, it
    // skips the question and opens a new window at once.
    if (numeros.size() > 1) {
        OpcionesEspera = opciones_.OpcionesEnEspera(numeros, EtiquetaSubPanelTituloForma->text());
        const TRespuestaOpciones r = PreguntaOpciones(PreguntaEspera, OpcionesEspera, RadioEspera, this);
        PreguntaEsperaDialogButtonClick(r.Boton, r.Opcion);
        return;
    }
    // The Tag holds the new number less one, and CrearVentanaTimer adds it back: for window 2, Tag
    // is 1 and NuevaVentana gets 2.
    CrearVentana->Tag = opciones_.SiguienteNumero(numeros) - 1;
    CrearVentanaTimer();
}

void TFormaCarrito::PreguntaEsperaDialogButtonClick(int boton, int opcion) {
    if (boton == 100) {
        // The option is an index into the list built when the question was asked, so that list
        // must stay unchanged until the answer is handled.
        if (opcion < 0 || opcion >= OpcionesEspera.size()) {
            MuestraError(QStringLiteral("Debe seleccionar una Opción"));
            return;
        }
        ReproduceSonido(QStringLiteral("Click.mp3"));
        // A window is known by its number's title, whatever page it shows now.
        for (TFormaCarrito* v : Abiertas())
            if (v->metaObject() == metaObject() &&
                opciones_.TituloVentana(v->ManejadorVentana) == OpcionesEspera[opcion]) {
                v->hide();
                v->show();
                v->raise();
                v->activateWindow();
                return;
            }
    } else if (boton == 102) {
        ReproduceSonido(QStringLiteral("Click.mp3"));
        Progreso(opciones_.CreandoVentana);
        // The numbers are gathered again after the question, so windows opened or closed while it
        // was up are counted.
        CrearVentana->Tag = opciones_.SiguienteNumero(Numeros()) - 1;
        CrearVentana->Habilita();
    }
}

void TFormaCarrito::CrearVentanaTimer() {
    CrearVentana->stop();
    NuevaVentana(CrearVentana->Tag + 1);
    FinProgreso();
}

// There is one set of fields, so a document received before the step has run replaces the one
// waiting.
void TFormaCarrito::RecibeDocumento(int tag, const QString& texto, double valor) {
    CargaDocumentoClonar->Tag = tag;
    CargaDocumentoClonar->TagString = texto;
    CargaDocumentoClonar->TagFloat = valor;
    CargaDocumentoClonar->Habilita();
}

void TFormaCarrito::PreguntaFinalizar() {
    const QStringList opciones{QStringLiteral("Almacenar y Enviar Impresión"),
                               QStringLiteral("Almacenar y Visualizar PDF"),
                               QStringLiteral("Almacenar Únicamente")};
    // Choices are kept as 200 to 202 but the dialog counts from 0: a stored 201 preselects radio
    // 1, and the initial -1 preselects none.
    const int previa = IndiceFinalizarTransaccion >= 200 ? IndiceFinalizarTransaccion - 200 : -1;
    const TRespuestaOpciones r =
        PreguntaOpciones(FinalizarOperacion, opciones,
                         RadioFinalizarOperacion >= 0 ? RadioFinalizarOperacion : previa, this, previa);
    // Back to the stored form: radio 2 becomes 202, and no choice becomes -1, which the handler
    // refuses with a message.
    FinalizarOperacionDialogButtonClick(r.Boton, r.Opcion >= 0 ? 200 + r.Opcion : -1);
}

void TFormaCarrito::FinalizarOperacionDialogButtonClick(int boton, int opcion) {
    if (boton != 100)
        return;
    if (opcion < 200 || opcion > 202) {
        MuestraMensaje(QStringLiteral("Debe seleccionar una Opción"));
        return;
    }
    IndiceFinalizarTransaccion = opcion;
    // The choice is written under this device's identifier before the document is stored, so it is
    // remembered even if the store fails. Without a session or its INI file it lasts only as long
    // as the window.
    if (TContextoSesion* s = Sesion(); s && s->ArchivoINI) {
        s->ArchivoINI->WriteInteger(QStringLiteral("IndiceFinalizarTransaccion"), s->NombreIdentificadorINI,
                                    opcion);
        s->ArchivoINI->UpdateFile();
    }
    AlmacenaDatos->Habilita();
}

void TFormaCarrito::ReiniciaCarrito() {
    // Only the timer is stopped; its Tag and TagString stay, because AbrePDFGuardado still needs
    // the folio from them.
    ReiniciarVentas->stop();
    ProductosUsuario->LimpiaSeleccion();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(TotalCero);
    EtiquetaTotalVenta->setText(TotalCero);
    motor_.Reinicia();
    MuestraCliente(QStringLiteral("Venta al Público en General"), 0);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
}

void TFormaCarrito::AbrePDFGuardado(const QString& prefijo) {
    const QString folio = ReiniciarVentas->TagString;
    // Opens only when all of these hold: the step is marked with Tag 1, there is a folio, the
    // session allows PDFs and the choice was 201, the viewing one. A prefix "Doc" and folio "15"
    // give "Doc15.pdf".
    if (ReiniciarVentas->Tag == 1 && !folio.isEmpty() && Sesion() && Sesion()->PermiteAlmacenarPDF &&
        IndiceFinalizarTransaccion == 201)
        TVisorPDFF::Abre(prefijo + folio + QStringLiteral(".pdf"));
    // Cleared even when nothing was opened, so a later reset cannot bring up this document again.
    ReiniciarVentas->TagString.clear();
}

void TFormaCarrito::RestauraDiseno() {
    GrupoKioskoPV->CargaDiseno();
    const TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    // Side and sizes must be in the fields before AcoplaPanel, which reads only those and not the
    // panel's layout record.
    lado_ = LadoPanelKiosko::DeCodigo(d.Posicion);
    anchoPanel_ = d.Ancho;
    altoPanel_ = d.Alto;
    AcoplaPanel();
}

// Docks the panel on its side of the cart: the splitter lies on the panel's inner edge, the panel at its
// width or, lying across, its height.
void TFormaCarrito::AcoplaPanel() {
    const bool atravesado = LadoPanelKiosko::Horizontal(lado_);
    Divisor->setOrientation(atravesado ? Qt::Vertical : Qt::Horizontal);
    const bool antes = lado_ == LadoKiosko::Izquierda || lado_ == LadoKiosko::Arriba;
    // Inserting a widget the splitter already holds moves it, so the same call serves the first
    // docking and a change of side.
    Divisor->insertWidget(antes ? 0 : 1, GrupoKioskoPV);
    GrupoKioskoPV->show();
    // Before the window is shown the splitter may not have its real size yet, so the window's own
    // measure, less 100 when stacked, is the least that is assumed.
    const int total =
        atravesado ? std::max(Divisor->height(), height() - 100) : std::max(Divisor->width(), width());
    const int panel = atravesado ? altoPanel_ : anchoPanel_;
    // With 1000 in all and a panel of 210, the cart gets 790. With 240 it gets 60 instead of 30,
    // and Qt then scales both to fit.
    const int carrito = std::max(60, total - panel);
    Divisor->setSizes(antes ? QList<int>{panel, carrito} : QList<int>{carrito, panel});
    // When the window is resized the cart takes the change and the panel keeps its size.
    Divisor->setStretchFactor(antes ? 1 : 0, 1);
    Divisor->setStretchFactor(antes ? 0 : 1, 0);
    GrupoKioskoPV->AjustaBotones();
}

void TFormaCarrito::GuardaDiseno() {
    // A reference to the panel's own record, so the layout in memory is updated even when there
    // are no preferences to write to.
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    d.Posicion = LadoPanelKiosko::Codigo(lado_);
    d.Ancho = anchoPanel_;
    d.Alto = altoPanel_;
    if (GrupoKioskoPV->Preferencias())
        GrupoKioskoPV->Preferencias()->GuardaDivisor(anchoPanel_, altoPanel_, d.Posicion);
}

// Right, bottom, left, top and round again; the sizes stored are those of the new side: across the top
// or the bottom, the screen's width and 210; down a side, 210 and the height the panel has there.
void TFormaCarrito::PosicionKioskoClick() {
    // The side turns first, because the measures below are those of the new side.
    lado_ = LadoPanelKiosko::Siguiente(lado_);
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int anchoPantalla = pantalla ? pantalla->geometry().width() : width();
    const auto m = LadoPanelKiosko::MedidaAlGirar(lado_, anchoPanel_, altoPanel_, anchoPantalla);
    anchoPanel_ = m.Ancho;
    // Lying across, the height is the computed one; down a side, it is the splitter's present
    // height, and a splitter with no height yet leaves the old value.
    if (LadoPanelKiosko::Horizontal(lado_))
        altoPanel_ = m.Alto;
    else if (Divisor->height() > 0)
        altoPanel_ = Divisor->height();
    AcoplaPanel();
    GuardaDiseno();
    ReproduceSonido(QStringLiteral("Click.mp3"));
}

// The panel's width and height as it stands now, both of them.
void TFormaCarrito::DivisorSplitterMoved() {
    altoPanel_ = GrupoKioskoPV->height();
    anchoPanel_ = GrupoKioskoPV->width();
    GuardaDiseno();
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
}

// The panel's height as the device preferences hold it now, which another window may have changed.
int TFormaCarrito::AltoGuardado() const {
    const TPreferenciasKiosko* p = GrupoKioskoPV->Preferencias();
    // Without preferences the height in the panel's own layout record is the answer.
    return p ? p->AltoGuardado(GrupoKioskoPV->Diseno().Alto) : GrupoKioskoPV->Diseno().Alto;
}

// Opening and closing the configuration row both bring the panel back to its stored height.
void TFormaCarrito::GrupoKioskoPVHeaderDropDownButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->AjustaBotones();
    GrupoKioskoPV->GrupoConfiguracionKiosko->show();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::UpArrow);
    // Read again before docking, since AcoplaPanel sizes from this field. The height matters only
    // when the panel lies across; down a side the width is used. Nothing is written back to the
    // preferences here.
    altoPanel_ = AltoGuardado();
    AcoplaPanel();
}

// The counterpart of the drop-down button. It needs no AjustaBotones of its own, because
// AcoplaPanel ends with that call once the row is hidden.
void TFormaCarrito::GrupoKioskoPVHeaderExpandButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->GrupoConfiguracionKiosko->hide();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::DownArrow);
    altoPanel_ = AltoGuardado();
    AcoplaPanel();
}
