#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include "core/data/TConexionBD.h"

// Values given once by name for statements that each bind only the names their text uses.

// The key of a value's name: without its colon, in lower case (":EmpresaID" and "empresaid" are one).
QString ClaveParametro(const QString& nombre);

// The parameters of `sql`: each name its text uses, with its value in `valores` (keyed by
// ClaveParametro), null for a name it does not hold.
TParametrosBD EnlazaParametros(const QString& sql, const QHash<QString, QVariant>& valores);
