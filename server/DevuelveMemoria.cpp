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

// Allocations from this size on get pages of their own.
constexpr int kPaginasPropias = 1 << 20;

} // namespace

void DevuelveMemoria() {
    gUltimaGrande = Reloj::now().time_since_epoch().count();
    gPendiente = true;
}

void PreparaDevolucionMemoria() {
    // Fixing the mark also fixes glibc's trim mark at its 128 KiB default: a connection thread's heap
    // then gave back the pages of every answer between that and a megabyte as soon as it was freed,
    // and the next answer faulted them in again (a 400-row read spent more time on that than SQLite
    // spent on the statement). Below the mapped size a thread's heap keeps up to a megabyte for the
    // next answer; the big ones still go back as they are freed.
    static const bool hecho =
        mallopt(M_MMAP_THRESHOLD, kPaginasPropias) == 1 && mallopt(M_TRIM_THRESHOLD, kPaginasPropias) == 1;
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
