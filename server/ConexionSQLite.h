#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velantro {

// Opens a connection set up the way every connection of the server must be: waits up to five
// seconds for a busy database (EsperaBloqueoSQLite), enforces foreign keys and keeps the file in WAL
// mode so that readers don't block the writer, with the WAL cut back to kLimiteWalBytes whenever
// a checkpoint lets it start over. Returns nullptr and fills `error` when it can't.
constexpr long long kLimiteWalBytes = 16ll << 20;
sqlite3* AbreConexionSQLite(const std::string& ruta, bool crear, std::string& error);

// The WAL syncs of the clients' commits, made by the server rather than by SQLite inside each
// commit. SQLite syncs the WAL while the commit still holds the write lock, so with eight tills
// writing every commit queued behind the others' syncs (a sync is most of a commit's time here).
// Instead the connections commit with SQLite's NORMAL mode (no sync of the WAL at commit) and each
// request that committed syncs the WAL before it answers: a commit is answered only once it is on
// the disk, as with FULL, and commits that finish while one sync runs all share the next one. The
// WAL is written in order and read back only up to its first incomplete frame, so a commit on the
// disk always has the ones before it there too. What NORMAL itself syncs (the WAL before a
// checkpoint copies it, the database after, the WAL's header when it starts over) stays as it is.
class CommitsEnGrupo {
public:
    // Called on the committing thread once its commit is in the WAL: the commit's number.
    uint64_t Anota() { return anotados_.fetch_add(1) + 1; }
    // Returns once the commits up to `numero` are on the disk, syncing the WAL through `db` (any
    // connection to the database) when no other thread is syncing it already. False and `error`
    // when a sync failed: then and from then on, since a failed sync may have dropped the pages it
    // couldn't write and a later sync that works proves nothing about them.
    bool Asegura(sqlite3* db, uint64_t numero, std::string& error);
    // How the WAL is synced (tests replace it): SQLite's own sync of the file, SQLITE_OK or an
    // error code.
    std::function<int(sqlite3_file* wal)> sincroniza;
    // Syncs done (tests).
    uint64_t Sincronizaciones() const { return sincronizaciones_.load(); }
    // A sync the disk took long over: a commit then waits for it whatever the server does, and the
    // benches tell these from waits of the server's own making.
    struct SincronizacionLenta {
        std::chrono::steady_clock::time_point inicio;
        std::chrono::steady_clock::duration duracion;
    };
    static constexpr std::chrono::milliseconds kSincronizacionLenta{50};
    // The last slow syncs (kLentasGuardadas at most), oldest first.
    std::vector<SincronizacionLenta> SincronizacionesLentas() const;
    static constexpr size_t kLentasGuardadas = 4096;
    // Whether a sync failed: every commit is then turned into a rollback.
    bool Averiado() const { return fallo_.load(std::memory_order_relaxed) != SQLITE_OK; }

private:
    std::atomic<uint64_t> anotados_{0};
    std::atomic<uint64_t> sincronizaciones_{0};
    mutable std::mutex candado_;
    std::condition_variable aviso_;
    std::deque<SincronizacionLenta> lentas_;
    uint64_t asegurados_ = 0;
    bool sincronizando_ = false;
    std::atomic<int> fallo_{SQLITE_OK}; // the failed sync's code, set once under candado_
};

// What the connection that runs several streams' batches inside one transaction refuses
// (EscrituraAgrupada): only the server's own BEGIN, COMMIT and ROLLBACK (while `propias`) and its own
// savepoints (names that start with `savepoint`), and no temporary object. A statement refused for it sets
// `rechazado`; its batch is then undone there and run again on its own stream, where nothing is refused. Used
// on one thread at a time.
struct ReglasEscritorAgrupado {
    std::string savepoint;
    bool propias = false;
    bool rechazado = false;
};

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
    // Set when the client of the request running on this connection has gone: the same, for this
    // connection alone.
    const std::atomic<bool>* cancelada = nullptr;
    // Temporary tables of the connection may take this many bytes (0: no cap of their own). All
    // temporary storage is kept in memory, so SQLite's heap limit holds it as well.
    long long maxTemporal = 0;
    // Told after each commit how many pages the WAL holds. When set, whoever set it checkpoints the
    // WAL; otherwise the committing connection does, as SQLite itself would, once it passes 1,000.
    std::function<void(int paginas)> walTrasCommit;
    // With synchronous FULL: the server syncs the WAL for the connection's commits (see
    // CommitsEnGrupo and AseguraCommits); without it, SQLite does inside each commit.
    std::shared_ptr<CommitsEnGrupo> commitsEnGrupo;
    // Set once the connection prepared a statement that makes or drops a temporary object.
    std::atomic<bool>* temporales = nullptr;
    // Only on the connection of the batches run together.
    ReglasEscritorAgrupado* agrupado = nullptr;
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

// A request's statements ran on `db`; its answer is about to go out. When one of them committed on
// a connection whose WAL the server syncs (LimitesConexion::commitsEnGrupo), returns once that
// commit is on the disk; false and `error` when the disk refused the sync, and then the answer must
// not say the commit worked. OlvidaCommitsSinAsegurar, at the start of a request, drops what an
// earlier request on this thread left (one that failed before it could answer).
bool AseguraCommits(sqlite3* db, std::string& error);
void OlvidaCommitsSinAsegurar();

// A commit whose WAL sync its request still owes. When one thread commits for several requests
// (EscrituraAgrupada), it takes the commit off itself and hands it to each of their threads, which
// sync it before they answer as for a commit of their own.
struct CommitPendiente {
    std::shared_ptr<CommitsEnGrupo> grupo;
    uint64_t numero = 0;
};
CommitPendiente TomaCommitPendiente();
// This thread's request owes `commit` too (the later one when it owes one already).
void SumaCommitPendiente(const CommitPendiente& commit);

// The synchronous modes the server accepts: "FULL" and "NORMAL".
bool SincronizacionValida(const std::string& modo);

// The busy handler every connection gets (milliseconds in `limite`, cast to a pointer): retries in
// steps of 20 µs growing to 100 µs until the lock is free or the limit has passed since the
// statement first found it busy. Returns nonzero to retry, as sqlite3_busy_handler expects.
int EsperaBloqueoSQLite(void* limite, int intentos);

// The message of the connection's last error; an interrupted statement (time limit, stop) says so.
std::string MensajeErrorSQLite(sqlite3* db);

// The page size of `db`'s main database (never under 512), or `siNo` when it can't be read.
long long TamanoPaginaSQLite(sqlite3* db, long long siNo = 4096);

// Name of a result code ("SQLITE_CONSTRAINT"), the error code clients see for a failed statement.
std::string NombreCodigoSQLite(int codigo);

} // namespace velantro
