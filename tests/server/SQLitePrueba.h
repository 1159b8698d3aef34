#pragma once

#include <QtGlobal>
#include <sqlite3.h>
#include <string>

namespace prueba {

// Runs `sql` on `db`; a failure is told in the test's output with SQLite's message.
inline bool Corre(sqlite3* db, const std::string& sql) {
    char* mensaje = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &mensaje);
    if (rc != SQLITE_OK)
        qWarning("%s: %s", sql.c_str(), mensaje ? mensaje : sqlite3_errstr(rc));
    sqlite3_free(mensaje);
    return rc == SQLITE_OK;
}

} // namespace prueba
