/*
 * Takes one petty cash movement on three rows and stores it. Confirmed text passes from the
 * editors to the rows, and the rows are what Movimiento reads. The next button checks the movement
 * and starts a timer, whose handler does the store. When the answer is lost, incierta_ keeps the
 * movement as sent, and LiquidaPendiente must settle it before another store may go out; token_
 * ties the attempts together.
 */
#include "sales/TCajaChicaF.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

// Set by the constructor and cleared by the destructor, so it is null while no form exists.
TCajaChicaF* CajaChicaF = nullptr;

namespace {
// Used both as the rows' Tag and to fetch them with Fila; the constructor adds the rows in this
// same order.
enum FilaCaja { FilaCantidad = 0, FilaNota = 1, FilaRetiro = 2 };
}

TCajaChicaF::TCajaChicaF(QWidget* parent) : TFormaBase("CajaChicaF", QStringLiteral("Caja Chica"), parent) {
    CajaChicaF = this;
    setWindowTitle(QStringLiteral("Caja Chica"));
    if (Sesion())
        Mensajes->Pie = Sesion()->PieMensaje;
    // The same widget as the base form's action button under a second name, not a new button.
    BotonSiguiente = BotonAccion;
    BotonSiguiente->setObjectName("BotonSiguiente");
    BotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    BotonSiguiente->setToolTip(QStringLiteral("Siguiente"));

    TablaCajaChica = new TVistaRegistro("TablaCajaChica", Contenido());
    ContenidoLayout()->addWidget(TablaCajaChica);
    TablaCajaChica->AgregaCategoria(0, QStringLiteral("Especifique el Monto en Efectivo"));
    TablaCajaChica->AgregaCategoria(1, QStringLiteral("Introduzca el Motivo"));
    TablaCajaChica->AgregaCategoria(2, QStringLiteral("Tipo de Movimiento"));

    CantidadCajaChica = new TEdicion("CantidadCajaChica", TEdicion::Decimal);
    CantidadCajaChica->setPlaceholderText(QStringLiteral("Importe a Pagar"));
    CantidadCajaChica->EscribeTexto(QStringLiteral("0.00"));
    NotaCajaChica = new TEdicion("NotaCajaChica", TEdicion::Texto);
    NotaCajaChica->setMaxLength(255);
    TablaCajaChica->AgregaDetalle(CantidadCajaChica);
    TablaCajaChica->AgregaDetalle(NotaCajaChica);

    TFilaRegistro cantidad;
    cantidad.Caption = QStringLiteral("Cantidad");
    cantidad.Tag = FilaCantidad;
    cantidad.Categoria = 0;
    cantidad.Icono = QStringLiteral("Precio");
    cantidad.Detalle = CantidadCajaChica;
    TablaCajaChica->AgregaFila(cantidad);
    TFilaRegistro nota;
    nota.Caption = QStringLiteral("Nota");
    nota.Tag = FilaNota;
    nota.Categoria = 1;
    nota.Icono = QStringLiteral("Nota");
    nota.Detalle = NotaCajaChica;
    TablaCajaChica->AgregaFila(nota);
    TFilaRegistro retiro;
    retiro.Caption = QStringLiteral("¿Es Retiro?");
    retiro.Description = QStringLiteral("NO");
    retiro.Tag = FilaRetiro;
    retiro.Categoria = 2;
    retiro.Icono = QStringLiteral("Moneda");
    TablaCajaChica->AgregaFila(retiro);

    // Leaving with a movement whose answer was lost settles it first, and says what was stored.
    VigilaIncierto(incierta_);
    AlmacenaCajaChica = NuevoTemporizador("AlmacenaCajaChica");
    connect(AlmacenaCajaChica, &QTimer::timeout, this, [this] { AlmacenaCajaChicaTimer(); });
    connect(TablaCajaChica, &TVistaRegistro::ItemClick, this, [this](int f) { TablaCajaChicaItemClick(f); });
    // A confirmation counts only while the detail is open and the editor's Tag is 0; otherwise the
    // row keeps its value.
    connect(CantidadCajaChica, &TEdicion::Confirmado, this, [this] {
        if (CantidadCajaChica->Tag == 0 && TablaCajaChica->EnDetalle())
            CantidadCajaChicaChange();
    });
    connect(NotaCajaChica, &TEdicion::Confirmado, this, [this] {
        if (NotaCajaChica->Tag == 0 && TablaCajaChica->EnDetalle())
            NotaCajaChicaChange();
    });
}

TCajaChicaF::~TCajaChicaF() {
    // A form created later may have taken the pointer, and destroying this one must not clear it.
    if (CajaChicaF == this)
        CajaChicaF = nullptr;
}

// Reads the rows, not the editors, so text typed but not confirmed is not part of the movement.
TMovimientoCajaChica TCajaChicaF::Movimiento() const {
    TMovimientoCajaChica m;
    m.Cantidad = TablaCajaChica->Fila(FilaCantidad).Description;
    m.Nota = TablaCajaChica->Fila(FilaNota).Description;
    m.EsRetiro = TablaCajaChica->Fila(FilaRetiro).DataValue == 1;
    return m;
}

void TCajaChicaF::TablaCajaChicaItemClick(int fila) {
    if (fila == FilaCantidad) {
        CantidadCajaChica->setFocus();
    } else if (fila == FilaNota) {
        NotaCajaChica->setFocus();
    } else if (fila == FilaRetiro) {
        TablaCajaChica->BeginUpdate();
        TFilaRegistro& f = TablaCajaChica->Fila(FilaRetiro);
        // 1 is a withdrawal and any other value is not; each tap switches between 1 and 0, and the
        // text shown follows.
        f.DataValue = f.DataValue == 1 ? 0 : 1;
        f.Description = f.DataValue == 1 ? QStringLiteral("SÍ") : QStringLiteral("NO");
        TablaCajaChica->EndUpdate();
        TablaCajaChica->Selecciona(-1);
    }
}

// Text that ValorCantidad turns down leaves the row with its former amount, but the detail closes
// either way. The row shows the converted value, while TagString keeps the text as typed.
void TCajaChicaF::CantidadCajaChicaChange() {
    if (const std::optional<QString> v = CajaChica::ValorCantidad(CantidadCajaChica->text())) {
        TFilaRegistro& f = TablaCajaChica->Fila(FilaCantidad);
        f.Description = *v;
        f.TagFloat = v->toDouble();
        f.TagString = CantidadCajaChica->text();
        TablaCajaChica->Refresca();
    }
    TablaCajaChica->CierraDetalle();
}

void TCajaChicaF::NotaCajaChicaChange() {
    if (const std::optional<QString> v = CajaChica::ValorNota(NotaCajaChica->text())) {
        TablaCajaChica->Fila(FilaNota).Description = *v;
        TablaCajaChica->Refresca();
    }
    TablaCajaChica->CierraDetalle();
}

// Nothing is stored here: a movement that fails the check stops with its message, and a good one
// only starts the timer.
void TCajaChicaF::BotonSiguienteClick() {
    const QString error = CajaChica::Revisa(Movimiento());
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    ReproduceSonido("Click.mp3");
    AlmacenaCajaChica->start();
}

void TCajaChicaF::AlmacenaCajaChicaTimer() {
    // A QTimer repeats unless set to single shot, so it is stopped before the work: one press, one
    // attempt.
    AlmacenaCajaChica->stop();
    // False also when the earlier movement turned out to be stored; LiquidaPendiente has then told
    // the user already.
    if (!LiquidaPendiente())
        return;
    // One token per movement on screen: a retry after an answer that never came cannot store it twice.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    // Taken once, so what is recorded as uncertain is exactly what was sent.
    const TMovimientoCajaChica m = Movimiento();
    try {
        CajaChicaBD(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).Guarda(UsuarioActual(), m, token_);
    } catch (const ErrorBD& e) {
        if (!e.ResultadoIncierto()) {
            // A refusal stored nothing, so the token is dropped and the next press makes a new
            // one. The uncertain case below keeps it.
            token_.clear();
            MuestraError(TGuardaRegistro::MensajeRechazo());
        } else {
            // It may be stored: "try again" would invite a second one by hand.
            incierta_.Registra(EmpresaSeleccionada(), CajaChica::Clase(), token_, m);
            MuestraError(TGuardaRegistro::MensajeIncierto());
        }
        return;
    }
    close();
}

// Stored, the movement as sent is told by its id: unchanged since, the window closes as after a store;
// changed, what is on screen stays as a new movement under a new token. Not stored, the movement on
// screen may be stored with the same token. Answers whether the store may go on.
bool TCajaChicaF::LiquidaPendiente() {
    // Without a data module a null connection is passed.
    const TDesenlaceIncierto d = incierta_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                   [this](const QString& m) { MuestraError(m); });
    // Only a movement still uncertain blocks the store. In the other states token_ is left as it
    // is, so the next store reuses it.
    if (d.estado != TDesenlaceIncierto::Estado::Guardada)
        return d.estado != TDesenlaceIncierto::Estado::SigueIncierta;
    // This token now belongs to a stored movement; keeping it would tie a new movement to the old
    // one.
    token_.clear();
    // If 50.00 was sent and the screen still says so, the form closes. If it now says 80.00, the
    // form stays open and the next press sends that as a separate movement.
    if (CajaChica::MismoMovimiento(incierta_.Documento(), Movimiento())) {
        MuestraMensaje(d.Mensaje);
        close();
    } else {
        MuestraMensaje(d.Mensaje + QStringLiteral(". Lo que cambió después no se registró: queda en pantalla "
                                                  "como un movimiento nuevo"));
    }
    // False in both cases: the caller must not go on to store, even after close().
    return false;
}

void TCajaChicaF::BotonAnteriorClick() {
    // With an editor open, back only closes it and hides the on-screen keyboard, without taking
    // over the text. Leaving the form takes another press, which goes to the base class.
    if (TablaCajaChica->EnDetalle()) {
        ReproduceSonido("Deslizar.mp3");
        TablaCajaChica->CierraDetalle();
        if (QGuiApplication::inputMethod())
            QGuiApplication::inputMethod()->hide();
        return;
    }
    TFormaBase::BotonAnteriorClick();
}
