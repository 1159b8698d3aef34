#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <utility>

#include "server/PresupuestoMemoria.h"

namespace velantro {

// The SQL texts a client stored with store_sql, by the id it chose, and their total size (the
// stream's cap counts it, and the server's memory budget holds it in `memoria`).
struct TextosSqlFlujo {
    std::map<int32_t, std::string> textos;
    size_t bytes = 0;
    ReservaMemoria memoria;
};

// Statements of one connection kept prepared between requests, by their SQL text: a till sends the
// same few dozen statements over and over, and preparing them anew each time cost more than running
// them. A statement taken out is the caller's until it gives it back reset; a text taken out again
// before its statement came back gets a second one, and both are kept (a batch makes every step
// ready before it runs, and a document's lines share one text).
//
// What they keep is bounded by bytes as well as by count (SQLite's own measure of each statement),
// per stream and for all streams together: SQLite's heap is shared by the whole process, and a
// client preparing ever new large statements on many streams filled it until another till's
// statement failed for lack of memory. Past the total, other streams' caches are emptied, the
// largest first; a statement that fails for memory empties them all and is tried once more.
class CacheSentencias {
public:
    CacheSentencias();
    ~CacheSentencias();
    CacheSentencias(const CacheSentencias&) = delete;
    CacheSentencias& operator=(const CacheSentencias&) = delete;

    sqlite3_stmt* Toma(const std::string& sql);
    void Devuelve(const std::string& sql, sqlite3_stmt* s);
    void Vacia();
    // Bytes its statements take now.
    size_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }

    // One stream's statements may take this much; one statement larger is not kept.
    static constexpr size_t kMaximoBytes = 8u << 20;
    // All streams' statements together (set by the server from SQLite's heap limit).
    static void FijaLimiteTotal(size_t bytes);
    static size_t BytesTotales();
    // Empties every other stream's cache that isn't in the middle of a statement; true when it
    // freed anything.
    static bool VaciaOtras(const CacheSentencias* propia);

private:
    struct Guardada {
        sqlite3_stmt* s;
        size_t bytes;
    };
    // Empties this cache unless its connection is busy on another thread; true when it did.
    bool VaciaSiLibre();
    void VaciaConCandado();
    static void Recorta(const CacheSentencias* propia);

    static constexpr size_t kMaximo = 128;
    std::mutex candado_;
    std::unordered_multimap<std::string, Guardada> sentencias_;
    // The size of each statement taken out, measured when it was first kept.
    std::unordered_map<sqlite3_stmt*, size_t> fuera_;
    std::atomic<size_t> bytes_{0};
};

// One stream of the protocol: its own SQLite connection, so last_insert_rowid() and an open
// transaction belong to the client that holds the stream's baton and to nobody else.
class FlujoBD {
public:
    explicit FlujoBD(sqlite3* db, std::string cliente = {})
        : db_(db), propia_(db), cliente_(std::move(cliente)), ultimoUso_(std::chrono::steady_clock::now()) {}
    // Closing the connection rolls back whatever transaction the client left open.
    ~FlujoBD() {
        cache_.Vacia();
        if (db_ != propia_)
            sqlite3_close_v2(db_);
        sqlite3_close_v2(propia_);
    }
    FlujoBD(const FlujoBD&) = delete;
    FlujoBD& operator=(const FlujoBD&) = delete;

    // The connection its requests run on: its own, or, while it reads a snapshot it was asked to move
    // off the log (RegistroFlujos::Toma), that snapshot's view.
    sqlite3* Conexion() const { return db_; }
    bool Mudado() const { return db_ != propia_; }
    // From now on its requests run on `vista`, a view of the snapshot its own connection read, inside
    // a transaction of its own. Called by the request that holds the stream, before its statements.
    void Muda(sqlite3* vista) {
        cache_.Vacia();
        db_ = vista;
    }
    // Once its transaction on the view ended, the view goes and the stream is on its own connection
    // again: whatever it asks next (in the same request too) sees the database as it is now. Called
    // between statements, with none of the view's taken out; true when it went back.
    bool VuelveSiTermino() {
        if (!Mudado() || !sqlite3_get_autocommit(db_))
            return false;
        cache_.Vacia();
        sqlite3_close_v2(db_);
        db_ = propia_;
        return true;
    }
    // The client's address the stream counts against ("" when it came without a socket).
    const std::string& Cliente() const { return cliente_; }
    void MarcaUso() { ultimoUso_ = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point UltimoUso() const { return ultimoUso_; }
    // They live as long as the stream and no other stream sees them.
    TextosSqlFlujo& TextosSql() { return textosSql_; }
    CacheSentencias& Sentencias() { return cache_; }

    // A request gives the stream back: a transaction found open that wasn't before counts from
    // now, not from the request's start, so a BEGIN IMMEDIATE that waited long for the lock still
    // gets its whole lifetime.
    void TerminaPeticion() {
        VuelveSiTermino();
        const auto ahora = std::chrono::steady_clock::now();
        const int estado = sqlite3_txn_state(db_, "main");
        if (sqlite3_get_autocommit(db_)) {
            enTransaccion_ = escribe_ = false;
            return;
        }
        if (!enTransaccion_) {
            enTransaccion_ = true;
            inicioTransaccion_ = ahora;
        } else if (ahora - inicioTransaccion_ >= kLecturaLarga && estado == SQLITE_TXN_READ) {
            leeLargo_.store(true);
        }
        if (estado == SQLITE_TXN_WRITE && !escribe_) {
            escribe_ = true;
            inicioEscritura_ = ahora;
        }
    }
    // Since when the stream is inside the transaction it holds; false when it holds none.
    bool EnTransaccionDesde(std::chrono::steady_clock::time_point& desde) const {
        if (!enTransaccion_ || sqlite3_get_autocommit(db_))
            return false;
        desde = inicioTransaccion_;
        return true;
    }

    // Since when the transaction it holds has held the write lock; false when it holds none.
    bool EscribeDesde(std::chrono::steady_clock::time_point& desde) const {
        if (!escribe_ || sqlite3_get_autocommit(db_))
            return false;
        desde = inicioEscritura_;
        return true;
    }

    // Whether the stream reads long, as a report does: a read transaction of its kept open across
    // requests for kLecturaLarga, or a read of that long. Its new snapshots wait at FrenoLectores.
    static constexpr std::chrono::milliseconds kLecturaLarga{300};
    bool LeeLargo() const { return leeLargo_.load(); }
    void MarcaLecturaLarga() { leeLargo_.store(true); }

    // The client of the request running on it is gone: its statement (or its wait for the write
    // lock) ends at once, and the stream is closed rather than given back.
    void Cancela() { cancelado_.store(true); }
    bool Cancelado() const { return cancelado_.load(); }
    const std::atomic<bool>* Cancelacion() const { return &cancelado_; }

    // Set by the connection once it prepared a statement that makes or drops a temporary object:
    // from then on its batches may name objects only its own connection has.
    std::atomic<bool>* MarcaTemporales() { return &temporales_; }
    bool UsaTemporales() const { return temporales_.load(); }

private:
    sqlite3* db_;
    sqlite3* propia_;
    std::string cliente_;
    std::chrono::steady_clock::time_point ultimoUso_;
    std::chrono::steady_clock::time_point inicioTransaccion_;
    std::chrono::steady_clock::time_point inicioEscritura_;
    bool enTransaccion_ = false;
    bool escribe_ = false;
    std::atomic<bool> cancelado_{false};
    std::atomic<bool> temporales_{false};
    std::atomic<bool> leeLargo_{false};
    TextosSqlFlujo textosSql_;
    CacheSentencias cache_;
};

} // namespace velantro
