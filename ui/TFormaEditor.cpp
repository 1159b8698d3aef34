/*
 * Shows one record as a list of rows and edits one row at a time. A tap fills the detail control
 * that fits the row, and the confirmed value is written back into the row, which is the working
 * copy that gets stored. Storing goes through guardado_, which keeps an attempt pending while its
 * answer is unknown, so the next press settles that attempt first. Two snapshots of the rows
 * support this: valoresIniciales_ tells whether leaving would lose changes, and enviados_
 * remembers what the pending store sent. A derived editor creates its controls first, then its
 * rows, then loads the values, all before the first tap.
 */
#include "ui/TFormaEditor.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/rules/ValorEditor.h"
#include "ui/TListaVista.h"

#include "ui/Sonido.h"

// Creates the text edit alone. Cantidad, CantidadSinDecimal and the pick lists stay absent until a
// derived editor asks for them, and the other methods allow for that.
TFormaEditor::TFormaEditor(const QString& nombre, const QString& caption, const QString& vista,
                           int idRegistro, QWidget* parent)
    : TFormaBase(nombre, caption, parent), idRegistro_(idRegistro) {
    // The same button as the base form's BotonAccion under a second name, so hiding one hides the
    // other.
    BotonSiguiente = BotonAccion;
    BotonSiguiente->setObjectName("BotonSiguiente");
    BotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    BotonSiguiente->setToolTip(QStringLiteral("Siguiente"));
    Vista = new TVistaRegistro(vista, Contenido());
    ContenidoLayout()->addWidget(Vista, 1);
    Descripcion = new TEdicion("Descripcion", TEdicion::Texto, this);
    Vista->AgregaDetalle(Descripcion);
    // DescripcionChange writes to whichever row is selected, so a confirmation counts only while a
    // row is open and this edit is the one showing. Without the test, a late confirmation could
    // land in a row that is being edited by another control.
    connect(Descripcion, &TEdicion::Confirmado, this, [this] {
        if (Vista->EnDetalle() && Descripcion->isVisibleTo(Vista))
            DescripcionChange();
    });
    PreguntaSalir = new TMensajes(this);
    PreguntaSalir->setObjectName("PreguntaSalir");
    PreguntaSalir->Instruccion = QStringLiteral("Cambios sin Guardar");
    PreguntaSalir->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    PreguntaSalir->Pie = Mensajes->Pie;
    connect(Vista, &TVistaRegistro::ItemClick, this, [this](int fila) {
        // Must come before ItemClick, whose overrides may change a row at once; the snapshot has
        // to hold the values from before that change.
        MarcaToque();
        ItemClick(fila);
    });
    VigilaIncierto(guardado_.Incierto(), [this] { LiquidaAlSalir(); });
    // A row's icon changes it too (the barcode's reader writes the code it reads).
    connect(Vista, &TVistaRegistro::IconoClick, this, [this](int fila) {
        MarcaToque();
        ItemIconoClick(fila);
    });
}

// Later taps return early, so the comparison stays against the values before the first tap and not
// those before the latest one.
void TFormaEditor::MarcaToque() {
    // Nothing is changed before the first tap: the record as loaded is what the user saw.
    if (tocado_)
        return;
    tocado_ = true;
    valoresIniciales_ = ValoresFilas();
}

// A derived editor with Tag 1 rows calls this once, before adding them, because AgregaFila copies
// the control's pointer into the row. A second call would repoint Cantidad, and OcultaDetalles
// would no longer reach the first control.
TEdicion* TFormaEditor::NuevaCantidad() {
    Cantidad = new TEdicion("Cantidad", TEdicion::Decimal, this);
    Vista->AgregaDetalle(Cantidad);
    connect(Cantidad, &TEdicion::Confirmado, this, [this] {
        if (Vista->EnDetalle() && Cantidad->isVisibleTo(Vista))
            CantidadChange();
    });
    return Cantidad;
}

// The counterpart of NuevaCantidad for Tag 7 rows, with the same need to run before those rows are
// added.
TEdicion* TFormaEditor::NuevaCantidadSinDecimal() {
    CantidadSinDecimal = new TEdicion("CantidadSinDecimal", TEdicion::Digitos, this);
    Vista->AgregaDetalle(CantidadSinDecimal);
    connect(CantidadSinDecimal, &TEdicion::Confirmado, this, [this] {
        if (Vista->EnDetalle() && CantidadSinDecimal->isVisibleTo(Vista))
            CantidadSinDecimalChange();
    });
    return CantidadSinDecimal;
}

// The list is kept in Listas so that OcultaDetalles can hide it when another row opens. The lambda
// captures the list because all lists share one handler, which has to know which of them was
// tapped.
TListaSeleccion* TFormaEditor::NuevaLista(const QString& nombre, const QString& categoria) {
    auto* l = new TListaSeleccion(nombre, categoria, this);
    Listas << l;
    Vista->AgregaDetalle(l);
    connect(l, &TListaSeleccion::ItemClick, this, [this, l](int i) { TablaPreciosItemClick(l, i); });
    return l;
}

int TFormaEditor::AgregaFila(int categoria, const QString& caption, int tag, const QString& icono,
                             bool requerido, QWidget* detalle) {
    TFilaRegistro f;
    f.Caption = caption;
    f.Categoria = categoria;
    f.Tag = tag;
    f.Icono = icono;
    f.Requerido = requerido;
    f.Detalle = detalle;
    return Vista->AgregaFila(f);
}

// Leaves at most one detail control showing. A null excepto hides them all, and controls the
// editor did not create are skipped.
void TFormaEditor::OcultaDetalles(QWidget* excepto) {
    for (QWidget* w : {static_cast<QWidget*>(Descripcion), static_cast<QWidget*>(Cantidad),
                       static_cast<QWidget*>(CantidadSinDecimal)})
        if (w && w != excepto)
            w->hide();
    for (TListaSeleccion* l : Listas)
        if (l != excepto)
            l->hide();
}

void TFormaEditor::AbreEdicion(TEdicion* edicion, const QString& texto) {
    // Hidden while a row is open, so the record can't be stored with this button while a typed
    // text is still unconfirmed. CierraDetalleFila brings it back.
    BotonSiguiente->hide();
    OcultaDetalles(edicion);
    edicion->EscribeTexto(texto);
    edicion->setFocus();
}

// For Tags 0, 1 and 7 the control is chosen by the Tag and filled from the row's text. For other
// Tags the row's own Detalle stays visible and no text is loaded. A Tag 1 or 7 row in an editor
// without that control opens no edit and leaves the next button showing.
void TFormaEditor::ItemClick(int fila) {
    ReproduceSonido("Click.mp3");
    const TFilaRegistro& f = Vista->Fila(fila);
    switch (f.Tag) {
    case 0:
        AbreEdicion(Descripcion, f.Description);
        break;
    case 1:
        if (Cantidad)
            AbreEdicion(Cantidad, f.Description);
        break;
    case 7:
        if (CantidadSinDecimal)
            AbreEdicion(CantidadSinDecimal, f.Description);
        break;
    default:
        BotonSiguiente->hide();
        OcultaDetalles(f.Detalle);
        break;
    }
}

QString TFormaEditor::MayusculasAZ(const QString& texto) {
    return MayusculasTexto(texto);
}

// Trimming serves only the test for emptiness; the text handed to MayusculasAZ keeps its outer
// spaces. A Descripcion whose Tag is not 0 has its confirmations ignored here.
void TFormaEditor::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0 || Descripcion->text().trimmed().isEmpty())
        return; // an empty text leaves the row as it was and the detail open
    Vista->Fila(fila).Description = MayusculasAZ(Descripcion->text());
    CierraDetalleFila();
}

// An empty text clears the row, a number of zero or more replaces its value, and anything else
// leaves the row as it was. In all three cases the detail closes. Setting Cantidad's Tag to 1
// turns this handler off.
void TFormaEditor::CantidadChange() {
    if (!Cantidad || Cantidad->Tag == 1)
        return;
    const int fila = Vista->Seleccionada();
    // Confirmed as it was opened, the row keeps its value as loaded.
    if (fila >= 0 && !Cantidad->SinCambio()) {
        TFilaRegistro& f = Vista->Fila(fila);
        const QString texto = Cantidad->text().trimmed();
        bool ok = false;
        const TDinero v = TDinero::DeNumero(texto, &ok);
        // Emptiness is tested before ok, because clearing an amount is a valid edit and must not
        // depend on whether an empty text converts to a number.
        if (texto.isEmpty()) {
            f.Description.clear();
            f.TagString.clear();
            f.TagFloat = 0;
        } else if (ok && v >= 0) {
            // The value as typed, never rounded to the row's usual 2 decimals: the row is what is stored.
            f.Description = ValorEditor::Texto(v);
            // A double can't hold every decimal exactly, 0.1 for one, so TagString keeps the
            // trimmed text as typed beside it. Typing "12.345" leaves "12.345" in TagString.
            f.TagFloat = v.ADouble();
            f.TagString = texto;
        }
    }
    CierraDetalleFila();
}

// Works like CantidadChange, except that a text Entero refuses keeps the detail open.
void TFormaEditor::CantidadSinDecimalChange() {
    if (!CantidadSinDecimal || CantidadSinDecimal->Tag == 1)
        return;
    const int fila = Vista->Seleccionada();
    if (fila >= 0 && !CantidadSinDecimal->SinCambio()) {
        TFilaRegistro& f = Vista->Fila(fila);
        const QString texto = CantidadSinDecimal->text().trimmed();
        if (texto.isEmpty()) {
            f.Description.clear();
            f.TagString.clear();
            f.TagFloat = 0;
        } else if (const std::optional<int> n = ValorEditor::Entero(texto)) {
            // Rewritten from the number, so leading zeros disappear from the row while TagString
            // still holds them as typed.
            f.Description = QString::number(*n);
            f.TagFloat = *n;
            f.TagString = texto;
        } else {
            // A whole-number column: ten digits may pass its largest value, which is refused as typed
            // rather than stored as 0. The editor stays open on the text.
            MuestraError(ValorEditor::MensajeEntero());
            // Returns without CierraDetalleFila, so the next button stays hidden until the text is
            // corrected or the user goes back.
            return;
        }
    }
    CierraDetalleFila();
}

// Copies caption, number and text code together, so the row never shows one option while carrying
// another's code. The index is checked against the list because it comes from a signal.
void TFormaEditor::TablaPreciosItemClick(TListaSeleccion* lista, int indice) {
    const int fila = Vista->Seleccionada();
    if (!lista || indice < 0 || indice >= lista->Cuenta() || fila < 0)
        return;
    TFilaRegistro& f = Vista->Fila(fila);
    f.Description = lista->Opcion(indice).Caption;
    f.TagFloat = lista->Opcion(indice).TagFloat;
    f.TagString = lista->Opcion(indice).TagString;
    CierraDetalleFila();
}

void TFormaEditor::CierraDetalleFila() {
    Vista->CierraDetalle();
    BotonSiguiente->show();
}

// Back works in two steps: with a row open it closes just that row and returns, and the next press
// closes the editor.
void TFormaEditor::BotonAnteriorClick() {
    if (Vista->EnDetalle()) {
        ReproduceSonido(SonidoCierraDetalle);
        CierraDetalleFila();
        if (QGuiApplication::inputMethod())
            QGuiApplication::inputMethod()->hide();
        return;
    }
    ReproduceSonido("Regresar.mp3");
    close();
}

// Gives four texts per row, in row order, so two results are equal only when the rows hold the
// same values. Captions and icons are left out, so changing them doesn't count as an edit.
QStringList TFormaEditor::ValoresFilas() const {
    QStringList v;
    for (int i = 0; i < Vista->Cuenta(); ++i) {
        const TFilaRegistro& f = Vista->Fila(i);
        // Seventeen significant digits tell any two different doubles apart. With the default six,
        // 1234567 and 1234568 would both read 1.23457e+06 and the change would go unnoticed.
        v << f.Description << f.TagString << QString::number(f.TagFloat, 'g', 17)
          << QString::number(f.DataValue);
    }
    return v;
}

bool TFormaEditor::CambiosSinGuardar() const {
    // Before the first tap valoresIniciales_ is still empty, and comparing with it would report
    // changes in an untouched record.
    if (!tocado_)
        return false;
    // A text still being typed isn't in the row yet, so the visible line edits are asked directly.
    // QLineEdit raises its modified flag on the user's edits and setText lowers it.
    if (Vista->EnDetalle())
        for (const QLineEdit* e : Vista->findChildren<QLineEdit*>())
            if (e->isVisibleTo(Vista) && e->isModified())
                return true;
    return ValoresFilas() != valoresIniciales_;
}

bool TFormaEditor::ConfirmaSalida() {
    if (!CambiosSinGuardar())
        return true;
    ReproduceSonido("Click.mp3");
    // Only the result 100 allows leaving; any other way of closing the question keeps the editor
    // open.
    return PreguntaSalir->Muestra(QStringLiteral("¿Aún así desea salir?")) == 100;
}

// Guardado is emitted before close so that the list hears of the record while the editor is still
// up. After an insert was settled by Liquidado, EsNuevo is already false, so the list is told of a
// change and not of a second insert.
void TFormaEditor::TerminaGuardado(int id) {
    const bool nuevo = EsNuevo();
    TerminarHiloProgreso();
    emit Guardado(id, nuevo);
    close();
}

void TFormaEditor::GuardaRegistro(const std::function<std::optional<int>(const QString& token)>& guarda,
                                  const QString& sinGuardar) {
    int id = 0;
    if (IntentaGuardar(guarda, sinGuardar, id))
        TerminaGuardado(id);
}

bool TFormaEditor::IntentaGuardar(const std::function<std::optional<int>(const QString& token)>& guarda,
                                  const QString& sinGuardar, int& id, bool errorServidor) {
    using Estado = TGuardaRegistro::TDesenlace::Estado;
    TConexionBD* conexion = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
    // A pending attempt keeps its own snapshot. Overwriting it with the current rows would make
    // Liquidado take unsent edits for stored ones.
    if (!guardado_.Pendiente())
        enviados_ = ValoresFilas();
    TGuardaRegistro::TDesenlace d = guardado_.Guarda(conexion, EmpresaSeleccionada(), guarda, Huella());
    // Anterior says the outcome belongs to an earlier attempt, and Difiere that the rows have
    // changed since it was sent.
    if (d.estado == Estado::Guardado && d.Anterior && d.Difiere) {
        if (EsNuevo()) {
            // The lost insert is there: storing again would make a second record. The editor goes on as
            // the stored record's, and what changed since stays on screen for the next press.
            TerminarHiloProgreso();
            // Gives the editor its id, so EsNuevo turns false and the next press takes the update
            // path instead of inserting again.
            Liquidado(d.ID);
            MuestraMensaje(d.Mensaje +
                           QStringLiteral(". Lo que cambió después sigue en pantalla: presione Siguiente "
                                          "para guardarlo"));
            return false;
        }
        // The change that was lost is stored: what is on screen now differs, so it is stored over it.
        enviados_ = ValoresFilas();
        // The earlier attempt is settled by now, so this call sends the current rows, which is why
        // enviados_ was taken again just before it.
        d = guardado_.Guarda(conexion, EmpresaSeleccionada(), guarda, Huella());
    }
    if (d.estado == Estado::Guardado) {
        if (d.Anterior)
            MuestraMensaje(d.Mensaje);
        id = d.ID;
        return true;
    }
    // Every failing outcome passes here, so the busy indicator is gone before the message appears.
    // NoGuardado means guarda ran and answered nothing, which the caller's own text explains.
    TerminarHiloProgreso();
    if (d.estado == Estado::NoGuardado)
        MuestraError(sinGuardar);
    else
        MuestraError(d.estado == Estado::Rechazado && errorServidor ? d.Error : d.Mensaje);
    return false;
}

// Takes over a store that is now known to have succeeded, without closing the editor. For a new
// record settled with id 57, idRegistro_ goes from 0 to 57 and Guardado(57, true) is emitted.
void TFormaEditor::Liquidado(int id) {
    // Read before idRegistro_ changes; afterwards EsNuevo would answer false and the list would
    // treat the insert as an update.
    const bool nuevo = EsNuevo();
    if (nuevo)
        idRegistro_ = id;
    // What is stored is what the rows were when sent: a close asks only when they differ from it.
    tocado_ = true;
    valoresIniciales_ = enviados_;
    emit Guardado(id, nuevo);
}

// Passes no store function, as the aim is to learn what became of the earlier attempt and not to
// send the rows again. With any other outcome the snapshot stays as it was, and leaving still asks
// about the changes.
void TFormaEditor::LiquidaAlSalir() {
    const TGuardaRegistro::TDesenlace d =
        guardado_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, Huella());
    if (d.estado == TGuardaRegistro::TDesenlace::Estado::Guardado) {
        Liquidado(d.ID);
        MuestraMensaje(d.Mensaje);
    }
}

// The id is wrapped in an optional that always has a value, so an insert can't report that it
// stored nothing.
void TFormaEditor::GuardaNuevo(const std::function<int(const QString& token)>& inserta) {
    GuardaRegistro([&](const QString& token) -> std::optional<int> { return inserta(token); },
                   TGuardaRegistro::MensajeRechazo());
}

void TFormaEditor::GuardaCambio(const std::function<bool(const QString& token)>& modifica) {
    GuardaRegistro(
        [&](const QString& token) -> std::optional<int> {
            // An empty answer becomes NoGuardado in IntentaGuardar, which then shows the text
            // given below.
            if (!modifica(token))
                return std::nullopt;
            return IdRegistro();
        },
        QStringLiteral("El registro ya no existe, pudo haber sido eliminado desde otro dispositivo"));
}
