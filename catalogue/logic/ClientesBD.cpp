#include "catalogue/logic/ClientesBD.h"

#include "catalogue/logic/RegistroCatalogo.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace {

const QString& Modulo = ModulosSistema::CatalogosClientes;

const char* SelectClientes =
    "Select A.ID, A.nombre, A.precioVenta, A.telefono, A.Rfc, Trim(A.calle || ' ' || A.numeroExterior) as "
    "domicilio, Ifnull(A.limiteCredito, 0) as limiteCredito, Ifnull(A.puntos, 0) as puntos, ";
const char* SelectClientesResto =
    "Ifnull(B.desglosaCot, 0) as ivaCotizacion, Ifnull(B.desglosarem, 0) as ivaRemision, "
    "Ifnull(B.desglosafact, "
    "0) as ivaCFDI, Ifnull(A.retencionIVA, 0) as retencionIVA, Ifnull(A.retencionISR, 0) as retencionISR, "
    "A.Email, A.feUsoCFDI, Ifnull(A.esHombre, 1) as esHombre, A.FEformaID, A.FEmetodoID from Clientes A, "
    "Configura B ";

TRenglonCliente Renglon(const TConsultaBD& q) {
    TRenglonCliente r;
    r.ID = q.FieldByName("ID").AsInteger();
    r.nombre = q.FieldByName("Nombre").AsString();
    r.telefono = q.FieldByName("Telefono").AsString();
    r.domicilio = q.FieldByName("Domicilio").AsString();
    r.rfc = q.FieldByName("Rfc").AsString();
    r.esHombre = q.FieldByName("esHombre").AsInteger() == 1;
    r.puntos = TDinero::DeVariant(q.FieldByName("puntos").Value());
    return r;
}

} // namespace

const QStringList& ClientesBD::Columnas() {
    static const QStringList columnas = {"nombre",          "calle",         "numeroExterior",
                                         "numeroInterior",  "refDomicilio",  "colonia",
                                         "municipio",       "localidad",     "cp",
                                         "estado",          "pais",          "telefono",
                                         "telefonoCelular", "email",         "contacto",
                                         "EsHombre",        "limiteCredito", "diasCredito",
                                         "precioVenta",     "razonSocial",   "rfc",
                                         "feMetodoID",      "feFormaID",     "feUsoCFDI",
                                         "FERegimenFiscal", "retencionIVA",  "retencionISR"};
    return columnas;
}

QVector<TRenglonCliente> ClientesBD::Carga() const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectClientes) + SelectClientesResto +
                 "Where A.empresaID = :EmpresaID and A.empresaID = B.empresaID Order By A.nombre");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TRenglonCliente> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(Renglon(q));
    return r;
}

std::optional<TRenglonCliente> ClientesBD::Lee(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectClientes) + SelectClientesResto +
                 "Where A.empresaID = :EmpresaID and A.ID = :ClienteID and A.empresaID = B.empresaID");
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("ClienteID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return Renglon(q);
}

std::optional<TDatosClientes> ClientesBD::Retorno(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectClientes) + "Ifnull(A.diasCredito, 0) as diasCredito, " + SelectClientesResto +
                 "Where A.empresaID = :EmpresaID and A.ID = :ClienteID and A.empresaID = "
                 "B.empresaID");
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("ClienteID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TDatosClientes d;
    d.ID = q.FieldByName("ID").AsInteger();
    d.nombre = q.FieldByName("nombre").AsString();
    d.domicilio = q.FieldByName("domicilio").AsString();
    d.limiteCredito = TDinero::DeVariant(q.FieldByName("limiteCredito").Value());
    d.precioVenta = q.FieldByName("precioVenta").AsInteger();
    d.email = q.FieldByName("Email").AsString();
    d.puntos = TDinero::DeVariant(q.FieldByName("puntos").Value());
    d.diasCredito = q.FieldByName("diasCredito").AsInteger();
    d.retencionIVA = TDinero::DeVariant(q.FieldByName("retencionIVA").Value());
    d.retencionISR = TDinero::DeVariant(q.FieldByName("retencionISR").Value());
    return d;
}

int ClientesBD::Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores) const {
    return RegistroCatalogo::Inserta(conexion_, {"Clientes", "clienteID", Columnas(), Modulo}, empresaID_,
                                     usuarioID, nombre, valores);
}

bool ClientesBD::Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores) const {
    return RegistroCatalogo::Modifica(conexion_, {"Clientes", "clienteID", Columnas(), Modulo}, empresaID_,
                                      usuarioID, id, nombre, valores);
}

int ClientesBD::Cuenta(const QString& tabla, int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select Count(*) as Veces From " + tabla + " Where empresaID = :empresaID");
    q.SQL.append(" and cliente = :id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", id);
    q.Open();
    return q.RecordCount() > 0 ? q.FieldByName("Veces").AsInteger() : 0;
}

QString ClientesBD::MotivoNoBorrar(int id) const {
    if (Cuenta(QStringLiteral("Cotizacion"), id) > 0 || Cuenta(QStringLiteral("Remision"), id) > 0)
        return QStringLiteral("No puede eliminar un Cliente con Transacciones Registradas");
    return QString();
}

void ClientesBD::Borra(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Delete From Clientes Where empresaID = :empresaID");
    q.SQL.append(" and id = :id");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("id", id);
    q.ExecSQL();
}
