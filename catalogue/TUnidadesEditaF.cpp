/*
 * Edits one unit of measure as two required rows, its description and its SAT key. The initial
 * timer sets the title and, for a stored unit, reads its values into the rows. The next button
 * checks them and starts the insert or the change timer, whose handler cleans the texts and hands
 * the base a function that stores them through UnidadesBD.
 */
#include "catalogue/TUnidadesEditaF.h"

#include <QLabel>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "ui/Sonido.h"

TUnidadesEditaF* UnidadesEditaF = nullptr;

TUnidadesEditaF::TUnidadesEditaF(int id, QWidget* parent)
    : TFormaEditor("UnidadesEditaF", QStringLiteral("Edición de Unidades de Medida"), "Unidad", id, parent) {
    InsertarUnidad = NuevoTemporizador("InsertarUnidad");
    CambiarUnidad = NuevoTemporizador("CambiarUnidad");
    connect(InsertarUnidad, &QTimer::timeout, this, [this] { InsertarUnidadTimer(); });
    connect(CambiarUnidad, &QTimer::timeout, this, [this] { CambiarUnidadTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    AgregaFila(0, QStringLiteral("Descripción (Requerido)"), 0, "UnidadMedida", true, Descripcion);
    AgregaFila(0, QStringLiteral("Clave SAT (Requerido)"), 0, "UnidadMedida", true, Descripcion);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TUnidadesEditaF::~TUnidadesEditaF() {
    // Another editor may have taken the global meanwhile, so only its own pointer is cleared.
    if (UnidadesEditaF == this)
        UnidadesEditaF = nullptr;
}

UnidadesBD TUnidadesEditaF::Datos() const {
    // Made for each operation from the current connection and company; without a data module the
    // connection passed is null.
    return UnidadesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

void TUnidadesEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    // A new unit has nothing to read, so only the title is set and the progress opened by the
    // constructor is closed.
    if (EsNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Unidad"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Unidad"));
    try {
        // When the unit is not found, the rows stay as they were built and no message is shown.
        if (const std::optional<TUnidad> u = Datos().Lee(IdRegistro())) {
            Vista->BeginUpdate();
            Vista->Fila(0).Description = u->unidad;
            Vista->Fila(1).Description = u->claveSAT;
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TUnidadesEditaF::BotonSiguienteClick() {
    // Texts are trimmed before the test, so a row of blanks counts as missing. The first missing
    // row ends the check, and no timer starts.
    if (Vista->Fila(0).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó el Nombre de la Unidad de Medida"));
        return;
    }
    if (Vista->Fila(1).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó la Clave SAT"));
        return;
    }
    ReproduceSonido("Click.mp3");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Unidad"));
        CambiarUnidad->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Unidad"));
        InsertarUnidad->start();
    }
}

void TUnidadesEditaF::InsertarUnidadTimer() {
    // Stopping first keeps one click to one insert.
    InsertarUnidad->stop();
    const QString unidad = LimpiaTexto(Vista->Fila(0).Description.trimmed());
    const QString clave = LimpiaTexto(Vista->Fila(1).Description.trimmed());
    // The token comes from GuardaNuevo and must reach Inserta unchanged. Datos() is called inside
    // the function, so the connection is the one current when the store runs.
    GuardaNuevo([&](const QString& token) { return Datos().Inserta(UsuarioActual(), unidad, clave, token); });
}

void TUnidadesEditaF::CambiarUnidadTimer() {
    CambiarUnidad->stop();
    const QString unidad = LimpiaTexto(Vista->Fila(0).Description.trimmed());
    const QString clave = LimpiaTexto(Vista->Fila(1).Description.trimmed());
    // Cleans the texts just as the insert does, and IdRegistro tells Modifica which unit to
    // rewrite.
    GuardaCambio([&](const QString& token) {
        return Datos().Modifica(UsuarioActual(), IdRegistro(), unidad, clave, token);
    });
}
