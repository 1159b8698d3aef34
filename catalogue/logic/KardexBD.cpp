/*
 * Collects a product's stock movements by running one query for each entry of a fixed table of
 * movement kinds, and formats the dates and quantities shown with them. The table gives a kind its
 * heading, direction, source tables and joins; Tipos walks the same table, so headings and query
 * order agree. The heading is sent as a parameter, comes back in each row and decides which group
 * the row joins.
 */
#include "catalogue/logic/KardexBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Redondeo.h"

namespace {

// One kind of movement: its tables and the conditions that keep only live documents.
struct TTipoKardex {
    // UTF-8 text, hence QString::fromUtf8 wherever it is read. It is also the group key: two
    // neighbouring entries with the same heading would merge into one group.
    const char* titulo;
    int salida;          // the constant TipoTransaccion: 1 out, 0 in
    const char* usuario; // the alias of the user table
    // In every entry A is the detail table and B the document header; Movimientos relies on both
    // aliases.
    const char* desde;
    const char* condicion;
};

// The order here is the order of the groups. AjusteProductos appears twice, split by
// esAjusteEntrada, so one adjustment never counts as both out and in.
const TTipoKardex tipos[] = {
    {"Remisión", 1, "D", " From RemisionDetalle A, Remision B, Clientes C, Usuarios D",
     " and A.remision = B.folio and B.cancelada = 0 and B.descontoExistencias = 1"
     " and B.cliente = C.id and C.empresaID = B.empresaID and B.vendedor = D.usuarioID"},
    {"Ajuste de Salida", 1, "C", " From AjusteProductosDetalle A, AjusteProductos B, Usuarios C",
     " and A.id = B.folio and B.cancelada = 0 and B.esAjusteEntrada = 0 and B.usuarioID = C.usuarioID"},
    {"Devolución de Mercancía", 1, "C",
     " From DevolucionOrdenCompraDetalle A, DevolucionOrdenCompra B, Usuarios C",
     " and A.devolucionOrdenCompra = B.folio and B.cancelada = 0 and B.usuarioID = C.usuarioID"},
    {"Recepción de Mercancía", 0, "C", " From OrdenCompraDetalle A, OrdenCompra B, Usuarios C",
     " and A.ordenCompra = B.folio and B.cancelada = 0 and B.usuarioID = C.usuarioID"},
    {"Ajuste de Entrada", 0, "C", " From AjusteProductosDetalle A, AjusteProductos B, Usuarios C",
     " and A.id = B.folio and B.cancelada = 0 and B.esAjusteEntrada = 1 and B.usuarioID = C.usuarioID"},
};

} // namespace

QStringList KardexBD::Tipos() {
    QStringList r;
    for (const TTipoKardex& t : tipos)
        r.append(QString::fromUtf8(t.titulo));
    return r;
}

QVector<TGrupoKardex> KardexBD::Movimientos(const QString& clave, const QDate& inicio, const QDate& fin) {
    QVector<TGrupoKardex> grupos;
    const QString desde = inicio.toString(QStringLiteral("yyyy-MM-dd"));
    const QString hasta = fin.toString(QStringLiteral("yyyy-MM-dd"));
    for (const TTipoKardex& t : tipos) {
        TConsultaBD q(&conexion_);
        // The direction and the user alias are written into the text, since an alias cannot be a
        // bound parameter. Both come from the table above; the caller's values are bound.
        q.SQL.append(
            QStringLiteral(" Select B.fecha, A.Cantidad, %1 as TipoTransaccion, :modulo as moduloSistema,")
                .arg(t.salida));
        q.SQL.append(QStringLiteral(" %1.Nombre as Usuario").arg(QLatin1String(t.usuario)));
        q.SQL.append(QString::fromUtf8(t.desde));
        q.SQL.append(" Where A.empresaID = :empresaID and A.empresaID = B.empresaID and A.Clave = :clave");
        q.SQL.append(QString::fromUtf8(t.condicion));
        // Date() drops the time of day, so a document stored at 18:30 on the last day is still
        // inside the range.
        q.SQL.append(" and Date(B.fecha) Between Date(:inicio) and Date(:fin)");
        q.SQL.append(" Order By B.Fecha");
        q.SetParam("modulo", QString::fromUtf8(t.titulo));
        q.SetParam("empresaID", empresaID_);
        q.SetParam("clave", clave);
        q.SetParam("inicio", desde);
        q.SetParam("fin", hasta);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString titulo = q.FieldByName("moduloSistema").AsString();
            // Opened on the first row of a kind, which also ensures that last() below has a group
            // to return.
            if (grupos.isEmpty() || grupos.last().Titulo != titulo)
                grupos.append({titulo, {}});
            TMovimientoKardex m;
            m.Fecha = q.FieldByName("fecha").AsString();
            m.Cantidad = q.FieldByName("Cantidad").AsFloat();
            m.Salida = q.FieldByName("TipoTransaccion").AsInteger() == 1;
            m.Usuario = q.FieldByName("Usuario").AsString();
            grupos.last().Movimientos.append(m);
        }
    }
    return grupos;
}

QString KardexBD::FechaCorta(const QDate& fecha) {
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString KardexBD::Titulo(const QDate& inicio, const QDate& fin) {
    return QStringLiteral("Kardex ") + FechaCorta(inicio) + QStringLiteral(" al ") + FechaCorta(fin);
}

QString KardexBD::TextoCantidad(double cantidad) {
    return Redondeo::FormatoCantidad(cantidad, 4);
}

QString KardexBD::TextoExistencia(double existencia) {
    return QStringLiteral("Existencia Actual: ") + TextoCantidad(existencia > 0 ? existencia : 0);
}
