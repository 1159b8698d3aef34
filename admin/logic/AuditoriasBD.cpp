/*
 * Reads a company's audit rows for a range of dates and arranges them for display. Consulta
 * returns plain rows, and Agrupa then turns them into one group per module, with a text, note,
 * badge and icon for each row. The two steps share no state, so the grouping works on rows from
 * elsewhere too.
 */
#include "admin/logic/AuditoriasBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/RenglonLista.h"

namespace Auditorias {

QString FechaConsulta(const QDate& fecha) {
    return fecha.toString(QStringLiteral("yyyy-MM-dd"));
}

// The text must match exactly, accent and case included: "Inserción" gives "Insercion", while
// "Insercion" itself gives the empty text.
QString IconoTipo(const QString& tipo) {
    static const QVector<std::pair<QString, QString>> iconos = {
        {QStringLiteral("Inserción"), QStringLiteral("Insercion")},
        {QStringLiteral("Cancelación"), QStringLiteral("Cancelacion")},
        {QStringLiteral("Corte de Venta"), QStringLiteral("CorteVenta")},
        {QStringLiteral("Corte de Caja"), QStringLiteral("CorteCaja")},
        {QStringLiteral("Bonificación Puntos"), QStringLiteral("Bonificacion")},
        {QStringLiteral("Actualización"), QStringLiteral("Actualizacion")},
    };
    for (const auto& [t, icono] : iconos)
        if (t == tipo)
            return icono;
    return QString();
}

int RegresaIndicePorTexto(const QVector<TGrupoAuditoria>& grupos, const QString& texto) {
    for (int i = 0; i < grupos.size(); ++i)
        if (grupos[i].Modulo == texto)
            return i;
    return -1;
}

// Looks each row's module up among the groups made so far, so equal modules need not be adjacent.
// Rows of Ventas, Compras, Ventas give group 0 with two rows and group 1 with one.
QVector<TGrupoAuditoria> Agrupa(const QVector<TFilaAuditoria>& filas) {
    QVector<TGrupoAuditoria> grupos;
    for (const TFilaAuditoria& f : filas) {
        int i = RegresaIndicePorTexto(grupos, f.moduloSistema);
        if (i < 0) {
            // The size before appending is the new group's position, so Id and index stay equal.
            grupos.append({int(grupos.size()), f.moduloSistema, {}});
            i = grupos.size() - 1;
        }
        TRenglonAuditoria r;
        r.Texto = RenglonLista::Texto(f.Usuario + " " + f.datoNuevo, f.fechaOperacion);
        // Trimmed before the badge is chosen, so comments made only of spaces count as none.
        r.Datos = f.comentarios.trimmed();
        r.Insignia = r.Datos.isEmpty() ? QString() : QStringLiteral("Nota");
        r.Icono = IconoTipo(f.tipoAuditoria);
        r.Categoria = grupos[i].Id;
        grupos[i].Renglones.append(r);
    }
    return grupos;
}

int CuentaRenglones(const QVector<TGrupoAuditoria>& grupos) {
    int n = 0;
    for (const TGrupoAuditoria& g : grupos)
        n += g.Renglones.size();
    return n;
}

} // namespace Auditorias

QVector<TFilaAuditoria> AuditoriasBD::Consulta(int empresaID, const QDate& inicio, const QDate& fin) {
    TConsultaBD q(c_);
    // Agrupa keeps the order it receives, so this ordering puts the groups in module order and the
    // rows of each by time.
    q.SQL.append(QStringLiteral(
        "Select A.fechaOperacion, A.tipoAuditoria, B.nombre as Usuario, A.datoNuevo, A.comentarios, "
        "A.moduloSistema From AuditoriasSistema A, Usuarios B Where A.empresaID = :EmpresaID And A.usuarioID "
        "= "
        "B.UsuarioID And date(A.fechaOperacion) between date(:fechaInicio) and date(:fechaFin) Order by "
        "A.moduloSistema, A.fechaOperacion"));
    q.SetParam("EmpresaID", empresaID);
    q.SetParam("fechaInicio", Auditorias::FechaConsulta(inicio));
    q.SetParam("fechaFin", Auditorias::FechaConsulta(fin));
    q.Open();
    QVector<TFilaAuditoria> r;
    // Filled by position: the values must follow the field order of TFilaAuditoria, not that of
    // the Select.
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("fechaOperacion").AsString(), q.FieldByName("tipoAuditoria").AsString(),
                  q.FieldByName("Usuario").AsString(), q.FieldByName("datoNuevo").AsString(),
                  q.FieldByName("comentarios").AsString(), q.FieldByName("moduloSistema").AsString()});
    return r;
}
