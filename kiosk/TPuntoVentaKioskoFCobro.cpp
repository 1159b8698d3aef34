// The kiosk's checkout: the sale's checkout rows (TCobroVenta) drawn on the kiosk's table, the finish
// question, and the sale's close (store, receipt) followed by the kiosk's reset.
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "tickets/TImpresoras.h"
#include "ui/ConfirmaEditor.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TPreguntaOpciones.h"
#include "ui/TTablaCategorias.h"
#include "ui/TVisorPDFF.h"

namespace {
// Makes an editor that stays hidden until its row is chosen. The numeric ones take 0 to 1e12 with
// up to two decimals, without exponents and with a point as the decimal sign whatever the device's
// locale. Terms and copies use the same validator, so whole numbers are not enforced here but left
// to their commits.
QLineEdit* EditorCobro(const QString& nombre, QWidget* padre, bool numero) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (numero) {
        auto* v = new QDoubleValidator(0, 1e12, 2, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    e->hide();
    return e;
}

// The caption of a checkout row's group (TFilaCobro::Categoria).
QString CategoriaCobro(int categoria) {
    // The position in the list is the category number, 0 to 3. A number outside that range gives
    // an empty caption.
    static const QStringList captions = {
        QStringLiteral("Especifique Datos Finales"), QStringLiteral("Especifique Forma de Pago"),
        QStringLiteral("Resumen de Operación"), QStringLiteral("Parámetros de Impresión")};
    return captions.value(categoria);
}

void Celda(QTableWidget* t, int fila, int columna, const QString& texto) {
    // A cell has no item until one is set. Later repaints reuse it and change only the text; the
    // table owns the item.
    if (!t->item(fila, columna))
        t->setItem(fila, columna, new QTableWidgetItem());
    t->item(fila, columna)->setText(texto);
}
} // namespace

// Creates the table, the editors and the total bar once, from the constructor. The editors have to
// exist before the signals are connected and before PintaCobro or OcultaEditoresCobro can run.
void TPuntoVentaKioskoF::ConstruyeCobro() {
    auto* l = static_cast<QVBoxLayout*>(FinalizarTransaccion->layout());
    TablaFinalizarTransaccion = TablaCobro(0);
    TablaFinalizarTransaccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlazoPago = EditorCobro(QStringLiteral("PlazoPago"), FinalizarTransaccion, true);
    ListaMoneda = new QListWidget(FinalizarTransaccion);
    ListaMoneda->setObjectName(QStringLiteral("ListaMoneda"));
    ListaMoneda->hide();
    // The rate is checked by its commit, which says so when the text is no number.
    TipoCambio = EditorCobro(QStringLiteral("TipoCambio"), FinalizarTransaccion, false);
    TipoCambio->setPlaceholderText(QStringLiteral("Introduzca el Tipo de Cambio"));
    ListaUsuarios = new QListWidget(FinalizarTransaccion);
    ListaUsuarios->setObjectName(QStringLiteral("ListaUsuarios"));
    ListaUsuarios->hide();
    ImportePago = EditorCobro(QStringLiteral("ImportePago"), FinalizarTransaccion, true);
    Observaciones = EditorCobro(QStringLiteral("Observaciones"), FinalizarTransaccion, false);
    Observaciones->setMaxLength(255);
    NumeroCopias = EditorCobro(QStringLiteral("NumeroCopias"), FinalizarTransaccion, true);
    GrupoTotalYCambio = new QFrame(FinalizarTransaccion);
    GrupoTotalYCambio->setObjectName(QStringLiteral("GrupoTotalYCambio"));
    auto* barra = new QHBoxLayout(GrupoTotalYCambio);
    // Each half of the bar takes half the window.
    GrupoTotal = new QFrame(GrupoTotalYCambio);
    GrupoTotal->setObjectName(QStringLiteral("GrupoTotal"));
    GrupoCambio = new QFrame(GrupoTotalYCambio);
    GrupoCambio->setObjectName(QStringLiteral("GrupoCambio"));
    barra->addWidget(GrupoTotal, 1);
    barra->addWidget(GrupoCambio, 1);
    EtiquetaTotalRemision = new QLabel(QStringLiteral("Total= $0.00"), GrupoTotal);
    EtiquetaTotalRemision->setObjectName(QStringLiteral("EtiquetaTotalRemision"));
    EtiquetaCambio = new QLabel(QStringLiteral("Cambio= $0.00"), GrupoCambio);
    EtiquetaCambio->setObjectName(QStringLiteral("EtiquetaCambio"));
    QFont f = EtiquetaCambio->font();
    f.setBold(true);
    f.setPointSize(13);
    for (QLabel* e : {EtiquetaTotalRemision, EtiquetaCambio}) {
        e->setFont(f);
        e->setWordWrap(true);
        e->setStyleSheet(QStringLiteral("color: white;"));
        (new QVBoxLayout(e->parentWidget()))->addWidget(e);
    }
    l->addWidget(TablaFinalizarTransaccion, 1);
    // All the editors share the column under the table. A layout gives hidden widgets no room, so
    // only the one in use takes space.
    for (QWidget* e : std::initializer_list<QWidget*>{PlazoPago, ListaMoneda, TipoCambio, ListaUsuarios,
                                                      ImportePago, Observaciones, NumeroCopias})
        l->addWidget(e);
    l->addWidget(GrupoTotalYCambio);

    ConectaCobro();
    // editingFinished comes with Enter and also when the focus leaves, so one edit can raise it
    // twice. The handler therefore ignores it once the editor is hidden.
    connect(ImportePago, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::ImportePagoChange);
}

// The rows the start lookups found (payment methods taken on the first entry after they finished),
// then the terms and the wallet of this sale's customer.
void TPuntoVentaKioskoF::EntraCobro() {
    // While ajustes_.Completos is false, each entry to checkout fills the lists again with what
    // has been found so far. Once it is true they are kept, and later entries go straight to the
    // sale's own data.
    if (!formasCargadas_) {
        QVector<TMetodoPagoCobro> metodos;
        for (const TFormaPagoVenta& m : ajustes_.FormasPago)
            metodos.append({m.ID, m.descripcion, m.claveSAT, m.usaCuenta});
        cobro_.CargaFormasPago(metodos, ajustes_.TipoPagoDefaultRemision);
        cobro_.MuestraMonedas(ajustes_.Monedas.size() > 1);
        editores_.Carga(ajustes_, UsuarioActual());
        ListaMoneda->clear();
        for (const TMoneda& m : ajustes_.Monedas)
            ListaMoneda->addItem(m.descripcion);
        ListaUsuarios->clear();
        for (const TVendedorVenta& v : ajustes_.Vendedores)
            ListaUsuarios->addItem(v.Nombre);
        formasCargadas_ = ajustes_.Completos;
    }
    OcultaEditoresCobro();
    TotalizaVentaActual();
    TCobroVenta::Entrada e;
    e.Total = motor_.TotalizaVentaActual().TotalDocumento;
    e.TipoPagoRemision = ajustes_.tipoPagoRemision;
    e.DiasCreditoCliente = DatosClienteSeleccionado.diasCredito;
    e.TopeMonedero = DatosClienteSeleccionado.puntos;
    e.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    e.PermisoCambiarVendedor = ajustes_.PermisoCambiarVendedorRemision;
    // A negative index means that no currency of the list matches the sale's, and the currency
    // name then stays empty. The rate is likewise 0 while the sale has no currency selected.
    const int moneda = TEditoresCobro::IndiceMoneda(ajustes_, motor_);
    if (moneda >= 0)
        e.Moneda = ajustes_.Monedas[moneda].descripcion;
    e.TipoCambio = motor_.MonedaDocumento().Seleccionada ? motor_.MonedaDocumento().TipoCambio : 0;
    e.Vendedor = editores_.NombreVendedor(ajustes_);
    if (e.Vendedor.isEmpty() && Sesion())
        e.Vendedor = Sesion()->NombreDeUsuario;
    cobro_.Entra(e);
    // Notes and copies are kept outside the rows, in observaciones_ and ajustes_, so going back to
    // the cart and entering again shows what was typed before. Copies are set both as text, for
    // the table, and as a number, from which the editor is filled.
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, observaciones_);
    cobro_.FijaDescripcion(TCobroVenta::FilaCopias, QString::number(ajustes_.NumeroCopiasPuntoVenta));
    cobro_.FijaTagFloat(TCobroVenta::FilaCopias, ajustes_.NumeroCopiasPuntoVenta);
    // The receipt goes to the printer picked for sales notes on this device (shared with the sale window).
    cobro_.FijaImpresora(Impresoras::Elige(
        Sesion() ? Sesion()->LeeTexto(QStringLiteral("ImpresoraRemision"), QString()) : QString()));
    PintaCobro();
}

// Draws the whole table again from cobro_ after taking fresh totals from the engine. Rows that are
// not visible are hidden and not skipped, so a table row and its index in cobro_ are the same
// number, which the click handler depends on.
void TPuntoVentaKioskoF::PintaCobro() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    cobro_.FijaTotales(t);
    TablaFinalizarTransaccion->setRowCount(cobro_.NumeroFilas());
    // The cast gives null when the table is not one with categories; the rows are then drawn
    // without group captions.
    auto* categorias = qobject_cast<TTablaCategorias*>(TablaFinalizarTransaccion);
    for (int i = 0; i < cobro_.NumeroFilas(); ++i) {
        const TFilaCobro& f = cobro_.Fila(i);
        Celda(TablaFinalizarTransaccion, i, 0, f.Caption);
        Celda(TablaFinalizarTransaccion, i, 1, f.Description);
        TablaFinalizarTransaccion->setRowHidden(i, !f.Visible);
        if (categorias)
            categorias->FijaCategoria(i, CategoriaCobro(f.Categoria));
    }
    if (categorias)
        categorias->AjustaCategorias();
    EtiquetaTotalRemision->setText(TotalesDocumento::TextoTotal(t));
    EtiquetaCambio->setText(cobro_.EtiquetaCambio());
    // The bar is blue once the sale is covered and red while it is not.
    GrupoTotalYCambio->setStyleSheet(cobro_.Cubierto()
                                         ? QStringLiteral("#GrupoTotalYCambio { background: #1E90FF; }")
                                         : QStringLiteral("#GrupoTotalYCambio { background: #FF0000; }"));
}

QWidget* TPuntoVentaKioskoF::EditorDeFila(int fila) const {
    // In the order of TEditoresCobro::Editor; the e-mail and printer rows have no editor at the kiosk.
    QWidget* const editores[] = {nullptr,     PlazoPago, ListaMoneda,   TipoCambio,   ListaUsuarios,
                                 ImportePago, nullptr,   Observaciones, NumeroCopias, nullptr};
    // The enum value is used directly as the index. A value added to TEditoresCobro::Editor needs
    // its place in this array, with nullptr when the kiosk has no editor for it.
    return editores[int(TEditoresCobro::EditorDeFila(cobro_, fila))];
}

// Hides every editor instead of tracking which one is open, then refreshes the buttons, because
// their visibility depends on it. filaEditando_ is left alone on purpose: ImportePagoChange hides
// first and still needs the row afterwards.
void TPuntoVentaKioskoF::OcultaEditoresCobro() {
    for (QWidget* w : std::initializer_list<QWidget*>{PlazoPago, ListaMoneda, TipoCambio, ListaUsuarios,
                                                      ImportePago, Observaciones, NumeroCopias})
        w->hide();
    VerPedidoUpdate();
}

bool TPuntoVentaKioskoF::EditorCobroAbierto() const {
    if (!PlazoPago)
        return false; // the checkout page is not built yet
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             PlazoPago, ListaMoneda, TipoCambio, ListaUsuarios, ImportePago, Observaciones, NumeroCopias})
        if (!w->isHidden())
            return true;
    return false;
}

void TPuntoVentaKioskoF::CierraEditorCobro() {
    // The commit's result is not looked at: going back closes the editor even when its text was
    // refused. A list has no typed text, so for it the hiding is what counts.
    if (filaEditando_ >= 0)
        ConfirmaEditorAbierto({EditorDeFila(filaEditando_)});
    OcultaEditoresCobro();
}

// Closes whatever was open before looking at the row, so a click on a row that cannot be edited
// just closes the editor. filaEditando_ is set only once an editor is known to exist, and
// otherwise stays at -1.
void TPuntoVentaKioskoF::TablaFinalizarTransaccionItemClick(int fila) {
    OcultaEditoresCobro();
    filaEditando_ = -1;
    if (fila < 0 || fila >= cobro_.NumeroFilas() || !cobro_.Fila(fila).Seleccionable)
        return;
    QWidget* editor = EditorDeFila(fila);
    if (!editor)
        return; // the summary rows do nothing
    filaEditando_ = fila;
    const TFilaCobro& f = cobro_.Fila(fila);
    // While this is set, the change handlers ignore what the filling below may trigger, so showing
    // a value is not taken for the user typing it.
    escribiendoCobro_ = true;
    if (editor == PlazoPago)
        PlazoPago->setText(f.Description);
    else if (editor == TipoCambio)
        TipoCambio->setText(motor_.MonedaDocumento().TipoCambio.Literal());
    else if (editor == ImportePago)
        ImportePago->setText(f.TagFloat.Texto(2));
    else if (editor == Observaciones)
        Observaciones->setText(observaciones_);
    else if (editor == NumeroCopias)
        NumeroCopias->setText(f.TagFloat.Literal());
    else if (editor == ListaMoneda)
        ListaMoneda->setCurrentRow(TEditoresCobro::IndiceMoneda(ajustes_, motor_));
    else if (editor == ListaUsuarios)
        ListaUsuarios->setCurrentRow(editores_.FilaVendedor());
    escribiendoCobro_ = false;
    editor->show();
    editor->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->selectAll();
    VerPedidoUpdate();
}

void TPuntoVentaKioskoF::PlazoPagoChange() {
    // Hiding the editor takes its focus away, which can raise the commit again; the hidden test
    // stops that second pass. The text can still be read after hiding.
    if (PlazoPago->isHidden() || escribiendoCobro_)
        return;
    OcultaEditoresCobro();
    // Other days discard what was tendered.
    if (cobro_.CambiaPlazo(PlazoPago->text()))
        PintaCobro();
}

// The new currency's rate goes through the same commit as a typed one. setText does not raise
// editingFinished, so TipoCambioChange is called by hand. The repaint follows because that call
// can return early, without drawing the chosen currency.
void TPuntoVentaKioskoF::ListaMonedaItemClick(int fila) {
    const std::optional<TDinero> tasa = editores_.EligeMoneda(cobro_, motor_, ajustes_, fila);
    if (!tasa)
        return;
    OcultaEditoresCobro();
    TipoCambio->setText(tasa->Literal());
    TipoCambioChange();
    PintaCobro();
}

void TPuntoVentaKioskoF::TipoCambioChange() {
    // Unlike the other commits, this one does not test whether its editor is hidden, since
    // ListaMonedaItemClick calls it just after hiding the editor. The page, the filling flag and
    // the message flag keep out unwanted calls instead.
    if (PaginadorDatos->currentWidget() != FinalizarTransaccion || escribiendoCobro_ || avisandoTasa_)
        return;
    switch (editores_.TecleaTipoCambio(cobro_, motor_, TipoCambio->text())) {
    case TEditoresCobro::Tasa::Ignorada:
        return;
    case TEditoresCobro::Tasa::NoEsNumero:
        // The message takes the focus, which would commit the same text again.
        avisandoTasa_ = true;
        MuestraError(TEditoresCobro::MensajeConversion(TipoCambio->text()));
        avisandoTasa_ = false;
        return;
    case TEditoresCobro::Tasa::SinDerecho:
        // The editor goes back to the rate in force, which is the one stored with the sale.
        TipoCambio->setText(motor_.MonedaDocumento().TipoCambio.Literal());
        avisandoTasa_ = true;
        MuestraError(TFormaBase::MensajeSinPermiso());
        avisandoTasa_ = false;
        return;
    case TEditoresCobro::Tasa::Tomada:
        break;
    }
    // Only an accepted rate gets here. The totals are taken again before drawing, because the
    // amounts may depend on the rate.
    OcultaEditoresCobro();
    TotalizaVentaActual();
    PintaCobro();
}

void TPuntoVentaKioskoF::ListaUsuariosItemClick(int fila) {
    if (!editores_.EligeVendedor(cobro_, ajustes_, fila))
        return;
    ListaUsuarios->setCurrentRow(fila);
    OcultaEditoresCobro();
    PintaCobro();
}

void TPuntoVentaKioskoF::ImportePagoChange() {
    if (ImportePago->isHidden() || escribiendoCobro_)
        return;
    OcultaEditoresCobro();
    // The row comes from filaEditando_, since several payment rows share this one editor. When the
    // amount is not taken, nothing is redrawn. A notice is shown after the repaint, so the figures
    // behind it are already the new ones.
    if (!cobro_.TecleaImporte(filaEditando_, ImportePago->text()))
        return;
    PintaCobro();
    if (!cobro_.AvisoImporte().isEmpty())
        MuestraMensaje(cobro_.AvisoImporte());
}

void TPuntoVentaKioskoF::ObservacionesChange() {
    if (Observaciones->isHidden() || escribiendoCobro_)
        return;
    OcultaEditoresCobro();
    observaciones_ = Observaciones->text().left(255);
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, observaciones_);
    PintaCobro();
}

void TPuntoVentaKioskoF::NumeroCopiasChange() {
    if (NumeroCopias->isHidden() || escribiendoCobro_)
        return;
    OcultaEditoresCobro();
    // Without a value the previous number of copies stays in the settings. Blank text is let go
    // silently; the error is only for text that is not accepted as a number of copies.
    const std::optional<int> copias = TEditoresCobro::TecleaCopias(cobro_, NumeroCopias->text());
    if (copias)
        ajustes_.NumeroCopiasPuntoVenta = *copias;
    PintaCobro();
    if (!copias && !NumeroCopias->text().trimmed().isEmpty())
        MuestraError(ValorEditor::MensajeEntero());
}

// Serves two steps: from the cart it opens checkout, and from checkout it runs the final checks.
// With an empty cart it does nothing on either page.
void TPuntoVentaKioskoF::GrupoBotonSiguienteClick() {
    if (ProductosUsuario->Cuenta() == 0)
        return;
    if (PaginadorDatos->currentWidget() == FinalizarTransaccion) {
        // What is still typed in an open editor is committed first, so the checks read it.
        if (!ConfirmaEditorAbierto({PlazoPago, TipoCambio, ImportePago, Observaciones, NumeroCopias}))
            return; // the editor refused its text and stays open
        if (EditorCobroAbierto())
            OcultaEditoresCobro(); // a list left open: nothing to commit
        RevisaCobro();
        return;
    }
    if (motor_.HayPreciosCero()) {
        MuestraError(QStringLiteral("Hay productos con Precio Cero, No podrá continuar"));
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // The rows are filled before the page is shown. MuestraPagina then refreshes the buttons
    // again, because the refresh inside EntraCobro still saw the previous page.
    EntraCobro();
    MuestraPagina(FinalizarTransaccion, QStringLiteral("Finalizar Transacción"));
}

// Collects what the final checks need and returns the reason for refusing, or an empty string. It
// runs both when the user asks to finish and just before storing.
QString TPuntoVentaKioskoF::RevisionCobro() {
    TRevisionCobro revision;
    revision.ClienteID = DatosClienteSeleccionado.ID;
    revision.MonedaSeleccionada = motor_.MonedaDocumento().Seleccionada;
    revision.TipoCambio =
        revision.MonedaSeleccionada ? Redondeo::Literal(motor_.MonedaDocumento().TipoCambio) : QString();
    revision.PlazoPago = cobro_.Fila(TCobroVenta::FilaDias).Description;
    revision.LimiteCredito = DatosClienteSeleccionado.limiteCredito;
    revision.RechazoTotales = TotalesDocumento::RevisaTotales(motor_.TotalizaVentaActual());
    try {
        // The balance is passed as a function, so the database is read only if RevisaFinal calls
        // it. A read that fails becomes a refusal, and the sale does not go on with an unknown
        // balance.
        return cobro_.RevisaFinal(revision, [this] {
            return LeeSaldoCliente(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                   DatosClienteSeleccionado.ID);
        });
    } catch (const ErrorBD&) {
        return QStringLiteral("Error al obtener los datos, Intente de nuevo");
    }
}

void TPuntoVentaKioskoF::RevisaCobro() {
    const QString rechazo = RevisionCobro();
    if (!rechazo.isEmpty()) {
        MuestraError(rechazo);
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    TContextoSesion* s = Sesion();
    // The stored choice is read again for each finish, and -1 is written when the key is missing.
    // Without a session or its settings file, IndiceFinalizarTransaccion keeps the value it had.
    if (s && s->ArchivoINI) {
        const QString clave = QStringLiteral("IndiceFinalizarTransaccion");
        if (s->ArchivoINI->ValueExists(clave, s->NombreIdentificadorINI)) {
            IndiceFinalizarTransaccion = s->ArchivoINI->ReadInteger(clave, s->NombreIdentificadorINI, -1);
        } else {
            s->ArchivoINI->WriteInteger(clave, s->NombreIdentificadorINI, -1);
            s->ArchivoINI->UpdateFile();
            IndiceFinalizarTransaccion = -1;
        }
    }
    PreguntaFinalizar();
}

void TPuntoVentaKioskoF::AlmacenaDatosTimer() {
    // Stopped first so that the store runs once for each start, even if a message below keeps the
    // window waiting. An earlier sale with no answer is settled before this one is touched.
    AlmacenaDatos->stop();
    if (!LiquidaPendiente())
        return;
    // The checks again, right before the store: the rows may have changed since "›" ran them.
    if (const QString rechazo = RevisionCobro(); !rechazo.isEmpty()) {
        MuestraError(rechazo);
        return;
    }
    TDatosCierreVenta d;
    d.Cobro = &cobro_;
    d.Motor = &motor_;
    d.Ajustes = &ajustes_;
    d.Totales = motor_.TotalizaVentaActual();
    d.Cliente = DatosClienteSeleccionado;
    d.TipoCambio = Redondeo::Literal(motor_.MonedaDocumento().TipoCambio);
    d.Observaciones = observaciones_.left(255);
    // With no seller chosen, the id is not above 0 and the sale goes to the current user.
    d.VendedorID = editores_.VendedorID(ajustes_) > 0 ? editores_.VendedorID(ajustes_) : UsuarioActual();
    // Tells which document the sale came from: TagString "0" is an order and "1" a quote, with its
    // number in Tag. For example, "1" with Tag 57 gives CotizacionFolio 57; an empty TagString
    // links the sale to neither.
    if (!CargaDocumentoClonar->TagString.isEmpty() && CargaDocumentoClonar->Tag > 0) {
        if (CargaDocumentoClonar->TagString == QLatin1String("0"))
            d.ComandaID = CargaDocumentoClonar->Tag;
        else if (CargaDocumentoClonar->TagString == QLatin1String("1"))
            d.CotizacionFolio = CargaDocumentoClonar->Tag;
    }
    d.Opcion = IndiceFinalizarTransaccion;
    // One token per sale: a retry after an answer that never came finds the sale instead of storing it again.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    d.Token = token_;
    d.EmpresaID = EmpresaSeleccionada();
    d.UsuarioID = UsuarioActual();
    const TResultadoCierre r = CierraVenta(d, *ModuloDeDatos->ConexionBD);
    // A failed store leaves the cart, the token and the source document as they were, so the user
    // can try again with the same token. Only an uncertain result is recorded, with the sale as it
    // was sent, for LiquidaPendiente to resolve.
    if (!r.Almacenada) {
        if (r.Incierta)
            incierta_.Registra(ArmaVentaPorGuardar(d), d.Opcion, ajustes_.DecimalesCantKioskoPV,
                               ImpresionRemision(&ajustes_), cobro_.Destino());
        if (r.PuntosCliente) {
            // Refused for the wallet: it now offers the points the customer holds.
            DatosClienteSeleccionado.puntos = *r.PuntosCliente;
            cobro_.FijaTopeMonedero(*r.PuntosCliente);
            PintaCobro();
        }
        MuestraError(r.Mensaje);
        return;
    }
    // Cleared only now that the sale is stored: the next sale must get a token of its own and must
    // not be tied to the same order or quote.
    token_.clear();
    CargaDocumentoClonar->TagString.clear();
    if (!r.Mensaje.isEmpty()) {
        // The sale is stored whole; only its receipt is missing, so no viewer opens on it.
        IndiceFinalizarTransaccion = 202;
        MuestraError(r.Mensaje);
    }
    CargaDocumentoClonar->Tag = 0;
    // The reset is left to the timer, which receives the stored sale's folio in TagString.
    ReiniciarVentas->Tag = 1;
    ReiniciarVentas->TagString = r.Folio;
    ReiniciarVentas->Habilita();
}

bool TPuntoVentaKioskoF::LiquidaPendiente() {
    if (!incierta_.Pendiente())
        return true;
    // The current cart lines are handed over so that the outcome can list in Nuevos those the
    // stored sale does not hold.
    const auto d = incierta_.Liquida(*ModuloDeDatos->ConexionBD, motor_.Detalles().Renglones());
    using E = TVentaIncierta::TDesenlace::Estado;
    if (d.estado == E::SigueIncierta) {
        MuestraError(d.Mensaje);
        return false;
    }
    if (d.estado != E::Guardada)
        return true; // not stored: the token is still unused, so the sale on screen may be stored with it
    token_.clear();
    CargaDocumentoClonar->TagString.clear();
    CargaDocumentoClonar->Tag = 0;
    // The same fields the normal close fills, but Tag is 1 only when the ticket was written. They
    // are set before the reset, which is called directly here because the remaining lines are
    // added to the new sale right after it.
    ReiniciarVentas->Tag = d.TicketEscrito ? 1 : 0;
    ReiniciarVentas->TagString = QString::number(d.Folio);
    ReiniciarVenta();
    // Each line is copied because its amount is recalculated before it is added. The list price is
    // then set again on the added line from that copy. The cart row uses the last index: with
    // three lines in the sale, that is 2.
    for (TRenglonDetalle r : d.Nuevos) {
        ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, motor_.Perfil().precioEsCosto);
        motor_.Detalles().Agrega(r).PLista = r.PLista;
        AgregaFilaCarrito(motor_.Detalles().RecordCount() - 1);
    }
    TotalizaVentaActual();
    MuestraMensaje(d.Mensaje);
    // False although the matter is settled: the screen now holds a different sale, so the step
    // that was under way must not go on with it.
    return false;
}
