/*
 * Checks the identity fields of a customer or supplier, stopping at the first failure, and maps
 * the "¿Es Hombre?" row to its stored value.
 */
#include "core/rules/Terceros.h"

namespace Terceros {

QString ValidaIdentidad(const QString& nombre, const QString& razonSocial, const QString& rfc,
                        const QString& quien) {
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre del ") + quien;
    if (razonSocial.trimmed().isEmpty())
        return QStringLiteral("No especificó la Razón Social del ") + quien;
    const QString r = rfc.trimmed();
    if (r.isEmpty())
        return QStringLiteral("No especificó el RFC del ") + quien;
    // Only the length is checked, after trimming: 12 positions for a company's RFC, 13 for a
    // person's.
    if (r.size() < 12 || r.size() > 13)
        return QStringLiteral("La longitud del RFC debe ser de 12 ó 13 posiciones");
    return QString();
}

QVariant ValorEsHombre(const QString& fila, bool guardado) {
    if (fila == QStringLiteral("SÍ"))
        return 1;
    return guardado && fila.isEmpty() ? QVariant() : QVariant(0);
}

} // namespace Terceros
