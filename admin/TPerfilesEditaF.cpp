/*
 * Edits one profile: its name in row 0 and a yes/no switch for each right in rows 1 to Total. The
 * initial timer loads an existing profile into leido_ and the rows, taps flip the switches, and
 * the button checks the name and starts the insert or the change timer. Datos() rebuilds the
 * profile from the rows for either save, adding Acceso from leido_ because no row carries it.
 */
#include "admin/TPerfilesEditaF.h"

#include <QLabel>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TPerfilesEditaF* PerfilesEditaF = nullptr;

namespace {
constexpr int TagSwitch = 2;
const QString Si = QStringLiteral("SÍ");
const QString No = QStringLiteral("NO");
} // namespace

TPerfilesEditaF::TPerfilesEditaF(int id, QWidget* parent)
    : TFormaEditor("PerfilesEditaF", QStringLiteral("Edición de Perfil"), "Perfil", id, parent) {
    InsertarPerfil = NuevoTemporizador("InsertarPerfil");
    CambiarPerfil = NuevoTemporizador("CambiarPerfil");
    connect(InsertarPerfil, &QTimer::timeout, this, [this] { InsertarPerfilTimer(); });
    connect(CambiarPerfil, &QTimer::timeout, this, [this] { CambiarPerfilTimer(); });

    const QStringList& categorias = DerechosPerfil::Categorias();
    // The name goes first on the screen, though its category is the last one.
    Vista->AgregaCategoria(5, categorias[5]);
    for (int c = 0; c < 5; ++c)
        Vista->AgregaCategoria(c, categorias[c]);
    // Must be the first row added: Datos(), DescripcionChange() and ItemClick() take row 0 as the
    // name, and the rights follow from row 1.
    AgregaFila(5, QStringLiteral("Introduzca aquí el Nombre"), 0, "Perfil", true, Descripcion);
    for (const TDerechoPerfil& d : DerechosPerfil::Filas())
        Vista->Fila(AgregaFila(d.Categoria, d.Caption, TagSwitch, "Perfil", false, nullptr)).SiNo = true;
    for (int f = 1; f <= DerechosPerfil::Total; ++f)
        EstableceSwitch(f, false);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TPerfilesEditaF::~TPerfilesEditaF() {
    if (PerfilesEditaF == this)
        PerfilesEditaF = nullptr;
}

PerfilesBD TPerfilesEditaF::Base() const {
    return PerfilesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}

void TPerfilesEditaF::EstableceSwitch(int fila, bool valor) {
    TFilaRegistro& f = Vista->Fila(fila);
    f.DataValue = valor ? 1 : 0;
    f.Description = valor ? Si : No;
}

TPerfilDatos TPerfilesEditaF::Datos() const {
    TPerfilDatos d;
    d.Acceso = leido_.Acceso;
    d.Nombre = Vista->Fila(0).Description;
    // Derecho has the same numbering as the rows, so entry 0, the name's place, is not filled
    // here.
    for (int f = 1; f <= DerechosPerfil::Total; ++f)
        d.Derecho[f] = Vista->Fila(f).DataValue == 1;
    return d;
}

// The monitor row is set after the loop so that the order-taking right wins over the monitor's own
// stored value: with the monitor stored as off and the right of key 14 on, the row shows SÍ.
void TPerfilesEditaF::EscribeDatos(const TPerfilDatos& d) {
    Vista->BeginUpdate();
    Vista->Fila(0).Description = d.Nombre;
    for (int f = 1; f <= DerechosPerfil::Total; ++f)
        EstableceSwitch(f, d.Derecho[f]);
    // The preparation monitor follows the order-taking right.
    EstableceSwitch(DerechosPerfil::FilaMonitor, d.Derecho[DerechosPerfil::FilaDeClave(14)]);
    Vista->EndUpdate();
}

void TPerfilesEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (EsNuevo()) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Perfil"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Perfil"));
    try {
        TPerfilDatos d;
        // Loaded into a local first, so a failed read leaves both leido_ and the rows untouched.
        if (Base().Carga(IdRegistro(), d)) {
            leido_ = d;
            EscribeDatos(d);
        }
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TPerfilesEditaF::ItemClick(int fila) {
    // Only the name row has a detail edit; negative numbers also go to the base handler and never
    // reach the switch code.
    if (fila <= 0) {
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    BotonSiguiente->show();
    // The name edit may still be open from an earlier tap on row 0.
    Descripcion->hide();
    Vista->BeginUpdate();
    EstableceSwitch(fila, Vista->Fila(fila).DataValue == 0);
    Vista->EndUpdate();
}

void TPerfilesEditaF::DescripcionChange() {
    // A blank name is not taken: the edit stays open and the row keeps its old name.
    if (Descripcion->Tag != 0 || Vista->Seleccionada() != 0 || Descripcion->text().trimmed().isEmpty())
        return;
    // Converted here, so the row and Datos() hold the converted name, not the typed one.
    Vista->Fila(0).Description = PerfilesBD::NombreAlmacenado(Descripcion->text());
    CierraDetalleFila();
}

void TPerfilesEditaF::BotonSiguienteClick() {
    if (Vista->Fila(0).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó el Nombre del Perfil"));
        return;
    }
    ReproduceSonido("Click.mp3");
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Perfil"));
        CambiarPerfil->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Perfil"));
        InsertarPerfil->start();
    }
}

void TPerfilesEditaF::InsertarPerfilTimer() {
    InsertarPerfil->stop();
    GuardaNuevo([&](const QString& token) {
        return Base().Inserta(Datos(), EmpresaSeleccionada(), UsuarioActual(), token);
    });
}

void TPerfilesEditaF::CambiarPerfilTimer() {
    CambiarPerfil->stop();
    // Datos() is called inside the callback, so the rows are read at the moment GuardaCambio runs
    // it.
    GuardaCambio([&](const QString& token) {
        return Base().Modifica(IdRegistro(), Datos(), EmpresaSeleccionada(), UsuarioActual(), token);
    });
}
