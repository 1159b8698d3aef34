#include "server/ConexionSQLite.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace velantro {

namespace {

using Reloj = std::chrono::steady_clock;

constexpr intptr_t kEsperaMaximaMs = 5000;

// PRAGMAs that only report, whatever their argument (a table or index name, a row limit).
bool PragmaDeConsulta(const char* nombre) {
    static const char* const kConsultas[] = {
        "table_info",      "table_xinfo", "table_list",       "index_list",
        "index_info",      "index_xinfo", "foreign_key_list", "foreign_key_check",
        "integrity_check", "quick_check", "collation_list",   "function_list",
        "module_list",     "pragma_list", "database_list",    "compile_options"};
    for (const char* c : kConsultas)
        if (sqlite3_stricmp(nombre, c) == 0)
            return true;
    return false;
}

// PRAGMAs that act even when asked without a value: they change the file, the connection or the
// whole process (memory, the busy handler, the temporary directory).
bool PragmaQueActua(const char* nombre) {
    static const char* const kAcciones[] = {"shrink_memory", "optimize", "incremental_vacuum",
                                            "wal_checkpoint"};
    for (const char* c : kAcciones)
        if (sqlite3_stricmp(nombre, c) == 0)
            return true;
    return false;
}

int AutorizaCliente(void*, int accion, const char* detalle3, const char* detalle4, const char*, const char*) {
    switch (accion) {
    case SQLITE_ATTACH: // also what VACUUM (INTO or not) runs inside
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        // load_extension() is already off by default; refused here too so no later default or
        // setting turns it on. fts3_tokenizer() with one argument hands out a pointer into the
        // process and with two takes one (off by the setting as well): neither is for a client.
        return detalle4 && (sqlite3_stricmp(detalle4, "load_extension") == 0 ||
                            sqlite3_stricmp(detalle4, "fts3_tokenizer") == 0)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    case SQLITE_PRAGMA:
        // A client may read a setting ("PRAGMA synchronous") and ask the reporting PRAGMAs; setting
        // one (journal_mode, locking_mode, synchronous, temp_store_directory, writable_schema,
        // busy_timeout, cache_size, user_version, ...) belongs to the server alone.
        if (!detalle3)
            return SQLITE_DENY;
        if (PragmaDeConsulta(detalle3))
            return SQLITE_OK;
        return detalle4 == nullptr && !PragmaQueActua(detalle3) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// What the busy, progress and trace callbacks of a client's connection share. It lives as long as
// the connection: a do-nothing SQL function owns it, and SQLite runs the function's destructor when
// the connection closes.
struct ControlConexion {
    LimitesConexion limites;
    sqlite3_stmt* sentencia = nullptr; // the statement running now, nullptr between statements
    Reloj::time_point inicioSentencia;
    Reloj::time_point inicioEspera;
};

bool Deteniendo(const ControlConexion& c) {
    return c.limites.deteniendo && c.limites.deteniendo->load(std::memory_order_relaxed);
}

bool FueraDeTiempo(const ControlConexion& c, Reloj::time_point ahora) {
    return c.limites.limiteSentencia.count() > 0 && c.sentencia &&
           ahora - c.inicioSentencia >= c.limites.limiteSentencia;
}

// The same short steps as EsperaBloqueoSQLite for the first milliseconds, where a queued commit is
// usually found; a writer still waiting after that (a long transaction of another till) polls every
// half millisecond so that dozens of waiting tills don't eat the cores the holder needs.
int EsperaBloqueoCliente(void* datos, int intentos) {
    auto& c = *static_cast<ControlConexion*>(datos);
    const auto ahora = Reloj::now();
    if (intentos == 0)
        c.inicioEspera = ahora;
    if (Deteniendo(c) || FueraDeTiempo(c, ahora) || ahora - c.inicioEspera >= c.limites.esperaBloqueo)
        return 0;
    const auto esperado = ahora - c.inicioEspera;
    std::this_thread::sleep_for(esperado < std::chrono::milliseconds(5)
                                    ? std::chrono::microseconds(20 + 10 * std::min(intentos, 8))
                                    : std::chrono::microseconds(500));
    return 1;
}

int ProgresoCliente(void* datos) {
    const auto& c = *static_cast<const ControlConexion*>(datos);
    return Deteniendo(c) || FueraDeTiempo(c, Reloj::now()) ? 1 : 0;
}

// SQLITE_TRACE_STMT comes when a statement starts running (and again for each trigger it fires, with
// the same statement); SQLITE_TRACE_PROFILE when it ends, by completion, error or reset.
int TrazaCliente(unsigned tipo, void* datos, void* p, void*) {
    auto& c = *static_cast<ControlConexion*>(datos);
    auto* sentencia = static_cast<sqlite3_stmt*>(p);
    if (tipo == SQLITE_TRACE_STMT) {
        if (c.sentencia != sentencia) {
            c.sentencia = sentencia;
            c.inicioSentencia = Reloj::now();
        }
    } else if (tipo == SQLITE_TRACE_PROFILE && c.sentencia == sentencia) {
        c.sentencia = nullptr;
    }
    return 0;
}

void FuncionVacia(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_null(contexto);
}

void LiberaControl(void* datos) {
    delete static_cast<ControlConexion*>(datos);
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
    return PreparaConexionCliente(db, sincronizacion, LimitesConexion{}, error);
}

bool PreparaConexionCliente(sqlite3* db, const std::string& sincronizacion, const LimitesConexion& limites,
                            std::string& error) {
    if (!SincronizacionValida(sincronizacion)) {
        error = "modo de sincronización no válido: " + sincronizacion;
        return false;
    }
    // Set before the authorizer, which refuses it to the client.
    int rc = sqlite3_exec(
        db, sincronizacion == "NORMAL" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr,
        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_set_authorizer(db, AutorizaCliente, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    auto* control = new ControlConexion{limites, nullptr, {}, {}};
    rc = sqlite3_create_function_v2(db, "velantro_control", 0, SQLITE_UTF8, control, FuncionVacia, nullptr,
                                    nullptr, LiberaControl);
    if (rc != SQLITE_OK) { // SQLite has already run LiberaControl
        error = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_busy_handler(db, EsperaBloqueoCliente, control);
    sqlite3_progress_handler(db, 1000, ProgresoCliente, control);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, TrazaCliente, control);
    return true;
}

std::string MensajeErrorSQLite(sqlite3* db) {
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_INTERRUPT)
        return "La sentencia se interrumpió: excedió el tiempo límite o el servidor se está deteniendo";
    return sqlite3_errmsg(db);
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
