#pragma once

#include <sqlite3.h>
#include <string>

namespace velantro {

// Opens a connection set up the way every connection of the server must be: waits up to five
// seconds for a busy database, enforces foreign keys and keeps the file in WAL mode so that readers
// don't block the writer. Returns nullptr and fills `error` when it can't.
sqlite3* AbreConexionSQLite(const std::string& ruta, bool crear, std::string& error);

// Name of a result code ("SQLITE_CONSTRAINT"), the error code clients see for a failed statement.
std::string NombreCodigoSQLite(int codigo);

} // namespace velantro
