#include "admin/logic/MonedasBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/Textos.h"

namespace {
TMoneda DesdeFila(const TConsultaBD& q) {
    TMoneda m;
    m.ID = q.FieldByName("ID").AsInteger();
    m.Descripcion = q.FieldByName("descripcion").AsString();
    m.AbreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    m.TipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
    m.TipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
    m.Multiplica = q.FieldByName("multiplica").AsBoolean();
    return m;
}
} // namespace

TMoneda MonedasBD::Limpia(const TMoneda& moneda) {
    TMoneda m = moneda;
    m.Descripcion = LimpiaTexto(moneda.Descripcion.trimmed()).left(255);
    m.AbreviacionPAC = LimpiaTexto(moneda.AbreviacionPAC.trimmed()).left(255);
    return m;
}

QVector<TMoneda> MonedasBD::Lista(int empresaID) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select A.ID, A.descripcion, A.abreviacionPAC, A.tipoCambioCompra, A.tipoCambioVenta, "
                 "A.multiplica");
    q.SQL.append("from Monedas A, Configura B");
    q.SQL.append("Where A.empresaID = :EmpresaID");
    q.SQL.append("and A.empresaID = B.empresaID");
    q.SQL.append("Order By A.ID");
    q.SetParam("EmpresaID", empresaID);
    q.Open();
    QVector<TMoneda> r;
    for (q.First(); !q.Eof(); q.Next())
        r << DesdeFila(q);
    return r;
}

std::optional<TMoneda> MonedasBD::Lee(int empresaID, int id) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From Monedas Where empresaID = :empresaID and id = :monedaID");
    q.SetParam("empresaID", empresaID);
    q.SetParam("monedaID", id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return DesdeFila(q);
}

int MonedasBD::SiguienteID(int empresaID) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select ifnull(Max(id), 0) + 1 as id From Monedas Where empresaID = :empresaID");
    q.SetParam("empresaID", empresaID);
    q.Open();
    return q.FieldByName("id").AsInteger();
}

int MonedasBD::Inserta(int empresaID, int usuarioID, const TMoneda& moneda) const {
    const TMoneda m = Limpia(moneda);
    // The write lock is taken first, so no other device can take the same id between the two statements.
    TTransaccionBD t(*conexion_);
    const int id = SiguienteID(empresaID);
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into Monedas (id, empresaID, usuarioID, descripcion, abreviacionPAC, "
                 "tipoCambioCompra, tipoCambioVenta, decimales) Values (:id, :empresaID, :usuarioID, "
                 ":descripcion, :abreviacionPAC, :tipoCambioCompra, :tipoCambioVenta, 2)");
    q.SetParam("id", id);
    q.SetParam("empresaID", empresaID);
    q.SetParam("usuarioID", usuarioID);
    q.SetParam("descripcion", m.Descripcion);
    q.SetParam("abreviacionPAC", m.AbreviacionPAC);
    q.SetParam("tipoCambioCompra", m.TipoCambioCompra.AVariant());
    q.SetParam("tipoCambioVenta", m.TipoCambioVenta.AVariant());
    q.ExecSQL();
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Insercion, m.Descripcion, QString(),
                      QString::number(id), ModulosSistema::CatalogosMonedas);
    t.Confirma();
    return id;
}

bool MonedasBD::Modifica(int empresaID, int usuarioID, const TMoneda& moneda) const {
    const TMoneda m = Limpia(moneda);
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Update Monedas Set descripcion = :descripcion, abreviacionPAC = :abreviacionPAC, "
                 "tipoCambioCompra = :tipoCambioCompra, tipoCambioVenta = :tipoCambioVenta, decimales = 2 "
                 "Where empresaID = :empresaID and id = :monedaID");
    q.SetParam("descripcion", m.Descripcion);
    q.SetParam("abreviacionPAC", m.AbreviacionPAC);
    q.SetParam("tipoCambioCompra", m.TipoCambioCompra.AVariant());
    q.SetParam("tipoCambioVenta", m.TipoCambioVenta.AVariant());
    q.SetParam("empresaID", empresaID);
    q.SetParam("monedaID", m.ID);
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Actualizacion, m.Descripcion, QString(),
                      QString::number(m.ID), ModulosSistema::CatalogosMonedas);
    t.Confirma();
    return true;
}
