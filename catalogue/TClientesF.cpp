#include "catalogue/TClientesF.h"

#include "catalogue/FilaCliente.h"
#include "catalogue/TClientesEditaF.h"
#include "core/Redondeo.h"
#include "core/TModuloDeDatos.h"
#include "core/TQuorvandelF.h"
#include "core/Utilerias.h"

TClientesF* ClientesF = nullptr;

namespace {

TFormaLista::Nombres NombresClientes() {
    TFormaLista::Nombres n;
    n.Forma = "ClientesF";
    n.Caption = QStringLiteral("Catálogo de Clientes");
    n.Titulo = QStringLiteral("Clientes");
    n.Vista = "Clientes";
    n.BotonNuevo = "BotonClienteNuevo";
    n.CrearEdita = "CrearClientesEdita";
    n.Pagina = "SeleccionaCliente";
    n.Busqueda = true;
    n.Permiso = &TContextoSesion::PermisoClientes;
    return n;
}

const char* SelectClientes =
    "Select A.ID, A.nombre, A.precioVenta, A.telefono, A.Rfc, Trim(A.calle || ' ' || A.numeroExterior) as "
    "domicilio, Ifnull(A.limiteCredito, 0) as limiteCredito, Ifnull(A.puntos, 0) as puntos, ";
const char* SelectClientesResto =
    "Ifnull(B.desglosaCot, 0) as ivaCotizacion, Ifnull(B.desglosarem, 0) as ivaRemision, "
    "Ifnull(B.desglosafact, "
    "0) as ivaCFDI, Ifnull(A.retencionIVA, 0) as retencionIVA, Ifnull(A.retencionISR, 0) as retencionISR, "
    "A.Email, A.feUsoCFDI, Ifnull(A.esHombre, 1) as esHombre, A.FEformaID, A.FEmetodoID from Clientes A, "
    "Configura B ";

} // namespace

TClientesF::TClientesF(QWidget* parent) : TFormaLista(NombresClientes(), parent) {
    CrearClientesEdita = CrearEdita;
    TConexionBD* c = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
    ConsultaClientes = new TConsultaBD(c, this);
    ConsultaClientes->setObjectName("ConsultaClientes");
    ConsultaClientes->SQL.append(
        QString(SelectClientes) + SelectClientesResto +
        "Where A.empresaID = :EmpresaID and A.empresaID = B.empresaID Order By A.nombre");
    ConsultaClientesRetornar = new TConsultaBD(c, this);
    ConsultaClientesRetornar->setObjectName("ConsultaClientesRetornar");
    ConsultaClientesRetornar->SQL.append(
        QString(SelectClientes) + "Ifnull(A.diasCredito, 0) as diasCredito, " + SelectClientesResto +
        "Where A.empresaID = :EmpresaID and A.ID = :ClienteID and A.empresaID = "
        "B.empresaID");
    DevuelveSeleccionCliente = NuevoTemporizador("DevuelveSeleccionCliente");
    DevuelveSeleccionCliente->Tag = 1;
    connect(DevuelveSeleccionCliente, &QTimer::timeout, this, [this] { DevuelveSeleccionClienteTimer(); });
    connect(Vista, &TListaVista::ItemBitmapClick, this, [this](int i) { ItemBitmapClick(i); });
}

TClientesF::~TClientesF() {
    if (ClientesF == this)
        ClientesF = nullptr;
}

void TClientesF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    const bool html = QuorvandelF && QuorvandelF->MostrarHTMLCatalogoClientes;
    try {
        ConsultaClientes->Close();
        ConsultaClientes->SetParam("EmpresaID", EmpresaSeleccionada());
        ConsultaClientes->Open();
        if (ConsultaClientes->RecordCount() > 0) {
            ConsultaClientes->First();
            Vista->LimpiaSeleccion();
            Vista->BeginUpdate();
            Vista->Limpia();
            for (; !ConsultaClientes->Eof(); ConsultaClientes->Next()) {
                const TConsultaBD* q = ConsultaClientes;
                Vista->Agrega(FilaCliente::Texto(q->FieldByName("Nombre").AsString(),
                                                 q->FieldByName("Telefono").AsString(),
                                                 q->FieldByName("Domicilio").AsString(), html),
                              q->FieldByName("ID").AsInteger(),
                              FilaCliente::Icono(q->FieldByName("Rfc").AsString(),
                                                 q->FieldByName("esHombre").AsInteger() == 1),
                              Redondeo::FormatoCantidad(q->FieldByName("puntos").AsFloat(), 2));
            }
            PieNumeroRegistros();
            Vista->EndUpdate();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorCarga());
    }
    TerminarHiloProgreso();
}

void TClientesF::ItemClick(int indice) {
    if (indice < 0 || indice >= Vista->Cuenta())
        return;
    if (ModoSeleccionCliente) {
        DevuelveSeleccionCliente->Tag = Vista->Elemento(indice).Tag;
        DevuelveSeleccionCliente->start();
        return;
    }
    TFormaLista::ItemClick(indice);
}

void TClientesF::ItemBitmapClick(int indice) {
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    CrearClientesEdita->Tag = Vista->Elemento(indice).Tag;
    CrearClientesEdita->start();
    Vista->Selecciona(indice);
}

void TClientesF::CrearEditaTimer() {
    ClientesEditaF = new TClientesEditaF();
    ClientesEditaF->ConsultarCliente->Tag = CrearClientesEdita->Tag;
    ClientesEditaF->show();
}

void TClientesF::DevuelveSeleccionClienteTimer() {
    DevuelveSeleccionCliente->stop();
    bool devuelto = false;
    for (IReceptorCliente* opener : {ManejadorPuntoVenta, ManejadorKioskoVenta, ManejadorCotizaciones}) {
        if (!opener || !opener->DatosClienteSeleccionado())
            continue;
        try {
            TConsultaBD* q = ConsultaClientesRetornar;
            q->Close();
            q->SetParam("EmpresaID", EmpresaSeleccionada());
            q->SetParam("ClienteID", DevuelveSeleccionCliente->Tag);
            q->Open();
            if (q->RecordCount() == 0)
                continue;
            TDatosClientes& d = *opener->DatosClienteSeleccionado();
            d.ID = q->FieldByName("ID").AsInteger();
            d.nombre = q->FieldByName("nombre").AsString();
            d.domicilio = q->FieldByName("domicilio").AsString();
            d.limiteCredito = q->FieldByName("limiteCredito").AsFloat();
            d.precioVenta = q->FieldByName("precioVenta").AsInteger();
            d.email = q->FieldByName("Email").AsString();
            d.puntos = q->FieldByName("puntos").AsFloat();
            d.diasCredito = q->FieldByName("diasCredito").AsInteger();
            d.retencionIVA = q->FieldByName("retencionIVA").AsFloat();
            d.retencionISR = q->FieldByName("retencionISR").AsFloat();
        } catch (const ErrorBD&) {
            MuestraError(ErrorCarga());
            return;
        }
        opener->DevuelveSeleccionClientes();
        devuelto = true;
    }
    if (devuelto)
        close();
}

int TClientesF::Cuenta(const QString& tabla, int id) {
    TConsultaBD* q = ModuloDeDatos->ConsultaConexionLocal;
    q->Close();
    q->ClearParams();
    q->SQL.clear();
    q->SQL.append(" Select Count(*) as Veces From " + tabla + " Where empresaID = :empresaID");
    q->SQL.append(" and cliente = :id");
    q->SetParam("empresaID", EmpresaSeleccionada());
    q->SetParam("id", id);
    q->Open();
    return q->RecordCount() > 0 ? q->FieldByName("Veces").AsInteger() : 0;
}

QString TClientesF::MotivoNoBorrar(int id) {
    if (Cuenta(QStringLiteral("Cotizacion"), id) > 0 || Cuenta(QStringLiteral("Remision"), id) > 0)
        return QStringLiteral("No puede eliminar un Cliente con Transacciones Registradas");
    return QString();
}

void TClientesF::BorraRegistro(int id) {
    TConsultaBD* q = ModuloDeDatos->ConsultaConexionLocal;
    q->Close();
    q->ClearParams();
    q->SQL.clear();
    q->SQL.append(" Delete From Clientes Where empresaID = :empresaID");
    q->SQL.append(" and id = :id");
    q->SetParam("empresaID", EmpresaSeleccionada());
    q->SetParam("id", id);
    q->ExecSQL();
}
