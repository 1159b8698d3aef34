/*
 * Runs the checkout page: a table of rows kept in a checkout object, one editor at a time below
 * it, and the steps that store the sale. Entering the page fills the rows from the window's
 * settings, customer and engine; each edit goes into the checkout object and the table is
 * repainted from it. Finishing commits the open editor, checks the rows, asks how to finish and
 * then stores from a timer, after checking again. A token identifies the sale across retries, and
 * a store with an unknown outcome is settled before another is tried.
 */
#include "sales/TPaginaCobroPV.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "sales/IVentanaVenta.h"
#include "sales/logic/CobroVenta.h"
#include "tickets/TImpresoras.h"
#include "ui/ConfirmaEditor.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TFormaBase.h"
#include "ui/TTemporizador.h"

namespace {
const QColor AzulDodger(0x1E, 0x90, 0xFF);

// Editors are made hidden, and OcultaEditores later shows the one belonging to the clicked row.
// The parent widget owns them.
QLineEdit* Edicion(QWidget* padre, const char* nombre, const QString& indicacion) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setPlaceholderText(indicacion);
    e->hide();
    return e;
}

QListWidget* Lista(QWidget* padre, const char* nombre) {
    auto* l = new QListWidget(padre);
    l->setObjectName(nombre);
    l->hide();
    return l;
}
} // namespace

TPaginaCobroPV::TPaginaCobroPV(IVentanaVenta& ventana, QWidget* parent) : QWidget(parent), ventana_(ventana) {
    setObjectName("FinalizarTransaccion");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    TablaFinalizarTransaccion = new QTableWidget(0, 2, this);
    TablaFinalizarTransaccion->setObjectName("TablaFinalizarTransaccion");
    TablaFinalizarTransaccion->horizontalHeader()->hide();
    TablaFinalizarTransaccion->verticalHeader()->hide();
    TablaFinalizarTransaccion->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TablaFinalizarTransaccion->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    TablaFinalizarTransaccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablaFinalizarTransaccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    TablaFinalizarTransaccion->setSelectionMode(QAbstractItemView::SingleSelection);
    lay->addWidget(TablaFinalizarTransaccion, 1);
    PieFinalizarTransaccion = new QLabel(QStringLiteral("Total= $0.00"), this);
    PieFinalizarTransaccion->setObjectName("PieFinalizarTransaccion");
    PieFinalizarTransaccion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PieFinalizarTransaccion->setContentsMargins(6, 2, 6, 2);
    lay->addWidget(PieFinalizarTransaccion);
    connect(TablaFinalizarTransaccion, &QTableWidget::cellClicked, this,
            [this](int fila, int) { TablaFinalizarTransaccionItemClick(fila); });

    PlazoPago = Edicion(this, "PlazoPago", QStringLiteral("Introduzca el Plazo de Pago"));
    PlazoPago->setInputMethodHints(Qt::ImhDigitsOnly);
    ListaMoneda = Lista(this, "ListaMoneda");
    TipoCambio = Edicion(this, "TipoCambio", QStringLiteral("Introduzca el Tipo de Cambio"));
    ListaUsuarios = Lista(this, "ListaUsuarios");
    ListaFormaPago = Lista(this, "ListaFormaPago");
    ListaEmail = Edicion(this, "ListaEmail", QString());
    Observaciones = Edicion(this, "Observaciones", QString());
    Observaciones->setMaxLength(255);
    ImportePago = Edicion(this, "ImportePago", QStringLiteral("Introduzca el Importe"));
    ImportePago->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ListaImpresoras = Lista(this, "ListaImpresoras");
    ListaPlantillaImpresion = Lista(this, "ListaPlantillaImpresion");
    NumeroCopias = Edicion(this, "NumeroCopias", QStringLiteral("Introduzca el Número de Copias"));
    // All editors sit in the layout below the table. Hidden ones take up no room, so the one shown
    // appears right under the footer.
    for (QWidget* w : {static_cast<QWidget*>(PlazoPago), static_cast<QWidget*>(ListaMoneda),
                       static_cast<QWidget*>(TipoCambio), static_cast<QWidget*>(ListaUsuarios),
                       static_cast<QWidget*>(ListaFormaPago), static_cast<QWidget*>(ListaEmail),
                       static_cast<QWidget*>(Observaciones), static_cast<QWidget*>(ImportePago),
                       static_cast<QWidget*>(ListaImpresoras), static_cast<QWidget*>(ListaPlantillaImpresion),
                       static_cast<QWidget*>(NumeroCopias)})
        lay->addWidget(w);
    // The editors change their row when the cashier confirms or leaves them, not per keystroke.
    connect(PlazoPago, &QLineEdit::editingFinished, this, &TPaginaCobroPV::PlazoPagoChange);
    connect(TipoCambio, &QLineEdit::editingFinished, this, &TPaginaCobroPV::TipoCambioChange);
    connect(ImportePago, &QLineEdit::editingFinished, this, &TPaginaCobroPV::ImportePagoChange);
    connect(Observaciones, &QLineEdit::editingFinished, this, &TPaginaCobroPV::ObservacionesChange);
    connect(ListaEmail, &QLineEdit::editingFinished, this, &TPaginaCobroPV::ListaEmailChange);
    connect(NumeroCopias, &QLineEdit::editingFinished, this, &TPaginaCobroPV::NumeroCopiasChange);
    connect(ListaMoneda, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaMonedaItemClick(ListaMoneda->row(i)); });
    connect(ListaUsuarios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaUsuariosItemClick(ListaUsuarios->row(i)); });
    connect(ListaImpresoras, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ListaImpresorasItemClick(ListaImpresoras->row(i)); });
    connect(ListaPlantillaImpresion, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        ListaPlantillaImpresionItemClick(ListaPlantillaImpresion->row(i));
    });

    GrupoTotalYCambio = new QFrame(this);
    GrupoTotalYCambio->setObjectName("GrupoTotalYCambio");
    GrupoTotalYCambio->setAutoFillBackground(true);
    auto* barra = new QHBoxLayout(GrupoTotalYCambio);
    EtiquetaTotalRemision = new QLabel(QStringLiteral("Total= $0.00"), GrupoTotalYCambio);
    EtiquetaTotalRemision->setObjectName("EtiquetaTotalRemision");
    EtiquetaCambio = new QLabel(QStringLiteral("Cambio= $0.00"), GrupoTotalYCambio);
    EtiquetaCambio->setObjectName("EtiquetaCambio");
    for (QLabel* l : {EtiquetaTotalRemision, EtiquetaCambio}) {
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        barra->addWidget(l, 1);
    }
    lay->addWidget(GrupoTotalYCambio);

    FinalizarOperacion = new TDialogoTarea(QStringLiteral("FinalizarOperacion"),
                                           QStringLiteral("Seleccione el Tipo de Operación"),
                                           {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}, this);
    // The order matters: the position of the chosen option, 0 to 2, is remembered by the window
    // and handed to the closing step as Opcion.
    FinalizarOperacion->Opciones({QStringLiteral("Almacenar y Enviar Impresión"),
                                  QStringLiteral("Almacenar y Visualizar PDF"),
                                  QStringLiteral("Almacenar Únicamente")});
    if (Sesion())
        FinalizarOperacion->EstablecePie(Sesion()->PieMensaje);
    connect(FinalizarOperacion, &TDialogoTarea::DialogButtonClick, this,
            &TPaginaCobroPV::FinalizarOperacionDialogButtonClick);
    AlmacenaDatos = new TTemporizador(this, QStringLiteral("AlmacenaDatos"), 5);
    connect(AlmacenaDatos, &QTimer::timeout, this, &TPaginaCobroPV::AlmacenaDatosTimer);

    // The window drives the page through these hooks. They capture the page by pointer and use its
    // widgets and rows, so they are handed over once everything above exists.
    TEnlacePagina enlace;
    enlace.AlMostrar = [this] { Entra(); };
    enlace.EditorAbierto = [this] { return EditorAbierto(); };
    enlace.CierraEditor = [this] { CierraEditor(); };
    enlace.AlReiniciar = [this] { AlReiniciar(); };
    enlace.AlCancelar = [this] { AlCancelar(); };
    enlace.AlCargarObservaciones = [this](const QString& texto) {
        limpiandoObservaciones_ = true; // quiet: this is no commit of the editor
        Observaciones->setText(texto);
        cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, texto);
        limpiandoObservaciones_ = false;
        Pinta();
    };
    enlace.AlTotalizar = [this](const TTotalesDocumento& t) {
        // The totals go into the checkout object before the repaint, because the change label and
        // the colour of the bar are read from it.
        cobro_.FijaTotales(t);
        EtiquetaTotalRemision->setText(TotalesDocumento::TextoTotal(t));
        PieFinalizarTransaccion->setText(TotalesDocumento::TextoTotal(t)); // the table's footer
        Pinta();
    };
    ventana_.EnlazaPagina(PaginaVenta::Cobro, enlace);
    Pinta();
}

// The result is a position in the settings' currency list, negative when the document's currency
// is not found there; callers test the sign before using it as an index.
int TPaginaCobroPV::MonedaSeleccionada() const {
    return TEditoresCobro::IndiceMoneda(ventana_.Ajustes(), ventana_.Motor());
}

// ---- Entering checkout ----

bool TPaginaCobroPV::Siguiente() {
    // True means the step was dealt with here, by a refusal or by the finish dialog; false leaves
    // it to the caller. From the cart, a single zero price is enough to stop the way to checkout.
    if (ventana_.PaginaActual() == PaginaVenta::Carrito) {
        if (ventana_.Motor().HayPreciosCero()) {
            ventana_.MuestraError(QStringLiteral("Hay productos con Precio Cero, No podrá continuar"));
            return true;
        }
        return false;
    }
    if (ventana_.PaginaActual() != PaginaVenta::Cobro)
        return false;

    // Finishing: what is still typed in an open editor first, so that the checks read it and no commit
    // lands after them; then the checks in their order, then the finish dialog.
    if (!ConfirmaEditorAbierto(Ediciones()))
        return true; // the editor refused its text and stays open
    if (EditorAbierto())
        OcultaEditores(); // a list left open: nothing to commit
    const QString m = Revisa();
    if (!m.isEmpty()) {
        ventana_.MuestraError(m);
        return true;
    }
    ReproduceSonido("Click.mp3");
    // The dialog opens on the option used last. The cashier's answer arrives later through its
    // signal, so nothing is stored in this method.
    FinalizarOperacion->EstableceRadio(ventana_.IndiceFinalizarTransaccion());
    FinalizarOperacion->Muestra();
    return true;
}

// The finishing checks over the rows as they stand: the days as the store takes them (the days row),
// the rate as typed. "" when the sale may be stored.
QString TPaginaCobroPV::Revisa() {
    TRevisionCobro r;
    r.ClienteID = ventana_.Cliente().ID;
    r.MonedaSeleccionada = MonedaSeleccionada() >= 0;
    r.TipoCambio = TipoCambio->text();
    r.PlazoPago = cobro_.Fila(TCobroVenta::FilaDias).Description;
    r.LimiteCredito = ventana_.Cliente().limiteCredito;
    // The totals are calculated anew for the check instead of taken from the last ones shown.
    r.RechazoTotales = TotalesDocumento::RevisaTotales(ventana_.Motor().TotalizaVentaActual());
    try {
        // The balance is passed as a function, so the database is asked only if the checks come to
        // need it.
        return cobro_.RevisaFinal(r, [this] {
            return LeeSaldoCliente(*ModuloDeDatos->ConexionBD, Sesion()->EmpresaIDSeleccionada.toInt(),
                                   ventana_.Cliente().ID);
        });
    } catch (const ErrorBD& e) {
        // A database failure comes back as the refusal text, so a sale is not stored when the
        // customer's balance could not be read.
        return e.mensaje();
    }
}

QList<QWidget*> TPaginaCobroPV::Ediciones() const {
    // Only the text editors are listed. The lists take their value at the click, so they never
    // hold anything uncommitted.
    return {PlazoPago, TipoCambio, ListaEmail, Observaciones, ImportePago, NumeroCopias};
}

TMonedaDocumento TPaginaCobroPV::MonedaDefault() const {
    return editores_.MonedaDefault(ventana_.Ajustes());
}

// The lists come from the window's start lookups, which run after the page is made: they are taken on
// the first entry after the lookups finished.
void TPaginaCobroPV::CargaListas() {
    if (cargado_)
        return;
    const TAjustesVenta& a = ventana_.Ajustes();
    QVector<TMetodoPagoCobro> metodos;
    for (const auto& f : a.FormasPago)
        metodos.append({f.ID, f.descripcion, f.claveSAT, f.usaCuenta});
    cobro_.CargaFormasPago(metodos, a.TipoPagoDefaultRemision);
    // With a single currency there is nothing to choose, so false is passed for the currency row.
    cobro_.MuestraMonedas(a.Monedas.size() > 1);
    editores_.Carga(a, Sesion() ? Sesion()->IDusuario : 0);
    ListaMoneda->clear();
    ListaUsuarios->clear();
    for (const auto& m : a.Monedas)
        ListaMoneda->addItem(m.descripcion);
    for (const auto& v : a.Vendedores)
        ListaUsuarios->addItem(v.Nombre);
    ListaUsuarios->setCurrentRow(editores_.FilaVendedor());
    // The number is kept in two forms: PintaFila shows the description, while opening the row
    // copies TagFloat into the editor. Setting just one would make the row and its editor
    // disagree.
    cobro_.FijaDescripcion(TCobroVenta::FilaCopias, QString::number(a.NumeroCopiasPuntoVenta));
    cobro_.FijaTagFloat(TCobroVenta::FilaCopias, TDinero(a.NumeroCopiasPuntoVenta));

    // An entry made before the lookups ended leaves this false, so the next entry loads everything
    // again. That is why the lists are cleared before they are filled.
    cargado_ = ventana_.Ajustes().Completos;
}

// The printers are asked for on every entry, so one installed while the window is open is offered.
void TPaginaCobroPV::CargaImpresoras() {
    const QStringList nombres = Impresoras::Nombres();
    // A printer already chosen on this page comes before the stored preference. The name is then
    // passed through Elige, so a remembered printer is not taken unseen.
    QString elegida = cobro_.Impresora();
    if (elegida.isEmpty() && Sesion())
        elegida = Sesion()->LeeTexto(QStringLiteral("ImpresoraRemision"), QString());
    ListaImpresoras->clear();
    ListaImpresoras->addItems(nombres);
    cobro_.FijaImpresoras(nombres, Impresoras::Elige(elegida));
}

void TPaginaCobroPV::Entra() {
    // The lists must be loaded first: the seller's name and the payment rows used further down
    // come from them.
    CargaListas();
    CargaImpresoras();
    ReproduceSonido("Click.mp3");
    // While this is set, the days, notes and mail handlers return at once, so leaving one of those
    // editors cannot write into rows that are still being prepared.
    preparando_ = true;
    const TAjustesVenta& a = ventana_.Ajustes();
    const TDatosClientes& c = ventana_.Cliente();
    TCobroVenta::Entrada e;
    e.Total = ventana_.Totales().TotalDocumento;
    e.TipoPagoRemision = a.tipoPagoRemision;
    e.DiasCreditoCliente = c.diasCredito;
    e.TopeMonedero = c.puntos;
    e.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    e.PermisoCambiarVendedor = a.PermisoCambiarVendedorRemision;
    const int moneda = MonedaSeleccionada();
    if (moneda >= 0) {
        e.Moneda = a.Monedas[moneda].descripcion;
        ListaMoneda->setCurrentRow(moneda);
    }
    e.TipoCambio = ventana_.Motor().MonedaDocumento().TipoCambio;
    // Without a known currency the rate is left blank, not shown as a number that belongs to none;
    // the checks then receive that blank text.
    TipoCambio->setText(moneda >= 0 ? e.TipoCambio.Literal() : QString());
    e.Vendedor = editores_.NombreVendedor(a);
    cobro_.Entra(e);
    // The checkout object decides the days from the customer's credit and the payment type, so the
    // editor is filled from its row afterwards.
    PlazoPago->setText(cobro_.Fila(TCobroVenta::FilaDias).Description);
    preparando_ = false;
    OcultaEditores();
    // The recalculation comes after the rows were rebuilt, and the repaint last, so the table
    // shows the final figures.
    ventana_.TotalizaVentaActual();
    ventana_.FijaTitulo(QStringLiteral("Finalizar Transacción"));
    Pinta();
}

// The checkout object does not announce its changes, so any method that alters a row has to call
// this afterwards. It rewrites every row, which also brings up to date rows that changed as a
// consequence of the edited one.
void TPaginaCobroPV::Pinta() {
    const QSignalBlocker b(TablaFinalizarTransaccion);
    TablaFinalizarTransaccion->setRowCount(cobro_.NumeroFilas());
    for (int i = 0; i < cobro_.NumeroFilas(); ++i)
        PintaFila(i);
    EtiquetaCambio->setText(cobro_.EtiquetaCambio());
    QPalette p = GrupoTotalYCambio->palette();
    // The bar turns blue once the payments cover the total and is red until then. The palette
    // colour is visible because the frame fills its own background.
    p.setColor(QPalette::Window, cobro_.Cubierto() ? AzulDodger : QColor(Qt::red));
    GrupoTotalYCambio->setPalette(p);
}

void TPaginaCobroPV::PintaFila(int i) {
    const TFilaCobro& f = cobro_.Fila(i);
    auto celda = [this, i](int col) {
        // A cell is created the first time its row is painted and reused from then on; setItem
        // gives it to the table, which deletes it.
        QTableWidgetItem* it = TablaFinalizarTransaccion->item(i, col);
        if (!it) {
            it = new QTableWidgetItem;
            TablaFinalizarTransaccion->setItem(i, col, it);
        }
        return it;
    };
    QTableWidgetItem* cap = celda(0);
    QTableWidgetItem* des = celda(1);
    cap->setText(f.Caption);
    des->setText(f.Description);
    des->setForeground(AzulDodger);
    // Rows that cannot be chosen stay enabled so that they are not greyed out. They can still be
    // clicked, so the click handler tests Seleccionable for itself.
    const Qt::ItemFlags flags =
        f.Seleccionable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    cap->setFlags(flags);
    des->setFlags(flags);
    // Invisible rows are hidden, not left out, so a table row number is always the row number in
    // the checkout object.
    TablaFinalizarTransaccion->setRowHidden(i, !f.Visible);
}

// ---- Row editors ----

QWidget* TPaginaCobroPV::EditorDeFila(int fila) const {
    // In the order of TEditoresCobro::Editor.
    QWidget* const editores[] = {nullptr,     PlazoPago,  ListaMoneda,   TipoCambio,   ListaUsuarios,
                                 ImportePago, ListaEmail, Observaciones, NumeroCopias, ListaImpresoras};
    // The enum value is the index: 3 gives TipoCambio, and 0 gives nullptr for a row without an
    // editor. A new enumerator needs its widget at the same place in the array, or this reads the
    // wrong entry or past the end.
    return editores[int(TEditoresCobro::EditorDeFila(cobro_, fila))];
}

void TPaginaCobroPV::OcultaEditores(QWidget* salvo) {
    // Hiding an editor that has the focus can make it emit editingFinished, so the commit handlers
    // may run in the middle of this loop.
    for (QWidget* w : {static_cast<QWidget*>(PlazoPago), static_cast<QWidget*>(ListaMoneda),
                       static_cast<QWidget*>(TipoCambio), static_cast<QWidget*>(ListaUsuarios),
                       static_cast<QWidget*>(ListaFormaPago), static_cast<QWidget*>(ListaEmail),
                       static_cast<QWidget*>(Observaciones), static_cast<QWidget*>(ImportePago),
                       static_cast<QWidget*>(ListaImpresoras), static_cast<QWidget*>(ListaPlantillaImpresion),
                       static_cast<QWidget*>(NumeroCopias)})
        if (w != salvo)
            w->setVisible(false);
    if (salvo)
        salvo->setVisible(true);
    ventana_.ActualizaControles();
}

bool TPaginaCobroPV::EditorAbierto() const {
    // isHidden looks at the editor's own flag, so an editor still counts as open while the whole
    // page is out of sight; isVisible would say no then.
    return fila_ >= 0 && EditorDeFila(fila_) && !EditorDeFila(fila_)->isHidden();
}

void TPaginaCobroPV::CierraEditor() {
    // Leaving an editor commits what was typed in it, as Enter does.
    if (EditorAbierto())
        ConfirmaEditorAbierto({EditorDeFila(fila_)});
    // The editors are hidden whatever the commit answered, unlike in Siguiente, where a refused
    // text keeps its editor open.
    OcultaEditores();
}

void TPaginaCobroPV::TablaFinalizarTransaccionItemClick(int fila) {
    if (fila < 0 || fila >= cobro_.NumeroFilas() || !cobro_.Fila(fila).Seleccionable)
        return;
    const int tag = cobro_.Fila(fila).Tag;
    if (cobro_.Fila(fila).Categoria == 2)
        return; // the summary rows do nothing
    // The payment rows share one amount editor, and ImportePagoChange applies the typed amount to
    // the row remembered here.
    fila_ = fila;
    QWidget* editor = EditorDeFila(fila);
    OcultaEditores(editor);
    if (tag == TCobroVenta::TagPago && editor) {
        // The flag keeps the change handler quiet while code fills the editor. The text comes from
        // the row's number, not from its description, which is meant for display.
        escribiendoImporte_ = true;
        ImportePago->setText(cobro_.Fila(fila).TagFloat.Literal());
        escribiendoImporte_ = false;
    } else if (tag == 11) {
        escribiendoCopias_ = true;
        NumeroCopias->setText(cobro_.Fila(fila).TagFloat.Literal());
        escribiendoCopias_ = false;
    } else if (editor == ListaImpresoras) {
        // The name must match exactly. A chosen printer that is no longer in the list leaves no
        // entry marked.
        const auto actual = ListaImpresoras->findItems(cobro_.Impresora(), Qt::MatchExactly);
        ListaImpresoras->setCurrentItem(actual.isEmpty() ? nullptr : actual.first());
    }
    // A list or a row without an editor gives nullptr here and is passed over. In a text editor
    // everything is selected, so typing replaces the old value.
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setFocus();
        e->selectAll();
    }
}

void TPaginaCobroPV::PlazoPagoChange() {
    // A hidden editor is already finished with; the signal it may emit on losing the focus must
    // not commit its text a second time.
    if (preparando_ || PlazoPago->isHidden())
        return;
    if (cobro_.CambiaPlazo(PlazoPago->text()))
        Pinta();
    OcultaEditores();
}

void TPaginaCobroPV::ImportePagoChange() {
    if (escribiendoImporte_ || ImportePago->isHidden() || ventana_.PaginaActual() != PaginaVenta::Cobro)
        return;
    // An amount that is not taken returns before the editors are hidden, so the cashier can
    // correct it in place.
    if (!cobro_.EsFilaPago(fila_) || !cobro_.TecleaImporte(fila_, ImportePago->text()))
        return;
    OcultaEditores();
    Pinta();
    // The notice comes last, when the editor is closed and the rows already show the amount that
    // was taken.
    if (!cobro_.AvisoImporte().isEmpty())
        ventana_.MuestraMensaje(cobro_.AvisoImporte());
}

void TPaginaCobroPV::TipoCambioChange() {
    if (ventana_.PaginaActual() != PaginaVenta::Cobro || avisandoTasa_)
        return;
    switch (editores_.TecleaTipoCambio(cobro_, ventana_.Motor(), TipoCambio->text())) {
    case TEditoresCobro::Tasa::Ignorada:
        return;
    case TEditoresCobro::Tasa::NoEsNumero: {
        // The message takes the focus, which would commit the same text again.
        avisandoTasa_ = true;
        ventana_.MuestraError(TEditoresCobro::MensajeConversion(TipoCambio->text()));
        avisandoTasa_ = false;
        return;
    }
    case TEditoresCobro::Tasa::SinDerecho:
        // The editor goes back to the rate in force, which is the one stored with the sale.
        TipoCambio->setText(ventana_.Motor().MonedaDocumento().TipoCambio.Literal());
        avisandoTasa_ = true;
        ventana_.MuestraError(TFormaBase::MensajeSinPermiso());
        avisandoTasa_ = false;
        return;
    case TEditoresCobro::Tasa::Tomada:
        break;
    }
    OcultaEditores();
    // A new rate can change the amounts of the document, so the totals are recalculated before the
    // rows are painted.
    ventana_.TotalizaVentaActual();
    Pinta();
}

void TPaginaCobroPV::ListaMonedaItemClick(int fila) {
    const std::optional<TDinero> tasa =
        editores_.EligeMoneda(cobro_, ventana_.Motor(), ventana_.Ajustes(), fila);
    // No rate means the choice was not taken; the list stays open and nothing has to be redrawn.
    if (!tasa)
        return;
    OcultaEditores();
    TipoCambio->setText(tasa->Literal());
    // Setting the text does not emit editingFinished, so the handler is called directly and the
    // currency's rate passes the same checks as a typed one.
    TipoCambioChange();
    // The handler can return without painting, for instance when it ignores the rate, and the
    // currency row has to be redrawn even then.
    Pinta();
}

void TPaginaCobroPV::ListaUsuariosItemClick(int fila) {
    // A refused choice leaves the list open, with the rows as they were.
    if (!editores_.EligeVendedor(cobro_, ventana_.Ajustes(), fila))
        return;
    ListaUsuarios->setCurrentRow(fila);
    OcultaEditores();
    Pinta();
}

void TPaginaCobroPV::ObservacionesChange() {
    if (preparando_ || limpiandoObservaciones_)
        return;
    // The row shows the trimmed text, while the storing step passes on the text of the editor
    // itself.
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, Observaciones->text().trimmed());
    OcultaEditores();
    Pinta();
}

void TPaginaCobroPV::ListaEmailChange() {
    if (preparando_)
        return;
    cobro_.FijaDescripcion(TCobroVenta::FilaEmail, ListaEmail->text().trimmed());
    OcultaEditores();
    Pinta();
}

void TPaginaCobroPV::NumeroCopiasChange() {
    if (escribiendoCopias_)
        return;
    // The editor closes whether or not the number was taken. Blank text then ends in silence, and
    // any other text that was refused brings up the whole-number message.
    const bool tomado = TEditoresCobro::TecleaCopias(cobro_, NumeroCopias->text()).has_value();
    OcultaEditores();
    Pinta();
    if (!tomado && !NumeroCopias->text().trimmed().isEmpty())
        ventana_.MuestraError(ValorEditor::MensajeEntero());
}

void TPaginaCobroPV::ListaImpresorasItemClick(int fila) {
    if (fila < 0 || fila >= ListaImpresoras->count() || !Sesion())
        return;
    const QString nombre = ListaImpresoras->item(fila)->text();
    // The choice is saved at once as the preference and also put into the rows; on later entries
    // the one in the rows comes first.
    Sesion()->EscribeTexto(QStringLiteral("ImpresoraRemision"), nombre);
    Sesion()->GuardaPreferencias();
    cobro_.FijaImpresora(nombre);
    OcultaEditores();
    Pinta();
}

void TPaginaCobroPV::ListaPlantillaImpresionItemClick(int fila) {
    if (fila < 0 || fila >= ListaPlantillaImpresion->count() || !Sesion())
        return;
    Sesion()->EscribeTexto(QStringLiteral("PlantillaRemision"), ListaPlantillaImpresion->item(fila)->text());
    Sesion()->GuardaPreferencias();
}

// ---- Finishing ----

void TPaginaCobroPV::FinalizarOperacionDialogButtonClick(int boton) {
    // 100 is "Aceptar"; with any other button the sale stays on the page exactly as it was.
    if (boton != 100)
        return;
    const int opcion = FinalizarOperacion->RadioButton();
    if (opcion < 0) {
        ventana_.MuestraMensaje(QStringLiteral("Debe seleccionar una Opción"));
        return;
    }
    // The option is kept in the window because the storing step reads it from there, and the next
    // dialog opens on it.
    ventana_.FijaIndiceFinalizarTransaccion(opcion);
    AlmacenaDatos->start();
}

void TPaginaCobroPV::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    // False means either that the earlier sale is still unsettled or that it proved stored and the
    // cart was started anew. In both cases there is nothing to store now.
    if (!LiquidaPendiente())
        return;
    // The checks again, right before the store: the rows may have changed since "›" ran them.
    if (const QString m = Revisa(); !m.isEmpty()) {
        ventana_.MuestraError(m);
        return;
    }
    TDatosCierreVenta d;
    // Cobro, Motor and Ajustes point at live objects of the page and window, so this structure
    // must not be kept past the call. An uncertain sale is registered as built from it, not as the
    // structure itself.
    d.Cobro = &cobro_;
    d.Motor = &ventana_.Motor();
    d.Totales = ventana_.Totales();
    d.Cliente = ventana_.Cliente();
    d.Ajustes = &ventana_.Ajustes();
    d.TipoCambio = TipoCambio->text();
    d.Observaciones = Observaciones->text();
    d.VendedorID = editores_.VendedorID(ventana_.Ajustes());
    d.ComandaID = ventana_.Vinculo().comandaID;
    d.CotizacionFolio = ventana_.Vinculo().cotizacionID;
    d.Opcion = ventana_.IndiceFinalizarTransaccion();
    // One token per sale, kept across tries until the sale is reset, so a retry never stores it twice.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    d.Token = token_;
    d.EmpresaID = Sesion() ? Sesion()->EmpresaIDSeleccionada.toInt() : 0;
    d.UsuarioID = Sesion() ? Sesion()->IDusuario : 0;
    const TResultadoCierre r = CierraVenta(d, *ModuloDeDatos->ConexionBD);
    if (!r.Almacenada) {
        // Not stored, or not known: the page and every typed value stay. An unknown outcome is settled
        // from the token before the next store or any other step of the window.
        if (r.Incierta)
            incierta_.Registra(ArmaVentaPorGuardar(d), d.Opcion, ventana_.Ajustes().DecimalesCantKioskoPV,
                               ImpresionRemision(&ventana_.Ajustes()), cobro_.Destino());
        // The new points go to both the customer and the checkout object: the first feeds the next
        // entry to the page, the second limits the wallet row now on screen.
        if (r.PuntosCliente) {
            // Refused for the wallet: it now offers the points the customer holds.
            ventana_.Cliente().puntos = *r.PuntosCliente;
            cobro_.FijaTopeMonedero(*r.PuntosCliente);
            Pinta();
        }
        ventana_.MuestraMensaje(r.Mensaje);
        return;
    }
    ventana_.MuestraPagina(PaginaVenta::Carrito);
    // A ticket that failed after the store only says so; the sale is stored and the window starts the
    // next one (without opening a viewer on a ticket that was not written).
    if (!r.Mensaje.isEmpty())
        ventana_.MuestraError(r.Mensaje);
    // The reset also drops the token, so the next sale gets one of its own.
    ventana_.ReiniciaVenta(r.Mensaje.isEmpty(), r.Folio);
}

bool TPaginaCobroPV::LiquidaPendiente() {
    if (!incierta_.Pendiente())
        return true;
    // The current cart lines are passed along because the cart may have grown since the sale was
    // sent; what was not part of that sale comes back in Nuevos.
    const auto d = incierta_.Liquida(*ModuloDeDatos->ConexionBD, ventana_.Motor().Detalles().Renglones());
    using E = TVentaIncierta::TDesenlace::Estado;
    if (d.estado == E::SigueIncierta) {
        ventana_.MuestraError(d.Mensaje);
        return false;
    }
    if (d.estado != E::Guardada)
        return true; // not stored: the token is still unused, so the sale on screen may be stored with it
    // The uncertain sale did reach the store, so its cart is finished and reset as after a normal
    // one. If three lines were sent and a fourth was added later, the new cart starts with that
    // fourth line alone.
    ventana_.MuestraPagina(PaginaVenta::Carrito);
    ventana_.ReiniciaVenta(d.TicketEscrito, QString::number(d.Folio));
    if (!d.Nuevos.isEmpty()) {
        TMotorVenta& motor = ventana_.Motor();
        for (TRenglonDetalle r : d.Nuevos) {
            // The reset may have changed the tax mode or the price profile, so each amount is
            // recalculated with the engine's present values before the line goes back. The loop
            // works on a copy, which leaves the settled result untouched.
            ReglasPrecio::RecalculaImporte(r, motor.ManejoIVA, motor.Perfil().precioEsCosto);
            // PLista is written again on the line that Agrega returns, so the list price the line
            // had before is the one that stays.
            motor.Detalles().Agrega(r).PLista = r.PLista;
        }
        ventana_.RefrescaCarrito();
    }
    ventana_.MuestraMensaje(d.Mensaje);
    // False although the sale was settled: the caller must not go on to store the leftover lines,
    // which now form a new sale the cashier has not finished.
    return false;
}

// A cancelled sale keeps what the cashier typed on this page (observations, the checkout rows) for the
// next sale; only the token of the cart that is gone and an open editor go.
void TPaginaCobroPV::AlCancelar() {
    token_.clear();
    // Without a row no editor counts as open, so a later close or finish step has nothing to
    // commit.
    fila_ = -1;
    OcultaEditores();
    Pinta();
}

void TPaginaCobroPV::AlReiniciar() {
    // Observations live in the editor and in their row, so both are emptied here, under the flag
    // that keeps the change handler quiet. The other rows are not touched; entering the page
    // prepares them again.
    limpiandoObservaciones_ = true;
    Observaciones->clear();
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, QString());
    limpiandoObservaciones_ = false;
    token_.clear();
    fila_ = -1;
    OcultaEditores();
    Pinta();
}
