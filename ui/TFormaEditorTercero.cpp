/*
 * Holds what the editors of a party share: their common rows, how text is taken in, and the path
 * from the next button to the store. The button checks the rows, shows the busy indicator and
 * starts one of two timers. The timer then calls the derived editor's insert or update through the
 * base class, which handles lost answers. Rows are reached by index throughout, so the order in
 * which they are added is part of the contract.
 */
#include "ui/TFormaEditorTercero.h"

#include "core/rules/Textos.h"
#include "ui/Sonido.h"

// The derived constructor adds the rows after this one has run, and relies on the edits and the
// three groups created here.
TFormaEditorTercero::TFormaEditorTercero(const QString& nombre, const QString& caption, const QString& quien,
                                         int id, QWidget* parent, int filaRazonSocial, int filaLimiteCredito)
    : TFormaEditor(nombre, caption, quien, id, parent), quien_(quien), filaRazonSocial_(filaRazonSocial),
      filaLimiteCredito_(filaLimiteCredito) {
    Insertar = NuevoTemporizador(QStringLiteral("Insertar") + quien);
    Cambiar = NuevoTemporizador(QStringLiteral("Cambiar") + quien);
    connect(Insertar, &QTimer::timeout, this, [this] {
        // Stopped before the store begins, so one press gives one store even if the timer repeats.
        Insertar->stop();
        const QString nombre = NombreLimpio();
        GuardaNuevo([&](const QString& token) { return InsertaTercero(nombre, token); });
    });
    connect(Cambiar, &QTimer::timeout, this, [this] {
        Cambiar->stop();
        const QString nombre = NombreLimpio();
        GuardaCambio([&](const QString& token) { return ModificaTercero(nombre, token); });
    });
    // Both edits have to exist before any row is described, because TDefFila carries their
    // pointers by value and would otherwise keep a null one.
    NuevaCantidad();
    NuevaCantidadSinDecimal();
    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    Vista->AgregaCategoria(1, QStringLiteral("Operativos"));
    Vista->AgregaCategoria(2, QStringLiteral("Fiscales"));
}

// The mark in the caption decides whether a row is required: "Nombre (Requerido)" is, "Colonia" is
// not. Rewording a caption can therefore change that.
void TFormaEditorTercero::AgregaFilas(std::initializer_list<TDefFila> filas) {
    for (const TDefFila& d : filas) {
        const QString caption = QString::fromUtf8(d.caption);
        AgregaFila(d.grupo, caption, d.tag, d.icono, caption.contains(QStringLiteral("(Requerido)")),
                   d.detalle);
    }
}

// Adds twelve rows whose order must match FilaDomicilio, since NombreLimpio and MuestraDomicilio
// find them by index. It has to run before any other row is added, and the three rows passed in
// must keep their places after Localidad.
void TFormaEditorTercero::AgregaDomicilio(const TDefFila& cp, const TDefFila& estado, const TDefFila& pais) {
    AgregaFilas({{"Nombre (Requerido)", 0, 0, "EditarCliente", Descripcion},
                 {"Dirección", 0, 0, "Direccion", Descripcion},
                 {"Número Exterior", 0, 0, "Numero", Descripcion},
                 {"Número Interior", 0, 0, "Numero", Descripcion},
                 {"Referencia de Domicilio", 0, 0, "Nota", Descripcion},
                 {"Colonia", 0, 0, "Colonia", Descripcion},
                 {"Municipio", 0, 0, "Colonia", Descripcion},
                 {"Localidad", 0, 0, "Colonia", Descripcion},
                 cp,
                 estado,
                 pais,
                 {"Teléfono 1 Local", 0, 7, "TelefonoLocal", CantidadSinDecimal}});
}

// The codes are "1" for SÍ and "2" for NO, not a one and zero flag, so code that reads the choice
// must compare with these.
TListaSeleccion* TFormaEditorTercero::NuevaListaGeneros() {
    TListaSeleccion* l = NuevaLista("ListaGeneros", QStringLiteral("Seleccione el Género"));
    l->Agrega(QStringLiteral("SÍ"), "1");
    l->Agrega(QStringLiteral("NO"), "2");
    return l;
}

// Needs the rows of AgregaDomicilio in place. Name, municipality, state and country are not filled
// here and are left to the derived editor. Only Description is written; a row's TagFloat and
// TagString keep what they had.
void TFormaEditorTercero::MuestraDomicilio(const std::function<QString(const char*)>& campo) {
    const std::pair<int, const char*> textos[] = {{FilaCalle, "calle"},
                                                  {FilaNumeroExterior, "numeroExterior"},
                                                  {FilaNumeroInterior, "numeroInterior"},
                                                  {FilaReferencia, "refDomicilio"},
                                                  {FilaColonia, "colonia"},
                                                  {FilaLocalidad, "localidad"},
                                                  {FilaCP, "cp"},
                                                  {FilaTelefono, "telefono"}};
    for (const auto& t : textos)
        Vista->Fila(t.first).Description = campo(t.second);
}

// Works on a copy, so the row on screen keeps the text as the user confirmed it.
QString TFormaEditorTercero::NombreLimpio() const {
    return LimpiaTexto(Vista->Fila(FilaNombre).Description.trimmed());
}

QStringList TFormaEditorTercero::Descripciones() const {
    QStringList r;
    for (int i = 0; i < Vista->Cuenta(); ++i)
        r << Vista->Fila(i).Description;
    return r;
}

// Unlike the base version, an empty text is accepted and clears the row. While a new party's legal
// name is empty, each confirmed text is offered to it, so an empty one leaves it waiting for the
// next.
void TFormaEditorTercero::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0)
        return;
    const QString texto = MayusculasAZ(Descripcion->text()).trimmed();
    Vista->Fila(fila).Description = texto;
    // A new party's legal name starts as the first text confirmed.
    if (EsNuevo() && Vista->Fila(filaRazonSocial_).Description.trimmed().isEmpty())
        Vista->Fila(filaRazonSocial_).Description = texto;
    CierraDetalleFila();
}

// The checks run first and a failure returns before anything changes, so the user stays on the
// same rows with no busy indicator.
void TFormaEditorTercero::BotonSiguienteClick() {
    const QString error = ErrorCaptura();
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    ReproduceSonido("Click.mp3");
    // Filled in after the checks, so ErrorCaptura still sees the row empty. Only the shown text is
    // set, not TagFloat or TagString.
    if (Vista->Fila(filaLimiteCredito_).Description.trimmed().isEmpty())
        Vista->Fila(filaLimiteCredito_).Description = QStringLiteral("0.00");
    // Asked at each press, because a settled insert gives the editor an id and the following press
    // must then update.
    if (EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Insertando ") + quien_);
        // Starting a timer returns to the event loop, which lets the busy indicator be drawn
        // before the store runs.
        Insertar->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Modificando ") + quien_);
        Cambiar->start();
    }
}
