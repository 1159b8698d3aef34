#include "server/ConexionSQLite.h"

#include "server/MedidorMemoriaSQLite.h"
#include "server/VfsWal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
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
    // The releases of the write lock seen when this connection last tried to take it.
    uint64_t liberacionesVistas = 0;
    // An in-memory connection that runs printf() for the client once its widths are checked, with a
    // statement per number of arguments.
    sqlite3* formato = nullptr;
    std::map<int, sqlite3_stmt*> formatos;
    // What its statements take of SQLite's heap is counted here (MedidorMemoriaSQLite).
    int cuentaMemoria = MedidorMemoriaSQLite::Abre();

    ~ControlConexion() {
        for (auto& [n, s] : formatos)
            sqlite3_finalize(s);
        sqlite3_close_v2(formato);
        MedidorMemoriaSQLite::Suelta(cuentaMemoria);
    }
};

// Whether the action makes, drops or alters an object of the temporary database: "CREATE TEMP ..." and
// "CREATE TABLE temp.x" alike (the latter comes as a plain CREATE naming the database "temp").
bool CambiaTemporal(int accion, const char* base) {
    switch (accion) {
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return true;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        return base && sqlite3_stricmp(base, "temp") == 0;
    default:
        return false;
    }
}

// The client's rules, and what this connection keeps of the statements it was asked to prepare: a
// temporary object made or dropped marks the stream (its batches then run on its own connection,
// where that object lives); on the connection that runs several streams' batches in one transaction,
// whatever would end that transaction, open another savepoint than the server's own, or leave a
// temporary object for the next batch is refused and noted, and the batch runs again on its stream.
int AutorizaConexion(void* datos, int accion, const char* detalle3, const char* detalle4, const char* base,
                     const char* disparador) {
    const auto& c = *static_cast<const ControlConexion*>(datos);
    ReglasEscritorAgrupado* agrupado = c.limites.agrupado;
    if (CambiaTemporal(accion, base)) {
        if (c.limites.temporales)
            c.limites.temporales->store(true);
        if (agrupado) {
            agrupado->rechazado = true;
            return SQLITE_DENY;
        }
    }
    switch (accion) {
    case SQLITE_TRANSACTION:
        if (agrupado && !agrupado->propias) {
            agrupado->rechazado = true;
            return SQLITE_DENY;
        }
        break;
    case SQLITE_SAVEPOINT:
        if (agrupado && (!detalle4 || std::strncmp(detalle4, agrupado->savepoint.c_str(),
                                                   agrupado->savepoint.size()) != 0)) {
            agrupado->rechazado = true;
            return SQLITE_DENY;
        }
        break;
    default:
        break;
    }
    return AutorizaCliente(nullptr, accion, detalle3, detalle4, base, disparador);
}

bool Deteniendo(const ControlConexion& c) {
    return (c.limites.deteniendo && c.limites.deteniendo->load(std::memory_order_relaxed)) ||
           (c.limites.cancelada && c.limites.cancelada->load(std::memory_order_relaxed));
}

bool FueraDeTiempo(const ControlConexion& c, Reloj::time_point ahora) {
    return c.limites.limiteSentencia.count() > 0 && c.sentencia &&
           ahora - c.inicioSentencia >= c.limites.limiteSentencia;
}

// Every client connection of the process is told when another one lets go of the write lock, so a
// writer waiting for it needn't poll SQLite. One waiter at a time keeps watch for the release and
// takes the lock the moment it is free; the others sleep until a release wakes one of them, or for
// 2 ms at most. Eight writers polling SQLite every few dozen microseconds took the holder's CPU and
// file locks, so every commit took longer; waking them all at each release did the same; and
// sleeping a millisecond or more between tries left the lock free while they slept. A commit that
// wrote to the WAL and a rollback tell; anything else that releases the lock (a transaction that
// wrote nothing, a checkpoint) is found by the sleepers' own limit.
struct LiberacionesEscritura {
    std::mutex candado;
    std::condition_variable aviso;
    std::atomic<uint64_t> cuenta{0};
    std::atomic<bool> vigia{false}; // a waiter keeps watch
    std::atomic<int> durmientes{0}; // waiters asleep

    void Avisa() {
        {
            std::lock_guard<std::mutex> guarda(candado);
            cuenta.fetch_add(1);
        }
        aviso.notify_one();
    }
};

LiberacionesEscritura& Liberaciones() {
    static LiberacionesEscritura liberaciones;
    return liberaciones;
}

// The commit this thread made last on a connection whose WAL the server syncs, until its request
// has it synced. A request runs on one thread from its first statement to its answer.
thread_local CommitPendiente tCommitSinAsegurar;

// After a commit in WAL mode, once the write lock is free. It stands in for SQLite's own hook, so
// the WAL is checkpointed: by the server's own thread when it watches the WAL, past its own mark (the
// checkpoint's copying and syncing then stays off this client's answer), or here past 1,000 pages, as
// SQLite would.
int AvisoCommit(void* datos, sqlite3* db, const char* base, int paginas) {
    Liberaciones().Avisa();
    const auto& c = *static_cast<const ControlConexion*>(datos);
    if (c.limites.commitsEnGrupo) {
        tCommitSinAsegurar.grupo = c.limites.commitsEnGrupo;
        tCommitSinAsegurar.numero = c.limites.commitsEnGrupo->Anota();
    }
    if (c.limites.walTrasCommit)
        c.limites.walTrasCommit(paginas);
    else if (paginas >= 1000)
        sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

// Once a WAL sync failed, every later commit becomes a rollback: the server can no longer say
// which commits are on the disk.
int AntesDelCommit(void* datos) {
    const auto& c = *static_cast<const ControlConexion*>(datos);
    return c.limites.commitsEnGrupo->Averiado() ? 1 : 0; // set only on connections with the group
}

void AvisoRollback(void*) {
    Liberaciones().Avisa();
}

int EsperaBloqueoCliente(void* datos, int intentos) {
    auto& c = *static_cast<ControlConexion*>(datos);
    const auto ahora = Reloj::now();
    if (intentos == 0)
        c.inicioEspera = ahora;
    if (Deteniendo(c) || FueraDeTiempo(c, ahora) || ahora - c.inicioEspera >= c.limites.esperaBloqueo)
        return 0;
    LiberacionesEscritura& l = Liberaciones();
    const auto sinLiberar = [&] { return l.cuenta.load() == c.liberacionesVistas; };
    // A writer that has just come queues behind those asleep, which take the watch in turn as a
    // release wakes them: the watcher nearly always gets the lock, so it goes to the writers
    // about in the order they came. Nobody keeps watch past 50 ms: behind a transaction left
    // open the lock stays taken for long, and nobody should spin through that.
    const bool turno = intentos > 0 || l.durmientes.load() == 0;
    if (turno && ahora - c.inicioEspera < std::chrono::milliseconds(50) && !l.vigia.exchange(true)) {
        const auto fin = ahora + std::chrono::milliseconds(2);
        while (sinLiberar() && !Deteniendo(c) && Reloj::now() < fin)
            std::this_thread::yield();
        l.vigia.store(false);
    } else {
        std::unique_lock<std::mutex> candado(l.candado);
        ++l.durmientes;
        l.aviso.wait_for(candado, std::chrono::milliseconds(2),
                         [&] { return !sinLiberar() || Deteniendo(c); });
        --l.durmientes;
    }
    c.liberacionesVistas = l.cuenta.load();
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
            c.liberacionesVistas = Liberaciones().cuenta.load();
            MedidorMemoriaSQLite::Mide(c.cuentaMemoria);
        }
    } else if (tipo == SQLITE_TRACE_PROFILE && c.sentencia == sentencia) {
        c.sentencia = nullptr;
        MedidorMemoriaSQLite::Mide(0);
    }
    return 0;
}

// Whether a printf() format asks for a width or precision past `maximo`, literal or taken from the
// arguments (`*`). SQLite builds such a field a character at a time and checks neither its length
// limit nor the statement's time limit while it does: "%.*c" with 900,000,000 ran for seconds.
bool FormatoDesmedido(sqlite3_value** argumentos, int total, long long maximo) {
    const auto* f = reinterpret_cast<const char*>(sqlite3_value_text(argumentos[0]));
    if (!f)
        return false;
    int siguiente = 1;
    const auto numero = [&](const char*& p) {
        if (*p == '*') {
            ++p;
            return siguiente < total ? std::llabs(sqlite3_value_int64(argumentos[siguiente++])) : 0ll;
        }
        long long n = 0;
        while (*p >= '0' && *p <= '9') {
            n = std::min(n * 10 + (*p - '0'), maximo + 1);
            ++p;
        }
        return n;
    };
    for (const char* p = f; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0!,", *p))
            ++p;
        if (numero(p) > maximo)
            return true;
        if (*p == '.') {
            ++p;
            if (numero(p) > maximo)
                return true;
        }
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        ++siguiente; // the value this conversion formats
    }
    return false;
}

// printf() and format() for a client: refused with SQLITE_TOOBIG when a field could be longer than
// a value may be, otherwise SQLite's own, run on a side connection.
void FormatoCliente(sqlite3_context* contexto, int total, sqlite3_value** argumentos) {
    auto& c = *static_cast<ControlConexion*>(sqlite3_user_data(contexto));
    if (total < 1)
        return sqlite3_result_null(contexto);
    const long long maximo = sqlite3_limit(sqlite3_context_db_handle(contexto), SQLITE_LIMIT_LENGTH, -1);
    if (FormatoDesmedido(argumentos, total, maximo))
        return sqlite3_result_error_toobig(contexto);
    if (!c.formato) {
        if (sqlite3_open_v2(":memory:", &c.formato, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(c.formato);
            c.formato = nullptr;
            return sqlite3_result_error_nomem(contexto);
        }
        sqlite3_limit(c.formato, SQLITE_LIMIT_LENGTH, static_cast<int>(maximo));
    }
    sqlite3_stmt*& s = c.formatos[total];
    if (!s) {
        std::string sql = "select printf(?1";
        for (int i = 2; i <= total; ++i)
            sql += ", ?" + std::to_string(i);
        sql += ")";
        if (sqlite3_prepare_v2(c.formato, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_result_error(contexto, sqlite3_errmsg(c.formato), -1);
            c.formatos.erase(total);
            return;
        }
    }
    for (int i = 0; i < total; ++i)
        sqlite3_bind_value(s, i + 1, argumentos[i]);
    if (sqlite3_step(s) == SQLITE_ROW) {
        sqlite3_result_value(contexto, sqlite3_column_value(s, 0));
    } else {
        sqlite3_result_error(contexto, sqlite3_errmsg(c.formato), -1);
        sqlite3_result_error_code(contexto, sqlite3_errcode(c.formato));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

void FuncionVacia(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_null(contexto);
}

void LiberaControl(void* datos) {
    delete static_cast<ControlConexion*>(datos);
}

// Temporary tables, indices and sorts stay in memory, where SQLite's heap limit holds them: on the
// temporary folder one stream put 300 MB in under two seconds with nothing to stop it. The temporary
// database's own tables are capped besides, so one stream can't take the whole heap with them.
int LimitaTemporales(sqlite3* db, long long maxBytes) {
    int rc = sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && maxBytes > 0) {
        // Temporary databases use the default page size.
        const long long paginas = std::max(maxBytes / 4096, 16ll);
        rc = sqlite3_exec(db, ("PRAGMA temp.max_page_count = " + std::to_string(paginas)).c_str(), nullptr,
                          nullptr, nullptr);
    }
    return rc;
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
    int rc = sqlite3_open_v2(ruta.c_str(), &db, banderas, VfsWal());
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, EsperaBloqueoSQLite, reinterpret_cast<void*>(kEsperaMaximaMs));
    char* mensaje = nullptr;
    const std::string ajustes =
        "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA journal_size_limit = " +
        std::to_string(kLimiteWalBytes) + ";";
    rc = sqlite3_exec(db, ajustes.c_str(), nullptr, nullptr, &mensaje);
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
    // With the server syncing the WAL for FULL, SQLite itself runs NORMAL (see CommitsEnGrupo).
    const bool enGrupo = limites.commitsEnGrupo && sincronizacion == "FULL";
    // Set before the authorizer, which refuses it to the client.
    int rc = sqlite3_exec(db,
                          sincronizacion == "NORMAL" || enGrupo ? "PRAGMA synchronous = NORMAL"
                                                                : "PRAGMA synchronous = FULL",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = LimitaTemporales(db, limites.maxTemporal);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // Until the connection's own authorizer below, the client's rules alone.
    if (rc == SQLITE_OK)
        rc = sqlite3_set_authorizer(db, AutorizaCliente, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // SQLite's own bounds for SQL it doesn't trust: values no bigger than an answer can carry,
    // statements no longer than a request sensibly holds, no attached files, and smaller programs,
    // LIKE patterns and trigger chains than its defaults, which are sized for trusted code.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, std::max(limites.maxValor, 1024));
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, std::max(limites.maxSql, 1024));
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 250000);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 100);
    auto* control = new ControlConexion;
    control->limites = limites;
    if (!enGrupo)
        control->limites.commitsEnGrupo.reset();
    rc = sqlite3_create_function_v2(db, "velantro_control", 0, SQLITE_UTF8, control, FuncionVacia, nullptr,
                                    nullptr, LiberaControl);
    if (rc != SQLITE_OK) { // SQLite has already run LiberaControl
        error = sqlite3_errmsg(db);
        return false;
    }
    rc = sqlite3_set_authorizer(db, AutorizaConexion, control);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    for (const char* nombre : {"printf", "format"})
        sqlite3_create_function_v2(db, nombre, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, control,
                                   FormatoCliente, nullptr, nullptr, nullptr);
    sqlite3_busy_handler(db, EsperaBloqueoCliente, control);
    sqlite3_wal_hook(db, AvisoCommit, control);
    sqlite3_rollback_hook(db, AvisoRollback, nullptr);
    if (enGrupo)
        sqlite3_commit_hook(db, AntesDelCommit, control);
    sqlite3_progress_handler(db, 1000, ProgresoCliente, control);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, TrazaCliente, control);
    return true;
}

bool CommitsEnGrupo::Asegura(sqlite3* db, uint64_t numero, std::string& error) {
    std::unique_lock<std::mutex> guarda(candado_);
    // One thread syncs at a time; those whose commit came meanwhile wait, and the first of them
    // that the sync didn't cover syncs next, for all that came by then.
    while (fallo_ == SQLITE_OK && asegurados_ < numero) {
        if (sincronizando_) {
            aviso_.wait(guarda);
            continue;
        }
        sincronizando_ = true;
        const uint64_t hasta = anotados_.load();
        guarda.unlock();
        int rc = SQLITE_MISUSE;
        const auto inicio = Reloj::now();
        sqlite3_file* wal = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal &&
            wal->pMethods)
            rc = sincroniza ? sincroniza(wal) : wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
        const auto duracion = Reloj::now() - inicio;
        sincronizaciones_.fetch_add(1);
        guarda.lock();
        sincronizando_ = false;
        if (duracion >= kSincronizacionLenta) {
            if (lentas_.size() == kLentasGuardadas)
                lentas_.pop_front();
            lentas_.push_back({inicio, duracion});
        }
        if (rc == SQLITE_OK) {
            asegurados_ = std::max(asegurados_, hasta);
        } else {
            fallo_.store(rc);
            std::cerr << "velantro-dbserver: el disco no confirmó lo escrito en el WAL ("
                      << sqlite3_errstr(rc) << "); no se guardan más cambios hasta reiniciar el servidor\n";
        }
        aviso_.notify_all();
    }
    if (asegurados_ >= numero)
        return true;
    error = std::string("El disco no confirmó lo guardado (") + sqlite3_errstr(fallo_.load()) +
            "); el servidor no guarda más cambios hasta que lo reinicien";
    return false;
}

std::vector<CommitsEnGrupo::SincronizacionLenta> CommitsEnGrupo::SincronizacionesLentas() const {
    std::lock_guard<std::mutex> guarda(candado_);
    return {lentas_.begin(), lentas_.end()};
}

bool AseguraCommits(sqlite3* db, std::string& error) {
    CommitPendiente pendiente = TomaCommitPendiente();
    return !pendiente.grupo || pendiente.grupo->Asegura(db, pendiente.numero, error);
}

void OlvidaCommitsSinAsegurar() {
    tCommitSinAsegurar = {};
}

CommitPendiente TomaCommitPendiente() {
    CommitPendiente pendiente = std::move(tCommitSinAsegurar);
    tCommitSinAsegurar = {};
    return pendiente;
}

void SumaCommitPendiente(const CommitPendiente& commit) {
    // Commits are numbered in order and a sync covers every one before its number: the later stands
    // for both.
    if (commit.grupo && (!tCommitSinAsegurar.grupo || commit.numero > tCommitSinAsegurar.numero))
        tCommitSinAsegurar = commit;
}

std::string MensajeErrorSQLite(sqlite3* db) {
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_INTERRUPT)
        return "La sentencia se interrumpió: excedió el tiempo límite o el servidor se está deteniendo";
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_NOMEM && MedidorMemoriaSQLite::UltimaExcedida())
        return "La sentencia excedió la memoria que un flujo puede tomar para ordenar, agrupar o guardar "
               "resultados intermedios; acote la consulta";
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_COMMITHOOK)
        return "No se guardó: el disco no confirmó lo escrito antes y el servidor no guarda más cambios "
               "hasta que lo reinicien";
    return sqlite3_errmsg(db);
}

long long TamanoPaginaSQLite(sqlite3* db, long long siNo) {
    sqlite3_stmt* s = nullptr;
    long long tamano = siNo;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        tamano = std::max<long long>(sqlite3_column_int64(s, 0), 512);
    sqlite3_finalize(s);
    return tamano;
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
