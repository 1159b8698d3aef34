/*
 * Binds one shared set of named values to whichever statement needs them, ignoring case.
 */
#include "core/data/EnlaceParametros.h"

#include "core/data/TConsultaBD.h"

QString ClaveParametro(const QString& nombre) {
    return (nombre.startsWith(QLatin1Char(':')) ? nombre.mid(1) : nombre).toLower();
}

TParametrosBD EnlazaParametros(const QString& sql, const QHash<QString, QVariant>& valores) {
    TParametrosBD p;
    // The parameter keeps the spelling in n; only the lookup is lowered, to match ClaveParametro's
    // keys.
    for (const QString& n : TConsultaBD::NombresParametros(sql))
        p.push_back({QLatin1Char(':') + n, valores.value(n.toLower())});
    return p;
}
