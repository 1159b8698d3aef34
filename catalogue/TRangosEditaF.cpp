/*
 * Edits one price range of a product as two rows, a quantity and its sale price, where each row
 * holds a text to show and a number in TagFloat to store. The constructor builds the rows and
 * timers, and the initial timer fills the rows when a stored range is opened. The next button
 * checks the texts and starts one of two timers, which looks for a duplicate quantity and then
 * stores through RangosBD. All of this leans on rango_, the quantity as it was on opening: it
 * decides between insert and change and is the key of the range being changed.
 */
#include "catalogue/TRangosEditaF.h"

#include <QLabel>

#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TRangosEditaF* RangosEditaF = nullptr;

// The base gets the product's id as its record id, so that id cannot tell a new range from a
// stored one. This class asks EsRangoNuevo instead, and an absent rango becomes the 0 it tests
// for.
TRangosEditaF::TRangosEditaF(int productoID, std::optional<double> rango, QWidget* parent)
    : TFormaEditor("RangosEditaF", QStringLiteral("Rangos de Precios"), "Rango", productoID, parent),
      productoID_(productoID), rango_(rango.value_or(0)) {
    InsertarRango = NuevoTemporizador("InsertarRango");
    CambiarRango = NuevoTemporizador("CambiarRango");
    connect(InsertarRango, &QTimer::timeout, this, [this] { InsertarRangoTimer(); });
    connect(CambiarRango, &QTimer::timeout, this, [this] { CambiarRangoTimer(); });
    NuevaCantidad();
    Cantidad->setPlaceholderText(QStringLiteral("0.000000"));
    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    AgregaFila(0, QStringLiteral("Cantidad (Requerido)"), 1, "Rangos", true, Cantidad);
    AgregaFila(0, QStringLiteral("Precio de Venta (Requerido)"), 1, "Rangos", true, Cantidad);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TRangosEditaF::~TRangosEditaF() {
    // The global is cleared only when it still points here, so destroying an old editor does not
    // drop the pointer to a newer one.
    if (RangosEditaF == this)
        RangosEditaF = nullptr;
}

RangosBD TRangosEditaF::Datos() const {
    // Built anew on each call, so every operation uses the connection and company current at that
    // moment.
    return RangosBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

void TRangosEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (EsRangoNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Rango de Precio"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Rango de Precio"));
    try {
        // A range that is no longer found leaves both rows as the constructor made them. Text and
        // TagFloat are set together because the next button tests the text while the store uses
        // the number.
        if (const std::optional<TRangoPrecio> r = Datos().Lee(productoID_, rango_)) {
            Vista->BeginUpdate();
            Vista->Fila(0).Description = r->Rango.Texto(6);
            Vista->Fila(0).TagFloat = r->Rango.ADouble();
            Vista->Fila(1).Description = r->precioVenta.Texto(6);
            Vista->Fila(1).TagFloat = r->precioVenta.ADouble();
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TRangosEditaF::CantidadChange() {
    // A negative quantity or price leaves the row as it was and the entry open, to be typed again.
    const QString texto = Cantidad->text().trimmed();
    // An entry of -3 stops here, before the base can write it to the row. Text that is no number
    // converts to 0 and goes on to the base.
    if (Cantidad->Tag != 1 && !texto.isEmpty() && texto.toDouble() < 0)
        return;
    // Taken before the base call, so the rewrite below reaches the row this entry was for even if
    // the selection moves.
    const int fila = Vista->Seleccionada();
    TFormaEditor::CantidadChange();
    // Ranges show six decimals, where the other editors show two.
    if (fila >= 0 && !Vista->Fila(fila).Description.isEmpty()) {
        Vista->Fila(fila).Description = RangosBD::Texto(Vista->Fila(fila).TagFloat);
        Vista->Refresca();
    }
}

void TRangosEditaF::BotonSiguienteClick() {
    if (Vista->Fila(0).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificar la cantidad"));
        return;
    }
    if (Vista->Fila(1).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó el Precio de Venta"));
        return;
    }
    ReproduceSonido("Click.mp3");
    // The store itself runs from the timer, after this click has returned.
    if (!EsRangoNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Rango"));
        CambiarRango->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Rango"));
        InsertarRango->start();
    }
}

// True means the caller must stop, and it also covers a failed lookup; in both cases the progress
// is closed and the message shown already. A quantity equal to rango_ is not looked up when
// changing, since it would find the range itself: opened at 10, saving 10 with a new price passes,
// while 12 is searched for.
bool TRangosEditaF::Duplicado(double rango) {
    bool existe = false;
    try {
        existe = (rango != rango_ || EsRangoNuevo()) && Datos().Existe(productoID_, rango);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return true;
    }
    if (existe) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Ya existe el rango: ") + Vista->Fila(0).Description.trimmed());
    }
    return existe;
}

void TRangosEditaF::InsertarRangoTimer() {
    // Stopped before anything else, so a further timeout cannot store the same range again.
    InsertarRango->stop();
    // The rows' numbers, not their six-decimal texts: a stored quantity is found again exactly.
    const double q = Vista->Fila(0).TagFloat;
    const TDinero p = TDinero::DeDouble(Vista->Fila(1).TagFloat);
    if (Duplicado(q))
        return;
    const QString texto = Vista->Fila(0).Description.trimmed();
    const QString precio = Vista->Fila(1).Description.trimmed();
    // A range of the same quantity stored from another device meanwhile is refused: the editor stays.
    GuardaRegistro(
        [&](const QString& token) -> std::optional<int> {
            if (!Datos().Inserta(UsuarioActual(), productoID_, q, p, texto, precio, token))
                return std::nullopt;
            // A range has no id of its own, so the product's id stands for success.
            return productoID_;
        },
        QStringLiteral("Ya existe el rango: ") + texto);
}

void TRangosEditaF::CambiarRangoTimer() {
    CambiarRango->stop();
    const double q = Vista->Fila(0).TagFloat;
    const TDinero p = TDinero::DeDouble(Vista->Fila(1).TagFloat);
    if (Duplicado(q))
        return;
    const QString texto = Vista->Fila(0).Description.trimmed();
    // What the user is told when nothing was stored; GuardaRegistro reads it once the store answered.
    QString sinGuardar = QStringLiteral("Ya existe el rango: ") + texto;
    GuardaRegistro(
        [&](const QString& token) -> std::optional<int> {
            // rango_ finds the stored range and q is its new quantity: opened at 10 with 12 typed,
            // the range of 10 becomes 12.
            const RangosBD::Cambio c =
                Datos().Modifica(UsuarioActual(), productoID_, rango_, q, p, texto, token);
            if (c == RangosBD::Cambio::NoExiste)
                sinGuardar = QStringLiteral(
                    "El registro ya no existe, pudo haber sido eliminado desde otro dispositivo");
            if (c != RangosBD::Cambio::Guardado)
                return std::nullopt;
            return productoID_;
        },
        sinGuardar);
}
