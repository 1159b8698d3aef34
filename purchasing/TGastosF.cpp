/*
 * Builds a five-row form for one expense, keeps each answer in its row, and stores the result so
 * that a lost reply cannot record it twice. The rows hold what the user entered: list picks and
 * confirmed editors write into them, and Captura reads them back. Saving starts in
 * BotonSiguienteClick, which checks the data and starts a timer; AlmacenaGastoTimer then does the
 * database work. Before each store, LiquidaPendiente must settle an earlier expense left without
 * an answer. The token and the copy of what was sent carry that expense from one attempt to the
 * next.
 */
#include "purchasing/TGastosF.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

TGastosF* GastosF = nullptr;

namespace {
// Each value serves as row position, category number and row Tag at once, so the rows must be
// added in this order.
enum FilaGasto { FilaProveedor = 0, FilaImporte = 1, FilaMoneda = 2, FilaFormaPago = 3, FilaNota = 4 };
}

TGastosF::TGastosF(QWidget* parent) : TFormaBase("GastosF", QStringLiteral("Gastos"), parent) {
    // Leaving with an expense whose answer was lost settles it first, and says what was stored.
    VigilaIncierto(incierta_);
    // The global points to the newest form; the destructor clears it only if it still points to
    // the form being destroyed.
    GastosF = this;
    setWindowTitle(QStringLiteral("Gastos"));
    // The base form's action button is reused under another name. Its click arrives through
    // BotonAccionClick, which forwards to BotonSiguienteClick.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Guardar"));

    TablaGastos = new TVistaRegistro("TablaGastos", Contenido());
    ContenidoLayout()->addWidget(TablaGastos);
    TablaGastos->AgregaCategoria(0, QStringLiteral("Seleccione el Proveedor"));
    TablaGastos->AgregaCategoria(1, QStringLiteral("Especifique el Importe del Gasto"));
    TablaGastos->AgregaCategoria(2, QStringLiteral("Indique la Moneda del Importe"));
    TablaGastos->AgregaCategoria(3, QStringLiteral("Seleccione la Forma de Pago del Gasto"));
    TablaGastos->AgregaCategoria(4, QStringLiteral("Introduzca el Motivo del Gasto"));

    ListaProveedor = new TListaSeleccion("ListaProveedor", QStringLiteral("Seleccione un Proveedor"));
    Importe = new TEdicion("Importe", TEdicion::Decimal);
    Importe->setPlaceholderText(QStringLiteral("Importe a Pagar"));
    ListaMoneda = new TListaSeleccion("ListaMoneda", QStringLiteral("Seleccione una Moneda"));
    ListaFormaPago = new TListaSeleccion("ListaFormaPago", QStringLiteral("Seleccione una Forma de Pago"));
    Nota = new TEdicion("Nota", TEdicion::Texto);
    Nota->setMaxLength(255);

    // One number sets both Tag and Categoria, so every row sits alone under its own heading.
    const auto fila = [this](const QString& caption, int categoria, const QString& icono, QWidget* detalle,
                             const QString& valor) {
        TFilaRegistro f;
        f.Caption = caption;
        f.Tag = categoria;
        f.Categoria = categoria;
        f.Icono = icono;
        f.Detalle = detalle;
        f.Description = valor;
        TablaGastos->AgregaFila(f);
    };
    fila(QStringLiteral("Proveedor"), FilaProveedor, QStringLiteral("Proveedor"), ListaProveedor, QString());
    fila(QStringLiteral("Importe"), FilaImporte, QStringLiteral("Precio"), Importe, QStringLiteral("0.00"));
    fila(QStringLiteral("Moneda"), FilaMoneda, QStringLiteral("Moneda"), ListaMoneda, QString());
    fila(QStringLiteral("Forma de Pago"), FilaFormaPago, QStringLiteral("FormaPago"), ListaFormaPago,
         QString());
    fila(QStringLiteral("Nota"), FilaNota, QStringLiteral("Nota"), Nota, QString());

    AlmacenaGasto = NuevoTemporizador("AlmacenaGasto");
    connect(AlmacenaGasto, &QTimer::timeout, this, [this] { AlmacenaGastoTimer(); });
    connect(TablaGastos, &TVistaRegistro::ItemClick, this, [this](int f) { TablaGastosItemClick(f); });
    for (TListaSeleccion* l : {ListaProveedor, ListaMoneda, ListaFormaPago})
        connect(l, &TListaSeleccion::ItemClick, this, [this, l](int i) { ListaItemClick(l, i); });
    // A confirmation counts only while a row is open and Tag is 0. One that arrives after the row
    // has closed changes nothing.
    connect(Importe, &TEdicion::Confirmado, this, [this] {
        if (Importe->Tag == 0 && TablaGastos->EnDetalle())
            ImporteChange();
    });
    connect(Nota, &TEdicion::Confirmado, this, [this] {
        if (Nota->Tag == 0 && TablaGastos->EnDetalle())
            NotaChange();
    });
}

TGastosF::~TGastosF() {
    if (GastosF == this)
        GastosF = nullptr;
}

void TGastosF::Llena(TListaSeleccion* lista, QVector<TOpcionGasto>& destino,
                     const QVector<TOpcionGasto>& opciones) {
    // The vector and the visible list are filled from the same options in the same order.
    // ListaItemClick relies on this: a tap at index 2 reads element 2 of the vector, so sorting or
    // filtering just one of them would pick the wrong record.
    destino = opciones;
    lista->BeginUpdate();
    lista->Limpia();
    for (const TOpcionGasto& o : opciones)
        lista->Agrega(o.Caption, QString::number(o.ID), o.TipoCambio.ADouble());
    lista->EndUpdate();
}

void TGastosF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        // The three reads share one try block. If one fails, the lists after it are not filled and
        // the currency row gets no starting value.
        GastosBD bd(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
        Llena(ListaFormaPago, metodos_, bd.Metodos());
        Llena(ListaProveedor, proveedores_, bd.Proveedores());
        Llena(ListaMoneda, monedas_, bd.Monedas());
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // The expense starts in currency 1, at its purchase rate.
    for (const TOpcionGasto& m : monedas_)
        if (m.ID == 1) {
            // The row needs all of these fields, not just the caption: Captura takes the currency
            // id from DataValue and the exchange rate from TagFloat. If no currency has id 1, the
            // row stays blank until the user picks one.
            TFilaRegistro& f = TablaGastos->Fila(FilaMoneda);
            f.Description = m.Caption;
            f.DataValue = m.ID;
            f.TagString = QString::number(m.ID);
            f.TagFloat = m.TipoCambio.ADouble();
            TablaGastos->Refresca();
        }
}

// Gathers the expense from the rows alone, so text still being typed in an open editor is not
// included. The amount is passed on as the row's text, while the ids come from DataValue.
TGastoCaptura TGastosF::Captura() const {
    TGastoCaptura g;
    g.Proveedor = TablaGastos->Fila(FilaProveedor).Description;
    g.ProveedorID = TablaGastos->Fila(FilaProveedor).DataValue;
    g.Importe = TablaGastos->Fila(FilaImporte).Description;
    g.Moneda = TablaGastos->Fila(FilaMoneda).Description;
    g.MonedaID = TablaGastos->Fila(FilaMoneda).DataValue;
    g.TipoCambio = TDinero::DeDouble(TablaGastos->Fila(FilaMoneda).TagFloat);
    g.FormaPago = TablaGastos->Fila(FilaFormaPago).Description;
    g.MetodoID = TablaGastos->Fila(FilaFormaPago).DataValue;
    g.Nota = TablaGastos->Fila(FilaNota).Description;
    return g;
}

void TGastosF::TablaGastosItemClick(int fila) {
    // The save button is hidden while a row is open, so an unconfirmed edit cannot be skipped by
    // saving. Every way of closing the row in this form has to show it again.
    GrupoBotonSiguiente->hide();
    if (fila == FilaImporte)
        Importe->setFocus();
    else if (fila == FilaNota)
        Nota->setFocus();
}

void TGastosF::ListaItemClick(TListaSeleccion* lista, int indice) {
    // The list that sent the click decides both the row and the option vector; anything other than
    // the supplier or currency list is taken as the payment method. The two choices must stay in
    // step.
    const int fila = lista == ListaProveedor ? FilaProveedor
                     : lista == ListaMoneda  ? FilaMoneda
                                             : FilaFormaPago;
    const QVector<TOpcionGasto>& opciones = lista == ListaProveedor ? proveedores_
                                            : lista == ListaMoneda  ? monedas_
                                                                    : metodos_;
    // An index outside the options leaves the row's earlier choice in place, yet the detail still
    // closes and the button comes back.
    if (indice >= 0 && indice < opciones.size()) {
        TFilaRegistro& f = TablaGastos->Fila(fila);
        f.Description = opciones[indice].Caption;
        f.DataValue = opciones[indice].ID;
        f.TagString = QString::number(opciones[indice].ID);
        f.TagFloat = opciones[indice].TipoCambio.ADouble();
        TablaGastos->Refresca();
    }
    TablaGastos->CierraDetalle();
    GrupoBotonSiguiente->show();
}

void TGastosF::ImporteChange() {
    // When ValorImporte returns no value the previous amount stays. Otherwise its text goes into
    // Description, which is what Captura sends, and TagFloat holds the same amount as a number.
    if (const std::optional<QString> v = Gastos::ValorImporte(Importe->text())) {
        TablaGastos->Fila(FilaImporte).Description = *v;
        TablaGastos->Fila(FilaImporte).TagFloat = v->toDouble();
        TablaGastos->Refresca();
    }
    TablaGastos->CierraDetalle();
    GrupoBotonSiguiente->show();
}

void TGastosF::NotaChange() {
    if (const std::optional<QString> v = Gastos::ValorNota(Nota->text())) {
        TablaGastos->Fila(FilaNota).Description = *v;
        TablaGastos->Refresca();
    }
    TablaGastos->CierraDetalle();
    GrupoBotonSiguiente->show();
}

void TGastosF::BotonSiguienteClick() {
    // An empty text means the expense passed the check. Otherwise the message is shown and neither
    // the progress notice nor the timer starts.
    const QString error = Gastos::Revisa(Captura());
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QString::fromUtf8("Registrando Transacción."));
    AlmacenaGasto->start();
}

void TGastosF::AlmacenaGastoTimer() {
    AlmacenaGasto->stop();
    // False means this press must store nothing more: the earlier expense is either still
    // unsettled or has just been found stored.
    if (!LiquidaPendiente()) {
        TerminarHiloProgreso();
        return;
    }
    // One token per expense on screen: a retry after an answer that never came cannot store it twice.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    // The same copy is sent to Guarda and, if the answer is lost, kept by Registra. A later
    // comparison is therefore made with what was sent, not with rows edited since.
    const TGastoCaptura g = Captura();
    try {
        GastosBD(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).Guarda(UsuarioActual(), g, token_);
    } catch (const ErrorBD& e) {
        TerminarHiloProgreso();
        // A definite failure stored nothing, so the token is dropped and the next attempt makes
        // another. With an uncertain result it must survive, because it is what ties the retry to
        // the first attempt.
        if (!e.ResultadoIncierto()) {
            token_.clear();
            MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
            return;
        }
        // Stored or not, nobody knows yet: say so, and that the retry settles it without a second expense.
        incierta_.Registra(EmpresaSeleccionada(), Gastos::Clase(), token_, g);
        MuestraError(QStringLiteral("No se recibió respuesta del servidor: el gasto pudo quedar registrado. "
                                    "Presione Siguiente para confirmarlo sin registrarlo dos veces"));
        return;
    }
    TerminarHiloProgreso();
    close();
}

// Stored, the expense as sent is told by its folio: unchanged since, the screen closes as after a store;
// changed, what is on screen stays as a new expense under a new token. Not stored, the expense on screen
// may be stored with the same token. Answers whether the store may go on.
bool TGastosF::LiquidaPendiente() {
    // With no data module a null connection is passed instead of dereferencing a missing pointer.
    const TDesenlaceIncierto d = incierta_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                   [this](const QString& m) { MuestraError(m); });
    // Only two states stop the store: Guardada, handled below, and SigueIncierta, which returns
    // false here. Any other state returns true and leaves token_ untouched, so the caller may send
    // the expense with it.
    if (d.estado != TDesenlaceIncierto::Estado::Guardada)
        return d.estado != TDesenlaceIncierto::Estado::SigueIncierta;
    // This token now belongs to a stored expense. Keeping it would tie an edited expense to the
    // one already recorded.
    token_.clear();
    if (Gastos::MismoGasto(incierta_.Documento(), Captura())) {
        MuestraMensaje(d.Mensaje);
        close();
    } else {
        MuestraMensaje(d.Mensaje + QStringLiteral(". Lo que cambió después no se registró: queda en pantalla "
                                                  "como un gasto nuevo"));
    }
    // False is returned even when changes remain on screen, so the new expense is stored only if
    // the user presses the button again.
    return false;
}

void TGastosF::BotonAnteriorClick() {
    // With a row open, going back closes just that row and keeps its stored value; the form itself
    // is left only when no row is open.
    if (TablaGastos->EnDetalle()) {
        ReproduceSonido("Deslizar.mp3");
        TablaGastos->CierraDetalle();
        if (QGuiApplication::inputMethod())
            QGuiApplication::inputMethod()->hide();
        GrupoBotonSiguiente->show();
        return;
    }
    TFormaBase::BotonAnteriorClick();
}
