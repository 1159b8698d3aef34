/*
 * Reads the products the price checker shows, along with the company's desglosarem setting. Busca
 * and PorId share one statement in Lee and supply only an extra condition with its parameter, so a
 * column added there reaches both. ManejoIVA runs a query of its own.
 */
#include "sales/logic/TDatosVerificador.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Textos.h"

// The statement pairs the currencies with Configura, so a company without currencies gives nullopt
// even if it has a Configura row. A null desglosarem is a different case and gives 0.
std::optional<int> TDatosVerificador::ManejoIVA() {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select ifnull(H.desglosarem, 0) as ivaRemision From Monedas G, Configura H");
    q.SQL.append(" Where G.empresaID = :EmpresaID and H.empresaID = G.empresaID Order By G.ID Limit 1");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.FieldByName("ivaRemision").AsInteger();
}

QString TDatosVerificador::PatronDescripcion(const QString& texto) {
    return PatronPlegado(texto);
}

// The text of condicion is joined to the statement as it stands, so it must start with a space and
// \" And \", and typed text must travel in valor, never in it.
QVector<TProductoVerificador> TDatosVerificador::Lee(const QString& condicion, const QString& parametro,
                                                     const QVariant& valor) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select A.ID, A.Clave, A.producto,");
    // Stock below zero is reported as 0: a stored -3 reads as 0, while 2.5 stays 2.5.
    q.SQL.append(" case when ifnull(A.Existencia, 0) <= 0 then 0 else A.Existencia end as Existencia,");
    q.SQL.append(" C.unidad, ifnull(A.precioAbierto, 0) as precioAbierto, A.precio as Precio1,");
    q.SQL.append(" A.precio2 as Precio2, A.precio3 as Precio3, A.Precio4 as Precio4, A.Precio5 as Precio5,");
    q.SQL.append(" ifnull(A.manejaInventarios, 0) as manejaInventarios,");
    q.SQL.append(" ifnull(A.porcentajeImpuesto, 0) as porcentajeImpuesto");
    q.SQL.append(" From Productos A, Unidades C");
    q.SQL.append(" Where A.empresaID = :EmpresaID and C.empresaID = A.empresaID And A.unidad = C.id");
    q.SQL.append(condicion);
    q.SetParam("EmpresaID", empresaID_);
    // An empty name means the condition has no placeholder, as when Busca lists everything.
    if (!parametro.isEmpty())
        q.SetParam(parametro, valor);
    q.Open();
    QVector<TProductoVerificador> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TProductoVerificador p;
        p.ID = q.FieldByName("ID").AsInteger();
        p.Clave = q.FieldByName("Clave").AsString();
        p.producto = q.FieldByName("producto").AsString();
        p.Existencia = q.FieldByName("Existencia").AsFloat();
        p.unidad = q.FieldByName("unidad").AsString();
        p.precioAbierto = q.FieldByName("precioAbierto").AsInteger();
        // Precio[0] is filled from Precio1 and Precio[4] from Precio5; these columns have no
        // ifnull, so DeVariant receives a null price as null.
        for (int i = 0; i < 5; ++i)
            p.Precio[i] = TDinero::DeVariant(q.FieldByName(QStringLiteral("Precio%1").arg(i + 1)).Value());
        p.manejaInventarios = q.FieldByName("manejaInventarios").AsInteger();
        p.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
        r.append(p);
    }
    return r;
}

QVector<TProductoVerificador> TDatosVerificador::Busca(const QString& texto, bool todos) {
    if (todos)
        return Lee(QString(), QString(), {});
    // Bound, with "%" and "_" escaped, both sides folded: the words typed are looked for in any spelling.
    return Lee(QStringLiteral(" And ") + PliegaColumnaSQL(QStringLiteral("A.producto")) +
                   QStringLiteral(" Like :Patron Escape '\\'"),
               QStringLiteral("Patron"), PatronDescripcion(texto));
}

std::optional<TProductoVerificador> TDatosVerificador::PorId(int productoID) {
    // The company condition in Lee still applies, so an ID belonging to another company finds
    // nothing.
    const auto r = Lee(QStringLiteral(" And A.ID = :ProductoID"), QStringLiteral("ProductoID"), productoID);
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}
