#include "server/RegistroFlujos.h"

#include "server/VistaInstantanea.h"

#include <algorithm>
#include <iterator>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace velantro {

RegistroFlujos::RegistroFlujos(std::string rutaBD, std::chrono::seconds inactividad,
                               std::string sincronizacion)
    : rutaBD_(std::move(rutaBD)) {
    limites_.inactividad = inactividad;
    limites_.inactividadEnTransaccion = std::min(limites_.inactividadEnTransaccion, inactividad);
    limites_.sincronizacion = std::move(sincronizacion);
    limites_.conexion.deteniendo = &deteniendo_;
}

RegistroFlujos::RegistroFlujos(std::string rutaBD, LimitesFlujos limites)
    : rutaBD_(std::move(rutaBD)), limites_(std::move(limites)) {
    limites_.conexion.deteniendo = &deteniendo_;
}

std::string RegistroFlujos::NuevoBaton() {
    // Every answer carries a new baton, and one RAND_bytes call took 25-35 µs on a request's thread
    // (a tenth of that is its generating): the bytes of 32 batons are taken at once, each thread its
    // own, and each baton's 32 used once.
    constexpr size_t kBaton = 32, kReserva = 32 * kBaton;
    struct Reserva {
        unsigned char bytes[kReserva];
        size_t usados = kReserva;
    };
    thread_local Reserva reserva;
    if (reserva.usados == kReserva) {
        if (RAND_bytes(reserva.bytes, sizeof reserva.bytes) != 1)
            throw std::runtime_error("sin fuente de números aleatorios");
        reserva.usados = 0;
    }
    unsigned char bytes[kBaton];
    std::copy_n(reserva.bytes + reserva.usados, kBaton, bytes);
    OPENSSL_cleanse(reserva.bytes + reserva.usados, kBaton);
    reserva.usados += kBaton;
    static const char kHex[] = "0123456789abcdef";
    std::string baton;
    baton.reserve(sizeof bytes * 2);
    for (unsigned char b : bytes) {
        baton += kHex[b >> 4];
        baton += kHex[b & 15];
    }
    return baton;
}

std::shared_ptr<FlujoBD> RegistroFlujos::Abre(std::string& error) {
    LimiteFlujos porLimite = LimiteFlujos::Ninguno;
    auto flujo = Abre(error, porLimite);
    if (porLimite != LimiteFlujos::Ninguno)
        error = "demasiados flujos abiertos";
    return flujo;
}

std::shared_ptr<FlujoBD> RegistroFlujos::Abre(std::string& error, LimiteFlujos& porLimite,
                                              const std::string& cliente) {
    porLimite = LimiteFlujos::Ninguno;
    if (deteniendo_) {
        error = "el servidor se está deteniendo";
        return nullptr;
    }
    const size_t reserva = Reserva();
    if (abiertos_->cuenta.load() + std::max<size_t>(reserva, 1) >= limites_.maxFlujos)
        CierraMasInactivo();
    // Counted before the connection is opened, so concurrent opens can't pass the limits together.
    const size_t antes = abiertos_->cuenta.fetch_add(1);
    if (antes >= limites_.maxFlujos) {
        abiertos_->cuenta.fetch_sub(1);
        porLimite = LimiteFlujos::Servidor;
        return nullptr;
    }
    const bool deLaReserva = antes >= limites_.maxFlujos - reserva;
    const auto suelta = [cuentas = abiertos_, cliente] {
        cuentas->cuenta.fetch_sub(1);
        if (cliente.empty())
            return;
        std::lock_guard<std::mutex> guarda(cuentas->candado);
        auto it = cuentas->porCliente.find(cliente);
        if (it != cuentas->porCliente.end() && --it->second == 0)
            cuentas->porCliente.erase(it);
    };
    if (!cliente.empty()) {
        std::lock_guard<std::mutex> guarda(abiertos_->candado);
        size_t& suyos = abiertos_->porCliente[cliente];
        if (suyos >= limites_.maxFlujosPorCliente ||
            (deLaReserva && suyos >= std::max<size_t>(reserva / 4, 1))) {
            if (suyos == 0)
                abiertos_->porCliente.erase(cliente);
            abiertos_->cuenta.fetch_sub(1);
            porLimite =
                suyos >= limites_.maxFlujosPorCliente ? LimiteFlujos::Cliente : LimiteFlujos::Servidor;
            return nullptr;
        }
        ++suyos;
    } else if (deLaReserva) {
        abiertos_->cuenta.fetch_sub(1);
        porLimite = LimiteFlujos::Servidor;
        return nullptr;
    }
    sqlite3* db = AbreConexionSQLite(rutaBD_, false, error);
    if (!db) {
        suelta();
        return nullptr;
    }
    std::shared_ptr<FlujoBD> flujo(new FlujoBD(db, cliente), [suelta](FlujoBD* f) {
        delete f;
        suelta();
    });
    LimitesConexion conexion = limites_.conexion;
    conexion.cancelada = flujo->Cancelacion();
    conexion.temporales = flujo->MarcaTemporales();
    if (!PreparaConexionCliente(db, limites_.sincronizacion, conexion, error))
        return nullptr;
    return flujo;
}

std::unique_ptr<FlujoBD> RegistroFlujos::AbreEscritor(ReglasEscritorAgrupado* reglas, std::string& error) {
    sqlite3* db = AbreConexionSQLite(rutaBD_, false, error);
    if (!db)
        return nullptr;
    auto flujo = std::make_unique<FlujoBD>(db);
    LimitesConexion conexion = limites_.conexion;
    conexion.cancelada = flujo->Cancelacion();
    conexion.agrupado = reglas;
    if (!PreparaConexionCliente(db, limites_.sincronizacion, conexion, error))
        return nullptr;
    return flujo;
}

RegistroFlujos::Vencimiento RegistroFlujos::Expirado(const FlujoBD& flujo,
                                                     std::chrono::steady_clock::time_point ahora) const {
    std::chrono::steady_clock::time_point desde;
    const bool enTransaccion = flujo.EnTransaccionDesde(desde);
    if (enTransaccion && ahora - desde > limites_.vidaTransaccion)
        return Vencimiento::Transaccion;
    if (enTransaccion && flujo.EscribeDesde(desde) && ahora - desde > limites_.vidaEscritura)
        return Vencimiento::Transaccion;
    const auto inactivo = ahora - flujo.UltimoUso();
    if (inactivo > limites_.inactividad || (inactivo > limites_.inactividadEnTransaccion && enTransaccion))
        return Vencimiento::Inactivo;
    return Vencimiento::No;
}

bool RegistroFlujos::CierraMasInactivo() {
    std::shared_ptr<FlujoBD> cerrar;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        const auto limite = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        auto elegido = flujos_.end();
        for (auto it = flujos_.begin(); it != flujos_.end(); ++it) {
            std::chrono::steady_clock::time_point desde;
            if (it->second->UltimoUso() < limite && !it->second->EnTransaccionDesde(desde) &&
                (elegido == flujos_.end() || it->second->UltimoUso() < elegido->second->UltimoUso()))
                elegido = it;
        }
        if (elegido == flujos_.end())
            return false;
        cerrar = std::move(elegido->second);
        flujos_.erase(elegido);
    }
    return true; // closed here, outside the lock
}

void RegistroFlujos::AnotaVencida(const std::string& baton, std::chrono::steady_clock::time_point ahora,
                                  BatonRechazado motivo) {
    // Kept an idle timeout long, and never more than a few thousand: after that the baton is just
    // unknown.
    for (auto it = vencidas_.begin(); it != vencidas_.end();)
        it = ahora - it->second.first > limites_.inactividad ? vencidas_.erase(it) : std::next(it);
    if (vencidas_.size() < 4096)
        vencidas_.emplace(baton, std::make_pair(ahora, motivo));
}

bool RegistroFlujos::CierraSiEscribe(const std::shared_ptr<FlujoBD>& flujo) {
    std::shared_ptr<FlujoBD> cerrar;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        for (auto it = flujos_.begin(); it != flujos_.end(); ++it) {
            if (it->second != flujo)
                continue;
            if (sqlite3_txn_state(flujo->Conexion(), "main") != SQLITE_TXN_WRITE)
                return false;
            AnotaVencida(it->first, std::chrono::steady_clock::now(), BatonRechazado::RespuestaSinLeer);
            cerrar = std::move(it->second);
            flujos_.erase(it);
            break;
        }
    }
    return cerrar != nullptr; // the caller still holds it: it closes when the last reference goes
}

std::shared_ptr<FlujoBD> RegistroFlujos::Toma(const std::string& baton) {
    BatonRechazado motivo;
    return Toma(baton, motivo);
}

std::shared_ptr<FlujoBD> RegistroFlujos::Toma(const std::string& baton, BatonRechazado& motivo) {
    motivo = BatonRechazado::Desconocido;
    std::shared_ptr<FlujoBD> flujo;
    const auto ahora = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> guarda(candado_);
        auto it = flujos_.find(baton);
        if (it == flujos_.end()) {
            auto vencida = vencidas_.find(baton);
            if (vencida != vencidas_.end()) {
                motivo = vencida->second.second;
                vencidas_.erase(vencida);
            }
            return nullptr;
        }
        flujo = std::move(it->second);
        flujos_.erase(it);
    }
    switch (Expirado(*flujo, ahora)) {
    case Vencimiento::No:
        MudaSiHaceFalta(*flujo);
        return flujo;
    case Vencimiento::Transaccion:
        motivo = BatonRechazado::TransaccionVencida;
        break;
    case Vencimiento::Inactivo:
        break;
    }
    return nullptr; // released here, outside the lock: its connection closes and rolls back
}

// The stream's snapshot goes on as a view of its own (AbreVistaInstantanea): the pages of the log it
// reads are kept for it, and those of the database file a checkpoint is about to write over, so it
// holds that snapshot exactly. The stream then rolls its own transaction back, which is all it held of
// the log, and goes on inside a transaction on the view: it reads what it read before, for as long as
// its transaction may last. The view is read-only: a write there (which on the log would have found
// its snapshot older than the log's end) is refused as SQLite refuses it there (EjecutorSentencias).
// Whatever fails along the way leaves the stream as it was.
bool RegistroFlujos::MudaSiHaceFalta(FlujoBD& flujo) {
    const std::shared_ptr<FrenoLectores>& freno = limites_.frenoLectores;
    std::chrono::steady_clock::time_point desde;
    if (!freno || flujo.Mudado() || !flujo.LeeLargo() || flujo.UsaTemporales() ||
        !flujo.EnTransaccionDesde(desde) || !freno->DebeMudarse(desde))
        return false;
    sqlite3* propia = flujo.Conexion();
    // A transaction that holds the write lock stays where it is.
    if (sqlite3_txn_state(propia, "main") != SQLITE_TXN_READ)
        return false;
    sqlite3* vista = AbreVistaInstantanea(
        propia, [freno](long long bytes) { return freno->ReservaCopia(bytes); },
        [freno](long long bytes) { freno->SueltaCopia(bytes); });
    if (!vista)
        return false;
    LimitesConexion conexion = limites_.conexion;
    conexion.walTrasCommit = nullptr;
    conexion.commitsEnGrupo.reset();
    conexion.cancelada = flujo.Cancelacion();
    conexion.temporales = flujo.MarcaTemporales();
    std::string error;
    if (sqlite3_exec(vista, "PRAGMA foreign_keys = ON; PRAGMA query_only = ON", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        !PreparaConexionCliente(vista, limites_.sincronizacion, conexion, error) ||
        sqlite3_exec(vista, "BEGIN; PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_txn_state(vista, "main") != SQLITE_TXN_READ ||
        sqlite3_exec(propia, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(vista);
        return false;
    }
    sqlite3_set_last_insert_rowid(vista, sqlite3_last_insert_rowid(propia));
    flujo.Muda(vista);
    freno->CuentaMudanza();
    return true;
}

std::string RegistroFlujos::Devuelve(std::shared_ptr<FlujoBD> flujo) {
    std::string baton = NuevoBaton();
    flujo->MarcaUso();
    flujo->TerminaPeticion();
    if (deteniendo_)
        return baton; // the stream closes here; the baton will find nothing
    std::lock_guard<std::mutex> guarda(candado_);
    flujos_.emplace(baton, std::move(flujo));
    return baton;
}

void RegistroFlujos::CierraInactivos() {
    std::vector<std::shared_ptr<FlujoBD>> cerrar;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        const auto ahora = std::chrono::steady_clock::now();
        for (auto it = flujos_.begin(); it != flujos_.end();) {
            const Vencimiento v = Expirado(*it->second, ahora);
            if (v != Vencimiento::No) {
                if (v == Vencimiento::Transaccion)
                    AnotaVencida(it->first, ahora, BatonRechazado::TransaccionVencida);
                cerrar.push_back(std::move(it->second));
                it = flujos_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

size_t RegistroFlujos::Cantidad() const {
    std::lock_guard<std::mutex> guarda(candado_);
    return flujos_.size();
}

void RegistroFlujos::Detiene() {
    deteniendo_ = true;
    std::map<std::string, std::shared_ptr<FlujoBD>> cerrar;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        cerrar.swap(flujos_);
    }
}

} // namespace velantro
