/*
 * Checks typed values before the editors store them, trimming each text so that blanks alone count
 * as empty; the checks keep no state and touch no database.
 */
#include "admin/logic/ValidaAdmin.h"

#include <QLocale>
#include <cmath>

namespace ValidaAdmin {

QString Moneda(const QString& descripcion, const QString& abreviacionPAC) {
    if (descripcion.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre de la Moneda");
    if (abreviacionPAC.trimmed().isEmpty())
        return QStringLiteral("No especificó la Clave SAT");
    return QString();
}

QString FormaPago(const QString& descripcion, const QString& claveSAT) {
    if (descripcion.trimmed().isEmpty())
        return QStringLiteral("No especificó la Descripción de la Forma de Pago");
    if (claveSAT.trimmed().isEmpty())
        return QStringLiteral("No especificó la Clave SAT");
    return QString();
}

QString Estado(const QString& estado, const QString& claveSAT) {
    if (estado.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre del Estado");
    if (claveSAT.trimmed().isEmpty())
        return QStringLiteral("No especificó la Clave SAT");
    return QString();
}

std::optional<TDinero> TipoCambio(const QString& texto) {
    bool ok = false;
    // The flag separates a text that is not a number from a real zero, which the value alone might
    // not show.
    const TDinero v = TDinero::DeNumero(texto, &ok);
    // With "18.5" the number is returned; "0", "-2" and "abc" all end here.
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

} // namespace ValidaAdmin
