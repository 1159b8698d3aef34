/*
 * Gathers checks and deletes as SQL text and joins them only when sent: one select with an Exists
 * column per check, then each delete with the same checks added as Not Exists. The columns are
 * matched by position to the reasons, which is how a check that held becomes its message. Since
 * the joining waits for Ejecuta, Impide and Borra may be called in either order before it.
 */
#include "core/rules/TPlanBorrado.h"

#include "core/data/EnlaceParametros.h"

TPlanBorrado::TPlanBorrado(const TParametrosBD& valores) {
    for (const auto& [nombre, valor] : valores)
        valores_.insert(ClaveParametro(nombre), valor);
}

void TPlanBorrado::Impide(const QString& existe, const QString& motivo) {
    existe_ << existe;
    motivos_ << motivo;
}

void TPlanBorrado::Borra(const QString& sql) {
    borra_ << sql;
}

TParametrosBD TPlanBorrado::Enlaza(const QString& sql) const {
    return EnlazaParametros(sql, valores_);
}

QString TPlanBorrado::Lectura() const {
    QStringList columnas;
    for (const QString& e : existe_)
        columnas << QStringLiteral("Exists (%1)").arg(e);
    // Without checks it selects a constant 0, so the batch still has a reading and Refusal finds
    // nothing in it.
    return QStringLiteral("Select ") + (columnas.isEmpty() ? QStringLiteral("0") : columnas.join(", "));
}

QString TPlanBorrado::Refusal(const TResultadoBD& lectura) const {
    if (lectura.Filas.isEmpty())
        return QString();
    const QVector<QVariant>& fila = lectura.Filas.first();
    for (int i = 0; i < motivos_.size() && i < fila.size(); ++i)
        if (fila[i].toInt() != 0)
            return motivos_[i];
    return QString();
}

QString TPlanBorrado::Ejecuta(TConexionBD& conexion) const {
    TLoteBD lote;
    const QString lee = Lectura();
    // Goes before the deletes, so the checks are read while the rows they look at are still there.
    const int lectura = lote.Agrega(lee, Enlaza(lee));
    QString condicion;
    for (const QString& e : existe_)
        condicion += QStringLiteral(" and Not Exists (%1)").arg(e);
    for (const QString& b : borra_) {
        const QString sql = QStringLiteral("%1%2").arg(b, condicion);
        lote.Agrega(sql, Enlaza(sql));
    }
    const TResultadoLoteBD r = conexion.EjecutaLote(lote);
    if (!r.Completo) {
        const int f = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia,
                      f >= 0 ? r.Pasos[f].Error : QStringLiteral("No fue posible eliminar el registro"));
    }
    return Refusal(r.Pasos[lectura].Resultado);
}

QString TPlanBorrado::Motivo(TConexionBD& conexion) const {
    const QString lee = Lectura();
    return Refusal(conexion.Ejecuta(lee, Enlaza(lee)));
}
