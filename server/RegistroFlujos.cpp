#include "server/RegistroFlujos.h"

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
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("sin fuente de números aleatorios");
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
    // Counted before the connection is opened, so concurrent opens can't pass the limits together.
    if (abiertos_->cuenta.fetch_add(1) >= limites_.maxFlujos) {
        abiertos_->cuenta.fetch_sub(1);
        porLimite = LimiteFlujos::Servidor;
        return nullptr;
    }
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
        if (suyos >= limites_.maxFlujosPorCliente) {
            if (suyos == 0)
                abiertos_->porCliente.erase(cliente);
            abiertos_->cuenta.fetch_sub(1);
            porLimite = LimiteFlujos::Cliente;
            return nullptr;
        }
        ++suyos;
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
    if (!PreparaConexionCliente(db, limites_.sincronizacion, limites_.conexion, error))
        return nullptr;
    return flujo;
}

bool RegistroFlujos::Expirado(const FlujoBD& flujo, std::chrono::steady_clock::time_point ahora) const {
    const auto inactivo = ahora - flujo.UltimoUso();
    if (inactivo > limites_.inactividad)
        return true;
    return inactivo > limites_.inactividadEnTransaccion && !sqlite3_get_autocommit(flujo.Conexion());
}

std::shared_ptr<FlujoBD> RegistroFlujos::Toma(const std::string& baton) {
    std::shared_ptr<FlujoBD> flujo;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        auto it = flujos_.find(baton);
        if (it == flujos_.end())
            return nullptr;
        flujo = std::move(it->second);
        flujos_.erase(it);
    }
    if (Expirado(*flujo, std::chrono::steady_clock::now()))
        return nullptr; // released here, outside the lock: its connection closes and rolls back
    return flujo;
}

std::string RegistroFlujos::Devuelve(std::shared_ptr<FlujoBD> flujo) {
    std::string baton = NuevoBaton();
    flujo->MarcaUso();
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
            if (Expirado(*it->second, ahora)) {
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
