#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <string>

namespace velantro {

// Opens a connection set up the way every connection of the server must be: waits up to five
// seconds for a busy database (EsperaBloqueoSQLite), enforces foreign keys and keeps the file in WAL
// mode so that readers don't block the writer, with the WAL cut back to kLimiteWalBytes whenever
// a checkpoint lets it start over. Returns nullptr and fills `error` when it can't.
constexpr long long kLimiteWalBytes = 16ll << 20;
sqlite3* AbreConexionSQLite(const std::string& ruta, bool crear, std::string& error);

// The limits a client's connection runs under.
struct LimitesConexion {
    // How long a statement waits for the write lock. Longer than a stream may sit idle inside a
    // transaction, so a till queued behind one that vanished gets the lock once that stream expires.
    std::chrono::milliseconds esperaBloqueo{20000};
    // How long one statement may run, its wait for the lock included; zero: no limit.
    std::chrono::milliseconds limiteSentencia{30000};
    // The longest text, blob or row SQLite may build (SQLITE_LIMIT_LENGTH): a value the answer
    // could never carry fails at once with SQLITE_TOOBIG instead of being built first.
    int maxValor = 64 << 20;
    // The longest SQL text a statement may have (SQLITE_LIMIT_SQL_LENGTH).
    int maxSql = 1 << 20;
    // Set when the server stops: waits and running statements end at once.
    const std::atomic<bool>* deteniendo = nullptr;
    // Told after each commit how many pages the WAL holds. When set, whoever set it checkpoints the
    // WAL; otherwise the committing connection does, as SQLite itself would, once it passes 1,000.
    std::function<void(int paginas)> walTrasCommit;
};

// What a client's stream gets on top of AbreConexionSQLite: no ATTACH or DETACH (so no VACUUM INTO
// either) and no load_extension(), so no request reaches a file the client names; defensive mode
// (no writes to the schema table, no shadow tables), no two-argument fts3_tokenizer() (it hands out
// and takes raw pointers), no PRAGMA that changes the connection's or the process's state; the
// synchronous mode the server was started with; and the limits above. False and `error` when it
// can't be set.
bool PreparaConexionCliente(sqlite3* db, const std::string& sincronizacion, std::string& error);
bool PreparaConexionCliente(sqlite3* db, const std::string& sincronizacion, const LimitesConexion& limites,
                            std::string& error);

// The synchronous modes the server accepts: "FULL" and "NORMAL".
bool SincronizacionValida(const std::string& modo);

// The busy handler every connection gets (milliseconds in `limite`, cast to a pointer): retries in
// steps of 20 µs growing to 100 µs until the lock is free or the limit has passed since the
// statement first found it busy. Returns nonzero to retry, as sqlite3_busy_handler expects.
int EsperaBloqueoSQLite(void* limite, int intentos);

// The message of the connection's last error; an interrupted statement (time limit, stop) says so.
std::string MensajeErrorSQLite(sqlite3* db);

// Name of a result code ("SQLITE_CONSTRAINT"), the error code clients see for a failed statement.
std::string NombreCodigoSQLite(int codigo);

} // namespace velantro
