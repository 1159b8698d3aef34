/*
 * Edits one payment method of the selected company: two text rows and one yes/no row. The initial
 * timer loads an existing method into the rows, taps and edits change them, and the button checks
 * the texts and starts the insert or the change timer. Valores() gathers the rows into a record
 * for both saves. The yes/no row is set through EstableceMostrar(), which keeps its number and its
 * text together.
 */
#include "admin/TFormasPagoEditaF.h"

#include <QLabel>

#include "admin/logic/FilasAdmin.h"
#include "admin/logic/ValidaAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TFormasPagoEditaF* FormasPagoEditaF = nullptr;

namespace {
// Row numbers in Vista; adding or moving a row in the constructor means changing this order too.
enum Filas { FilaDescripcion, FilaClaveSAT, FilaMostrar };
}

TFormasPagoEditaF::TFormasPagoEditaF(int id, QWidget* parent)
    : TFormaEditor("FormasPagoEditaF", QStringLiteral("Edición de Formas de Pago"), "FormaPago", id, parent) {
    InsertarFormaPago = NuevoTemporizador("InsertarFormaPago");
    CambiarFormaPago = NuevoTemporizador("CambiarFormaPago");
    connect(InsertarFormaPago, &QTimer::timeout, this, [this] { InsertarFormaPagoTimer(); });
    connect(CambiarFormaPago, &QTimer::timeout, this, [this] { CambiarFormaPagoTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    const QString& icono = FilasAdmin::IconoFormaPago;
    AgregaFila(0, QStringLiteral("Descripción (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(0, QStringLiteral("Clave SAT (Requerido)"), 0, icono, true, Descripcion);
    // A yes/no row: a tap flips it, no detail opens.
    AgregaFila(0, QStringLiteral("Mostrar en Punto y Kiosko de Venta"), 1, icono, false, nullptr);
    Vista->Fila(FilaMostrar).SiNo = true;
    // Starts a new method at a definite NO, with number and text agreeing before any load or tap.
    EstableceMostrar(false);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TFormasPagoEditaF::~TFormasPagoEditaF() {
    if (FormasPagoEditaF == this)
        FormasPagoEditaF = nullptr;
}

// DataValue is what the code reads and Description is only its text, so changing one without the
// other would save a value different from the one shown.
void TFormasPagoEditaF::EstableceMostrar(bool si) {
    TFilaRegistro& f = Vista->Fila(FilaMostrar);
    f.DataValue = si ? 1 : 0;
    f.Description = si ? QStringLiteral("SÍ") : QStringLiteral("NO");
}

void TFormasPagoEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (EsNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Forma de Pago"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Forma de Pago"));
    try {
        const std::optional<TFormaPago> f =
            FormasPagoBD(ModuloDeDatos->ConexionBD).Lee(EmpresaSeleccionada(), IdRegistro());
        if (f) {
            Vista->BeginUpdate();
            Vista->Fila(FilaDescripcion).Description = f->Descripcion;
            Vista->Fila(FilaClaveSAT).Description = f->ClaveSAT;
            // The row shows the stored UsaCuenta flag, and Valores() puts it back into the same
            // field.
            EstableceMostrar(f->UsaCuenta);
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TFormasPagoEditaF::ItemClick(int fila) {
    if (fila != FilaMostrar) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    Vista->BeginUpdate();
    // The comparison gives the opposite state: 0 makes it true, so the row becomes 1 and SÍ; the
    // next tap finds 1, gets false and returns to 0 and NO.
    EstableceMostrar(Vista->Fila(FilaMostrar).DataValue == 0);
    Vista->EndUpdate();
}

TFormaPago TFormasPagoEditaF::Valores() const {
    TFormaPago f;
    f.ID = IdRegistro();
    f.Descripcion = Vista->Fila(FilaDescripcion).Description;
    f.ClaveSAT = Vista->Fila(FilaClaveSAT).Description;
    f.UsaCuenta = Vista->Fila(FilaMostrar).DataValue == 1;
    return f;
}

void TFormasPagoEditaF::BotonSiguienteClick() {
    // Only the two texts need checking, as either state of the yes/no row is a valid answer.
    const QString motivo = ValidaAdmin::FormaPago(Vista->Fila(FilaDescripcion).Description,
                                                  Vista->Fila(FilaClaveSAT).Description);
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Forma de Pago"));
        CambiarFormaPago->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Forma de Pago"));
        InsertarFormaPago->start();
    }
}

void TFormasPagoEditaF::InsertarFormaPagoTimer() {
    InsertarFormaPago->stop();
    GuardaNuevo([&](const QString& token) {
        return FormasPagoBD(ModuloDeDatos->ConexionBD)
            .Inserta(EmpresaSeleccionada(), UsuarioActual(), Valores(), token);
    });
}

void TFormasPagoEditaF::CambiarFormaPagoTimer() {
    CambiarFormaPago->stop();
    // Copied before the call and captured by reference, so the callback must run before this
    // method ends. The insert reads the rows inside its callback instead.
    const TFormaPago f = Valores();
    GuardaCambio([&](const QString& token) {
        return FormasPagoBD(ModuloDeDatos->ConexionBD)
            .Modifica(EmpresaSeleccionada(), UsuarioActual(), f, token);
    });
}
