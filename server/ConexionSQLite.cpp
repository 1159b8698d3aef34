#include "server/ConexionSQLite.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace velantro {

namespace {

using Reloj = std::chrono::steady_clock;

constexpr intptr_t kEsperaMaximaMs = 5000;

int AutorizaCliente(void*, int accion, const char*, const char* funcion, const char*, const char*) {
    switch (accion) {
    case SQLITE_ATTACH: // also what VACUUM (INTO or not) runs inside
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        // Already off by default; refused here too so no later default or setting turns it on.
        return funcion && sqlite3_stricmp(funcion, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

} // namespace

// SQLite's own busy handler sleeps 1, 2, 5, 10, 15, 20, 25, ... up to 100 ms between tries, so a
// writer queued behind a commit of a millisecond or two often sleeps long past the release; with
// eight writers that made the p99 latency. Asked steps of 20 µs growing to 100 µs (Linux's timer
// slack makes them about 50 µs longer) find the lock soon after it is free, for a few thousand cheap
// lock attempts a second per waiting writer; they beat 50..200 µs in most paired bench runs. SQLite
// counts `intentos` from 0 for each statement step that finds the database busy, so the start of
// the wait is kept per thread: a step runs on one thread from start to end.
int EsperaBloqueoSQLite(void* limite, int intentos) {
    thread_local Reloj::time_point inicio;
    const auto ahora = Reloj::now();
    if (intentos == 0)
        inicio = ahora;
    else if (ahora - inicio >= std::chrono::milliseconds(reinterpret_cast<intptr_t>(limite)))
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(20 + 10 * std::min(intentos, 8)));
    return 1;
}

sqlite3* AbreConexionSQLite(const std::string& ruta, bool crear, std::string& error) {
    sqlite3* db = nullptr;
    const int banderas = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(ruta.c_str(), &db, banderas, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, EsperaBloqueoSQLite, reinterpret_cast<void*>(kEsperaMaximaMs));
    char* mensaje = nullptr;
    rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;", nullptr, nullptr, &mensaje);
    if (rc != SQLITE_OK) {
        error = mensaje ? mensaje : sqlite3_errstr(rc);
        sqlite3_free(mensaje);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

bool SincronizacionValida(const std::string& modo) {
    return modo == "FULL" || modo == "NORMAL";
}

bool PreparaConexionCliente(sqlite3* db, const std::string& sincronizacion, std::string& error) {
    if (!SincronizacionValida(sincronizacion)) {
        error = "modo de sincronización no válido: " + sincronizacion;
        return false;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    int rc = sqlite3_set_authorizer(db, AutorizaCliente, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(
            db, sincronizacion == "NORMAL" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
            nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

std::string NombreCodigoSQLite(int codigo) {
    switch (codigo & 0xFF) {
    case SQLITE_ERROR:
        return "SQLITE_ERROR";
    case SQLITE_INTERNAL:
        return "SQLITE_INTERNAL";
    case SQLITE_PERM:
        return "SQLITE_PERM";
    case SQLITE_ABORT:
        return "SQLITE_ABORT";
    case SQLITE_BUSY:
        return "SQLITE_BUSY";
    case SQLITE_LOCKED:
        return "SQLITE_LOCKED";
    case SQLITE_NOMEM:
        return "SQLITE_NOMEM";
    case SQLITE_READONLY:
        return "SQLITE_READONLY";
    case SQLITE_INTERRUPT:
        return "SQLITE_INTERRUPT";
    case SQLITE_IOERR:
        return "SQLITE_IOERR";
    case SQLITE_CORRUPT:
        return "SQLITE_CORRUPT";
    case SQLITE_FULL:
        return "SQLITE_FULL";
    case SQLITE_CANTOPEN:
        return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL:
        return "SQLITE_PROTOCOL";
    case SQLITE_SCHEMA:
        return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG:
        return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT:
        return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH:
        return "SQLITE_MISMATCH";
    case SQLITE_MISUSE:
        return "SQLITE_MISUSE";
    case SQLITE_RANGE:
        return "SQLITE_RANGE";
    case SQLITE_AUTH:
        return "SQLITE_AUTH";
    case SQLITE_NOTADB:
        return "SQLITE_NOTADB";
    default:
        return "SQLITE_ERROR";
    }
}

} // namespace velantro
