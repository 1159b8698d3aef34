/*
 * Reads, writes and deletes the suppliers of one company. The list, the single row and the
 * picker's answer share one Select and differ only in what they append to it, while the editor's
 * record has a query of its own. Inserts and updates are handed to the catalogue code with a
 * description of the table, and the check before a delete and the delete itself run the same plan,
 * so both apply the same conditions.
 */
#include "purchasing/logic/ProveedoresBD.h"

#include "catalogue/logic/RegistroCatalogo.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"

namespace {

// The callers append " and A.ID = ..." or " Order By ...", so the text has to end inside its Where
// clause. The inner join brings in the company's desglosaRM; a company without a Configura row
// gets no suppliers from it. In SQL a null on either side of || makes the whole address null.
const char* SelectProveedores =
    "Select A.ID, A.nombre, A.telefono, A.Rfc, Trim(A.calle || ' ' || A.numeroExterior) as domicilio, "
    "Ifnull(A.limiteCredito, 0) as limiteCredito, Ifnull(B.desglosaRM, 0) as ivaRM, A.Email, "
    "Ifnull(A.esHombre, 1) as esHombre From Proveedores A, Configura B Where A.empresaID = :empresaID "
    "and A.empresaID = B.empresaID";

TRenglonProveedor Renglon(const TConsultaBD& q) {
    TRenglonProveedor r;
    r.ID = q.FieldByName("ID").AsInteger();
    r.nombre = q.FieldByName("nombre").AsString();
    r.telefono = q.FieldByName("telefono").AsString();
    r.domicilio = q.FieldByName("domicilio").AsString();
    r.rfc = q.FieldByName("Rfc").AsString();
    r.esHombre = q.FieldByName("esHombre").AsInteger() == 1;
    return r;
}

} // namespace

// One list serves as the columns to write and as the parameter names, so a name changed here must
// also change in the values the caller passes.
const QStringList& ProveedoresBD::Columnas() {
    static const QStringList columnas = {"nombre",       "calle",    "numeroExterior", "numeroInterior",
                                         "refDomicilio", "colonia",  "municipio",      "localidad",
                                         "cp",           "estado",   "pais",           "telefono",
                                         "email",        "contacto", "EsHombre",       "limiteCredito",
                                         "razonSocial",  "rfc"};
    return columnas;
}

QVector<TRenglonProveedor> ProveedoresBD::Carga() const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectProveedores) + " Order By A.nombre");
    q.SetParam("empresaID", empresaID_);
    q.Open();
    QVector<TRenglonProveedor> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(Renglon(q));
    return r;
}

// The company stays in the condition beside the id, so an id of another company's supplier answers
// nothing.
std::optional<TRenglonProveedor> ProveedoresBD::Lee(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectProveedores) + " and A.ID = :ProveedorID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("ProveedorID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return Renglon(q);
}

std::optional<TDatosProveedores> ProveedoresBD::Retorno(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append(QString(SelectProveedores) + " and A.ID = :ProveedorID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("ProveedorID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TDatosProveedores d;
    d.ID = q.FieldByName("ID").AsInteger();
    d.nombre = q.FieldByName("nombre").AsString();
    d.domicilio = q.FieldByName("domicilio").AsString();
    d.limiteCredito = TDinero::DeVariant(q.FieldByName("limiteCredito").Value());
    d.email = q.FieldByName("Email").AsString();
    // This comes from the company's Configura row, not from the supplier: it is the same for each
    // supplier of the company.
    d.IVA = q.FieldByName("ivaRM").AsInteger();
    return d;
}

// Reads Proveedores alone, so unlike Lee and Retorno it finds the supplier even when the company
// has no Configura row.
std::optional<QVariantMap> ProveedoresBD::Registro(int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select nombre, razonSocial, rfc, ifnull(limiteCredito, 0) as limiteCredito, email, "
                 "EsHombre, calle, colonia, municipio, cp, telefono, estado, contacto, localidad, "
                 "refDomicilio, numeroExterior, numeroInterior, Pais From Proveedores Where empresaID = "
                 ":empresaID and id = :proveedorID");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("proveedorID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    QVariantMap m;
    // These names become the map's keys, and QVariantMap tells upper from lower case: the country
    // is under "Pais" here, while Columnas spells it "pais".
    for (const char* c : {"nombre", "razonSocial", "rfc", "limiteCredito", "email", "EsHombre", "calle",
                          "colonia", "municipio", "cp", "telefono", "estado", "contacto", "localidad",
                          "refDomicilio", "numeroExterior", "numeroInterior", "Pais"})
        m.insert(QString::fromLatin1(c), q.FieldByName(c).Value());
    return m;
}

namespace {
RegistroCatalogo::TTabla Tabla() {
    return {"Proveedores", "proveedorID", ProveedoresBD::Columnas(), ModulosSistema::CatalogosProveedores};
}
} // namespace

// The token goes through unchanged. The header's default makes a new one for each call, so a
// caller that repeats an attempt has to pass the same token itself.
int ProveedoresBD::Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores,
                           const QString& token) const {
    return RegistroCatalogo::Inserta(conexion_, Tabla(), empresaID_, usuarioID, nombre, valores, token);
}

bool ProveedoresBD::Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores,
                             const QString& token) const {
    return RegistroCatalogo::Modifica(conexion_, Tabla(), empresaID_, usuarioID, id, nombre, valores, token);
}

// The conditions come before the Delete, and the same :empresaID and :id serve them all. Cancelled
// documents block it too, because no query looks at cancelada.
TPlanBorrado ProveedoresBD::PlanBorrado(int id) const {
    // Expenses count too: the record viewer shows an expense by its supplier's row.
    TPlanBorrado p({{"empresaID", empresaID_}, {"id", id}});
    for (const char* tabla : {"Requisicion", "OrdenCompra", "DevolucionOrdenCompra", "Gastos"})
        p.Impide(QStringLiteral("Select 1 From %1 Where empresaID = :empresaID and proveedor = :id")
                     .arg(QLatin1String(tabla)),
                 QStringLiteral("No puede eliminar un Proveedor con Transacciones Registradas"));
    p.Borra("Delete From Proveedores Where empresaID = :empresaID and id = :id");
    return p;
}

// Only asks, for a screen that wants the reason beforehand. Borra runs the conditions again with
// the delete, so a document stored in between still counts.
QString ProveedoresBD::MotivoNoBorrar(int id) const {
    return PlanBorrado(id).Motivo(*conexion_);
}

QString ProveedoresBD::Borra(int id) const {
    return PlanBorrado(id).Ejecuta(*conexion_);
}
