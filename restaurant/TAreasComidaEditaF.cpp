/*
 * Edits one restaurant table in a grid of five rows, which hold the values between loading and
 * storing. The initial timer fills the rows through MuestraValores, the detail editors and the
 * active toggle write back into them, and Valores collects them again. Saving takes two steps:
 * BotonSiguienteClick checks the rows and starts a timer, and the timer's handler writes through
 * AreasComidaBD. A new table is inserted into the area given to the constructor, while a stored
 * one is updated by its id.
 */
#include "restaurant/TAreasComidaEditaF.h"

#include <QLabel>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "restaurant/logic/EstadosRestaurante.h"
#include "ui/Sonido.h"

TAreasComidaEditaF* AreasComidaEditaF = nullptr;

namespace {
// These are row indexes in Vista, so their order must match the AgregaFila calls in the
// constructor.
enum Filas { FilaClave, FilaDescripcion, FilaPersonas, FilaTipo, FilaActivo };
const QString kErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
} // namespace

TAreasComidaEditaF::TAreasComidaEditaF(int id, int area, QWidget* parent)
    : TFormaEditor("AreasComidaEditaF", QStringLiteral("Edición de Nodo Comida"), "NodoComida", id, parent),
      area_(area) {
    SonidoCierraDetalle = QStringLiteral("Click.mp3");
    AlmacenarDatosNodo = NuevoTemporizador("AlmacenarDatosNodo");
    connect(AlmacenarDatosNodo, &QTimer::timeout, this, [this] { AlmacenarDatosNodoTimer(); });
    NuevaCantidadSinDecimal();
    CantidadSinDecimal->setMaxLength(10);
    ListaTiposNodo = NuevaLista("ListaTiposNodo", QStringLiteral("Seleccione un Tipo de Nodo"));
    for (const TFormaNodo& f : FormasNodo::Todas())
        ListaTiposNodo->Agrega(f.Caption, QString::number(f.Tipo), f.Tipo);

    Vista->AgregaCategoria(0, QStringLiteral("Datos Requeridos"));
    AgregaFila(0, QStringLiteral("Clave de Identificación"), 0, "ClaveIdentificacion", true, Descripcion);
    AgregaFila(0, QStringLiteral("Descripción"), 0, "EditarProducto", true, Descripcion);
    AgregaFila(0, QStringLiteral("Número de Personas"), 7, "Numero", true, CantidadSinDecimal);
    AgregaFila(0, QStringLiteral("Tipo de Nodo"), 3, "TipoNodo", true, ListaTiposNodo);
    // No detail editor is given for this row: ItemClick switches it between SÍ and NO in place.
    AgregaFila(0, QStringLiteral("¿Activo?"), 1, "Activo", false, nullptr);
    Vista->Fila(FilaActivo).SiNo = true;
    // The clave of a stored table never changes: its row opens nothing.
    if (!EsNuevo())
        Vista->Fila(FilaClave).Detalle = nullptr;
    // The progress started here runs until TemporizadorInicialTimer has loaded the rows, so each
    // way out of that handler has to end it.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TAreasComidaEditaF::~TAreasComidaEditaF() {
    // A later editor may already have taken over the global pointer, and destroying this one must
    // not clear it.
    if (AreasComidaEditaF == this)
        AreasComidaEditaF = nullptr;
}

AreasComidaBD TAreasComidaEditaF::Datos() const {
    return AreasComidaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// DataValue is the part that Valores reads back; the text and icon only follow it. Callers wrap
// the call in BeginUpdate and EndUpdate.
void TAreasComidaEditaF::MuestraActivo(bool activo) {
    TFilaRegistro& f = Vista->Fila(FilaActivo);
    f.DataValue = activo ? 1 : 0;
    f.Description = activo ? QStringLiteral("SÍ") : QStringLiteral("NO");
    f.Icono = activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
}

void TAreasComidaEditaF::MuestraValores(const TValoresNodo& v) {
    Vista->BeginUpdate();
    Vista->Fila(FilaClave).Description = v.Clave;
    Vista->Fila(FilaDescripcion).Description = v.Descripcion;
    Vista->Fila(FilaPersonas).Description = v.Personas;
    // Valores takes the number from TagString and not from the visible text, so both have to be
    // set together.
    Vista->Fila(FilaPersonas).TagString = v.Personas;
    // An empty type also converts to 0, so the isEmpty test below is what keeps an unset type from
    // being shown as shape 0.
    const int tipo = v.Tipo.toInt();
    // A new table names its shape by the list caption, a stored one by its image name.
    Vista->Fila(FilaTipo).Description = v.Tipo.isEmpty() ? QString()
                                        : EsNuevo()      ? FormasNodo::Caption(tipo)
                                                         : FormasNodo::Imagen(tipo);
    // The visible text is a caption or an image name, so the type number itself travels in
    // TagString.
    Vista->Fila(FilaTipo).TagString = v.Tipo;
    MuestraActivo(v.Activo);
    Vista->EndUpdate();
}

TValoresNodo TAreasComidaEditaF::Valores() const {
    TValoresNodo v;
    v.Clave = Vista->Fila(FilaClave).Description.trimmed();
    v.Descripcion = Vista->Fila(FilaDescripcion).Description.trimmed();
    v.Personas = Vista->Fila(FilaPersonas).TagString.trimmed();
    v.Tipo = Vista->Fila(FilaTipo).TagString.trimmed();
    v.Activo = Vista->Fila(FilaActivo).DataValue == 1;
    return v;
}

void TAreasComidaEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    EtiquetaSubPanelTituloForma->setText(EsNuevo() ? QStringLiteral("Alta Nodo")
                                                   : QStringLiteral("Modifica Nodo"));
    try {
        if (EsNuevo()) {
            MuestraValores(EdicionNodo::Nuevo(Datos().SiguienteNumero()));
        } else if (const std::optional<TNodoComida> n = Datos().LeeNodo(IdRegistro())) {
            TValoresNodo v;
            v.Clave = n->clave;
            v.Descripcion = n->descripcion;
            v.Personas = QString::number(n->numeroPersonas);
            v.Tipo = QString::number(n->tipo);
            v.Activo = n->activo;
            MuestraValores(v);
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(kErrorDatos);
        return;
    }
    TerminarHiloProgreso();
}

void TAreasComidaEditaF::ItemClick(int fila) {
    // The clave of a stored table never changes.
    if (fila == FilaClave && !EsNuevo())
        return;
    if (fila != FilaActivo) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    // This row does not reach the base class handler, so the button is shown here once the state
    // is switched.
    BotonSiguiente->show();
    Vista->BeginUpdate();
    // The argument is the new state: a DataValue of 1 gives false, and 0 gives true.
    MuestraActivo(Vista->Fila(FilaActivo).DataValue == 0);
    Vista->EndUpdate();
}

void TAreasComidaEditaF::DescripcionChange() {
    // Taken before the base handler runs, because the row is needed again after it.
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag == 0 && fila >= 0 && Descripcion->text().trimmed().isEmpty()) {
        // An emptied clave or description empties its row, so that saving says which one is missing.
        Vista->Fila(fila).Description.clear();
        Vista->Refresca();
        CierraDetalleFila();
        return;
    }
    TFormaEditor::DescripcionChange();
    // The text is trimmed only once the detail is closed, so spaces typed while it is still open
    // are left alone.
    if (fila >= 0 && !Vista->EnDetalle()) {
        Vista->Fila(fila).Description = Vista->Fila(fila).Description.trimmed();
        Vista->Refresca();
    }
}

void TAreasComidaEditaF::CantidadSinDecimalChange() {
    if (CantidadSinDecimal->Tag == 1)
        return;
    // Starts as the number already in the row. When AplicaPersonas returns false the row keeps it,
    // and the detail closes either way.
    QString valor = Vista->Fila(FilaPersonas).TagString;
    if (EdicionNodo::AplicaPersonas(CantidadSinDecimal->text(), valor)) {
        Vista->Fila(FilaPersonas).Description = valor;
        Vista->Fila(FilaPersonas).TagString = valor;
        Vista->Refresca();
    }
    CierraDetalleFila();
}

void TAreasComidaEditaF::BotonSiguienteClick() {
    // A new table's clave is looked up inside its store, once an earlier attempt whose answer was lost
    // is settled: that attempt's own table must not refuse the clave it stored.
    const QString motivo = EdicionNodo::Verifica(Valores(), EsNuevo(), {});
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Almacenando Información"));
    // The write is left to the timer's handler, so this click returns to the event loop before the
    // database work begins.
    AlmacenarDatosNodo->start();
}

void TAreasComidaEditaF::AlmacenarDatosNodoTimer() {
    AlmacenarDatosNodo->stop();
    // Read from the rows again when the timer fires. The lambdas below hold v by reference, so
    // they are valid only while this handler runs.
    const TValoresNodo v = Valores();
    if (EsNuevo()) {
        // An empty result from the lambda reports that the clave is taken, which is the case the
        // message passed last describes. The lookup sits next to the insert so that both happen
        // inside the same store attempt.
        GuardaRegistro(
            [&](const QString& token) -> std::optional<int> {
                if (Datos().ExisteClave(v.Clave))
                    return std::nullopt;
                return Datos().InsertaNodo(UsuarioActual(), area_, v, token);
            },
            QStringLiteral("Ya existe esa Clave del Nodo de Comida"));
        return;
    }
    // No clave lookup is needed here, since the clave row of a stored table cannot be opened.
    GuardaCambio(
        [&](const QString& token) { return Datos().ModificaNodo(UsuarioActual(), IdRegistro(), v, token); });
}
