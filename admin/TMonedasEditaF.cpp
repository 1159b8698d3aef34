/*
 * Edits one currency of the selected company: two texts and the buying and selling rates. The rate
 * rows keep two forms of the same value, the number in TagFloat and the formatted amount in
 * Description; loading and CantidadChange() write both, while Valores() reads only the number. A
 * tap on a rate row puts the number into the shared TipoCambio edit, and an accepted entry goes
 * back to the selected row. The button then starts the insert or the change timer, which saves
 * what Valores() returns.
 */
#include "admin/TMonedasEditaF.h"

#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include "admin/logic/FilasAdmin.h"
#include "admin/logic/ValidaAdmin.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "ui/Sonido.h"

TMonedasEditaF* MonedasEditaF = nullptr;

namespace {
// Row positions, in the order of the AgregaFila calls; rows 2 and 3 are the rates.
enum Filas { FilaDescripcion, FilaAbreviacion, FilaCompra, FilaVenta };
}

TMonedasEditaF::TMonedasEditaF(int id, QWidget* parent)
    : TFormaEditor("MonedasEditaF", QStringLiteral("Edición de Monedas"), "Moneda", id, parent) {
    // Has to exist before the rate rows are added, since they take it as their edit.
    TipoCambio = NuevaCantidad();
    TipoCambio->setObjectName("TipoCambio");
    TipoCambio->setPlaceholderText(QStringLiteral("Introduzca el Tipo de Cambio"));
    InsertarMoneda = NuevoTemporizador("InsertarMoneda");
    CambiarMoneda = NuevoTemporizador("CambiarMoneda");
    connect(InsertarMoneda, &QTimer::timeout, this, [this] { InsertarMonedaTimer(); });
    connect(CambiarMoneda, &QTimer::timeout, this, [this] { CambiarMonedaTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    Vista->AgregaCategoria(1, QStringLiteral("Tipos de Cambio"));
    const QString& icono = FilasAdmin::IconoMoneda;
    AgregaFila(0, QStringLiteral("Descripción (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(0, QStringLiteral("Abreviación SAT (Requerido)"), 0, icono, true, Descripcion);
    // Both rates share one edit, and tag 1 is how ItemClick() recognises them.
    AgregaFila(1, QStringLiteral("Compra (Requerido)"), 1, icono, true, TipoCambio);
    AgregaFila(1, QStringLiteral("Venta (Requerido)"), 1, icono, true, TipoCambio);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TMonedasEditaF::~TMonedasEditaF() {
    if (MonedasEditaF == this)
        MonedasEditaF = nullptr;
}

void TMonedasEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (EsNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Moneda"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Moneda"));
    try {
        const std::optional<TMoneda> m =
            MonedasBD(ModuloDeDatos->ConexionBD).Lee(EmpresaSeleccionada(), IdRegistro());
        if (m) {
            Vista->BeginUpdate();
            Vista->Fila(FilaDescripcion).Description = m->Descripcion;
            Vista->Fila(FilaAbreviacion).Description = m->AbreviacionPAC;
            Vista->Fila(FilaCompra).TagFloat = m->TipoCambioCompra.ADouble();
            Vista->Fila(FilaCompra).Description = m->TipoCambioCompra.Moneda();
            Vista->Fila(FilaVenta).TagFloat = m->TipoCambioVenta.ADouble();
            Vista->Fila(FilaVenta).Description = m->TipoCambioVenta.Moneda();
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

// The base handler goes first, so the number written afterwards is what stays in the edit. The C
// locale gives a decimal point on any device, and the shortest form adds no padding: a TagFloat of
// 17.25 is written as 17.25, however Description shows it.
void TMonedasEditaF::ItemClick(int fila) {
    TFormaEditor::ItemClick(fila);
    // The rate edit takes the number itself, not the amount as shown.
    if (Vista->Fila(fila).Tag == 1)
        TipoCambio->EscribeTexto(
            QLocale::c().toString(Vista->Fila(fila).TagFloat, 'f', QLocale::FloatingPointShortest));
}

void TMonedasEditaF::CantidadChange() {
    const int fila = Vista->Seleccionada();
    // With no row selected there is nowhere to store the rate.
    if (TipoCambio->Tag != 0 || fila < 0)
        return;
    // A rate that is empty, zero, negative or no number leaves the row as it was and the edit open.
    const std::optional<TDinero> tipo = ValidaAdmin::TipoCambio(TipoCambio->text());
    if (!tipo)
        return;
    // The row keeps the rate as the double of its decimal text; Valores() reads it back exactly.
    Vista->Fila(fila).TagFloat = tipo->ADouble();
    // Renewed together with TagFloat, or the row would go on showing the old rate while the new
    // one is saved.
    Vista->Fila(fila).Description = tipo->Moneda();
    CierraDetalleFila();
}

TMoneda TMonedasEditaF::Valores() const {
    TMoneda m;
    m.ID = IdRegistro();
    m.Descripcion = Vista->Fila(FilaDescripcion).Description;
    m.AbreviacionPAC = Vista->Fila(FilaAbreviacion).Description;
    // Taken from TagFloat because Description is formatted for display.
    m.TipoCambioCompra = TDinero::DeDouble(Vista->Fila(FilaCompra).TagFloat);
    m.TipoCambioVenta = TDinero::DeDouble(Vista->Fila(FilaVenta).TagFloat);
    return m;
}

void TMonedasEditaF::BotonSiguienteClick() {
    const QString motivo = ValidaAdmin::Moneda(Vista->Fila(FilaDescripcion).Description,
                                               Vista->Fila(FilaAbreviacion).Description);
    // Any text here is the reason the rows were refused, and neither timer is started.
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Moneda"));
        CambiarMoneda->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Moneda"));
        InsertarMoneda->start();
    }
}

void TMonedasEditaF::InsertarMonedaTimer() {
    InsertarMoneda->stop();
    GuardaNuevo([&](const QString& token) {
        return MonedasBD(ModuloDeDatos->ConexionBD)
            .Inserta(EmpresaSeleccionada(), UsuarioActual(), Valores(), token);
    });
}

void TMonedasEditaF::CambiarMonedaTimer() {
    CambiarMoneda->stop();
    // Read once before the call; the lambda only refers to it, so it must run while this method is
    // still active.
    const TMoneda m = Valores();
    GuardaCambio([&](const QString& token) {
        return MonedasBD(ModuloDeDatos->ConexionBD)
            .Modifica(EmpresaSeleccionada(), UsuarioActual(), m, token);
    });
}
