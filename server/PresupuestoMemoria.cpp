/*
 * Counts bytes against one limit under a mutex. Toma waits until its amount fits, and Devuelve
 * lowers the count and wakes the waiters. ReservaMemoria tracks one holder's part, so that it
 * gives back no more than it took.
 */
#include "server/PresupuestoMemoria.h"

#include "server/DevuelveMemoria.h"

#include <algorithm>
#include <unistd.h>

namespace velantro {

bool PresupuestoMemoria::Toma(size_t bytes, std::chrono::milliseconds espera) {
    std::unique_lock<std::mutex> guarda(candado_);
    // Comparing bytes with the limit first keeps limite_ - bytes from wrapping around.
    const auto cabe = [&] { return bytes <= limite_ && usado_ <= limite_ - bytes; };
    if (!cabe() && !aviso_.wait_for(guarda, espera, cabe))
        return false;
    usado_ += bytes;
    return true;
}

void PresupuestoMemoria::Devuelve(size_t bytes) {
    {
        std::lock_guard<std::mutex> guarda(candado_);
        usado_ -= std::min(usado_, bytes);
    }
    // Waiters may need different amounts, so all are woken to check again.
    aviso_.notify_all();
    // A big share's memory goes back to the system, as after a big answer.
    if (bytes >= (4u << 20))
        DevuelveMemoria();
}

size_t PresupuestoMemoria::Usado() const {
    std::lock_guard<std::mutex> guarda(candado_);
    return usado_;
}

size_t PresupuestoMemoria::LimitePorOmision() {
    const long paginas = sysconf(_SC_PHYS_PAGES), tamano = sysconf(_SC_PAGESIZE);
    const size_t total = paginas > 0 && tamano > 0
                             ? static_cast<size_t>(paginas) * static_cast<size_t>(tamano)
                             : size_t(4) << 30;
    // 2 GiB gives 128 MiB; 512 MiB would give 32 and is raised to 64.
    return std::clamp<size_t>(total / 16, size_t(64) << 20, size_t(256) << 20);
}

bool ReservaMemoria::Amplia(size_t bytes, std::chrono::milliseconds espera) {
    if (!presupuesto_ || bytes <= bytes_)
        return true;
    // Holding 10 and asking for 25 takes 15; on failure the 10 stay held.
    if (!presupuesto_->Toma(bytes - bytes_, espera))
        return false;
    bytes_ = bytes;
    return true;
}

void ReservaMemoria::Reduce(size_t bytes) {
    bytes = std::min(bytes, bytes_);
    if (!presupuesto_ || bytes == 0)
        return;
    bytes_ -= bytes;
    presupuesto_->Devuelve(bytes);
}

} // namespace velantro
