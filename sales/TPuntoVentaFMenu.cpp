// The sale window's side menu and the actions on the whole sale: cancel, held sales, the customer
// picker's hand-back and the global discount.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "sales/TPuntoVentaF.h"
#include "sales/logic/DatosInicioVenta.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TListaVista.h"

using namespace ReglasVentanaVenta;

// The drawer is a white list inside a half-dark veil that covers the whole window, and it stays
// hidden until AbreMenuLateral. The veil hands its events to this window's eventFilter.
void TPuntoVentaF::ConstruyeMenuLateral() {
    MenuLateral = new QWidget(this);
    MenuLateral->setObjectName("MenuLateral");
    MenuLateral->setAttribute(Qt::WA_StyledBackground);
    MenuLateral->setStyleSheet("#MenuLateral { background: rgba(0, 0, 0, 90); }");
    MenuLateral->installEventFilter(this);
    ListaOpcionesMenuLateral = new QFrame(MenuLateral);
    ListaOpcionesMenuLateral->setObjectName("ListaOpcionesMenuLateral");
    ListaOpcionesMenuLateral->setAutoFillBackground(true);
    ListaOpcionesMenuLateral->setStyleSheet(
        "#ListaOpcionesMenuLateral { background: white; } QToolButton { text-align: left; padding: 8px; }");
    auto* lay = new QVBoxLayout(ListaOpcionesMenuLateral);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(CabeceraMenuLateral(ListaOpcionesMenuLateral, QStringLiteral("CabeceraMenuLateral")));
    // An item's number goes to two places: the "Tag" property, for code that looks at the button,
    // and the lambda, which captures it by value. The click uses the captured number, so changing
    // the property later does not change what the item does.
    auto item = [&](const char* nombre, int tag, const QString& texto, const QString& icono) {
        auto* b = OpcionMenuLateral(ListaOpcionesMenuLateral, nombre, texto, icono);
        b->setProperty("Tag", tag);
        connect(b, &QToolButton::clicked, this, [this, tag] { ListaOpcionesMenuLateralItemClick(tag); });
        lay->addWidget(b);
        return b;
    };
    BotonCancelarVenta = item("BotonCancelarVenta", 1, QStringLiteral("Cancelar Venta Actual"), "Cancelada");
    BotonVentaEnEspera = item("BotonVentaEnEspera", 2, QStringLiteral("Venta en Espera"), "Ventas");
    BotonSeleccionaCliente = item("BotonSeleccionaCliente", 3, QStringLiteral("Asigna Cliente"), "Clientes");
    BotonDescuentoGlobal = item("BotonDescuentoGlobal", 4, QStringLiteral("Descuento Global"), "Precio");
    BotonCajaChica = item("BotonCajaChica", 6, QStringLiteral("Caja Chica"), "MetodoPago");
    BotonCobrarComanda = item("BotonCobrarComanda", 7, QStringLiteral("Cobrar Comanda"), "Nodo");
    BotonRemisionarCotizacion =
        item("BotonRemisionarCotizacion", 8, QStringLiteral("Remisionar Cotización"), "Consultar");
    lay->addStretch(1);
    MenuLateral->hide();
}

void TPuntoVentaF::resizeEvent(QResizeEvent* e) {
    TFormaBase::resizeEvent(e);
    // The veil and the drawer are in no layout of the window, so their size has to follow it by
    // hand. Both pointers are used unchecked, which means ConstruyeMenuLateral must have run
    // before the first resize. The drawer takes three quarters of the width but at least 240: a
    // window 1000 wide gives 750, one 300 wide gives 240 instead of 225.
    MenuLateral->setGeometry(rect());
    ListaOpcionesMenuLateral->setGeometry(0, 0, std::max(240, width() * 3 / 4), height());
}

void TPuntoVentaF::AbreMenuLateral() {
    if (MenuLateralAbierto())
        return;
    ReproduceSonido("Deslizar.mp3");
    MenuLateral->setGeometry(rect());
    ListaOpcionesMenuLateral->setGeometry(0, 0, std::max(240, width() * 3 / 4), height());
    // Siblings created after the veil would otherwise be painted over it.
    MenuLateral->raise();
    MenuLateral->show();
}

void TPuntoVentaF::CierraMenuLateral() {
    MenuLateral->hide();
}

bool TPuntoVentaF::MenuLateralAbierto() const {
    // Qt counts a child as visible only while its parents are too, so this also answers false when
    // the whole window is hidden.
    return MenuLateral->isVisible();
}

// ---- Cancel ----

void TPuntoVentaF::CancelaVenta() {
    ReproduceSonido("Recargar.mp3");
    VaciaCarrito();
    EtiquetaNombreCliente->setText(QStringLiteral("Venta al Público en General"));
    // The label's "Tag" carries the picked customer's ID, written by
    // DevuelveSeleccionClientesTimer, so it has to go back together with the name.
    EtiquetaNombreCliente->setProperty("Tag", 0);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    SeleccionaMonedaDefault();
    cliente_ = ajustes_.ClienteDefault;
    vinculo_.Limpia();
    // A linked page with its own cancel hook gets that one, otherwise its restart hook, and a page
    // with neither is skipped. The hooks run after the customer and the link are reset, so they
    // already find the default customer.
    for (const auto& e : enlaces_) {
        if (e.AlCancelar)
            e.AlCancelar();
        else if (e.AlReiniciar)
            e.AlReiniciar();
    }
    TotalizaVentaActual();
    BuscarProducto->setFocus();
}

// ---- Held sales ----

void TPuntoVentaF::VentaEnEsperaClick() {
    ReproduceSonido("Click.mp3");
    // The click only starts the step. GrupoVentaEsperaClick stops this timer on entry, so one
    // click is handled once.
    EjecutaVentaEspera->start();
}

void TPuntoVentaF::GrupoVentaEsperaClick() {
    EjecutaVentaEspera->stop();
    PreguntaVentaEnEspera->Opciones({});
    QVector<int> numeros;
    for (TPuntoVentaF* v : Abiertas())
        numeros << v->ManejadorVentana();
    const int mayor = NumeroMasAlto(numeros);
    // With other windows open the user is asked which one to go to. With just this one there is
    // nothing to choose and a new window is made at once.
    if (Abiertas().size() > 1) {
        PreguntaVentaEnEspera->Opciones(OpcionesVentaEnEspera(numeros, Titulo()));
        PreguntaVentaEnEspera->Muestra();
        return;
    }
    // CrearPuntoVentaTimer takes its number from this Tag, so it must be set before the call.
    CrearPuntoVenta->Tag = mayor;
    CrearPuntoVentaTimer();
}

void TPuntoVentaF::PreguntaVentaEnEsperaDialogButtonClick(int boton) {
    if (boton == 100) {
        const int r = PreguntaVentaEnEspera->RadioButton();
        // Option ids start at 200, so a lower value means that nothing is selected, and 202 stands
        // for the text at index 2.
        if (r < 200) {
            MuestraError(QStringLiteral("Debe seleccionar una Opción"));
            return;
        }
        ReproduceSonido("Click.mp3");
        // A window is found by its title, so one on its checkout page ("Finalizar Transacción") is not.
        const QString elegido = PreguntaVentaEnEspera->TextosOpciones().value(r - 200);
        for (TPuntoVentaF* v : Abiertas()) {
            if (v->Titulo() == elegido) {
                v->hide();
                v->show();
                v->raise();
                v->activateWindow();
                break;
            }
        }
    } else if (boton == 102) {
        ReproduceSonido("Click.mp3");
        QVector<int> numeros;
        for (TPuntoVentaF* v : Abiertas())
            numeros << v->ManejadorVentana();
        // The numbers are collected again because windows may have been opened or closed while the
        // question was on screen.
        CrearPuntoVenta->Tag = NumeroMasAlto(numeros);
        CrearPuntoVenta->start();
    }
}

void TPuntoVentaF::CrearPuntoVentaTimer() {
    CrearPuntoVenta->stop();
    // The Tag holds the number to go up from: with 3 in it the new window is number 4. The window
    // gets this one's parent, not this one, so it is not destroyed along with the sale it was
    // opened from.
    const int numero = CrearPuntoVenta->Tag + 1;
    auto* v = new TPuntoVentaF(numero, parentWidget());
    v->FijaTitulo(TituloVentana(numero));
    v->show();
}

// ---- Customer ----

void TPuntoVentaF::MuestraClientesTimer() {
    MuestraClientes->stop();
    // Calling an empty std::function throws, so without a picker set the step does nothing.
    if (MuestraSelectorClientes)
        MuestraSelectorClientes(*this);
}

void TPuntoVentaF::DevuelveSeleccionClientes() {
    DevuelveSeleccionClientesT->start();
}

void TPuntoVentaF::DevuelveSeleccionClientesTimer() {
    DevuelveSeleccionClientesT->stop();
    // The default currency again, as a picked customer always sells in it.
    SeleccionaMonedaDefault();
    // The badges are drawn again only when the engine reports a change of price level. The totals
    // come afterwards, since they depend on both the currency and the level.
    if (motor_.CambiaNivelDocumento(cliente_.precioVenta))
        RefrescaInsignias();
    TotalizaVentaActual();
    EtiquetaNombreCliente->setText(cliente_.nombre);
    EtiquetaNombreCliente->setProperty("Tag", cliente_.ID);
    // The points are read last, so a database failure costs only them: the customer, the prices
    // and the totals are already in place and the user just gets a message.
    try {
        cliente_.puntos =
            DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).PuntosCliente(cliente_.ID);
    } catch (const ErrorBD&) {
        MuestraMensaje(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

// ---- Global discount ----

void TPuntoVentaF::PreguntaDescuentoGlobalDialogButtonClick(int boton) {
    // Other buttons leave the sale as it was. The answer can be ignored because a refused right or
    // percentage has already been reported.
    if (boton == 100)
        AplicaDescuentoGlobal(CantidadDescuentoGlobal->text());
}

bool TPuntoVentaF::AplicaDescuentoGlobal(const QString& texto) {
    // Blank text or an empty cart is not treated as an error: the answer is false and no message
    // appears.
    if (texto.trimmed().isEmpty() || motor_.Detalles().IsEmpty())
        return false;
    // The menu item is hidden without the right, but the right is what counts when it is applied.
    if (!TieneDerecho(ajustes_.AplicaDescuento)) {
        MuestraError(QStringLiteral("No tiene permiso para aplicar descuentos"));
        return false;
    }
    const auto d = PorcentajeDescuento(texto);
    if (!d) {
        MuestraError(MensajeDescuentoFueraDeRango());
        return false;
    }
    // The engine has to apply the discount first, as the badges and the totals are both read back
    // from it.
    motor_.DescuentoGlobal(*d);
    RefrescaInsignias();
    TotalizaVentaActual();
    return true;
}

void TPuntoVentaF::RefrescaInsignias() {
    ProductosUsuario->BeginUpdate();
    // Row i of the list stands for line i of the engine. The shorter of the two sets the limit, so
    // 5 rows against 4 lines touches rows 0 to 3.
    for (int i = 0; i < ProductosUsuario->Cuenta() && i < motor_.Detalles().RecordCount(); ++i)
        ProductosUsuario->FijaInsignia(i, motor_.Insignia(i));
    ProductosUsuario->EndUpdate();
}
