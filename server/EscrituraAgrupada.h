#pragma once

#include "server/ConexionSQLite.h"
#include "server/EjecutorSentencias.h"
#include "server/FlujoBD.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace velantro {

// Batches that bring their own transaction, from several streams at once, run one after another
// inside one transaction on one connection of the server's, each in a savepoint of its own.
//
// Every document a client stores is such a batch (BEGIN IMMEDIATE first, then its statements,
// COMMIT, and ROLLBACK when the commit didn't happen). Each took SQLite's one write lock for
// itself: its statements, the commit's WAL frames, and the lock passing to the next writer, whose
// connection then read again the pages the last commit changed. Run together, the tills' sales
// share the lock, the commit and the connection's page cache, and one sync covers them all.
//
// A batch in the group is told what it would have been told alone: its BEGIN runs as the group's
// savepoint, its COMMIT as that savepoint's release and its ROLLBACK as the rollback to it, with the
// same results; what it changed is undone alone when it fails, and its answer goes out once the
// group's commit is on the disk. Should the group's transaction not be committed after all (the disk
// refused the commit, or a statement of a later batch made SQLite roll the whole transaction back),
// nothing of it is stored, and what its batches were told may rest on what the others wrote: each of
// them runs again on its own stream (Resultado::Solo), and is told there what it would have been told
// without the group. So does a batch whose statement would end the transaction, take another savepoint
// or make a temporary object, and every batch when the group can't begin.
//
// The groups run on one thread of their own, one after another, each with whatever batches have come
// by the time the one before ends; a request waits there for its answer. When each group ran on the
// thread of the request that found none running, the next one began only once a waiting request's
// thread had woken (a fifth of the time between groups) and on a core whose caches held none of the
// connection's pages.
class EscrituraAgrupada {
public:
    // Opens the group's connection (prepared as a client's, under the rules it is given) when the
    // first batch comes; nullptr when it can't, and then every batch runs alone.
    using Abridor = std::function<std::unique_ptr<FlujoBD>(ReglasEscritorAgrupado*)>;
    // `averiado`: whether the server refuses every commit now (a failed WAL sync); batches then run
    // alone, where their COMMIT fails as the client expects.
    EscrituraAgrupada(Abridor abre, std::function<bool()> averiado = {});
    ~EscrituraAgrupada();
    EscrituraAgrupada(const EscrituraAgrupada&) = delete;
    EscrituraAgrupada& operator=(const EscrituraAgrupada&) = delete;

    // Whether `lote`, run on `flujo`, may run in a group: the stream outside any transaction and
    // without temporary objects, and the batch shaped as a client's own transaction (BEGIN IMMEDIATE
    // as its first step, COMMIT and then ROLLBACK under the conditions the client gives them, none
    // of the three with arguments).
    static bool Agrupable(const nlohmann::json& lote, const FlujoBD& flujo);

    enum class Resultado {
        Agrupado, // the answer is in `salida`; its commit, if any, is this thread's to sync
        Solo,     // nothing of it is stored and `salida` is as it was: run it on its own stream
    };
    // Runs `lote` (Agrupable) with whatever other batches come meanwhile and appends its result to
    // `salida`, as EjecutorSentencias::EjecutaLote would, within `limites` and `reserva`.
    Resultado Ejecuta(const nlohmann::json& lote, FlujoBD& flujo, const LimitesEjecutor& limites,
                      ReservaMemoria* reserva, std::string& salida);

    // Transactions committed for groups, and the batches committed in them (for the benches).
    uint64_t Grupos() const { return grupos_.load(); }
    uint64_t Lotes() const { return lotes_.load(); }

    // The most batches one transaction takes: a long group keeps its first batches' answers waiting.
    static constexpr size_t kMaximoLotes = 32;

private:
    struct Trabajo;
    enum class Salida { Dentro, Deshecho, Solo, Murio };
    // The groups' thread: runs what is queued until told to end with nothing left.
    void Escribe();
    void Corre(const std::vector<Trabajo*>& grupo);
    Salida CorreUno(Trabajo& t);
    // Takes back what `t` wrote of its answer and what it did to its stream: it runs alone.
    static void Deshaz(Trabajo& t);
    bool Propia(const std::string& sql) noexcept;

    Abridor abre_;
    std::function<bool()> averiado_;
    ReglasEscritorAgrupado reglas_;
    std::unique_ptr<FlujoBD> escritor_;
    bool sinEscritor_ = false;
    // The server's own statements on it, prepared once (a few per batch).
    std::map<std::string, sqlite3_stmt*> propias_;

    std::mutex candado_;
    std::condition_variable aviso_;
    std::deque<Trabajo*> cola_;
    bool termina_ = false;
    std::thread hilo_; // started by the first batch
    std::atomic<uint64_t> grupos_{0}, lotes_{0};
};

} // namespace velantro
