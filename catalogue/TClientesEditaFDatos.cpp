// The customer editor's database steps: loading the pick lists and the record, and storing it.
#include <QLabel>

#include "catalogue/TClientesEditaF.h"
#include "catalogue/ValoresCliente.h"
#include "catalogue/logic/ClientesBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"

namespace {

void Llena(TConsultaBD* q, TListaSeleccion* lista, const char* caption, const char* clave) {
    q->Close();
    q->Open();
    if (q->RecordCount() == 0)
        return;
    lista->BeginUpdate();
    lista->Limpia();
    for (q->First(); !q->Eof(); q->Next())
        lista->Agrega(q->FieldByName(caption).AsString(), q->FieldByName(clave).AsString());
    lista->EndUpdate();
}

} // namespace

void TClientesEditaF::EligeDeLista(int fila, TListaSeleccion* lista, const QString& valor) {
    TFilaRegistro& f = Vista->Fila(fila);
    const int i = lista->Busca(valor.trimmed());
    f.Description = i < 0 ? QString() : lista->Opcion(i).Caption;
    f.TagString = i < 0 ? QString() : lista->Opcion(i).TagString;
}

void TClientesEditaF::CargaListas(QString& municipio, QString& estado, QString& dias, QString& pais) {
    const int empresa = EmpresaSeleccionada();
    ConsultaMetodosPagos->SetParam("EmpresaID", empresa);
    Llena(ConsultaMetodosPagos, ListaMetodosPagos, "Descripcion", "ID");
    // Every row carries the same company values; a company without rows has no defaults.
    if (ConsultaMetodosPagos->RecordCount() > 0) {
        ConsultaMetodosPagos->First();
        municipio = ConsultaMetodosPagos->FieldByName("municipioDefaultCliente").AsString();
        estado = ConsultaMetodosPagos->FieldByName("estadoDefaultCliente").AsString();
        dias = ConsultaMetodosPagos->FieldByName("diasCreditoDefaultCliente").AsString();
        pais = ConsultaMetodosPagos->FieldByName("pais").AsString();
    }
    ConsultaTiposPagos->SetParam("EmpresaID", empresa);
    Llena(ConsultaTiposPagos, ListaFormasPagos, "Descripcion", "ID");
    Llena(ConsultaUsosCFDI, ListaUsosCFDI, "descripcion", "claveSAT");
    Llena(ConsultaRegimenesFiscales, ListaRegimenesFiscales, "descripcion", "claveSAT");
    Llena(ConsultaEstados, ListaEstados, "estado", "id");
}

void TClientesEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        QString municipio, estado, dias, pais;
        CargaListas(municipio, estado, dias, pais);
        if (EsNuevo()) {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Cliente"));
            Vista->BeginUpdate();
            if (!municipio.isEmpty())
                Vista->Fila(FilaMunicipio).Description = municipio;
            Vista->Fila(FilaCP).Description = QStringLiteral("00000");
            if (!estado.isEmpty())
                EligeDeLista(FilaEstado, ListaEstados, estado);
            Vista->Fila(FilaPais).Description = pais;
            Vista->Fila(FilaLimiteCredito).Description = QStringLiteral("0");
            if (!dias.isEmpty())
                Vista->Fila(FilaDiasCredito).Description = dias;
            Vista->Fila(FilaPrecioVenta).Description = QStringLiteral("1");
            Vista->Fila(FilaPrecioVenta).TagString = QStringLiteral("1");
            Vista->Fila(FilaRFC).Description = QStringLiteral("XAXX010101000");
            EligeDeLista(FilaUsoCFDI, ListaUsosCFDI, QStringLiteral("S01"));
            EligeDeLista(FilaRegimen, ListaRegimenesFiscales, QStringLiteral("616"));
            Vista->EndUpdate();
        } else {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Cliente"));
            CargaCliente(municipio, estado, dias);
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TClientesEditaF::CargaCliente(const QString& municipio, const QString& estado, const QString& dias) {
    TConsultaBD* q = ConsultarCliente;
    q->Close();
    q->SetParam("empresaID", EmpresaSeleccionada());
    q->SetParam("clienteID", IdRegistro());
    q->Open();
    if (q->RecordCount() == 0)
        return;
    auto campo = [q](const char* n) { return q->FieldByName(n).AsString(); };
    Vista->BeginUpdate();
    const std::pair<int, const char*> textos[] = {{FilaNombre, "Nombre"},
                                                  {FilaCalle, "calle"},
                                                  {FilaNumeroExterior, "numeroExterior"},
                                                  {FilaNumeroInterior, "numeroInterior"},
                                                  {FilaReferencia, "refDomicilio"},
                                                  {FilaColonia, "colonia"},
                                                  {FilaLocalidad, "localidad"},
                                                  {FilaCP, "cp"},
                                                  {FilaTelefono, "telefono"},
                                                  {FilaCelular, "telefonoCelular"},
                                                  {FilaEmail, "Email"},
                                                  {FilaContacto, "contacto"},
                                                  {FilaRazonSocial, "RazonSocial"},
                                                  {FilaRFC, "Rfc"}};
    for (const auto& t : textos)
        Vista->Fila(t.first).Description = campo(t.second);
    const QString mun = campo("municipio");
    Vista->Fila(FilaMunicipio).Description = mun.isEmpty() ? municipio : mun;
    const QString edo = campo("estado").trimmed();
    if (!edo.isEmpty() || !estado.isEmpty())
        EligeDeLista(FilaEstado, ListaEstados, edo.isEmpty() ? estado : edo);
    const QString pais = campo("Pais");
    Vista->Fila(FilaPais).Description = pais.isEmpty() ? campo("paisEmpresa") : pais;
    Vista->Fila(FilaEsHombre).Description =
        q->FieldByName("EsHombre").AsBoolean() ? QStringLiteral("SÍ") : QStringLiteral("NO");
    Vista->Fila(FilaLimiteCredito).Description =
        QString::number(q->FieldByName("limiteCredito").AsFloat(), 'f', 2);
    Vista->Fila(FilaDiasCredito).Description =
        q->FieldByName("diasCredito").IsNull() ? dias
                                               : QString::number(q->FieldByName("diasCredito").AsInteger());
    Vista->Fila(FilaPrecioVenta).Description = campo("precioVenta");
    Vista->Fila(FilaPrecioVenta).TagString = campo("precioVenta");
    if (!campo("feMetodoID").trimmed().isEmpty())
        EligeDeLista(FilaMetodoPago, ListaMetodosPagos, campo("feMetodoID"));
    if (!campo("feFormaID").trimmed().isEmpty())
        EligeDeLista(FilaFormaPago, ListaFormasPagos, campo("feFormaID"));
    if (!campo("feUsoCFDI").trimmed().isEmpty())
        EligeDeLista(FilaUsoCFDI, ListaUsosCFDI, campo("feUsoCFDI"));
    if (!campo("FERegimenFiscal").trimmed().isEmpty())
        EligeDeLista(FilaRegimen, ListaRegimenesFiscales, campo("FERegimenFiscal"));
    Vista->Fila(FilaRetencionISR).Description =
        QString::number(q->FieldByName("retencionISR").AsFloat(), 'f', 6);
    Vista->Fila(FilaRetencionIVA).Description =
        QString::number(q->FieldByName("retencionIVA").AsFloat(), 'f', 6);
    Vista->EndUpdate();
}

ClientesBD TClientesEditaF::Datos() const {
    return ClientesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

void TClientesEditaF::InsertarClienteTimer() {
    InsertarCliente->stop();
    const QString nombre = LimpiaTexto(Vista->Fila(FilaNombre).Description.trimmed());
    GuardaNuevo([&] { return Datos().Inserta(UsuarioActual(), nombre, ValoresCliente(Vista)); });
}

void TClientesEditaF::CambiarClienteTimer() {
    CambiarCliente->stop();
    const QString nombre = LimpiaTexto(Vista->Fila(FilaNombre).Description.trimmed());
    GuardaCambio(
        [&] { return Datos().Modifica(UsuarioActual(), IdRegistro(), nombre, ValoresCliente(Vista)); });
}
