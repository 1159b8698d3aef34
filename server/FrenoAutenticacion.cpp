#include "server/FrenoAutenticacion.h"

#include <algorithm>

namespace velantro {

namespace {
constexpr auto kMemoria = std::chrono::minutes(10);
constexpr auto kPrimeraEspera = std::chrono::milliseconds(100);
constexpr auto kEsperaMaxima = std::chrono::milliseconds(10000);
// Addresses remembered at once; past it the stale ones go first, and if none is stale all go
// (many addresses guessing at once get no slower than one that starts afresh).
constexpr size_t kMaxDirecciones = 10000;
} // namespace

std::chrono::milliseconds FrenoAutenticacion::Espera(const std::string& direccion, Reloj::time_point ahora) {
    std::lock_guard<std::mutex> guarda(candado_);
    auto it = direcciones_.find(direccion);
    if (it == direcciones_.end() || ahora >= it->second.libre)
        return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(it->second.libre - ahora);
}

void FrenoAutenticacion::Fallo(const std::string& direccion, Reloj::time_point ahora) {
    std::lock_guard<std::mutex> guarda(candado_);
    if (direcciones_.size() >= kMaxDirecciones && !direcciones_.count(direccion))
        Olvida(ahora);
    Fallos& f = direcciones_[direccion];
    if (f.seguidos > 0 && ahora - f.ultimo > kMemoria)
        f = Fallos{};
    ++f.seguidos;
    f.ultimo = ahora;
    const int pasados = f.seguidos - permitidos_;
    if (pasados > 0) {
        const auto espera = kPrimeraEspera * (1ll << std::min(pasados - 1, 10));
        f.libre = ahora + std::min<Reloj::duration>(espera, kEsperaMaxima);
    }
}

void FrenoAutenticacion::Acierto(const std::string& direccion) {
    std::lock_guard<std::mutex> guarda(candado_);
    direcciones_.erase(direccion);
}

void FrenoAutenticacion::Olvida(Reloj::time_point ahora) {
    for (auto it = direcciones_.begin(); it != direcciones_.end();)
        it = ahora - it->second.ultimo > kMemoria ? direcciones_.erase(it) : std::next(it);
    if (direcciones_.size() >= kMaxDirecciones)
        direcciones_.clear();
}

} // namespace velantro
