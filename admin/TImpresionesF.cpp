/*
 * Edits the print settings as a table whose rows come from ImpresionesBD::Filas(). Each row's
 * class decides its tag and its edit: text, whole number or on/off switch. Values travel by
 * position, not by name: loading puts entry i into row i, and Valores() builds entry i from row i
 * for the save. The button asks for permission, then a timer writes the whole table and closes the
 * window on success.
 */
#include "admin/TImpresionesF.h"

#include <QLabel>
#include <QToolButton>

#include "admin/logic/ImpresionesBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TImpresionesF* ImpresionesF = nullptr;

namespace {
const QString Si = QStringLiteral("SÍ");
const QString No = QStringLiteral("NO");
// Marks the on/off rows; it must differ from the text tag 0 and the number tag 7, since
// ItemClick() tells switches apart by it.
constexpr int TagInterruptor = 2;
} // namespace

TImpresionesF::TImpresionesF(QWidget* parent)
    : TFormaEditor("ImpresionesF", QStringLiteral("Configuración Impresiones"), "TablaConfiguracion", 0,
                   parent) {
    TablaConfiguracion = Vista;
    // Comes before the row loop, which hands CantidadSinDecimal to the number rows.
    NuevaCantidadSinDecimal();
    Descripcion->setMaxLength(255);
    CambiarConfiguracion = NuevoTemporizador("CambiarConfiguracion");
    connect(CambiarConfiguracion, &QTimer::timeout, this, [this] { CambiarConfiguracionTimer(); });
    const QStringList& grupos = ImpresionesBD::Grupos();
    for (int g = 0; g < grupos.size(); ++g)
        Vista->AgregaCategoria(g, grupos[g]);
    for (const TFilaImpresion& f : ImpresionesBD::Filas()) {
        const int tag = f.Clase == TFilaImpresion::Texto    ? 0
                        : f.Clase == TFilaImpresion::Numero ? 7
                                                            : TagInterruptor;
        QWidget* detalle = tag == 0   ? static_cast<QWidget*>(Descripcion)
                           : tag == 7 ? static_cast<QWidget*>(CantidadSinDecimal)
                                      : nullptr;
        // The order of Filas() becomes the row order that loading and saving count on.
        const int fila = AgregaFila(f.Grupo, f.Caption, tag, QString(), false, detalle);
        Vista->Fila(fila).SiNo = tag == TagInterruptor; // drawn green when on, red when off
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Configuración Impresiones"));
}

TImpresionesF::~TImpresionesF() {
    if (ImpresionesF == this)
        ImpresionesF = nullptr;
}

void TImpresionesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (!ModuloDeDatos || !Sesion())
        return;
    try {
        QVector<TValorFila> v;
        if (ImpresionesBD(*ModuloDeDatos->ConexionBD).Carga(EmpresaSeleccionada(), *Sesion(), v)) {
            Vista->BeginUpdate();
            // The shorter of the two sizes sets the limit: with 10 values and 12 rows, rows 0 to 9
            // are filled and rows 10 and 11 stay as they were.
            for (int i = 0; i < v.size() && i < Vista->Cuenta(); ++i) {
                Vista->Fila(i).Description = v[i].Texto;
                Vista->Fila(i).DataValue = v[i].Marcado ? 1 : 0;
            }
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TImpresionesF::ItemClick(int fila) {
    // The row's tag is read next, so a tap outside the table has to be dropped first.
    if (fila < 0 || fila >= Vista->Cuenta())
        return;
    if (Vista->Fila(fila).Tag != TagInterruptor) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    BotonSiguiente->show();
    TFilaRegistro& f = Vista->Fila(fila);
    // 0 becomes 1 with SÍ, and any other value becomes 0 with NO.
    f.DataValue = f.DataValue ? 0 : 1;
    f.Description = f.DataValue ? Si : No;
    Vista->Refresca();
}

void TImpresionesF::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0)
        return;
    // Typed as it will print: letter case kept, an empty text accepted.
    Vista->Fila(fila).Description = Descripcion->text();
    CierraDetalleFila();
}

void TImpresionesF::CantidadSinDecimalChange() {
    const int fila = Vista->Seleccionada();
    if (CantidadSinDecimal->Tag != 0 || fila < 0)
        return;
    // A blank number keeps the row's old value but still closes the edit, whereas a text row may
    // be emptied.
    if (!CantidadSinDecimal->text().trimmed().isEmpty())
        Vista->Fila(fila).Description = CantidadSinDecimal->text();
    CierraDetalleFila();
}

QVector<TValorFila> TImpresionesF::Valores() const {
    QVector<TValorFila> v(Vista->Cuenta());
    for (int i = 0; i < v.size(); ++i) {
        v[i].Texto = Vista->Fila(i).Description;
        v[i].Marcado = Vista->Fila(i).DataValue != 0;
    }
    return v;
}

void TImpresionesF::BotonSiguienteClick() {
    if (!PermiteAccion(false)) // an administrator's screen
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Modificando Configuración"));
    CambiarConfiguracion->start();
}

void TImpresionesF::CambiarConfiguracionTimer() {
    CambiarConfiguracion->stop();
    try {
        ImpresionesBD(*ModuloDeDatos->ConexionBD).Guarda(EmpresaSeleccionada(), Valores(), *Sesion());
    } catch (const ErrorBD& e) {
        TerminarHiloProgreso();
        MuestraError(e.mensaje());
        // The window stays open, so the rows keep what was entered and the user can press the
        // button again.
        return;
    }
    TerminarHiloProgreso();
    close();
}
