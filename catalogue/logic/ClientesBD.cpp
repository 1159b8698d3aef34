/*
 * Reads and writes the customers of one company through SQL in which the company id is bound as a
 * parameter. The list, the single row and the picker's data share one pair of select fragments,
 * while the editor's record has its own statement and is kept as values by column name. Inserts
 * and updates hand the table, its columns and the audit module to RegistroCatalogo. Deletion goes
 * through a plan that both the question "may it be deleted?" and the deletion itself build from
 * the same rules.
 */
#include "catalogue/logic/ClientesBD.h"

#include "catalogue/logic/RegistroCatalogo.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace {

const QString& Modulo = ModulosSistema::CatalogosClientes;

// The column list is split in two so that Retorno can put one more column between the halves. This
// half must therefore end in a comma and a space, and the other must end ready for the Where.
const char* SelectClientes =
    "Select A.ID, A.nombre, A.precioVenta, A.telefono, A.Rfc, Trim(A.calle || ' ' || A.numeroExterior) as "
    "domicilio, Ifnull(A.limiteCredito, 0) as limiteCredito, Ifnull(A.puntos, 0) as puntos, ";
// Configura is joined without a condition here, so each statement built on this must add
// A.empresaID = B.empresaID, or every customer would repeat for each company's settings. An
// unanswered esHombre reads as 1 in these rows, while Ficha selects it bare and so can still tell
// NULL from an answer.
const char* SelectClientesResto =
    "Ifnull(B.desglosaCot, 0) as ivaCotizacion, Ifnull(B.desglosarem, 0) as ivaRemision, "
    "Ifnull(B.desglosafact, "
    "0) as ivaCFDI, Ifnull(A.retencionIVA, 0) as retencionIVA, Ifnull(A.retencionISR, 0) as retencionISR, "
    "A.Email, A.feUsoCFDI, Ifnull(A.esHombre, 1) as esHombre, A.FEformaID, A.FEmetodoID from Clientes A, "
    "Configura B ";

// Reads the row the dataset stands on and does not move it, so the caller opens the query and
// checks for a row first. Carga and Lee both use it, which keeps a reread row equal in form to the
// listed one.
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

// Every row of a pick-list statement as its choices.
QVector<TOpcionCliente> Opciones(TConsultaBD& q, const char* caption, const char* clave) {
    // The statement and its parameters must be set before the call. The dataset stays open
    // afterwards, standing past its last row, and Listas relies on that to read further columns
    // from it.
    q.Open();
    QVector<TOpcionCliente> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName(caption).AsString(), q.FieldByName(clave).AsString()});
    return r;
}

} // namespace

TListasCliente ClientesBD::Listas() const {
    TListasCliente l;
    TConsultaBD metodos(conexion_);
    metodos.SQL.append(
        "Select A.ID, A.descripcion, A.claveSAT, ifnull(B.FEformaIDFac,0) as FormaPagoDefaultCFDI, "
        "B.municipioDefault as municipioDefaultCliente, B.estadoDefault as estadoDefaultCliente, "
        "B.diasCreditoCliente as diasCreditoDefaultCliente, C.pais from FEFormasPago A, Configura B, Empresa "
        "C "
        "Where A.empresaID = :EmpresaID And A.empresaID = B.empresaID And A.empresaID = C.empresaID Order By "
        "A.ClaveSAT");
    metodos.SetParam("EmpresaID", empresaID_);
    l.MetodosPago = Opciones(metodos, "Descripcion", "ID");
    // Every row carries the same company values.
    if (!metodos.IsEmpty()) {
        // Opciones has run to the end of the rows, so the cursor must go back before the defaults
        // can be read. With no rows the four texts stay empty.
        metodos.First();
        l.municipio = metodos.FieldByName("municipioDefaultCliente").AsString();
        l.estado = metodos.FieldByName("estadoDefaultCliente").AsString();
        l.diasCredito = metodos.FieldByName("diasCreditoDefaultCliente").AsString();
        l.pais = metodos.FieldByName("pais").AsString();
    }
    TConsultaBD formas(conexion_);
    formas.SQL.append(
        "Select A.ID, A.descripcion, A.claveSAT, ifnull(A.usaCuenta, 0) as usaCuenta, "
        "ifnull(B.feMetodoIDRem, 0) "
        "as TipoPagoDefaultRemision, ifnull(B.feMetodoIDRM,0) as TipoPagoDefaultCompras, "
        "ifnull(B.FEmetodoIDFac,0) as TipoPagoDefaultCFDI, ifnull(B.feMetodoIDCxCRem,0) as "
        "FormaPagoDefaultCxC, "
        "ifnull(B.permiteCambiarVendedorRem,0) as PermisoCambiarVendedorRemision from FEMetodosPago A, "
        "Configura B Where A.empresaID = :EmpresaID and A.empresaID = B.empresaID Order By A.ClaveSAT");
    formas.SetParam("EmpresaID", empresaID_);
    l.FormasPago = Opciones(formas, "Descripcion", "ID");
    // Tax uses and regimes are not filtered by company, and their stored key is the claveSAT code,
    // where the two payment lists store the row's ID.
    TConsultaBD usos(conexion_);
    usos.SQL.append("Select claveSAT, descripcion, personaFisica, personaMoral from FEUsosComprobantes Order "
                    "By descripcion");
    l.UsosCFDI = Opciones(usos, "descripcion", "claveSAT");
    TConsultaBD regimenes(conexion_);
    regimenes.SQL.append("Select claveSAT, descripcion from RegimenesFiscales Order By descripcion");
    l.Regimenes = Opciones(regimenes, "descripcion", "claveSAT");
    TConsultaBD estados(conexion_);
    estados.SQL.append("select id, estado from Estados order by estado");
    l.Estados = Opciones(estados, "estado", "id");
    return l;
}

// The company is part of the condition, so an id that belongs to another company gives nothing,
// just like one that does not exist.
std::optional<TFichaCliente> ClientesBD::Ficha(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select A.nombre, A.razonSocial, A.rfc, ifnull(A.precioVenta, 1) as precioVenta, "
        "ifnull(A.limiteCredito, "
        "0) as limiteCredito, ifnull(A.retencionIVA, 0) as retencionIVA, ifnull(A.retencionISR, 0) as "
        "retencionISR, A.email, A.feMetodoID, A.feFormaID, A.feUsoCFDI, A.EsHombre, A.calle, A.colonia, "
        "A.municipio, A.cp, A.telefono, A.estado, A.contacto, A.localidad, A.refDomicilio, A.numeroExterior, "
        "A.numeroInterior, A.Pais, A.telefonoCelular, ifnull(A.diasCredito, 0) as diasCredito, "
        "A.FERegimenFiscal, ifnull(A.puntos, 0) as puntos, B.pais as paisEmpresa From Clientes A, Empresa B "
        "Where A.empresaID = :empresaID and A.id = :clienteID and A.empresaID = B.empresaID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("clienteID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TFichaCliente f;
    // The names and aliases of the select become the keys of the record, so renaming an alias
    // there changes what Campo and Texto find. The company's own country comes along as
    // paisEmpresa, apart from the customer's Pais.
    for (const QString& c : q.FieldNames())
        f.Pon(c, q.FieldByName(c).Value());
    return f;
}

// These names serve both as columns and as the parameters the values are given under, so a name
// changed here must change in the values too. The points are read by Ficha but are not in the
// list, so the editor's insert and update do not name them as a column to write.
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

// An empty result gives an empty vector, not an error. The order by name comes from the database,
// so its collation decides where accents and capitals fall.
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

// Uses the same columns as Carga with the id added, so a caller can replace one row of the list
// without loading it all again.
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
    // The credit days go between the halves, after "as puntos, ", and bring their own closing
    // comma. The list rows do without this column.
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
    // Amounts and withholding rates pass from the raw value to TDinero; only the id, the price
    // level and the credit days are read as integers.
    d.limiteCredito = TDinero::DeVariant(q.FieldByName("limiteCredito").Value());
    d.precioVenta = q.FieldByName("precioVenta").AsInteger();
    d.email = q.FieldByName("Email").AsString();
    d.puntos = TDinero::DeVariant(q.FieldByName("puntos").Value());
    d.diasCredito = q.FieldByName("diasCredito").AsInteger();
    d.retencionIVA = TDinero::DeVariant(q.FieldByName("retencionIVA").Value());
    d.retencionISR = TDinero::DeVariant(q.FieldByName("retencionISR").Value());
    return d;
}

// The name is passed apart from the values because it is the audit comment; the stored name is the
// one inside valores, so both should come from the same text.
int ClientesBD::Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores,
                        const QString& token) const {
    return RegistroCatalogo::Inserta(conexion_, {"Clientes", "clienteID", Columnas(), Modulo}, empresaID_,
                                     usuarioID, nombre, valores, token);
}

// The table description must stay equal to the one in Inserta, so that a customer is written and
// audited under the same columns and module either way.
bool ClientesBD::Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores,
                          const QString& token) const {
    return RegistroCatalogo::Modifica(conexion_, {"Clientes", "clienteID", Columnas(), Modulo}, empresaID_,
                                      usuarioID, id, nombre, valores, token);
}

// Two checks, then the delete, all sharing the parameters empresaID and id. A table name cannot be
// a bound parameter, so it is put into the text from the fixed list, giving for example "Select 1
// From Remision Where ...". A new kind of document that names customers needs its table added to
// that list.
TPlanBorrado ClientesBD::PlanBorrado(int id) const {
    TPlanBorrado p({{"empresaID", empresaID_}, {"id", id}});
    for (const char* tabla : {"Cotizacion", "Remision"})
        p.Impide(QStringLiteral("Select 1 From %1 Where empresaID = :empresaID and cliente = :id")
                     .arg(QLatin1String(tabla)),
                 QStringLiteral("No puede eliminar un Cliente con Transacciones Registradas"));
    p.Borra("Delete From Clientes Where empresaID = :empresaID and id = :id");
    return p;
}

// Asks the plan for its refusal without running the delete, so a screen can refuse before it asks
// for confirmation.
QString ClientesBD::MotivoNoBorrar(int id) const {
    return PlanBorrado(id).Motivo(*conexion_);
}

// Builds the plan afresh, so it does not depend on an earlier call to MotivoNoBorrar.
QString ClientesBD::Borra(int id) const {
    return PlanBorrado(id).Ejecuta(*conexion_);
}
