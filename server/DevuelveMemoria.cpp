#include "server/DevuelveMemoria.h"

#include <atomic>
#include <chrono>
#include <malloc.h>

namespace velantro {

namespace {

using Reloj = std::chrono::steady_clock;
constexpr Reloj::rep kPausa = std::chrono::duration_cast<Reloj::duration>(std::chrono::seconds(1)).count();

std::atomic<Reloj::rep> gUltimaGrande{0}; // when the last big answer was freed
std::atomic<bool> gPendiente{false};

} // namespace

void DevuelveMemoria() {
    gUltimaGrande = Reloj::now().time_since_epoch().count();
    gPendiente = true;
}

void PreparaDevolucionMemoria() {
    static const bool hecho = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)hecho;
}

void DevuelveMemoriaPendiente() {
    if (!gPendiente.load())
        return;
    const Reloj::rep ahora = Reloj::now().time_since_epoch().count();
    if (ahora - gUltimaGrande.load() >= kPausa && gPendiente.exchange(false))
        malloc_trim(0);
}

} // namespace velantro
