// The payment page of the account screen: capture, checks, store and the in-place updates.
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPagoCuenta.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "ui/ConfirmaEditor.h"
#include "ui/Sonido.h"
#include "ui/TCuentasF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVisorPDFF.h"
#include "ui/TVistaRegistro.h"

namespace {

// Builds the payment form, tracks the chosen method, currency and amount, stores the payment and
// moves the screen's balances without reading the lists again. The state shared by the methods is
// a set of list positions (documento_, metodo_, moneda_, parte_), where -1 means none, plus the
// text in the editors. CapturaActual turns that state into one capture, and the prefill, the row
// texts and both checks work from it. Sending goes from the button, through an optional dialog, to
// a timer that checks again, settles a payment whose answer was lost, and then stores. The
// payment's token ties a repeated attempt to the first one.
enum FilaPago { FilaMetodo = 0, FilaImporte = 1, FilaMoneda = 2, FilaNotas = 3, FilaCopias = 4 };

} // namespace

// Needs Pagar and its layout to exist already. The editors and pick lists are created first, then
// handed to the table as the details of its rows, and the signals are connected last.
void TCuentasF::ConstruyePago() {
    TablaPago = new TVistaRegistro("TablaPago", Pagar);
    Pagar->layout()->addWidget(TablaPago);
    TablaPago->AgregaCategoria(0, QString::fromUtf8("Método de Pago"));
    TablaPago->AgregaCategoria(1, QStringLiteral("Importe a Pagar"));
    TablaPago->AgregaCategoria(2, QStringLiteral("Moneda"));
    TablaPago->AgregaCategoria(3, QStringLiteral("Notas"));
    if (Configuracion.Copias)
        TablaPago->AgregaCategoria(4, QString::fromUtf8("Parámetros de Impresión"));

    TablaMetodosPago =
        new TListaSeleccion("TablaMetodosPago", QString::fromUtf8("Seleccione un Método de Pago"));
    ImportePagar = new TEdicion("ImportePagar", TEdicion::Decimal);
    ImportePagar->setPlaceholderText(QStringLiteral("Importe a Pagar"));
    ImportePagar->EscribeTexto(QStringLiteral("0.00"));
    TablaMonedas = new TListaSeleccion("TablaMonedas", QStringLiteral("Seleccione una Moneda"));
    Observaciones = new TEdicion("Observaciones", TEdicion::Texto);
    // The limit is kept by the editor itself; AlmacenaDatosTimer sends the text without checking
    // its length.
    Observaciones->setMaxLength(255);
    for (TEdicion* e : {ImportePagar, Observaciones}) {
        QFont f = e->font();
        f.setPointSize(20);
        e->setFont(f);
    }

    // Rows are added in the order of FilaPago, because the rest of the code reaches them through
    // those values. A row inserted in between needs the enum changed too.
    const auto fila = [this](const QString& caption, int tag, int categoria, const QString& icono,
                             QWidget* d) {
        TFilaRegistro f;
        f.Caption = caption;
        f.Tag = tag;
        f.Categoria = categoria;
        f.Icono = icono;
        f.Detalle = d;
        TablaPago->AgregaFila(f);
    };
    fila(QString::fromUtf8("Presione aquí para Cambiarlo"), 0, 0, QStringLiteral("FormaPago"),
         TablaMetodosPago);
    fila(QString::fromUtf8("Presione aquí para Introducirlo"), 1, 1, QStringLiteral("Precio"), ImportePagar);
    fila(QString::fromUtf8("Presione aquí para Cambiarla"), 2, 2, QStringLiteral("Moneda"), TablaMonedas);
    fila(QString::fromUtf8("Presione aquí para Introducirla"), 3, 3, QStringLiteral("Nota"), Observaciones);
    // NumeroCopias stays null without this option, so code that touches the copies row tests the
    // pointer first. The row's tag is 6 while FilaCopias is 4: the tag is not the row's position.
    if (Configuracion.Copias) {
        NumeroCopias = new TEdicion("NumeroCopias", TEdicion::Digitos);
        NumeroCopias->setPlaceholderText(QString::fromUtf8("Introduzca el Número de Copias"));
        fila(QString::fromUtf8("Número de Copias"), 6, 4, QStringLiteral("Impresora"), NumeroCopias);
        // A confirmation counts when the editor's Tag is 0 and a row's detail is open; otherwise
        // the row keeps what it showed. The amount and notes editors follow the same rule.
        connect(NumeroCopias, &TEdicion::Confirmado, this, [this] {
            if (NumeroCopias->Tag == 0 && TablaPago->EnDetalle())
                NumeroCopiasChange();
        });
    }

    FinalizarOperacion = new TDialogoTarea(QStringLiteral("FinalizarOperacion"),
                                           QString::fromUtf8("Seleccione el Tipo de Operación"),
                                           {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}, this);
    FinalizarOperacion->Opciones({QString::fromUtf8("Almacenar y Enviar Impresión"),
                                  QStringLiteral("Almacenar y Visualizar PDF"),
                                  QString::fromUtf8("Almacenar Únicamente")});
    // The screen can be built without a session, and then the dialog has no footer.
    if (Sesion())
        FinalizarOperacion->EstablecePie(Sesion()->PieMensaje);
    connect(FinalizarOperacion, &TDialogoTarea::DialogButtonClick, this,
            [this](int b) { FinalizarOperacionDialogButtonClick(b); });

    connect(TablaPago, &TVistaRegistro::ItemClick, this, [this](int f) { TablaPagoItemClick(f); });
    connect(TablaMetodosPago, &TListaSeleccion::ItemClick, this,
            [this](int i) { TablaMetodosPagoItemClick(i); });
    connect(TablaMonedas, &TListaSeleccion::ItemClick, this, [this](int i) { TablaMonedasItemClick(i); });
    connect(ImportePagar, &TEdicion::Confirmado, this, [this] {
        if (ImportePagar->Tag == 0 && TablaPago->EnDetalle())
            ImportePagarChange();
    });
    connect(Observaciones, &TEdicion::Confirmado, this, [this] {
        if (Observaciones->Tag == 0 && TablaPago->EnDetalle())
            ObservacionesChange();
    });
}

// Fills both pick lists in the order of metodos_ and monedas_, so a clicked position is also the
// index into the vector. metodo_ and moneda_ are not touched here; BotonPagarClick sets them each
// time the page opens.
void TCuentasF::CargaListasPago(TCuentasBD& bd) {
    int metodoDefault = 0;
    metodos_ = bd.Metodos(&metodoDefault);
    metodoDefault_ = -1;
    TablaMetodosPago->BeginUpdate();
    TablaMetodosPago->Limpia();
    for (int i = 0; i < metodos_.size(); ++i) {
        TablaMetodosPago->Agrega(metodos_[i].Descripcion, QString::number(metodos_[i].ID));
        // The default is kept as a position, not an ID: with method IDs 3, 7, 9 and a default of
        // 7, metodoDefault_ becomes 1. It stays -1 when the configuration does not preselect or
        // the ID is not in the list.
        if (Configuracion.MetodoDefault && metodos_[i].ID == metodoDefault && metodoDefault_ < 0)
            metodoDefault_ = i;
    }
    TablaMetodosPago->EndUpdate();
    monedas_ = bd.Monedas();
    TablaMonedas->BeginUpdate();
    TablaMonedas->Limpia();
    // The rate goes to the list as a double for the row; the payment itself takes the TDinero from
    // TipoCambioMoneda.
    for (int i = 0; i < monedas_.size(); ++i)
        TablaMonedas->Agrega(monedas_[i].Descripcion, QString::number(monedas_[i].ID),
                             TipoCambioMoneda(i).ADouble());
    TablaMonedas->EndUpdate();
}

// The one place that picks between purchase and sale rate, so the rate listed and the rate applied
// agree. An index out of range gives a default TDinero.
TDinero TCuentasF::TipoCambioMoneda(int indice) const {
    if (indice < 0 || indice >= monedas_.size())
        return TDinero();
    return Configuracion.TasaCompra ? monedas_[indice].TipoCambioCompra : monedas_[indice].TipoCambioVenta;
}

// Opens the page for the document selected. The currency has to be chosen before PrellenaImporte
// runs, since the prefilled balance is converted with moneda_.
void TCuentasF::BotonPagarClick() {
    ReproduceSonido("Click.mp3");
    if (documento_ < 0)
        return;
    GrupoBotonPagar->hide();
    const TDocumentoCuenta& d = documentos_[documento_];
    TablaPago->BeginUpdate();
    // Without a default method this is -1 and the row is blank; AlmacenaDatosTimer does not store
    // until one is picked.
    metodo_ = metodoDefault_;
    TablaPago->Fila(FilaMetodo).Description = metodo_ >= 0 ? metodos_[metodo_].Descripcion : QString();
    // The document's own currency, so that the balance prefilled is paid as it reads; the first one when
    // the document's is gone.
    moneda_ = monedas_.isEmpty() ? -1 : 0;
    for (int i = 0; i < monedas_.size(); ++i)
        if (monedas_[i].ID == d.MonedaID) {
            moneda_ = i;
            break;
        }
    TablaPago->Fila(FilaMoneda).Description = moneda_ >= 0 ? monedas_[moneda_].Descripcion : QString();
    importePrellenado_.clear();
    PrellenaImporte();
    Observaciones->EscribeTexto(QString());
    TablaPago->Fila(FilaNotas).Description.clear();
    TablaPago->EstablecePie(QStringLiteral("Adeuda: ") + d.Saldo.Moneda());
    if (NumeroCopias) {
        // The number of copies carries over from the last payment, unlike the notes, which start
        // empty.
        TablaPago->Fila(FilaCopias).Description = QString::number(NumeroCopiasCuenta);
        TablaPago->Fila(FilaCopias).TagFloat = NumeroCopiasCuenta;
    }
    TablaPago->EndUpdate();
    // A new payment: a new token. One whose store had no answer keeps its own until it is known.
    tokenPago_ = TTokenDocumento::Genera();
    MuestraPagina(Pagar, QStringLiteral("Datos de Pago"));
    GrupoBotonSiguiente->show();
}

// The next button is hidden while a row is being edited; the handler that closes the detail shows
// it again. The method and currency rows need nothing more, as their lists answer through their
// own clicks.
void TCuentasF::TablaPagoItemClick(int fila) {
    GrupoBotonSiguiente->hide();
    if (fila == FilaImporte) {
        ImportePagar->setFocus();
    } else if (fila == FilaNotas) {
        Observaciones->setFocus();
    } else if (fila == FilaCopias && NumeroCopias) {
        // The editor starts from the number held in the row's TagFloat, so text left from an
        // earlier edit does not come back.
        NumeroCopias->EscribeTexto(QString::number(int(TablaPago->Fila(FilaCopias).TagFloat)));
        NumeroCopias->setFocus();
    }
}

void TCuentasF::TablaMetodosPagoItemClick(int indice) {
    if (indice >= 0 && indice < metodos_.size())
        EligeOpcion(FilaMetodo, metodo_, indice, metodos_[indice].Descripcion);
}

// EligeOpcion must run first: it sets moneda_, which the prefill and the description below read
// through CapturaActual. The amount counts as untouched when its text equals the last prefill,
// even if the user typed those same characters.
void TCuentasF::TablaMonedasItemClick(int indice) {
    if (indice < 0 || indice >= monedas_.size())
        return;
    EligeOpcion(FilaMoneda, moneda_, indice, monedas_[indice].Descripcion);
    // An amount the user typed stays as typed; the balance prefilled follows the currency.
    if (ImportePagar->text() == importePrellenado_)
        PrellenaImporte();
    else
        DescribeImporte();
    // EligeOpcion refreshed the table before the amount row's description was worked out, so it is
    // refreshed again.
    TablaPago->Refresca();
}

// Writes the balance to the editor and keeps the same text in importePrellenado_, which is how
// TablaMonedasItemClick later tells a typed amount from a prefilled one.
void TCuentasF::PrellenaImporte() {
    if (documento_ < 0)
        return;
    const TDinero saldo = documentos_[documento_].Saldo;
    TCapturaPago c = CapturaActual();
    // Without a currency, or when the conversion gives no result, the balance is used as it stands
    // in the document's currency.
    const std::optional<TDinero> importe = c.HayMoneda ? ReglasPagoCuenta::SaldoEnMonedaPago(c) : saldo;
    importePrellenado_ = importe ? importe->Texto(2) : saldo.Texto(2);
    ImportePagar->EscribeTexto(importePrellenado_);
    DescribeImporte();
}

// An amount that cannot be read, or a negative one, leaves the row's description as it was and
// raises no error here; the error comes from Revisa on sending. Zero is described like other
// amounts.
void TCuentasF::DescribeImporte() {
    if (documento_ < 0)
        return;
    const TCapturaPago c = CapturaActual();
    const std::optional<TDinero> v = ReglasPagoCuenta::LeeImporte(ImportePagar->text().trimmed());
    if (!v || *v < TDinero())
        return;
    // The text in parentheses appears when TextoAplicado has something to say about the amount in
    // the document's currency; an empty text leaves the plain amount.
    const QString aplicado = ReglasPagoCuenta::TextoAplicado(c, documentos_[documento_].Moneda);
    TablaPago->Fila(FilaImporte).Description =
        aplicado.isEmpty() ? v->Moneda() : v->Moneda() + " (" + aplicado + ")";
}

// A method or currency picked: it is the one stored, and its row shows it.
void TCuentasF::EligeOpcion(int fila, int& seleccion, int indice, const QString& caption) {
    // seleccion refers to metodo_ or moneda_ itself, so the next CapturaActual already sees the
    // new choice.
    seleccion = indice;
    TablaPago->Fila(fila).Description = caption;
    TablaPago->CierraDetalle();
    TablaPago->Refresca();
    GrupoBotonSiguiente->show();
}

// Updates the row and no more: the amount is not copied to a field, since CapturaActual reads it
// from the editor.
void TCuentasF::ImportePagarChange() {
    DescribeImporte();
    TablaPago->Refresca();
    TablaPago->CierraDetalle();
    GrupoBotonSiguiente->show();
}

void TCuentasF::ObservacionesChange() {
    // The trimmed text is for the row; the payment takes the editor's text as typed.
    TablaPago->Fila(FilaNotas).Description = Observaciones->text().trimmed();
    TablaPago->Refresca();
    TablaPago->CierraDetalle();
    GrupoBotonSiguiente->show();
}

// Text that is not a whole number shows the error, while an empty or unchanged number is passed
// over silently. In these cases the old number stays, and the detail closes all the same.
void TCuentasF::NumeroCopiasChange() {
    const QString t = NumeroCopias->text().trimmed();
    const std::optional<int> copias = ValorEditor::Entero(t);
    if (!copias && !t.isEmpty())
        MuestraError(ValorEditor::MensajeEntero());
    if (copias && !NumeroCopias->SinCambio()) {
        const int n = *copias;
        TablaPago->Fila(FilaCopias).Description = QString::number(n);
        TablaPago->Fila(FilaCopias).TagFloat = n;
        // Kept outside the row as well, because BotonPagarClick fills the row from it for the next
        // payment.
        NumeroCopiasCuenta = n;
        CopiasCambiadas(n);
        TablaPago->Refresca();
    }
    TablaPago->CierraDetalle();
    GrupoBotonSiguiente->show();
}

// Takes a fresh snapshot on each call, so a capture held in a variable does not follow later
// edits. The amount is passed as raw text, to be read by the rules, and the payment currency's
// fields keep their defaults when HayMoneda is false.
TCapturaPago TCuentasF::CapturaActual() const {
    const TDocumentoCuenta& d = documentos_[documento_];
    TCapturaPago c;
    c.HayMetodo = metodo_ >= 0;
    c.ImporteTexto = ImportePagar->text();
    c.HayMoneda = moneda_ >= 0;
    if (c.HayMoneda) {
        c.MonedaPago = monedas_[moneda_].ID;
        c.TipoCambioPago = TipoCambioMoneda(moneda_);
        c.MultiplicaPago = monedas_[moneda_].Multiplica;
    }
    c.MonedaDocumento = d.MonedaID;
    c.TipoCambioDocumento = d.TipoCambio;
    c.MultiplicaDocumento = d.Multiplica;
    c.Saldo = d.Saldo;
    return c;
}

void TCuentasF::BotonEnviarPagoClick() {
    ReproduceSonido("Click.mp3");
    if (documento_ < 0)
        return;
    // What is still typed in an open editor is committed first, so the checks read it.
    if (!ConfirmaEditorAbierto({ImportePagar, Observaciones, NumeroCopias}))
        return; // the editor refused its text and stays open
    if (TablaPago->EnDetalle()) {
        TablaPago->CierraDetalle(); // a list left open: nothing to commit
        GrupoBotonSiguiente->show();
    }
    // A first check, so that an error shows before the dialog opens; AlmacenaDatosTimer repeats it
    // on the values present at the store.
    const TPagoRevisado r = ReglasPagoCuenta::Revisa(CapturaActual());
    if (!r.Correcto()) {
        MuestraError(r.Error);
        if (r.EnfocaImporte)
            ImportePagar->setFocus();
        return;
    }
    // Receivables and payables have separate permissions, and a missing session counts as no
    // permission.
    const bool permiso = Configuracion.Tipo == TTipoCuenta::PorCobrar ? Sesion() && Sesion()->PermisoCxC
                                                                      : Sesion() && Sesion()->PermisoCxP;
    if (!TieneDerecho(permiso)) {
        MuestraError(QStringLiteral("No cuenta con el permiso para registrar pagos"));
        return;
    }
    // Reset on each attempt, so that a choice made in the dialog for an earlier payment does not
    // carry over. Without the dialog the payment is stored with no receipt.
    opcion_ = 202;
    if (Configuracion.Finalizar) {
        // Each payment asks afresh: nothing is preselected.
        FinalizarOperacion->EstableceRadio(-1);
        FinalizarOperacion->Muestra();
        return;
    }
    AlmacenaDatos->start();
}

void TCuentasF::FinalizarOperacionDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    const int opcion = FinalizarOperacion->RadioButton();
    // BotonEnviarPagoClick clears the radio with -1, so a negative value means the user accepted
    // without choosing; nothing is stored then.
    if (opcion < 0) {
        MuestraError(QString::fromUtf8("Debe seleccionar una Opción"));
        return;
    }
    opcion_ = opcion;
    AlmacenaDatos->start();
}

// Runs the store once for each start of the timer. On a failure or a rejection it returns with
// documento_ and tokenPago_ unchanged, so the user can press again from the same page.
void TCuentasF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    if (documento_ < 0 || metodo_ < 0 || moneda_ < 0)
        return;
    const TDocumentoCuenta& d = documentos_[documento_];
    const TCapturaPago c = CapturaActual();
    const TPagoRevisado r = ReglasPagoCuenta::Revisa(c);
    if (!r.Correcto()) {
        MuestraError(r.Error); // checked again right before the store: nothing is stored unchecked
        return;
    }

    TPagoRegistrado pr;
    TPagoPorGuardar& p = pr.Pago;
    p.Tipo = Configuracion.Tipo;
    p.EmpresaID = EmpresaSeleccionada();
    p.UsuarioID = UsuarioActual();
    p.DocumentoID = d.ID;
    p.FolioDocumento = d.Folio;
    p.ParteID = parteID_;
    p.MetodoID = metodos_[metodo_].ID;
    p.MonedaID = monedas_[moneda_].ID;
    p.TipoCambio = c.TipoCambioPago;
    p.Importe = r.Importe;
    p.Aplicado = r.Aplicado;
    p.Factor = r.Factor;
    p.Observaciones = Observaciones->text();
    // A payment whose answer was lost is settled before this one is stored.
    if (!LiquidaPendiente(p))
        return;
    // When the pending payment proved not to be stored and is the one on this page, tokenPago_ is
    // still the token it was sent with, so the repeat carries the same one.
    p.Token = tokenPago_;
    pr.Resto = r.Resto;
    pr.Metodo = metodos_[metodo_].Descripcion;
    pr.Opcion = opcion_;
    // The progress notice is ended on both the normal and the ErrorBD path before a message is
    // shown.
    CrearHiloProgreso(QStringLiteral("Registrando Pago."));
    try {
        pr.Guardado = TGuardaPagoCuenta::Guarda(*ModuloDeDatos->ConexionBD, p);
        TerminarHiloProgreso();
    } catch (const ErrorBD& e) {
        TerminarHiloProgreso();
        // The server may or may not have stored the payment, so it is kept exactly as sent, with
        // its token and receipt option. The next attempt finds it through LiquidaPendiente before
        // storing anything else.
        if (e.ResultadoIncierto()) {
            // What the receipt names, as the page holds it now, for a receipt written once it is known.
            pr.NombreParte = parte_ >= 0 && parte_ < partes_.size() ? partes_[parte_].Nombre : d.NombreParte;
            incierta_.Registra(p.EmpresaID, TGuardaPagoCuenta::Clase(p.Tipo), p.Token, pr);
        }
        if (e.ResultadoIncierto())
            MuestraError(
                QStringLiteral("No se recibió respuesta del servidor: el pago pudo quedar registrado. "
                               "Presione Siguiente para confirmarlo sin registrarlo dos veces"));
        else
            MuestraError(QStringLiteral("Error al registrar los datos, Intente de nuevo"));
        return;
    }
    if (pr.Guardado.Rechazado) {
        // Another till paid or cancelled it meanwhile: the page learns the balance as it stands.
        documentos_[documento_].Saldo = pr.Guardado.Saldo;
        TablaPago->Fila(FilaImporte).Description = pr.Guardado.Saldo.Moneda();
        TablaPago->Refresca();
        MuestraError(QString::fromUtf8("El Importe del Pago debe ser menor ó igual al Adeudo: el documento "
                                       "adeuda ahora ") +
                     pr.Guardado.Saldo.Moneda());
        return;
    }
    // Has to come before EscribeRecibo, because it puts the party's name and new balance into pr.
    ActualizaTrasPago(pr);
    // This token now belongs to a stored payment; BotonPagarClick generates another for the next
    // one.
    tokenPago_.clear();

    QString falla;
    if (opcion_ == 200 || opcion_ == 201)
        falla = EscribeRecibo(pr);
    MuestraPagina(ConsultaParte, QStringLiteral("Documentos"));
    ListaDocumentos->LimpiaSeleccion();
    GrupoBotonPagar->hide();
    GrupoBotonSiguiente->hide();
    if (!falla.isEmpty())
        MuestraError(QStringLiteral("El Pago ha quedado registrado, pero su recibo no pudo escribirse: ") +
                     falla);
    else
        MuestraMensaje(QStringLiteral("El Pago ha quedado registrado exitosamente"));
    // The receipt opened before the message, whose window the message brought forward: the receipt is
    // what the user asked to see. A viewer left open from before stays behind (a printed receipt, a
    // receipt that could not be written).
    if (opcion_ == 201 && falla.isEmpty() && VisorPDFF && VisorPDFF->isVisible()) {
        VisorPDFF->raise();
        VisorPDFF->activateWindow();
    }
    // With -1 the page's buttons return at once, so the payment just made cannot be sent again
    // from here.
    documento_ = -1;
}

// Stored, the payment as sent is told by its folio, taken off the lists and its receipt written from the
// stored row; unchanged since, the page goes back to the documents as after a store, changed, what is
// on the page stays to be stored as a new payment under a new token. Not stored, the payment on the
// page may be stored with the same token. Answers whether the store may go on.
bool TCuentasF::LiquidaPendiente(const TPagoPorGuardar& enPantalla) {
    const TDesenlaceIncierto l = incierta_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                   [this](const QString& m) { MuestraError(m); });
    // If the outcome is still unknown the new store must wait; in the remaining states it may go
    // on.
    if (l.estado != TDesenlaceIncierto::Estado::Guardada)
        return l.estado != TDesenlaceIncierto::Estado::SigueIncierta;
    // The folio comes from the settlement, since the answer that would have brought it was lost.
    TPagoRegistrado pr = incierta_.Documento();
    pr.Guardado.Folio = l.Folio;
    // The lists move only when they still show its document; otherwise they are read again later.
    const int actual = documento_;
    // ActualizaTrasPago works on documento_, so the field is pointed for a moment at the settled
    // payment's document and restored afterwards. The search is by ID because the lists may have
    // been loaded again since, and the old position could be another document.
    documento_ = -1;
    for (int i = 0; i < documentos_.size(); ++i)
        if (documentos_[i].ID == pr.Pago.DocumentoID)
            documento_ = i;
    if (documento_ >= 0)
        ActualizaTrasPago(pr);
    documento_ = actual;
    QString mensaje = l.Mensaje;
    // The option is the one sent with that payment, not opcion_, which belongs to the latest
    // press.
    if (pr.Opcion == 200 || pr.Opcion == 201) {
        const QString falla = EscribeRecibo(pr);
        if (!falla.isEmpty())
            mensaje += QStringLiteral(", pero su recibo no pudo escribirse: ") + falla;
    }
    if (pr.Pago.Token != tokenPago_) {
        // The page already holds another payment with its own token: it is stored next.
        MuestraMensaje(mensaje);
        return true;
    }
    // The old token is now taken by the stored payment, so whatever remains on the page needs its
    // own.
    tokenPago_ = TTokenDocumento::Genera();
    // The user changed something after the lost answer. The edited payment is not stored in this
    // pass: returning false leaves it on the page until the user presses again.
    if (!TGuardaPagoCuenta::MismoPago(pr.Pago, enPantalla)) {
        if (documento_ >= 0 && documento_ < documentos_.size()) {
            TablaPago->Fila(FilaImporte).Description = documentos_[documento_].Saldo.Moneda();
            TablaPago->Refresca();
        }
        MuestraMensaje(mensaje + QStringLiteral(". Lo que cambió después no se registró: sigue en la página "
                                                "como un pago nuevo"));
        return false;
    }
    // Same payment as the one already stored: the page closes as after a normal store, and false
    // keeps it from being stored a second time.
    MuestraPagina(ConsultaParte, QStringLiteral("Documentos"));
    ListaDocumentos->LimpiaSeleccion();
    GrupoBotonPagar->hide();
    GrupoBotonSiguiente->hide();
    MuestraMensaje(mensaje);
    documento_ = -1;
    return false;
}

// Needs documento_ to be a valid index. The document's balance moves in its own currency, while
// the totals move by enBase: if that is 500.00, a global total of 1,800.00 becomes 1,300.00 and a
// portfolio of 9,000.00 becomes 8,500.00.
void TCuentasF::ActualizaTrasPago(TPagoRegistrado& pr) {
    TDocumentoCuenta& d = documentos_[documento_];
    // The lists move by what the payment took off, at the document's rate as their totals do.
    const TDinero enBase = TCuentasBD::EnBase(pr.Pago.Aplicado, d.TipoCambio, d.Multiplica);
    d.Saldo = pr.Resto;
    // Rows are found by tag, which is the document's index. If no row is found, the text update is
    // skipped but the totals below still move.
    const int fila = ListaDocumentos->BuscaTag(documento_);
    if (fila >= 0) {
        // The text is rebuilt from the new balance, then the figure after "Adeuda: " is swapped
        // for its currency form. Icon and badge are handed back unchanged.
        QString texto = TextoDocumento(d);
        texto.replace("Adeuda: " + d.Saldo.TextoAgrupado(2), "Adeuda: " + pr.Resto.Moneda());
        const TElementoLista& e = ListaDocumentos->Elemento(fila);
        ListaDocumentos->Modifica(fila, texto, e.Icono, e.Insignia);
    }
    TotalAdeudadoGlobal -= enBase;
    ListaDocumentos->EstablecePie(QStringLiteral("Total Adeudado: ") + TotalAdeudadoGlobal.Moneda());
    // In the one-party mode parte_ is -1 and there is no portfolio row to update, so the receipt
    // takes the name from the document and the total owed as the party's balance.
    if (parte_ >= 0 && parte_ < partes_.size()) {
        TParteCuenta& parte = partes_[parte_];
        parte.Saldo -= enBase;
        // The badge shows the real balance after a payment, a blocked customer's too.
        ListaResumen->FijaInsignia(parte_, parte.Saldo.TextoAgrupado(2));
        pr.NombreParte = parte.Nombre;
        pr.SaldoParte = parte.Saldo;
    } else {
        pr.NombreParte = d.NombreParte;
        pr.SaldoParte = TotalAdeudadoGlobal;
    }
    TotalCartera -= enBase;
    // While a filter is on, the footer is left alone; TotalCartera has already moved, so the right
    // figure is there when it is next written.
    if (!ListaResumen->Filtrando())
        ListaResumen->EstablecePie(QStringLiteral("Total Cartera: ") + TotalCartera.Moneda());
}
