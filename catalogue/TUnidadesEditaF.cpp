#include "catalogue/TUnidadesEditaF.h"

#include <QLabel>

#include "catalogue/TUnidadesF.h"
#include "core/TModuloDeDatos.h"
#include "core/Utilerias.h"

TUnidadesEditaF* UnidadesEditaF = nullptr;

namespace {
const QString& Modulo = ModulosSistema::CatalogosUnidadesMedida;
}

TUnidadesEditaF::TUnidadesEditaF(QWidget* parent)
    : TFormaEditor("UnidadesEditaF", QStringLiteral("Edición de Unidades de Medida"), "Unidad", parent) {
    TConexionBD* c = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
    ConsultarUnidad = new TConsultaRegistro(c, this);
    ConsultarUnidad->setObjectName("ConsultarUnidad");
    ConsultarUnidad->SQL.append("Select * From Unidades Where empresaID = :empresaID and id = :unidadID");
    RegistrarUnidad = new TConsultaBD(c, this);
    RegistrarUnidad->setObjectName("RegistrarUnidad");
    ModificarUnidad = new TConsultaBD(c, this);
    ModificarUnidad->setObjectName("ModificarUnidad");
    ModificarUnidad->SQL.append(
        "Update Unidades Set unidad = :unidad, claveSAT = :claveSAT Where empresaID = "
        ":empresaID and id = :unidadID");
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
    if (UnidadesEditaF == this)
        UnidadesEditaF = nullptr;
}

void TUnidadesEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (ConsultarUnidad->Tag < 1) {
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Unidad"));
        TerminarHiloProgreso();
        return;
    }
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Unidad"));
    try {
        ConsultarUnidad->Close();
        ConsultarUnidad->SetParam("empresaID", EmpresaSeleccionada());
        ConsultarUnidad->SetParam("unidadID", ConsultarUnidad->Tag);
        ConsultarUnidad->Open();
        if (ConsultarUnidad->RecordCount() > 0) {
            Vista->BeginUpdate();
            Vista->Fila(0).Description = ConsultarUnidad->FieldByName("Unidad").AsString();
            Vista->Fila(1).Description = ConsultarUnidad->FieldByName("ClaveSAT").AsString();
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TUnidadesEditaF::BotonSiguienteClick() {
    if (Vista->Fila(0).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó el Nombre de la Unidad de Medida"));
        return;
    }
    if (Vista->Fila(1).Description.trimmed().isEmpty()) {
        MuestraError(QStringLiteral("No especificó la Clave SAT"));
        return;
    }
    ReproduceSonido("Click.mp3");
    if (ConsultarUnidad->Tag != 0) {
        CrearHiloProgreso(QStringLiteral("Modificando Unidad"));
        CambiarUnidad->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Unidad"));
        InsertarUnidad->start();
    }
}

void TUnidadesEditaF::InsertarUnidadTimer() {
    InsertarUnidad->stop();
    const QString unidad = LimpiaTexto(Vista->Fila(0).Description.trimmed());
    const QString clave = LimpiaTexto(Vista->Fila(1).Description.trimmed());
    try {
        RegistrarUnidad->Close();
        RegistrarUnidad->ClearParams();
        RegistrarUnidad->SQL.clear();
        RegistrarUnidad->SQL.append("Insert Into Unidades (empresaID, usuarioID, unidad, claveSAT) Values "
                                    "(:empresaID, :usuarioID, :unidad, :claveSAT)");
        RegistrarUnidad->SetParam("empresaID", EmpresaSeleccionada());
        RegistrarUnidad->SetParam("usuarioID", UsuarioActual());
        RegistrarUnidad->SetParam("unidad", unidad.left(50));
        RegistrarUnidad->SetParam("claveSAT", clave.left(10));
        RegistrarUnidad->ExecSQL();
        RegistrarUnidad->SQL.clear();
        RegistrarUnidad->SQL.append("select last_insert_rowid() as id");
        RegistrarUnidad->Open();
        const QString id = RegistrarUnidad->FieldByName("ID").AsString();
        RegistraAuditoria(EmpresaSeleccionada(), UsuarioActual(), QStringLiteral("Inserción"), unidad,
                          QString(), id, Modulo);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    if (UnidadesF)
        UnidadesF->TemporizadorInicial->start();
    TerminarHiloProgreso();
    close();
}

void TUnidadesEditaF::CambiarUnidadTimer() {
    CambiarUnidad->stop();
    const QString unidad = LimpiaTexto(Vista->Fila(0).Description.trimmed());
    const QString clave = LimpiaTexto(Vista->Fila(1).Description.trimmed());
    try {
        ModificarUnidad->Close();
        ModificarUnidad->SetParam("empresaID", EmpresaSeleccionada());
        ModificarUnidad->SetParam("unidadID", ConsultarUnidad->Tag);
        ModificarUnidad->SetParam("unidad", unidad.left(50));
        ModificarUnidad->SetParam("claveSAT", clave.left(10));
        // A unit deleted from another device meanwhile changes nothing: say so instead of auditing it.
        if (ModificarUnidad->ExecSQL() == 0) {
            TerminarHiloProgreso();
            MuestraError(
                QStringLiteral("El registro ya no existe, pudo haber sido eliminado desde otro dispositivo"));
            return;
        }
        RegistraAuditoria(EmpresaSeleccionada(), UsuarioActual(), QStringLiteral("Actualización"), unidad,
                          QString(), QString::number(ConsultarUnidad->Tag), Modulo);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    if (UnidadesF) {
        TListaVista* v = UnidadesF->Vista;
        v->BeginUpdate();
        v->Modifica(v->Seleccionado(), TUnidadesF::TextoFila(unidad, clave), QStringLiteral("UnidadMedida"));
        v->EndUpdate();
    }
    TerminarHiloProgreso();
    close();
}
