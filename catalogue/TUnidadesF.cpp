#include "catalogue/TUnidadesF.h"

#include "catalogue/TUnidadesEditaF.h"
#include "core/TModuloDeDatos.h"
#include "core/TQuorvandelF.h"
#include "core/Utilerias.h"

TUnidadesF* UnidadesF = nullptr;

namespace {
TFormaLista::Nombres NombresUnidades() {
    TFormaLista::Nombres n;
    n.Forma = "UnidadesF";
    n.Caption = QStringLiteral("Catálogo de Unidades de Medida");
    n.Titulo = QStringLiteral("Unidades de Medida");
    n.Vista = "Unidades";
    n.BotonNuevo = "BotonUnidadNueva";
    n.CrearEdita = "CrearUnidadesEdita";
    n.Pagina = "SeleccionaUnidad";
    n.Permiso = &TContextoSesion::PermisoUnidades;
    return n;
}
} // namespace

TUnidadesF::TUnidadesF(QWidget* parent) : TFormaLista(NombresUnidades(), parent) {
    CrearUnidadesEdita = CrearEdita;
    ConsultaUnidadesMedida = new TConsultaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, this);
    ConsultaUnidadesMedida->setObjectName("ConsultaUnidadesMedida");
    ConsultaUnidadesMedida->SQL.append("Select A.ID, A.unidad, A.claveSAT, ifnull(B.unidadIDProductos,0) as "
                                       "UnidadMedidaDefaultProductos from "
                                       "Unidades A, Configura B Where A.empresaID = :EmpresaID and "
                                       "A.empresaID = B.empresaID Order By A.Unidad");
}

TUnidadesF::~TUnidadesF() {
    if (UnidadesF == this)
        UnidadesF = nullptr;
}

QString TUnidadesF::TextoFila(const QString& unidad, const QString& claveSAT) {
    return "<b>" + unidad.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" + claveSAT.toHtmlEscaped() +
           "</font></b>";
}

void TUnidadesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        ConsultaUnidadesMedida->Close();
        ConsultaUnidadesMedida->SetParam("EmpresaID", EmpresaSeleccionada());
        ConsultaUnidadesMedida->Open();
        if (ConsultaUnidadesMedida->RecordCount() > 0) {
            ConsultaUnidadesMedida->First();
            Vista->LimpiaSeleccion();
            Vista->BeginUpdate();
            Vista->Limpia();
            for (; !ConsultaUnidadesMedida->Eof(); ConsultaUnidadesMedida->Next())
                Vista->Agrega(TextoFila(ConsultaUnidadesMedida->FieldByName("unidad").AsString(),
                                        ConsultaUnidadesMedida->FieldByName("claveSAT").AsString()),
                              ConsultaUnidadesMedida->FieldByName("ID").AsInteger(),
                              QStringLiteral("UnidadMedida"));
            Vista->EstablecePie(
                QStringLiteral("Número de Registros: %1").arg(ConsultaUnidadesMedida->RecordCount()));
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

void TUnidadesF::CrearEditaTimer() {
    UnidadesEditaF = new TUnidadesEditaF();
    UnidadesEditaF->ConsultarUnidad->Tag = CrearUnidadesEdita->Tag;
    UnidadesEditaF->show();
}

QString TUnidadesF::MotivoNoBorrar(int id) {
    TConsultaBD* q = ModuloDeDatos->ConsultaConexionLocal;
    q->Close();
    q->ClearParams();
    q->SQL.clear();
    q->SQL.append(" Select Count(*) as Veces From Productos Where empresaID = :empresaID");
    q->SQL.append(" and unidad = :id");
    q->SetParam("empresaID", EmpresaSeleccionada());
    q->SetParam("id", id);
    q->Open();
    if (q->RecordCount() > 0 && q->FieldByName("Veces").AsInteger() > 0)
        return QStringLiteral("No puede eliminar la Unidad de Medida con Transacciones Registradas");
    return QString();
}

void TUnidadesF::BorraRegistro(int id) {
    TConsultaBD* q = ModuloDeDatos->ConsultaConexionLocal;
    q->Close();
    q->ClearParams();
    q->SQL.clear();
    q->SQL.append(" Delete From Unidades Where empresaID = :empresaID");
    q->SQL.append(" and id = :id");
    q->SetParam("empresaID", EmpresaSeleccionada());
    q->SetParam("id", id);
    q->ExecSQL();
}
