// The purchase editor's checkout page: supplier checks, currency and rate, payment method, days of
// credit, observations, the direction of an adjustment, copies, the totals and the finish question.
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "purchasing/TProveedoresF.h"
#include "purchasing/logic/ReglasCompra.h"
#include "ui/ConfirmaEditor.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

using namespace ReglasCompra;

namespace {
// Summary rows carry tags of their own, after the editable rows.
constexpr int kImporte = 20, kDescuento = 21, kSubtotal = 22, kIva = 23, kIeps = 24;
} // namespace

// Builds the checkout page: the table and its editors, the rows for this kind of operation, the
// total label and the connections. Rows with tags 1, 2, 3, 4 and 7 depend on the kind, so code
// that looks them up must expect them to be absent.
void TComprasModulosDiversosF::ConstruyeCobro() {
    FinalizarTransaccion = new QWidget(PaginadorDatos);
    FinalizarTransaccion->setObjectName("FinalizarTransaccion");
    auto* lay = new QVBoxLayout(FinalizarTransaccion);
    TablaFinalizarTransaccion =
        new TVistaRegistro(QStringLiteral("TablaFinalizarTransaccion"), FinalizarTransaccion);
    // The numbers 0, 1 and 2 are the category values that the rows below pass as their first
    // argument.
    TablaFinalizarTransaccion->AgregaCategoria(0, QStringLiteral("Especifique Datos Finales"));
    TablaFinalizarTransaccion->AgregaCategoria(1, QStringLiteral("Parámetros de Impresión"));
    TablaFinalizarTransaccion->AgregaCategoria(2, QStringLiteral("Resumen de Operación"));
    PlazoPago = new TEdicion("PlazoPago", TEdicion::Digitos);
    PlazoPago->setPlaceholderText(QStringLiteral("Introduzca el Plazo de Pago"));
    TipoCambio = new TEdicion("TipoCambio", TEdicion::Decimal);
    TipoCambio->setPlaceholderText(QStringLiteral("Introduzca el Tipo de Cambio"));
    ListaEmail = new TEdicion("ListaEmail", TEdicion::Texto);
    Observaciones = new TEdicion("Observaciones", TEdicion::Texto);
    NumeroCopias = new TEdicion("NumeroCopias", TEdicion::Digitos);
    NumeroCopias->setPlaceholderText(QStringLiteral("Introduzca el Número de Copias"));
    ListaMoneda = new TListaSeleccion(QStringLiteral("ListaMoneda"), QStringLiteral("Seleccione una Moneda"));
    ListaFormaPago =
        new TListaSeleccion(QStringLiteral("ListaFormaPago"), QStringLiteral("Seleccione una Forma de Pago"));
    // The editors all belong to the table's detail area and start hidden. ListaMoneda is
    // registered too, although its row is created without a detail.
    for (QWidget* w : std::initializer_list<QWidget*>{PlazoPago, TipoCambio, ListaEmail, Observaciones,
                                                      NumeroCopias, ListaMoneda, ListaFormaPago}) {
        TablaFinalizarTransaccion->AgregaDetalle(w);
        w->hide();
    }
    const int t = TipoOperacion;
    // Adds one row. The tag is its lasting identity, used by FilaCheckout and by the click
    // handler; a null detalle gives a row with no editor. Tag 7 becomes a yes/no row that starts
    // at "NO".
    auto fila = [this](int categoria, const QString& caption, int tag, QWidget* detalle) {
        TFilaRegistro f;
        f.Caption = caption;
        f.Categoria = categoria;
        f.Tag = tag;
        f.Detalle = detalle;
        if (tag == 7) {
            f.SiNo = true;
            f.Description = QStringLiteral("NO");
        }
        TablaFinalizarTransaccion->AgregaFila(f);
    };
    // The rows the kind shows; the kind is fixed for the window's life.
    if (t == RecepcionMercancia)
        fila(0, QStringLiteral("Días de Crédito"), 1, PlazoPago);
    if (t != Ajuste) {
        // The currency row opens once the company has more than one (start-up sets it); the rate row
        // only for an administrator, any other user changes the rate by choosing a currency.
        fila(0, QStringLiteral("Moneda"), 2, nullptr);
        fila(0, QStringLiteral("Tipo de Cambio"), 3,
             Sesion() && Sesion()->EsAdmin == 1 ? TipoCambio : nullptr);
    }
    if (t == RecepcionMercancia || t == DevolucionMercancia)
        fila(0, QStringLiteral("Forma de Pago"), 4, ListaFormaPago);
    // Email, observations, copies and the five summary rows are added for every kind, which is why
    // later code uses their positions without testing for -1.
    fila(0, QStringLiteral("Email"), 5, ListaEmail);
    fila(0, QStringLiteral("Observaciones"), 6, Observaciones);
    if (t == Ajuste)
        fila(0, QStringLiteral("¿Es Entrada?"), 7, nullptr);
    fila(1, QStringLiteral("Número de Copias"), 10, NumeroCopias);
    fila(2, QStringLiteral("Importe"), kImporte, nullptr);
    fila(2, QStringLiteral("Descuento"), kDescuento, nullptr);
    fila(2, QStringLiteral("Subtotal"), kSubtotal, nullptr);
    fila(2, QStringLiteral("IVA"), kIva, nullptr);
    fila(2, QStringLiteral("IEPS"), kIeps, nullptr);
    lay->addWidget(TablaFinalizarTransaccion, 1);
    // Placeholder text until the first TotalizaVentaActual replaces it.
    EtiquetaTotalRemision = new QLabel(QStringLiteral("Total= $0.00"), FinalizarTransaccion);
    EtiquetaTotalRemision->setObjectName("EtiquetaTotalRemision");
    EtiquetaTotalRemision->setAlignment(Qt::AlignRight);
    EtiquetaTotalRemision->setStyleSheet("font-weight: bold; font-size: 16px;");
    lay->addWidget(EtiquetaTotalRemision);
    PaginadorDatos->addWidget(FinalizarTransaccion);

    connect(TablaFinalizarTransaccion, &TVistaRegistro::ItemClick, this,
            [this](int f) { TablaFinalizarTransaccionItemClick(f); });
    connect(ListaMoneda, &TListaSeleccion::ItemClick, this, [this](int i) { ListaMonedaItemClick(i); });
    connect(ListaFormaPago, &TListaSeleccion::ItemClick, this, [this](int i) { ListaFormaPagoItemClick(i); });
    // The editors' handlers hang on Confirmado. TipoCambioChange is also called directly, by
    // ListaMonedaItemClick.
    connect(TipoCambio, &TEdicion::Confirmado, this, [this] { TipoCambioChange(); });
    connect(PlazoPago, &TEdicion::Confirmado, this, [this] { PlazoPagoChange(); });
    connect(ListaEmail, &TEdicion::Confirmado, this, [this] { ListaEmailChange(); });
    connect(Observaciones, &TEdicion::Confirmado, this, [this] { ObservacionesChange(); });
    connect(NumeroCopias, &TEdicion::Confirmado, this, [this] { NumeroCopiasChange(); });
}

// Finds a row's position from its tag, or gives -1 when this kind has no such row. Positions shift
// with the kind: the copies row, tag 10, comes fourth for an adjustment but seventh for a goods
// reception, so a position must not be hard-coded.
int TComprasModulosDiversosF::FilaCheckout(int tag) const {
    for (int i = 0; i < TablaFinalizarTransaccion->Cuenta(); ++i)
        if (TablaFinalizarTransaccion->Fila(i).Tag == tag)
            return i;
    return -1;
}

// Fills the summary from the document fields, so TotalizaVentaActual must have set them first.
// "Importe" is the amount before the discount and "Subtotal" the amount after it: with
// SubtotalDocumento 200 and a discount of 20, the rows read 200, 20 and 180.
void TComprasModulosDiversosF::ActualizaResumen() {
    const std::pair<int, TDinero> valores[] = {{kImporte, SubtotalDocumento},
                                               {kDescuento, DescuentoDocumento},
                                               {kSubtotal, SubtotalDocumento - DescuentoDocumento},
                                               {kIva, IvaDocumento},
                                               {kIeps, IepsDocumento}};
    for (const auto& v : valores)
        TablaFinalizarTransaccion->Fila(FilaCheckout(v.first)).Description = v.second.Moneda();
    TablaFinalizarTransaccion->Refresca();
}

// Moves from the cart to checkout. The zero-cost check comes first, so a refusal leaves both the
// page and the earlier entries as they were.
void TComprasModulosDiversosF::EntraCobro() {
    if (HayCostoCero(TipoOperacion, motor_.Detalles().Renglones())) {
        MuestraError(QStringLiteral("Hay productos con Costo Cero, No podrá continuar"));
        return;
    }
    ReproduceSonido("Click.mp3");
    TVistaRegistro* v = TablaFinalizarTransaccion;
    v->BeginUpdate();
    // Days of credit and observations start afresh on each entry from the cart, while currency,
    // payment method, email and copies keep what was chosen. Editor and row are both written
    // because the row holds its own copy of the text.
    PlazoPago->EscribeTexto(QStringLiteral("0"));
    if (FilaCheckout(1) >= 0) {
        v->Fila(FilaCheckout(1)).Description = QStringLiteral("0");
        v->Fila(FilaCheckout(1)).TagFloat = 0;
    }
    // The index can be negative or beyond the list when no currency is chosen; the row then keeps
    // its present text.
    if (FilaCheckout(2) >= 0 && monedaSeleccionada_ >= 0 && monedaSeleccionada_ < ListaMoneda->Cuenta())
        v->Fila(FilaCheckout(2)).Description = ListaMoneda->Opcion(monedaSeleccionada_).Caption;
    if (FilaCheckout(3) >= 0)
        v->Fila(FilaCheckout(3)).Description = TDinero::DeTexto(TipoCambio->text()).Moneda();
    if (FilaCheckout(4) >= 0 && metodoSeleccionado_ >= 0 && metodoSeleccionado_ < ListaFormaPago->Cuenta())
        v->Fila(FilaCheckout(4)).Description = ListaFormaPago->Opcion(metodoSeleccionado_).Caption;
    Observaciones->EscribeTexto(QString());
    v->Fila(FilaCheckout(6)).Description.clear();
    // TipoCambioChange ignores rates set while another page is showing, so the currency is applied
    // here on entry. It goes before the totals, the same order as in that method.
    FijaMonedaDocumento();
    TotalizaVentaActual();
    v->EndUpdate();
    MuestraPagina(FinalizarTransaccion, QStringLiteral("Finalizar Transacción"));
}

// Reacts to a tap on a row: the editors of other rows are hidden, then the row's own editor gets
// the focus or its yes/no value flips. The currency and payment rows need nothing more here, as
// their lists answer through their own ItemClick.
void TComprasModulosDiversosF::TablaFinalizarTransaccionItemClick(int fila) {
    TVistaRegistro* v = TablaFinalizarTransaccion;
    // Taken by reference, so the changes to f below are made in the table's own row.
    TFilaRegistro& f = v->Fila(fila);
    for (QWidget* w : std::initializer_list<QWidget*>{PlazoPago, TipoCambio, ListaEmail, Observaciones,
                                                      NumeroCopias, ListaMoneda, ListaFormaPago})
        if (w != f.Detalle)
            w->hide();
    switch (f.Tag) {
    case 1:
        PlazoPago->setFocus();
        break;
    case 3:
        TipoCambio->setFocus();
        break;
    case 5:
        ListaEmail->setFocus();
        break;
    case 6:
        Observaciones->setFocus();
        break;
    case 7:
        // Anything other than 1 counts as no, so the first tap on a new row gives 1 and "SÍ", and
        // the next gives 0 and "NO".
        f.DataValue = f.DataValue == 1 ? 0 : 1;
        f.Description = f.DataValue == 1 ? QStringLiteral("SÍ") : QStringLiteral("NO");
        v->Refresca();
        break;
    case 10:
        // The editor is reloaded from the row's stored number, so text refused earlier does not
        // reappear.
        NumeroCopias->EscribeTexto(QString::number(static_cast<int>(f.TagFloat)));
        NumeroCopias->setFocus();
        break;
    default:
        break;
    }
    VerPedidoUpdate();
}

// Takes a currency from the list and applies its rate. The same index serves both the visible list
// and monedas_, so it must be within range in both.
void TComprasModulosDiversosF::ListaMonedaItemClick(int indice) {
    if (indice < 0 || indice >= ListaMoneda->Cuenta() || indice >= monedas_.size())
        return;
    // Set before the rate is applied, because TipoCambioChange saves the rate under the selected
    // currency; done later, the new rate would overwrite the previous currency's.
    monedaSeleccionada_ = indice;
    const int f = FilaCheckout(2);
    if (f >= 0)
        TablaFinalizarTransaccion->Fila(f).Description = ListaMoneda->Opcion(indice).Caption;
    TablaFinalizarTransaccion->CierraDetalle();
    TipoCambio->EscribeTexto(monedas_[indice].TipoCambio.Literal());
    // A Tag of 1 makes TipoCambioChange return at once, so it is lowered before the direct call.
    TipoCambio->Tag = 0;
    TipoCambioChange();
    // Written again here because TipoCambioChange leaves the row alone when the rate is not
    // positive or checkout is not the current page.
    if (FilaCheckout(3) >= 0)
        TablaFinalizarTransaccion->Fila(FilaCheckout(3)).Description = monedas_[indice].TipoCambio.Moneda();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

// Applies the rate in the editor to the row, the selected currency and the document, then
// recalculates the totals.
void TComprasModulosDiversosF::TipoCambioChange() {
    if (TipoCambio->Tag == 1)
        return;
    bool ok = false;
    const TDinero tasa = TDinero::DeTexto(TipoCambio->text(), &ok);
    // Unreadable text, zero, a negative rate or another page on screen ends here, with the row and
    // the document keeping the previous rate.
    if (!ok || !(tasa > TDinero()) || PaginadorDatos->currentWidget() != FinalizarTransaccion)
        return;
    const int f = FilaCheckout(3);
    if (f >= 0) {
        TablaFinalizarTransaccion->Fila(f).Description = tasa.Moneda();
        // The description is formatted for display, while TagFloat keeps the plain number.
        TablaFinalizarTransaccion->Fila(f).TagFloat = tasa.ADouble();
    }
    TablaFinalizarTransaccion->CierraDetalle();
    // Choosing this currency again later offers the rate typed now.
    if (monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size())
        monedas_[monedaSeleccionada_].TipoCambio = tasa;
    // The totals depend on the document's currency and rate, so these are fixed before
    // recalculating.
    FijaMonedaDocumento();
    TotalizaVentaActual();
    VerPedidoUpdate();
}

// Records the payment method by its list index. The row receives the caption to show and the
// option's TagString beside it, when this kind has that row.
void TComprasModulosDiversosF::ListaFormaPagoItemClick(int indice) {
    if (indice < 0 || indice >= ListaFormaPago->Cuenta())
        return;
    metodoSeleccionado_ = indice;
    const int f = FilaCheckout(4);
    if (f >= 0) {
        TablaFinalizarTransaccion->Fila(f).Description = ListaFormaPago->Opcion(indice).Caption;
        TablaFinalizarTransaccion->Fila(f).TagString = ListaFormaPago->Opcion(indice).TagString;
    }
    TablaFinalizarTransaccion->CierraDetalle();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::PlazoPagoChange() {
    if (PlazoPago->Tag == 1)
        return;
    const QString texto = PlazoPago->text().trimmed();
    bool ok = false;
    // Text that is not a whole number, including blank text, clears ok. The row then keeps its
    // last value, though the editor still closes.
    const int dias = texto.toInt(&ok);
    const int f = FilaCheckout(1);
    // 0 shows as 0: the row always tells what the store will take.
    if (f >= 0 && ok && dias >= 0) {
        TablaFinalizarTransaccion->Fila(f).Description = QString::number(dias);
        TablaFinalizarTransaccion->Fila(f).TagFloat = dias;
    }
    TablaFinalizarTransaccion->CierraDetalle();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::ObservacionesChange() {
    if (Observaciones->Tag == 1)
        return;
    // The row exists for every kind, so the position needs no test. Blank text is accepted and
    // empties the description.
    TablaFinalizarTransaccion->Fila(FilaCheckout(6)).Description = Observaciones->text().trimmed();
    TablaFinalizarTransaccion->CierraDetalle();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::ListaEmailChange() {
    if (ListaEmail->Tag == 1)
        return;
    // Shown only: nothing stores or sends it.
    TablaFinalizarTransaccion->Fila(FilaCheckout(5)).Description = ListaEmail->text().trimmed();
    TablaFinalizarTransaccion->CierraDetalle();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

// Commits the number of copies to the row, to NumeroCopiasCompras and to the settings file. The
// editor closes whatever the outcome, and rejected text leaves the old number in place.
void TComprasModulosDiversosF::NumeroCopiasChange() {
    if (NumeroCopias->Tag == 1)
        return;
    const QString texto = NumeroCopias->text().trimmed();
    const std::optional<int> copias = ValorEditor::Entero(texto);
    // Blank text is treated as leaving the number alone, so it raises no error.
    if (!copias && !texto.isEmpty())
        MuestraError(ValorEditor::MensajeEntero());
    // An unchanged number skips the block, which avoids rewriting the settings file for nothing.
    if (copias && !NumeroCopias->SinCambio()) {
        const int n = *copias;
        TFilaRegistro& f = TablaFinalizarTransaccion->Fila(FilaCheckout(10));
        f.Description = QString::number(n);
        f.TagFloat = n;
        NumeroCopiasCompras = n;
        // Without a session or its settings file the number still holds in this window, but it is
        // not saved.
        if (TContextoSesion* s = Sesion(); s && s->ArchivoINI) {
            s->ArchivoINI->WriteString(NumeroCopiasComprasV, s->NombreIdentificadorINI, QString::number(n));
            s->ArchivoINI->UpdateFile();
        }
    }
    TablaFinalizarTransaccion->CierraDetalle();
    TablaFinalizarTransaccion->Refresca();
    VerPedidoUpdate();
}

// The finishing checks of the kind, the supplier's credit last: "" when the document may be stored.
QString TComprasModulosDiversosF::RevisionCobro() {
    // The whole state of the page is gathered into one TCheckout, so the rules in Revisa judge
    // plain values and need no access to the widgets. The rate and the days come from the editors'
    // text, not from the rows.
    TCheckout c;
    c.Tipo = TipoOperacion;
    c.ProveedorID = proveedor_.ID;
    // The rules receive only whether the selection points at a real entry, not the index itself.
    c.MonedaSeleccionada = monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size();
    c.TipoCambio = TipoCambio->text();
    c.PlazoPago = PlazoPago->text();
    c.MetodoSeleccionado = metodoSeleccionado_ >= 0 && metodoSeleccionado_ < ListaFormaPago->Cuenta();
    // The totals are worked out again by the engine for this check, not taken from the document
    // fields.
    c.RechazoTotales = TotalesDocumento::RevisaTotales(motor_.TotalizaVentaActual());
    const TRevision r = Revisa(c);
    // Covers two results at once: a refusal returns its message, and a pass that needs no credit
    // check returns the same field empty.
    if (!r.Mensaje.isEmpty() || !r.RevisaCredito)
        return r.Mensaje;
    try {
        // Compares the document's total, with its rate and the currency's Multiplica setting,
        // against the supplier's limit and pending balance. The currency index is not tested
        // again, so Revisa must ask for this check only when a currency is selected.
        return RevisaCredito(TotalDocumento, TDinero::DeTexto(TipoCambio->text()),
                             monedas_[monedaSeleccionada_].Multiplica, proveedor_.limiteCredito,
                             Datos().SaldoPendiente(proveedor_.ID));
    } catch (const ErrorBD&) {
        // Returned as an ordinary message, so a balance that cannot be read stops the document
        // from being finished.
        return QStringLiteral("Error al obtener los datos, Intente de nuevo");
    }
}

// One button serves two steps: on the cart it enters checkout, and on checkout it runs the checks
// and asks how to finish. With an empty cart or on any other page it does nothing.
void TComprasModulosDiversosF::GrupoBotonSiguienteClick() {
    if (motor_.Detalles().IsEmpty())
        return;
    if (PaginadorDatos->currentWidget() == CarritoCompra) {
        EntraCobro();
        return;
    }
    if (PaginadorDatos->currentWidget() != FinalizarTransaccion)
        return;
    // What is still typed in an open editor is committed first, so the checks read it.
    if (!ConfirmaEditorAbierto({PlazoPago, TipoCambio, ListaEmail, Observaciones, NumeroCopias}))
        return; // the editor refused its text and stays open
    if (TablaFinalizarTransaccion->EnDetalle()) {
        TablaFinalizarTransaccion->CierraDetalle(); // a list left open: nothing to commit
        VerPedidoUpdate();
    }
    // An empty message means the checks passed; the finish question appears only then.
    if (const QString m = RevisionCobro(); !m.isEmpty()) {
        MuestraError(m);
        return;
    }
    ReproduceSonido("Click.mp3");
    // Preselects the option confirmed last time.
    FinalizarOperacion->EstableceRadio(IndiceFinalizarTransaccion);
    FinalizarOperacion->Muestra();
}

// Takes the answer to the finish question. Nothing is stored here: the method remembers the option
// and starts AlmacenaDatos.
void TComprasModulosDiversosF::FinalizarOperacionDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    const int opcion = FinalizarOperacion->RadioButton();
    // A negative index means no option is marked, so the user is told and the remembered choice
    // stays as it was.
    if (opcion < 0) {
        MuestraError(QStringLiteral("Debe seleccionar una Opción"));
        return;
    }
    // Kept in the member for the next time the question is shown, and written through the session
    // when there is one.
    IndiceFinalizarTransaccion = opcion;
    if (TContextoSesion* s = Sesion())
        s->EscribeEntero(QStringLiteral("IndiceFinalizarTransaccion"), opcion);
    CrearHiloProgreso(QStringLiteral("Registrando Transacción."));
    AlmacenaDatos->start();
}

// Opens the supplier list, or raises the one already open. The ProveedoresF pointer is the test
// for an open list, so it must be null again once that window is gone.
void TComprasModulosDiversosF::MuestraProveedoresTimer() {
    MuestraProveedores->stop();
    // An open list is only brought to the front, in the mode it was opened in.
    if (ProveedoresF) {
        // Hiding before showing makes the window appear anew on top, since show() alone does
        // nothing to a window already visible.
        ProveedoresF->hide();
        ProveedoresF->show();
        TerminarHiloProgreso();
        return;
    }
    ProveedoresF = new TProveedoresF();
    // The selection mode and the link back to this editor are set before show(), so the list is
    // already configured when it appears.
    ProveedoresF->ModoSeleccionProveedor = true;
    ProveedoresF->ManejadorComprasModulosDiversos = this;
    ProveedoresF->show();
}
