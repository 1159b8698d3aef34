#pragma once
#include <sqlite3.h>

#include "core/data/TConexionBD.h"

// The reference side of the store benchmarks: a batch's statements run by SQLite in-process as the
// server runs them.

// Runs a statement without parameters; false (and the reason on stderr) when it fails.
bool Ejecuta(sqlite3* db, const char* sql);
// Binds a step's named values as the server does; false for a name the statement lacks.
bool Enlaza(sqlite3_stmt* s, const TParametrosBD& parametros);
// The batch's required steps, each prepared, bound, stepped to its end and its columns read, between
// BEGIN IMMEDIATE and COMMIT.
bool EnProceso(sqlite3* db, const TLoteBD& lote);
