#pragma once

#include "server/Migraciones.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace velantro {

// Brings a database up to the newest schema: every migration numbered above the database's
// PRAGMA user_version runs in its own transaction together with the new user_version, so a
// failing step leaves the database exactly as the previous step left it.
class EsquemaBD {
public:
    static int Version(sqlite3* db);
    static int UltimaVersion(const std::vector<Migracion>& migraciones);
    // False with `error` naming the failed migration; a rerun on an up-to-date database does nothing.
    static bool Aplica(sqlite3* db, const std::vector<Migracion>& migraciones, std::string& error);
};

} // namespace velantro
