/*
 * Lists, searches and deletes a company's products, and turns a list row into text. The three
 * reads share one Select from Sentencia, which differs only in its last condition, and one private
 * Lee that binds the values and fills the rows. Deleting and asking why a delete is refused both
 * start from PlanBorrado, so they apply the same rule.
 */
#include "catalogue/logic/ProductosBD.h"

#include "core/data/ColumnaBD.h"
#include "core/data/TConexionBD.h"
#include "core/rules/Textos.h"

QString ProductosBD::Sentencia(bool busqueda) {
    return Sentencia(busqueda ? Filtro::Busqueda : Filtro::Linea);
}

QString ProductosBD::Sentencia(Filtro filtro) {
    // The inner join drops a product whose unit has no row in the company's Unidades, in all three
    // filters. A null or negative stock reads 0. The text ends in "and", so one of the conditions
    // below must follow.
    QString sql = QStringLiteral(
        "Select A.ID, A.Clave, A.producto as producto, case when Ifnull(A.existencia,0) <= 0 then 0 Else "
        "A.Existencia End as Existencia, C.unidad From Productos A, Unidades C Where A.empresaID = "
        ":EmpresaID "
        "and A.empresaID = C.empresaID and A.unidad = C.id and ");
    if (filtro == Filtro::Busqueda)
        sql += CondicionBusqueda(QStringLiteral("A"), QStringLiteral("Patron"));
    else if (filtro == Filtro::Linea)
        sql += QStringLiteral("A.linea = :LineaID");
    else
        sql += QStringLiteral("A.ID = :ProductoID");
    sql += QStringLiteral(" Order By A.producto");
    return sql;
}

QString ProductosBD::PatronBusqueda(const QString& texto) {
    return PatronPlegado(texto);
}

QString ProductosBD::CondicionBusqueda(const QString& alias, const QString& parametro, bool literal) {
    // Key and description in their folded form, so any spelling of the accents and capitals meets what
    // the editor, the import or an older clean-up stored; the barcode is digits. The pattern is a bound
    // value; with the escape character a typed "%" or "_" matches itself.
    const QString como =
        QStringLiteral(" Like :%1").arg(parametro) + (literal ? QStringLiteral(" Escape '\\'") : QString());
    // The outer parentheses keep the three "or" terms together; without them a match on the
    // description or barcode would get past the company condition placed before it in Sentencia.
    return QStringLiteral("(") + PliegaColumnaSQL(alias + QStringLiteral(".clave")) + como +
           QStringLiteral(" or ") + PliegaColumnaSQL(alias + QStringLiteral(".producto")) + como +
           QStringLiteral(" or ") + alias + QStringLiteral(".codigoBarra") + como + QStringLiteral(")");
}

// nombre has to be the placeholder that the chosen filter uses (LineaID, Patron or ProductoID), as
// it is the only value bound besides the company.
QVector<FilaProducto> ProductosBD::Lee(const QString& sql, int empresaID, const QString& nombre,
                                       const QVariant& valor) const {
    const TResultadoBD r = c_->Ejecuta(sql, {{"EmpresaID", empresaID}, {nombre, valor}});
    const int id = ColumnaBD(r, "ID"), clave = ColumnaBD(r, "Clave"), producto = ColumnaBD(r, "producto"),
              existencia = ColumnaBD(r, "Existencia"), unidad = ColumnaBD(r, "unidad");
    QVector<FilaProducto> filas;
    filas.reserve(r.Filas.size());
    for (const auto& f : r.Filas)
        filas.append({f[id].toInt(), f[clave].toString(), f[producto].toString(), f[existencia].toDouble(),
                      f[unidad].toString()});
    return filas;
}

QVector<FilaProducto> ProductosBD::PorLinea(int empresaID, int lineaID) const {
    return Lee(Sentencia(false), empresaID, QStringLiteral("LineaID"), lineaID);
}

std::optional<FilaProducto> ProductosBD::Lee(int empresaID, int productoID) const {
    const QVector<FilaProducto> f =
        Lee(Sentencia(Filtro::Producto), empresaID, QStringLiteral("ProductoID"), productoID);
    if (f.isEmpty())
        return std::nullopt;
    return f.first();
}

QVector<FilaProducto> ProductosBD::Busca(int empresaID, const QString& texto) const {
    // Sentencia leaves `literal` at true, which adds the Escape clause that the pattern from
    // PatronBusqueda relies on: a typed "50%" is searched as "%50\%%".
    return Lee(Sentencia(true), empresaID, QStringLiteral("Patron"), PatronBusqueda(texto));
}

const QStringList& ProductosBD::TablasUso() {
    static const QStringList tablas{"CotizacionDetalle", "RemisionDetalle", "RequisicionDetalle",
                                    "OrdenCompraDetalle", "DevolucionOrdenCompraDetalle"};
    return tablas;
}

// Works by clave, not by id, because the document lines are matched by clave. A table name cannot
// be a bound value, so it is put into the text, and it comes only from the fixed list of
// TablasUso.
TPlanBorrado ProductosBD::PlanBorrado(int empresaID, const QString& clave) {
    TPlanBorrado p({{"EmpresaID", empresaID}, {"Clave", clave}});
    for (const QString& tabla : TablasUso())
        p.Impide(
            QStringLiteral("Select 1 From %1 Where empresaID = :EmpresaID and clave = :Clave").arg(tabla),
            QStringLiteral("No puede eliminar un Producto con Transacciones Registradas"));
    p.Borra("Delete From Productos Where empresaID = :EmpresaID and clave = :Clave");
    return p;
}

QString ProductosBD::MotivoNoBorrar(int empresaID, const QString& clave) const {
    return PlanBorrado(empresaID, clave).Motivo(*c_);
}

QString ProductosBD::Borra(int empresaID, const QString& clave) const {
    // The plan is built again with its checks, so a document line saved after an earlier
    // MotivoNoBorrar still stops the delete.
    return PlanBorrado(empresaID, clave).Ejecuta(*c_);
}

QString TextoExistencia(double existencia) {
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written "0.3". From 1e15 upwards the
    // notation turns to an exponent, "1e+15".
    return QString::number(existencia, 'g', 15);
}

QString TextoFilaProducto(const FilaProducto& f, bool html, bool mostrarClaves) {
    const QString clave = mostrarClaves ? f.Clave + QLatin1Char(' ') : QString();
    const QString existencia = TextoExistencia(f.Existencia);
    // Key A1, product Cable, stock 2.5 and unit m give "A1 Cable 2.5 m", or "Cable 2.5 m" with the
    // keys hidden.
    if (!html)
        return clave + f.Producto + QLatin1Char(' ') + existencia + QLatin1Char(' ') + f.Unidad;
    return QStringLiteral("<b>") + (clave + f.Producto).toHtmlEscaped() +
           (f.Existencia <= 0 ? QStringLiteral("<br><font color=\"#FF0000\">")
                              : QStringLiteral("<br><font color=\"#008000\">")) +
           (existencia + QLatin1Char(' ') + f.Unidad).toHtmlEscaped() + QStringLiteral("</font></b>");
}
