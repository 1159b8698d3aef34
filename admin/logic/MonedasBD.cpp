/*
 * Reads and writes a company's currencies. Ids are numbered within each company, so two companies
 * can hold the same id and every lookup needs empresaID as well. Rows become records in DesdeFila;
 * writes go through Limpia and then a TPlanRegistro, which gathers the id, the statement and the
 * audit entry before Guarda runs them together.
 */
#include "admin/logic/MonedasBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {
// Lista names its columns one by one, while Lee selects them all. A field added here must also be
// added to the select in Lista.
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

// The cut comes after the cleaning, so 255 is the limit of the text actually stored. The rates
// pass through unchanged.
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
    // No column of Configura is read; the join only filters. It relies on one Configura row per
    // company, since a second one would list each currency twice.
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

// Does not join Configura, so it can find a currency of a company for which Lista returns nothing.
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

int MonedasBD::Inserta(int empresaID, int usuarioID, const TMoneda& moneda, const QString& token) const {
    const TMoneda m = Limpia(moneda);
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token,
                                          {{"empresaID", empresaID},
                                           {"usuarioID", usuarioID},
                                           {"descripcion", m.Descripcion},
                                           {"abreviacionPAC", m.AbreviacionPAC},
                                           {"tipoCambioCompra", m.TipoCambioCompra.AVariant()},
                                           {"tipoCambioVenta", m.TipoCambioVenta.AVariant()}});
    // The id is taken under the batch's write lock, so no other device can take the same one: one above
    // the company's largest, so an id freed by a gap is never handed out twice.
    p.TomaId(QStringLiteral("(Select ifnull(Max(id), 0) + 1 From Monedas Where empresaID = :empresaID)"));
    // TPlanRegistro::Id() stands for the id taken just above, which is why that step comes before
    // the insert. With ids 1, 2 and 5 the new currency gets 6; a company's first currency gets 1,
    // because ifnull turns the missing maximum into 0.
    p.Agrega(
        "Insert Into Monedas (id, empresaID, usuarioID, descripcion, abreviacionPAC, tipoCambioCompra, "
        "tipoCambioVenta, decimales) Values (" +
        TPlanRegistro::Id() +
        ", :empresaID, :usuarioID, :descripcion, :abreviacionPAC, :tipoCambioCompra, :tipoCambioVenta, 2)");
    p.Audita(usuarioID, TiposAuditoria::Insercion, m.Descripcion, ModulosSistema::CatalogosMonedas);
    return int(p.Guarda(*conexion_).Exige());
}

bool MonedasBD::Modifica(int empresaID, int usuarioID, const TMoneda& moneda, const QString& token) const {
    const TMoneda m = Limpia(moneda);
    // Used by both the existence check and the update, so the row that was checked is the row that
    // changes.
    const QString donde = QStringLiteral(" Where empresaID = :empresaID and id = :monedaID");
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, m.ID, "Select 1 From Monedas" + donde,
                                            {{"descripcion", m.Descripcion},
                                             {"abreviacionPAC", m.AbreviacionPAC},
                                             {"tipoCambioCompra", m.TipoCambioCompra.AVariant()},
                                             {"tipoCambioVenta", m.TipoCambioVenta.AVariant()},
                                             {"empresaID", empresaID},
                                             {"monedaID", m.ID}});
    // The number of decimals is not part of TMoneda; both writes set it to 2.
    p.Agrega("Update Monedas Set descripcion = :descripcion, abreviacionPAC = :abreviacionPAC, "
             "tipoCambioCompra = :tipoCambioCompra, tipoCambioVenta = :tipoCambioVenta, decimales = 2" +
             donde);
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, m.Descripcion, ModulosSistema::CatalogosMonedas);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // Tested before Exige, so a currency that is gone is reported as false and not handled as a
    // failed save.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false;
    g.Exige();
    return true;
}
