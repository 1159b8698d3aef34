#pragma once

#include "server/ConexionSQLite.h"
#include "server/FlujoBD.h"
#include "server/FrenoLectores.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace velantro {

// How many streams may be open and how long they may sit unused.
struct LimitesFlujos {
    std::chrono::seconds inactividad{600};
    // Idle inside an open transaction: the stream holds (or may take) the write lock, so a till that
    // vanished mid-transaction must not keep the others from writing for long.
    std::chrono::seconds inactividadEnTransaccion{15};
    // The longest a transaction may stay open, however busy its client keeps it: past it the
    // transaction is rolled back, so no client holds the write lock, or a snapshot that keeps the
    // WAL from being checkpointed, for longer.
    std::chrono::seconds vidaTransaccion{60};
    // The same from when a transaction took the write lock: every other writer waits behind it.
    std::chrono::seconds vidaEscritura{10};
    size_t maxFlujos = 512;
    // Streams open at once for one client address, so one client can't take the whole pool.
    size_t maxFlujosPorCliente = 32;
    std::string sincronizacion = "FULL";
    LimitesConexion conexion;
    // Set by the server: asks the streams that read long to move their snapshots off the log.
    std::shared_ptr<FrenoLectores> frenoLectores;
};

// Which cap refused a new stream.
enum class LimiteFlujos { Ninguno, Servidor, Cliente };

// Why a baton found no stream.
enum class BatonRechazado { Desconocido, TransaccionVencida, RespuestaSinLeer };

// The open streams, each reachable only through its current baton. A request takes its stream out
// of the registry and gives it back under a new baton when it is done, so a baton works exactly
// once and two requests never run on one connection at the same time.
class RegistroFlujos {
public:
    RegistroFlujos(std::string rutaBD, std::chrono::seconds inactividad, std::string sincronizacion = "FULL");
    RegistroFlujos(std::string rutaBD, LimitesFlujos limites);

    // A new stream with its own connection, restricted as PreparaConexionCliente says, counted
    // against `cliente` (an address; "" counts against no one); nullptr (and `error`) when the
    // database can't be opened, or `porLimite` set when the streams open (in the registry or in use)
    // already reach the server's cap or the client's.
    std::shared_ptr<FlujoBD> Abre(std::string& error, LimiteFlujos& porLimite,
                                  const std::string& cliente = {});
    std::shared_ptr<FlujoBD> Abre(std::string& error);
    // The connection that runs several streams' batches in one transaction: prepared as a stream's,
    // under `reglas`, counted against no cap and kept out of the registry.
    std::unique_ptr<FlujoBD> AbreEscritor(ReglasEscritorAgrupado* reglas, std::string& error);
    // Whether a sync of the WAL failed: every commit is then refused.
    bool Averiado() const {
        return limites_.conexion.commitsEnGrupo && limites_.conexion.commitsEnGrupo->Averiado();
    }
    // Syncs of the WAL made for the clients' commits (for the benches).
    uint64_t SincronizacionesWal() const {
        return limites_.conexion.commitsEnGrupo ? limites_.conexion.commitsEnGrupo->Sincronizaciones() : 0;
    }
    // The syncs of the WAL the disk took long over (for the benches).
    std::vector<CommitsEnGrupo::SincronizacionLenta> SincronizacionesLentasWal() const {
        return limites_.conexion.commitsEnGrupo ? limites_.conexion.commitsEnGrupo->SincronizacionesLentas()
                                                : std::vector<CommitsEnGrupo::SincronizacionLenta>{};
    }
    // The stream `baton` names, taken out of the registry; nullptr when the baton is unknown, was
    // already used, or its stream sat idle too long.
    std::shared_ptr<FlujoBD> Toma(const std::string& baton);
    // The same, telling in `motivo` whether the stream was closed because its transaction passed
    // its lifetime (it was rolled back).
    std::shared_ptr<FlujoBD> Toma(const std::string& baton, BatonRechazado& motivo);
    // Moves the snapshot `flujo` reads (a long read transaction, nothing written in it) to a view of
    // its own when the server asked for it (FrenoLectores::PideMudanza); Toma calls it. True when it
    // did.
    bool MudaSiHaceFalta(FlujoBD& flujo);
    // Puts the stream back and returns its new baton.
    std::string Devuelve(std::shared_ptr<FlujoBD> flujo);
    // Closes every stream idle longer than its limit, or whose transaction passed its lifetime
    // (rolling the transaction back).
    void CierraInactivos();
    // Closes `flujo`, rolling its transaction back, when it waits in the registry holding the write
    // lock: its client stopped reading the answer it was given, so no next request is coming soon
    // and every other writer waits. Its baton then answers RespuestaSinLeer. True when it was closed.
    bool CierraSiEscribe(const std::shared_ptr<FlujoBD>& flujo);
    // The part of the pool kept for addresses that hold few streams: past maxFlujos minus this
    // many, a new stream goes only to an address with fewer than a quarter of it.
    size_t Reserva() const { return limites_.maxFlujos / 16; }
    // Streams waiting in the registry.
    size_t Cantidad() const;
    // Streams open, waiting or in use.
    size_t Abiertos() const { return abiertos_->cuenta.load(); }
    // Ends the statements running and the waits for the lock, refuses new streams, and closes (so
    // rolls back) every stream in the registry; those in use close when their request gives them back.
    void Detiene();
    // Takes streams again after Detiene.
    void Reanuda() { deteniendo_ = false; }

    // 256 random bits from OpenSSL, in hex: nobody can guess another client's stream.
    static std::string NuevoBaton();

private:
    enum class Vencimiento { No, Inactivo, Transaccion };
    Vencimiento Expirado(const FlujoBD& flujo, std::chrono::steady_clock::time_point ahora) const;
    // Near the cap: closes the stream idle longest outside a transaction (idle a second at least),
    // so streams kept open and idle don't keep a till from opening one. True when one was closed.
    bool CierraMasInactivo();
    // Batons of streams closed with their transaction, so their client is told why.
    void AnotaVencida(const std::string& baton, std::chrono::steady_clock::time_point ahora,
                      BatonRechazado motivo);

    std::string rutaBD_;
    LimitesFlujos limites_;
    std::atomic<bool> deteniendo_{false};
    // Shared with every stream's deleter, so a stream given back late still finds its counters.
    struct Cuentas {
        std::atomic<size_t> cuenta{0};
        std::mutex candado;
        std::map<std::string, size_t> porCliente;
    };
    std::shared_ptr<Cuentas> abiertos_ = std::make_shared<Cuentas>();
    mutable std::mutex candado_;
    std::map<std::string, std::shared_ptr<FlujoBD>> flujos_;
    std::map<std::string, std::pair<std::chrono::steady_clock::time_point, BatonRechazado>> vencidas_;
};

} // namespace velantro
