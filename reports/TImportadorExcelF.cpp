/*
 * Imports clients, products or suppliers from an .xls workbook in batches driven by a timer, so
 * the window can repaint and accept a cancel between them. Choosing a type reads the workbook into
 * hoja_ and previews it; the next button checks it, creates importacion_ and starts
 * InsertarRegistros. Each tick stores one batch and starts the timer again until the rows run out,
 * an error occurs or the user cancels. Those endings go through Termina, which drops the import
 * and the sheet and returns to the list of types. Choosing a type, next and back do nothing while
 * Importando() is true.
 */
#include "reports/TImportadorExcelF.h"
#include "reports/SoloAdministrador.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "reports/DialogosArchivo.h"
#include "reports/TModeloReporte.h"
#include "ui/Sonido.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"

TImportadorExcelF* ImportadorExcelF = nullptr;

namespace {
const QString Titulo = QStringLiteral("Importador de Excel");
}

TImportadorExcelF::TImportadorExcelF(QWidget* parent) : TFormaBase("ImportadorExcelF", Titulo, parent) {
    // Two names for one button of the base form: hiding or showing either affects both.
    GrupoBotonSiguiente = BotonAccion;
    GrupoBotonSiguiente->setObjectName("GrupoBotonSiguiente");
    GrupoBotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Siguiente"));
    GrupoOperacionCancelada = new QToolButton(PanelTituloForma);
    GrupoOperacionCancelada->setObjectName("GrupoOperacionCancelada");
    GrupoOperacionCancelada->setText(QStringLiteral("Cancelar"));
    GrupoOperacionCancelada->setIcon(IconoRecurso(QStringLiteral("Cancelada")));
    GrupoOperacionCancelada->setAutoRaise(true);
    GrupoOperacionCancelada->hide();
    // Goes in just before the last item of the title bar: with four items it takes index 3 and the
    // last one moves to 4.
    if (auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout()))
        barra->insertWidget(barra->count() - 1, GrupoOperacionCancelada);

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    TipoOperacion = new QWidget(PaginadorDatos);
    TipoOperacion->setObjectName("TipoOperacion");
    auto* layT = new QVBoxLayout(TipoOperacion);
    layT->setContentsMargins(0, 0, 0, 0);
    TablaTipoOperacion =
        new TListaSeleccion("TablaTipoOperacion", QStringLiteral("Tipo de Importación"), TipoOperacion);
    // The order must match TipoImportacion, because the tapped index is kept in tipo_ and later
    // cast to that enum.
    const std::pair<const char*, const char*> tipos[] = {{"Clientes", "Importar Opción para Clientes"},
                                                         {"Productos", "Opción para Importar Productos"},
                                                         {"Proveedores", "Opción para Importar Proveedores"}};
    for (int i = 0; i < 3; ++i) {
        TOpcionLista o;
        o.Caption = QString::fromUtf8(tipos[i].first);
        o.Descripcion = QString::fromUtf8(tipos[i].second);
        o.TagString = o.Descripcion;
        o.TagFloat = i;
        TablaTipoOperacion->Agrega(o);
    }
    layT->addWidget(TablaTipoOperacion);

    Importador = new QWidget(PaginadorDatos);
    Importador->setObjectName("Importador");
    auto* layI = new QVBoxLayout(Importador);
    layI->setContentsMargins(0, 0, 0, 0);
    modelo_ = new TModeloReporte(this);
    GridExcel = NuevaRejilla("GridExcel", modelo_, Importador);
    GridExcel->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    layI->addWidget(GridExcel, 1);
    BarraProgreso = new QProgressBar(Importador);
    BarraProgreso->setObjectName("BarraProgreso");
    BarraProgreso->setTextVisible(true);
    BarraProgreso->hide();
    layI->addWidget(BarraProgreso);
    PaginadorDatos->addWidget(TipoOperacion);
    PaginadorDatos->addWidget(Importador);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    IndicadorProgreso = new QProgressDialog(this);
    IndicadorProgreso->setObjectName("IndicadorProgreso");
    IndicadorProgreso->setWindowTitle(Sesion() ? Sesion()->PieMensaje : QString());
    IndicadorProgreso->setCancelButtonText(QStringLiteral("Cancelar"));
    // By default the dialog resets and hides itself on reaching its maximum. Here it has to stay
    // until Termina hides it.
    IndicadorProgreso->setAutoClose(false);
    IndicadorProgreso->setAutoReset(false);
    IndicadorProgreso->setMinimumDuration(0);
    // A new QProgressDialog comes up by itself after a delay unless it is reset.
    IndicadorProgreso->reset();
    IndicadorProgreso->hide();

    InsertarRegistros = NuevoTemporizador("InsertarRegistros");
    connect(InsertarRegistros, &QTimer::timeout, this, [this] { InsertarRegistrosTimer(); });
    Atras = NuevoTemporizador("Atras");
    // 1 means that the next back press must first show the progress dialog; AtrasTimer sets 0 for
    // the call that really steps back.
    Atras->Tag = 1;
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    connect(TablaTipoOperacion, &TListaSeleccion::ItemClick, this,
            [this](int i) { TablaTipoOperacionItemClick(i); });
    connect(GrupoOperacionCancelada, &QToolButton::clicked, this, [this] { GrupoOperacionCanceladaClick(); });
    connect(IndicadorProgreso, &QProgressDialog::canceled, this, [this] { IndicadorProgresoCancel(); });
    // The lookups are read when a run starts, for the kind it imports.
    TemporizadorInicial->stop();
}

TImportadorExcelF::~TImportadorExcelF() {
    if (ImportadorExcelF == this)
        ImportadorExcelF = nullptr;
}

// Copies hoja_ into the grid's model, leaving hoja_ whole because the import reads its rows from
// there.
void TImportadorExcelF::MuestraHoja() {
    // Row 0 is the fixed header row of the grid.
    TablaReporte t;
    if (!hoja_.Filas.isEmpty())
        t.Encabezados = hoja_.Filas[0];
    // Data rows can be wider than the heading row: with five columns and three headings, two blank
    // ones are added.
    while (t.Encabezados.size() < hoja_.Columnas)
        t.Encabezados << QString();
    for (int r = 1; r < hoja_.Filas.size(); ++r) {
        QVector<CeldaReporte> fila;
        fila.reserve(hoja_.Filas[r].size());
        for (const QString& c : hoja_.Filas[r])
            fila.append(CeldaReporte::DeTexto(c));
        t.Filas.append(std::move(fila));
    }
    modelo_->Llena(std::move(t));
}

void TImportadorExcelF::TablaTipoOperacionItemClick(int indice) {
    if (Importando())
        return;
    // Hidden until a workbook has been read, and the previous sheet is dropped first, so closing
    // the file dialog leaves nothing from an earlier choice to import.
    GrupoBotonSiguiente->hide();
    hoja_ = HojaXls();
    modelo_->Limpia();
    ReproduceSonido("Click.mp3");
    tipo_ = indice;
    const QString ruta = DialogosArchivo::AbrirXls(this);
    if (ruta.trimmed().isEmpty())
        return;
    QString error;
    // A large workbook takes a while to read and lay out: the veil says so meanwhile.
    CrearHiloProgreso(QStringLiteral("Leyendo Archivo XLS"));
    const bool leido = LeeHojaXls(ruta, hoja_, error);
    if (leido) {
        // Comes before MuestraHoja so that the preview, the heading check and the import work on
        // the same rows.
        hoja_.Normaliza();
        MuestraHoja();
    }
    TerminarHiloProgreso();
    if (!leido) {
        // Whatever a failed read left in the sheet is discarded before the error is shown.
        hoja_ = HojaXls();
        modelo_->Limpia();
        MuestraError(error);
        return;
    }
    NombreArchivo = QFileInfo(ruta).fileName();
    GrupoBotonSiguiente->show();
    PaginadorDatos->setCurrentWidget(Importador);
    MuestraMensaje(QStringLiteral("Archivo XLS cargado Exitosamente"));
}

// Checks type, headings, row count and rights in that order, then prepares the run. A failed check
// returns with the sheet still loaded, so the user can press again.
void TImportadorExcelF::GrupoBotonSiguienteClick() {
    if (Importando())
        return;
    ReproduceSonido("Click.mp3");
    // tipo_ is -1 after a run has ended, until a type is tapped again.
    if (tipo_ < 0 || tipo_ > 2) {
        MuestraMensaje(QStringLiteral("Debe seleccionar un tipo de importación"));
        return;
    }
    const TipoImportacion tipo = static_cast<TipoImportacion>(tipo_);
    const QString fallo =
        DisenoImportacion::PruebaEncabezados(tipo, hoja_.Filas.isEmpty() ? QStringList() : hoja_.Filas[0]);
    if (!fallo.isEmpty()) {
        MuestraMensaje(fallo);
        return;
    }
    // The first row holds the headings, so a sheet needs at least two rows to have data.
    if (hoja_.Filas.size() < 2) {
        MuestraMensaje(QStringLiteral("No hay registros por introducir"));
        return;
    }
    if (!SoloAdministrador(*this))
        return;
    importacion_ = std::make_unique<TImportacionExcel>(*ModuloDeDatos->ConexionBD, tipo, hoja_,
                                                       EmpresaSeleccionada(), UsuarioActual());
    // The lookups must be loaded before the first batch. If that fails the import object is
    // dropped, while the sheet and the next button remain for another try.
    try {
        importacion_->CargaCatalogos();
    } catch (const ErrorBD&) {
        importacion_.reset();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // The heading row is not counted: 101 rows in the sheet give 100 steps.
    const int total = hoja_.Filas.size() - 1;
    BarraProgreso->setRange(0, total);
    BarraProgreso->setValue(0);
    BarraProgreso->show();
    GrupoOperacionCancelada->show();
    IndicadorProgreso->setRange(0, total);
    IndicadorProgreso->setValue(0);
    IndicadorProgreso->setLabelText(QStringLiteral("Importando Archivo XLS"));
    IndicadorProgreso->show();
    // Cleared before the timer starts, or a cancel from an earlier run would end this one on its
    // first tick.
    ImportacionCancelada = false;
    InsertarRegistros->Tag = tipo_;
    GrupoBotonSiguiente->hide();
    InsertarRegistros->start();
}

// One tick handles one batch. The order of the tests matters: a cancel is looked at before the end
// of the rows, so one that arrives after the last batch is still reported as a cancel.
void TImportadorExcelF::InsertarRegistrosTimer() {
    InsertarRegistros->stop();
    if (!importacion_)
        return;
    if (ImportacionCancelada) {
        // A batch already sent when the cancel came is stored whole: say which rows are in.
        QString mensaje = QStringLiteral("Operación Cancelada");
        // Siguiente() is the index of the next row to store and index 0 is the headings, so 1
        // means that nothing has been stored yet.
        if (importacion_->Siguiente() > 1)
            mensaje += QStringLiteral(". Quedaron importados los renglones %1 a %2")
                           .arg(importacion_->PrimerRenglon())
                           .arg(importacion_->UltimoRenglonGuardado());
        Termina(mensaje, false);
        return;
    }
    // Tested at the start of a tick, so after the last batch the full progress bar is set before
    // the closing message.
    if (importacion_->Terminado()) {
        Termina(importacion_->MensajeFin(), false);
        return;
    }
    IndicadorProgreso->setLabelText(QStringLiteral("Importando ") + NombreArchivo);
    bool bien = false;
    try {
        bien = importacion_->ImportaLote(FilasPorLote);
    } catch (const ErrorBD& e) {
        // Turns the index into the row number of the user's workbook: 1 because indexes start at
        // 0, plus the rows taken out of the sheet. With Siguiente() at 11 and two rows removed the
        // message says 14.
        Termina(QStringLiteral("Se detuvo la importación antes del renglón %1: %2")
                    .arg(importacion_->Siguiente() + 1 + hoja_.FilasQuitadas)
                    .arg(e.mensaje()),
                true);
        return;
    }
    if (!bien) {
        // Only rows that were stored are said to be.
        Termina(QStringLiteral("Se detuvo la importación. ") + importacion_->Error() +
                    (importacion_->Siguiente() > 1
                         ? QStringLiteral(". Los renglones anteriores quedaron importados.")
                         : QStringLiteral(". No se importó ningún renglón.")),
                true);
        return;
    }
    // Leaves out the heading row: when the next index is 51, 50 rows are done.
    const int hechos = importacion_->Siguiente() - 1;
    IndicadorProgreso->setValue(hechos);
    BarraProgreso->setValue(hechos);
    // Starting the timer again instead of looping returns to the event loop, where a click on
    // cancel can be handled.
    InsertarRegistros->start();
}

// The common end of a run, whether complete, cancelled or failed; error only decides how the
// message is shown.
void TImportadorExcelF::Termina(const QString& mensaje, bool error) {
    importacion_.reset();
    IndicadorProgreso->hide();
    BarraProgreso->hide();
    GrupoOperacionCancelada->hide();
    hoja_ = HojaXls();
    modelo_->Limpia();
    PaginadorDatos->setCurrentWidget(TipoOperacion);
    GrupoBotonSiguiente->show();
    // The next button is visible again, and -1 makes it ask for a type instead of repeating the
    // last one.
    tipo_ = -1;
    TablaTipoOperacion->QuitaSeleccion();
    // Comes last, when the form is already back on the list of types.
    if (error)
        MuestraError(mensaje);
    else
        MuestraMensaje(mensaje);
}

// Runs twice for each step back. The first pass shows a busy dialog, starts Atras and returns;
// AtrasTimer then calls it again with Tag at 0, and that pass sets Tag to 1 for the next press and
// changes page or leaves the decision to the base form.
void TImportadorExcelF::BotonAnteriorClick() {
    if (Importando())
        return; // a run ends through its cancel buttons
    if (Atras->Tag == 1) {
        // The step back waits for the progress dialog to be seen, as loading does.
        IndicadorProgreso->setRange(0, 0);
        IndicadorProgreso->setLabelText(QStringLiteral("Obteniendo Información"));
        IndicadorProgreso->show();
        Atras->start();
        return;
    }
    Atras->Tag = 1;
    if (PaginadorDatos->currentWidget() == Importador) {
        ReproduceSonido("Deslizar.mp3");
        EtiquetaSubPanelTituloForma->setText(Titulo);
        PaginadorDatos->setCurrentWidget(TipoOperacion);
        return;
    }
    TFormaBase::BotonAnteriorClick();
}

void TImportadorExcelF::AtrasTimer() {
    Atras->stop();
    // Must be 0 before the call below, or BotonAnteriorClick would start the timer again and never
    // step back.
    Atras->Tag = 0;
    IndicadorProgreso->hide();
    BotonAnteriorClick();
}
