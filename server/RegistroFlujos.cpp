#include "server/RegistroFlujos.h"

#include "server/ConexionSQLite.h"

#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace velantro {

RegistroFlujos::RegistroFlujos(std::string rutaBD, std::chrono::seconds inactividad,
                               std::string sincronizacion)
    : rutaBD_(std::move(rutaBD)), inactividad_(inactividad), sincronizacion_(std::move(sincronizacion)) {}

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
    sqlite3* db = AbreConexionSQLite(rutaBD_, false, error);
    if (!db)
        return nullptr;
    auto flujo = std::make_shared<FlujoBD>(db);
    if (!PreparaConexionCliente(db, sincronizacion_, error))
        return nullptr;
    return flujo;
}

bool RegistroFlujos::Expirado(const FlujoBD& flujo, std::chrono::steady_clock::time_point ahora) const {
    return ahora - flujo.UltimoUso() > inactividad_;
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

} // namespace velantro
