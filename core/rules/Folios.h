#pragma once
#include <QString>

// Ids and folios. Each call runs its statement on a dataset of its own over the data module's connection,
// so it can be called inside a caller's loop over another dataset, and inside the caller's transaction.

// Largest value of a column among the selected company's rows (0 when it has none). Column and table
// are program constants. Called right after an insert to learn the new row's id: inside the caller's
// transaction no other device can insert into the table until it commits, so the maximum is its own row.
int ObtenMaximoID(const QString& columna, const QString& tabla);
// The same over the whole table, every company's rows.
int ObtenMaximoIDGlobal(const QString& columna, const QString& tabla);
// The same among the selected company's rows of one user.
int ObtenMaximoIDUsuario(const QString& columna, const QString& tabla, const QString& usuarioID);

// Counter column of the company's Configura row for a folio kind 0 to 11 ("FolioCot" ... "folioComanda");
// the empty text for any other kind.
QString ColumnaFolio(int tipo);
// Advances the selected company's counter of that kind by one, in the database; other kinds do nothing.
void IncrementaFolio(int tipo);
