#pragma once
#include "core/data/ErrorBD.h"
#include "core/data/TConexionBD.h"

// The index of a result's column by name, as the server spells it in any case; a missing column is a
// protocol fault (the statement and its reader disagree).
inline int ColumnaBD(const TResultadoBD& r, const char* nombre) {
    for (int i = 0; i < r.Columnas.size(); ++i)
        if (r.Columnas[i].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("falta la columna %1").arg(nombre));
}
