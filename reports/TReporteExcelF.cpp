/*
 * Runs a report's query, shows the rows in a grid and writes them to a workbook on request.
 * Derived screens supply Consulta and TextoEtiqueta, which are called from the initial timer
 * because a virtual call in this constructor could not reach them. Saving uses the table held by
 * the model, so the file matches the grid without a second query.
 */
#include "reports/TReporteExcelF.h"

#include <QDate>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "reports/DialogosArchivo.h"
#include "reports/TModeloReporte.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TReporteExcelF::TReporteExcelF(const QString& nombre, const QString& titulo, const QString& prefijo,
                               const QString& textoInicial, QWidget* parent)
    : TFormaBase(nombre, titulo, parent), prefijo_(prefijo) {
    GrupoBotonCompartir = BotonAccion;
    GrupoBotonCompartir->setObjectName("GrupoBotonCompartir");
    GrupoBotonCompartir->setIcon(IconoRecurso(QStringLiteral("Compartir")));
    GrupoBotonCompartir->setText(QStringLiteral("Compartir"));
    GrupoBotonCompartir->setToolTip(QStringLiteral("Guardar como archivo XLS"));

    modelo_ = new TModeloReporte(this);
    GridExcel = NuevaRejilla("GridExcel", modelo_, Contenido());
    GridExcel->hide();
    ContenidoLayout()->addWidget(GridExcel, 1);
    EtiquetaTotalValorInventario = new QLabel(textoInicial, Contenido());
    EtiquetaTotalValorInventario->setObjectName("EtiquetaTotalValorInventario");
    EtiquetaTotalValorInventario->setStyleSheet(QStringLiteral("background:#1E90FF;color:white;padding:6px"));
    ContenidoLayout()->addStretch(0);
    ContenidoLayout()->addWidget(EtiquetaTotalValorInventario);

    GeneraArchivoXLS = NuevoTemporizador("GeneraArchivoXLS");
    connect(GeneraArchivoXLS, &QTimer::timeout, this, [this] { GeneraArchivoXLSTimer(); });
}

const TablaReporte& TReporteExcelF::Tabla() const {
    return modelo_->Tabla();
}

void TReporteExcelF::TemporizadorInicialTimer() {
    // Stopped first so that the query runs once, even when it fails.
    TemporizadorInicial->stop();
    TablaReporte t;
    try {
        t = Consulta();
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // On this exit, as after a failed query, the model stays empty, the grid hidden and the
    // initial text in place.
    if (t.Productos == 0) {
        MuestraError(QStringLiteral("No hubo registros de Productos"));
        return;
    }
    GridExcel->setUpdatesEnabled(false);
    modelo_->Llena(std::move(t));
    modelo_->AplicaAnchos(GridExcel);
    GridExcel->setUpdatesEnabled(true);
    // The rows were moved into the model, so the label must be worked out from its table and no
    // longer from t.
    EtiquetaTotalValorInventario->setText(TextoEtiqueta(modelo_->Tabla()));
    GridExcel->show();
}

void TReporteExcelF::GrupoBotonCompartirClick() {
    ReproduceSonido("Click.mp3");
    GeneraArchivoXLS->start();
}

void TReporteExcelF::GeneraArchivoXLSTimer() {
    // Must stop before the file dialog, whose event loop would otherwise let the timer fire again
    // and open another.
    GeneraArchivoXLS->stop();
    RutaArchivoExcel = ReportesProductos::NombreArchivo(prefijo_, QDate::currentDate());
    const QString ruta = DialogosArchivo::GuardarXls(this, RutaArchivoExcel);
    // A blank path means no file was chosen, so it ends without a message.
    if (ruta.trimmed().isEmpty())
        return;
    CrearHiloProgreso(QStringLiteral("Generando Archivo XLS"));
    const bool escrito = modelo_->Tabla().GuardaXls(ruta);
    // Progress is closed before the result is examined, so it ends on failure as well as success.
    TerminarHiloProgreso();
    if (!escrito) {
        MuestraError(QStringLiteral("No se pudo escribir el archivo ") + ruta);
        return;
    }
    MuestraMensaje(QStringLiteral("Proceso Concluido Exitosamente"));
}
