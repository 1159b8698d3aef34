/*
 * Runs a two-page assistant: parameters first, then a preview grid whose products are stored after
 * a confirmation. Derived classes supply the rows, the check, the preview and the write through
 * virtual methods. The next button starts the CargaProductos timer on the first page and, once
 * confirmed, the AlmacenaDatos timer on the second; ids_ carries the previewed products from one
 * to the other. Each parameter row keeps its value as text in Description and as a number in
 * TagFloat, while Tag tells which editor it uses.
 */
#include "reports/TAsistenteProductosF.h"
#include "reports/SoloAdministrador.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "reports/TModeloReporte.h"
#include "ui/Sonido.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

TAsistenteProductosF::TAsistenteProductosF(const QString& nombre, const QString& titulo, QWidget* parent)
    : TFormaBase(nombre, titulo, parent) {
    // This is the base form's action button under a second name, not a new button; both pages
    // share it.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Siguiente"));

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    SeleccionaParametros = new QWidget(PaginadorDatos);
    SeleccionaParametros->setObjectName("SeleccionaParametros");
    auto* layP = new QVBoxLayout(SeleccionaParametros);
    layP->setContentsMargins(0, 0, 0, 0);
    TablaParametros = new TVistaRegistro("TablaParametros", SeleccionaParametros);
    layP->addWidget(TablaParametros);
    ListaLineas = new TListaSeleccion("ListaLineas", QStringLiteral("Seleccione una Línea"), this);
    TablaParametros->AgregaDetalle(ListaLineas);
    // One editor serves every percentage row, so its text is reloaded from the row on each click
    // and written back to the selected row.
    PorcentajeIncremento = new QLineEdit(this);
    PorcentajeIncremento->setObjectName("PorcentajeIncremento");
    PorcentajeIncremento->setPlaceholderText(QStringLiteral("Introduzca el Porcentaje"));
    PorcentajeIncremento->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TablaParametros->AgregaDetalle(PorcentajeIncremento);

    GridProductos = new QWidget(PaginadorDatos);
    GridProductos->setObjectName("GridProductos");
    auto* layG = new QVBoxLayout(GridProductos);
    layG->setContentsMargins(0, 0, 0, 0);
    GrupoTotalProductos = new QWidget(GridProductos);
    GrupoTotalProductos->setObjectName("GrupoTotalProductos");
    GrupoTotalProductos->setStyleSheet(QStringLiteral("background:#1E90FF;color:white"));
    auto* layT = new QVBoxLayout(GrupoTotalProductos);
    EtiquetaTotalProductos = new QLabel(QStringLiteral("Total Productos:"), GrupoTotalProductos);
    EtiquetaTotalProductos->setObjectName("EtiquetaTotalProductos");
    layT->addWidget(EtiquetaTotalProductos);
    layG->addWidget(GrupoTotalProductos);
    modelo_ = new TModeloReporte(this);
    GridExcel = NuevaRejilla("GridExcel", modelo_, GridProductos);
    GridExcel->hide();
    FijaPrimeraColumna(GridExcel);
    layG->addWidget(GridExcel, 1);
    PaginadorDatos->addWidget(SeleccionaParametros);
    PaginadorDatos->addWidget(GridProductos);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    FinalizarOperacion = new TMensajes(this);
    FinalizarOperacion->setObjectName("FinalizarOperacion");
    FinalizarOperacion->Pie = Mensajes->Pie;
    FinalizarOperacion->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});

    // The work runs from timers so that the click handler returns to the event loop before a query
    // starts. Each handler stops its timer first, so one click gives one run.
    CargaProductos = NuevoTemporizador("CargaProductos");
    AlmacenaDatos = NuevoTemporizador("AlmacenaDatos");
    connect(CargaProductos, &QTimer::timeout, this, [this] { CargaProductosTimer(); });
    connect(AlmacenaDatos, &QTimer::timeout, this, [this] { AlmacenaDatosTimer(); });
    connect(TablaParametros, &TVistaRegistro::ItemClick, this,
            [this](int f) { TablaParametrosItemClick(f); });
    connect(ListaLineas, &TListaSeleccion::ItemClick, this, [this](int i) { ListaLineasItemClick(i); });
    // Enter or leaving the editor takes what was typed, as the other editors do.
    connect(PorcentajeIncremento, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the editor loses focus; once it is hidden there is
        // nothing left to commit.
        if (PorcentajeIncremento->isVisible())
            PorcentajeIncrementoChange();
    });
}

void TAsistenteProductosF::AgregaFila(int categoria, const QString& caption, int tag, const QString& icono,
                                      QWidget* detalle, const QString& inicial) {
    TFilaRegistro f;
    f.Caption = caption;
    f.Description = inicial;
    f.Categoria = categoria;
    f.Tag = tag;
    f.Icono = icono;
    f.Detalle = detalle;
    TablaParametros->AgregaFila(f);
}

// Has to be the first row a derived constructor adds, because LineaElegida reads row 0.
void TAsistenteProductosF::AgregaFilaLinea() {
    TablaParametros->AgregaCategoria(0, QStringLiteral("Seleccione Línea"));
    AgregaFila(0, QStringLiteral("Seleccione la Categoría del Producto"), FilaLinea,
               QStringLiteral("LineaProductos"), ListaLineas);
}

void TAsistenteProductosF::AgregaFilaPorcentaje(int categoria, const QString& caption,
                                                const QString& inicial) {
    AgregaFila(categoria, caption, FilaPorcentaje, QStringLiteral("Precio"), PorcentajeIncremento, inicial);
}

// Reads the row's text rather than TagFloat, so the decimal value does not pass through a double.
TDinero TAsistenteProductosF::Porcentaje(int fila) const {
    return TDinero::DeTexto(TablaParametros->Fila(fila).Description);
}

// The id was copied into TagFloat by EligeOpcion from the chosen list option; a double holds every
// int exactly, so the cast back loses nothing.
int TAsistenteProductosF::LineaElegida() const {
    return static_cast<int>(TablaParametros->Fila(0).TagFloat);
}

void TAsistenteProductosF::TemporizadorInicialTimer() {
    // Stopped at once so the lines are loaded a single time. The list is touched only after the
    // query succeeds, so a failure leaves it as it was.
    TemporizadorInicial->stop();
    QVector<LineaHerramienta> lineas;
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    try {
        lineas = IncrementoPrecios::Lineas(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    ListaLineas->BeginUpdate();
    ListaLineas->Limpia();
    for (const LineaHerramienta& l : lineas)
        ListaLineas->Agrega(l.Nombre, QString::number(l.ID), l.ID);
    ListaLineas->EndUpdate();
}

void TAsistenteProductosF::TablaParametrosItemClick(int fila) {
    ReproduceSonido("Click.mp3");
    // Hidden while a row is being edited, so the user cannot move on with a half-made choice.
    // EligeOpcion, PorcentajeIncrementoChange and BotonAnteriorClick show it again, and a new way
    // of closing an editor must do the same.
    GrupoBotonSiguiente->hide();
    const TFilaRegistro& f = TablaParametros->Fila(fila);
    if (f.Tag == FilaPorcentaje) {
        // While this flag is set PorcentajeIncrementoChange returns at once, so loading the text
        // cannot be taken for a commit.
        cargandoPorcentaje_ = true;
        PorcentajeIncremento->setText(f.Description);
        cargandoPorcentaje_ = false;
        PorcentajeIncremento->setFocus();
    } else if (f.Tag != FilaLinea) {
        // Rows with any other tag belong to the derived class, which handles the click itself.
        FilaPropia(fila);
    }
}

void TAsistenteProductosF::ListaLineasItemClick(int indice) {
    EligeOpcion(ListaLineas, indice);
}

// Copies the option into the selected row, whichever list it came from, so derived classes can use
// it for their own lists. With no row selected or an index out of range, nothing changes and the
// editor stays open.
void TAsistenteProductosF::EligeOpcion(TListaSeleccion* lista, int indice) {
    const int fila = TablaParametros->Seleccionada();
    if (fila < 0 || indice < 0 || indice >= lista->Cuenta())
        return;
    TablaParametros->Fila(fila).Description = lista->Opcion(indice).Caption;
    TablaParametros->Fila(fila).TagFloat = lista->Opcion(indice).TagFloat;
    TablaParametros->CierraDetalle();
    GrupoBotonSiguiente->show();
}

// Commits the typed percentage to the selected row. It answers false only when the text is not a
// number, which tells BotonAnteriorClick to stay in the editor; calls with nothing to commit
// answer true.
bool TAsistenteProductosF::PorcentajeIncrementoChange() {
    if (cargandoPorcentaje_)
        return true;
    const int fila = TablaParametros->Seleccionada();
    if (fila < 0 || TablaParametros->Fila(fila).Tag != FilaPorcentaje)
        return true;
    const QString texto = PorcentajeIncremento->text().trimmed();
    TFilaRegistro& f = TablaParametros->Fila(fila);
    // An empty text clears the row, so the value entered before no longer counts.
    if (texto.isEmpty()) {
        f.Description.clear();
        f.TagFloat = 0;
    } else {
        // Read once, exactly as the preview and the store read the row: a text only a floating-point
        // reader takes ("1e1") would be 0 there, so it is refused here.
        bool ok = false;
        const TDinero v = TDinero::DeNumero(texto, &ok);
        if (!ok) {
            // Not a number: the row keeps its value and the editor stays open.
            MuestraError(QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
            return false;
        }
        // "12.5" sets both the text and the number. A negative value is not taken: if the row held
        // 10 and the user types -5, the editor closes and the row still holds 10.
        if (v >= TDinero()) {
            f.Description = texto;
            f.TagFloat = v.ADouble();
        }
    }
    cargandoPorcentaje_ = true; // closing the editor takes its focus: no second commit
    TablaParametros->CierraDetalle();
    cargandoPorcentaje_ = false;
    GrupoBotonSiguiente->show();
    return true;
}

// Does two jobs, chosen by the visible page: on the parameters it validates and loads the preview,
// on the preview it asks and then stores. Storing can therefore only follow a preview that loaded.
void TAsistenteProductosF::GrupoBotonSiguienteClick() {
    if (PaginadorDatos->currentWidget() == SeleccionaParametros) {
        const QString falla = RevisaParametros();
        if (!falla.isEmpty()) {
            MuestraError(falla);
            return;
        }
        ReproduceSonido("Click.mp3");
        GridExcel->hide();
        CargaProductos->start();
        return;
    }
    if (ids_.isEmpty()) {
        MuestraError(SinProductos());
        return;
    }
    ReproduceSonido("Click.mp3");
    FinalizarOperacion->Contenido = QStringLiteral("¿Desea Almacenar los Cambios?");
    FinalizarOperacionDialogButtonClick(FinalizarOperacion->Muestra());
}

void TAsistenteProductosF::FinalizarOperacionDialogButtonClick(int boton) {
    // Only 100 starts the store; any other answer leaves the preview on screen with nothing
    // written.
    if (boton == 100)
        AlmacenaDatos->start();
}

void TAsistenteProductosF::CargaProductosTimer() {
    CargaProductos->stop();
    // Loaded into locals so that a failed query leaves ids_ and the model untouched. The page does
    // not change either, so the next press loads again instead of storing the older ids.
    QVector<int> ids;
    TablaReporte t;
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    try {
        t = CargaVista(ids);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    // An empty preview shows an empty grid: never the products of the line chosen before.
    ids_ = ids;
    EtiquetaTotalProductos->setText(QStringLiteral("Total Productos: %1").arg(ids_.size()));
    // Updates are off while the rows and widths change, so the grid is repainted once with both in
    // place.
    GridExcel->setUpdatesEnabled(false);
    modelo_->Llena(std::move(t));
    modelo_->AplicaAnchos(GridExcel);
    GridExcel->setUpdatesEnabled(true);
    GridExcel->show();
    PaginadorDatos->setCurrentWidget(GridProductos);
    MuestraColumna(GridExcel, ColumnaInicial());
}

void TAsistenteProductosF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    // Checked just before the write, whatever route led here. SoloAdministrador shows the refusal
    // itself, so returning is enough.
    if (!SoloAdministrador(*this))
        return;
    CrearHiloProgreso(QStringLiteral("Registrando Transacción."));
    try {
        Almacena(ids_);
    } catch (const ErrorBD& e) {
        // The progress display is ended before the message appears. The page stays on the preview
        // with ids_ intact, so pressing next again retries the same products.
        TerminarHiloProgreso();
        MuestraError(e.mensaje());
        return;
    }
    TerminarHiloProgreso();
    MuestraMensaje(Exito());
    // The rows keep their values, and since this page always reloads the preview, the ids just
    // stored are not written again by the next press.
    PaginadorDatos->setCurrentWidget(SeleccionaParametros);
}

// Goes back one level at a time: from the preview to the parameters, from an open editor to the
// rows, and only then to the base form's own handling.
void TAsistenteProductosF::BotonAnteriorClick() {
    if (PaginadorDatos->currentWidget() == GridProductos) {
        ReproduceSonido("Deslizar.mp3");
        PaginadorDatos->setCurrentWidget(SeleccionaParametros);
        return;
    }
    if (TablaParametros->EnDetalle()) {
        // A percentage typed and left by going back is kept, as when it is confirmed.
        if (PorcentajeIncremento->isVisible() && !PorcentajeIncrementoChange())
            return;
        // A committed percentage has already closed its editor; for lists and other details, this
        // is what closes them, leaving the row's value unchanged.
        TablaParametros->CierraDetalle();
        GrupoBotonSiguiente->show();
        return;
    }
    TFormaBase::BotonAnteriorClick();
}
