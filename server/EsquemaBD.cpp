#include "server/EsquemaBD.h"

#include <algorithm>

namespace velantro {

namespace {

bool Ejecuta(sqlite3* db, const std::string& sql, std::string& error) {
    char* mensaje = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &mensaje);
    if (rc == SQLITE_OK)
        return true;
    error = mensaje ? mensaje : sqlite3_errstr(rc);
    sqlite3_free(mensaje);
    return false;
}

} // namespace

int EsquemaBD::Version(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return version;
}

int EsquemaBD::UltimaVersion(const std::vector<Migracion>& migraciones) {
    int ultima = 0;
    for (const Migracion& m : migraciones)
        ultima = std::max(ultima, m.numero);
    return ultima;
}

bool EsquemaBD::Aplica(sqlite3* db, const std::vector<Migracion>& migraciones, std::string& error) {
    std::vector<const Migracion*> orden;
    for (const Migracion& m : migraciones)
        orden.push_back(&m);
    std::sort(orden.begin(), orden.end(),
              [](const Migracion* a, const Migracion* b) { return a->numero < b->numero; });
    for (size_t i = 0; i < orden.size(); ++i) {
        if (orden[i]->numero <= 0 || (i > 0 && orden[i]->numero == orden[i - 1]->numero)) {
            error = "número de migración repetido o inválido: " + orden[i]->nombre;
            return false;
        }
    }

    const int actual = Version(db);
    if (actual < 0) {
        error = std::string("no se pudo leer la versión del esquema: ") + sqlite3_errmsg(db);
        return false;
    }
    if (actual > UltimaVersion(migraciones)) {
        error = "la base de datos tiene la versión de esquema " + std::to_string(actual) +
                ", más nueva que la que conoce este servidor (" + std::to_string(UltimaVersion(migraciones)) +
                ")";
        return false;
    }
    for (const Migracion* m : orden) {
        if (m->numero <= actual)
            continue;
        std::string fallo;
        if (!Ejecuta(db, "BEGIN IMMEDIATE", fallo)) {
            error = m->nombre + ": " + fallo;
            return false;
        }
        // Another server may have applied it while this one waited for the lock.
        if (Version(db) >= m->numero) {
            Ejecuta(db, "COMMIT", fallo);
            continue;
        }
        if (!Ejecuta(db, m->sql, fallo) ||
            !Ejecuta(db, "PRAGMA user_version = " + std::to_string(m->numero), fallo) ||
            !Ejecuta(db, "COMMIT", fallo)) {
            std::string ignorado;
            Ejecuta(db, "ROLLBACK", ignorado);
            error = m->nombre + ": " + fallo;
            return false;
        }
    }
    return true;
}

} // namespace velantro
