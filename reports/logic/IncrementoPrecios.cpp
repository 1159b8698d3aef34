/*
 * Raises product prices by percentage and sets wallet percentages, in bulk, for one company. Each
 * tool works in two steps: Vista lists the products the shared filter selects, and Aplica then
 * updates the ids it is handed, limited to the company but without running that filter again. The
 * price preview computes its figures here with Nuevo, while Aplica has the database compute them
 * from the stored values, so the two formulas must stay in step.
 */
#include "reports/logic/IncrementoPrecios.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/rules/TPlanRegistro.h"

namespace {

// The reference columns by the list's number; never text from the user.
const char* const Referencias[] = {"pCompra", "precio", "precio2", "precio3", "Precio4", "precio5"};
// Percentage k is applied to Precios[k], the same column as Referencias[k + 1]; SQL ignores case
// in column names, so Precio4 and precio4 are one column.
const char* const Precios[] = {"precio", "precio2", "precio3", "precio4", "precio5"};

// Products the bulk tools act on: the company's active ones with one of its units, of the line
// when one is chosen.
QString Filtro(int lineaID) {
    QString f = QStringLiteral(" from Productos A, Unidades C Where A.empresaID = :empresaID"
                               " And A.empresaid = C.empresaID And A.unidad = C.id");
    if (lineaID != -1)
        f += QStringLiteral(" And A.linea = :linea");
    // A null activo counts as inactive, so such a product is not listed.
    return f + QStringLiteral(" And ifnull(A.activo, 0) = 1");
}

// Binds :linea under the same test by which Filtro adds it, so the text and its parameters match;
// change both together.
TParametrosBD ParametrosFiltro(int empresaID, int lineaID) {
    TParametrosBD p{{":empresaID", empresaID}};
    if (lineaID != -1)
        p.append({":linea", lineaID});
    return p;
}

// The ids as one JSON text, [3,8] for 3 and 8, so a single bound value carries the whole list to
// json_each.
QString ListaIds(const QVector<int>& ids) {
    QJsonArray a;
    for (int id : ids)
        a.append(id);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

bool ParametrosIncremento::HayPorcentaje() const {
    for (const TDinero& p : Porcentajes)
        if (p > TDinero())
            return true;
    return false;
}

namespace IncrementoPrecios {

QVector<LineaHerramienta> Lineas(TConexionBD& conexion, int empresaID) {
    const TResultadoBD r = conexion.Ejecuta(
        QStringLiteral(
            "Select ID, linea, Padre from Lineas Where empresaID = :EmpresaID Order By Padre, linea"),
        {{":EmpresaID", empresaID}});
    QVector<LineaHerramienta> l;
    if (r.Filas.isEmpty())
        return l;
    l.append({QStringLiteral("TODOS LOS PRODUCTOS"), -1});
    for (const auto& f : r.Filas)
        l.append({f.value(1).toString(), f.value(0).toInt()});
    return l;
}

TDinero Nuevo(TDinero referencia, TDinero porcentaje) {
    if (porcentaje <= TDinero())
        return TDinero();
    return referencia + referencia.Porcentaje(porcentaje);
}

QVector<ProductoIncremento> Vista(TConexionBD& conexion, int empresaID, const ParametrosIncremento& p) {
    const QString sql = QStringLiteral(" Select A.ID, A.Clave, A.producto as producto, C.unidad,"
                                       " A.precio, A.precio2, A.precio3, A.Precio4, A.Precio5, A.pCompra") +
                        Filtro(p.LineaID) + QStringLiteral(" Order By A.producto");
    const TResultadoBD r = conexion.Ejecuta(sql, ParametrosFiltro(empresaID, p.LineaID));
    QVector<ProductoIncremento> v;
    v.reserve(r.Filas.size());
    // The same clamp as in Aplica, so an out of range choice reads the same column in both.
    const int ref = qBound(0, p.Referencia, 5);
    for (const auto& f : r.Filas) {
        ProductoIncremento x;
        x.ID = f.value(0).toInt();
        x.Clave = f.value(1).toString();
        x.Producto = f.value(2).toString();
        x.Unidad = f.value(3).toString();
        x.Costo = TDinero::DeVariant(f.value(9));
        for (int k = 0; k < 5; ++k)
            x.Precios[k] = TDinero::DeVariant(f.value(4 + k));
        // Prices 1 to 5 sit in result columns 4 to 8 and the cost in 9, so reference 2 reads
        // column 3 + 2 = 5, precio2.
        const QVariant referencia = ref == 0 ? f.value(9) : f.value(3 + ref);
        for (int k = 0; k < 5; ++k) {
            // Null is tested on the raw value, before the conversion to an amount; a price without
            // a percentage goes to Nuevo and gets 0 even then.
            if (p.Porcentajes[k] > TDinero() && referencia.isNull())
                x.Nuevos[k] = x.Precios[k];
            else
                x.Nuevos[k] = Nuevo(TDinero::DeVariant(referencia), p.Porcentajes[k]);
        }
        v.append(x);
    }
    return v;
}

int Aplica(TConexionBD& conexion, int empresaID, const ParametrosIncremento& p, const QVector<int>& ids,
           const QString& token) {
    // Without a percentage the Set list would be empty and the statement invalid.
    if (ids.isEmpty() || !p.HayPorcentaje())
        return 0;
    const QString ref = QString::fromLatin1(Referencias[qBound(0, p.Referencia, 5)]);
    // Each Set expression reads the row as it was before the update, so raising the reference
    // itself does not compound: with precio 100 as reference, 10 % on precio and 20 % on precio2
    // give 110 and 120, not 132.
    QStringList sets;
    TParametrosBD par{{"empresaID", empresaID}, {"ids", ListaIds(ids)}};
    for (int k = 0; k < 5; ++k) {
        if (p.Porcentajes[k] <= TDinero())
            continue;
        const QString n = QStringLiteral("factor%1").arg(k + 1);
        // The percentage as typed, and the increase rounded to the millionth as the preview rounds it,
        // so what is stored is what the preview showed, whatever the percentage's decimals.
        sets << QStringLiteral("%1 = %2 + round(%2 * :%3 / 100, 6)")
                    .arg(QString::fromLatin1(Precios[k]), ref, n);
        par.append({n, p.Porcentajes[k].AVariant()});
    }
    const QString sql = QStringLiteral("Update Productos Set %1 Where empresaID = :empresaID"
                                       " And id In (Select value From json_each(:ids)) And %2 Is Not Null")
                            .arg(sets.join(", "), ref);
    // One batch with its token: the token keeps the count of products raised, so a second attempt of
    // the same increase (its answer lost) raises nothing again and answers that count.
    TPlanRegistro plan = TPlanRegistro::Alta(empresaID, token, par);
    plan.Agrega(sql);
    // changes() counts the rows of the latest update, so it has to be taken right after the
    // statement above.
    plan.TomaId(QStringLiteral("changes()"));
    return static_cast<int>(plan.Guarda(conexion).Exige());
}

} // namespace IncrementoPrecios

namespace MonederoElectronico {

QVector<ProductoMonedero> Vista(TConexionBD& conexion, int empresaID, int lineaID) {
    const QString sql = QStringLiteral(" Select A.ID, A.Clave, A.producto as producto, C.unidad") +
                        Filtro(lineaID) + QStringLiteral(" Order By A.producto");
    const TResultadoBD r = conexion.Ejecuta(sql, ParametrosFiltro(empresaID, lineaID));
    QVector<ProductoMonedero> v;
    for (const auto& f : r.Filas)
        v.append({f.value(0).toInt(), f.value(1).toString(), f.value(2).toString(), f.value(3).toString()});
    return v;
}

int Aplica(TConexionBD& conexion, int empresaID, TDinero porcentaje, const QVector<int>& ids) {
    if (ids.isEmpty())
        return 0;
    // A percentage below 0 is stored as 0 with the wallet off. These are fixed values, not
    // increases, so repeating the call with the same arguments stores the same values again.
    const bool activo = porcentaje > TDinero();
    const TResultadoBD r = conexion.Ejecuta(
        QStringLiteral("Update Productos Set bonificaPuntos = :bonifica, porcentajeBonificacion = :porcentaje"
                       " Where empresaID = :empresaID And id In (Select value From json_each(:ids))"),
        {{":bonifica", activo ? 1 : 0},
         {":porcentaje", activo ? porcentaje.AVariant() : QVariant(0)},
         {":empresaID", empresaID},
         {":ids", ListaIds(ids)}});
    return static_cast<int>(r.FilasAfectadas);
}

} // namespace MonederoElectronico
