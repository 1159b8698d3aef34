/*
 * Puts an 8-byte header with an account number before each SQLite block and leaves the real work
 * to the allocator saved in gOriginal. Mide sets the thread's account and Reserva charges new
 * blocks to it, while Libera and Redimensiona go by the header, whatever thread they run on.
 * Admite checks the bounds before a block is taken or grows, and Suma then records the change in
 * the account and in the shared gExceso.
 */
#include "server/MedidorMemoriaSQLite.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <sqlite3.h>

namespace velantro {

namespace {

// Every block starts with the number of its account (0: none), which keeps SQLite's 8-byte alignment.
constexpr int kCabecera = 8;
// More streams than that are open only when --max-streams says so; the rest go uncounted.
constexpr int kCuentas = 4096;

struct Cuenta {
    std::atomic<long long> bytes{0};
    // What it last added to gExceso: taken back exactly, whatever the bounds are by then (the tests
    // start servers with other bounds in one process).
    std::atomic<long long> exceso{0};
    std::atomic<bool> enUso{false};
};

Cuenta gCuentas[kCuentas];
std::atomic<int> gSiguiente{1};
// What the accounts hold past their `libre` bytes, all together (the sum of their `exceso`).
std::atomic<long long> gExceso{0};
std::atomic<long long> gPorFlujo{0}, gConjunto{0}, gLibre{0};
sqlite3_mem_methods gOriginal{};
std::atomic<bool> gInstalado{false};

thread_local int tCuenta = 0;
thread_local bool tExcedida = false;

long long Exceso(long long bytes) {
    return std::max(0ll, bytes - gLibre.load(std::memory_order_relaxed));
}

// Whether account `c` may take `n` bytes more.
bool Admite(int c, long long n) {
    const long long bytes = gCuentas[c].bytes.load(std::memory_order_relaxed);
    const long long porFlujo = gPorFlujo.load(std::memory_order_relaxed);
    if (porFlujo > 0 && bytes + n > porFlujo)
        return false;
    const long long conjunto = gConjunto.load(std::memory_order_relaxed);
    // Only growth past gLibre is asked of the shared pool: with gLibre at 100, an account at 80
    // taking 50 adds 30. Growth that stays under gLibre gives 0 and passes even when the pool is
    // full.
    const long long crece = Exceso(bytes + n) - Exceso(bytes);
    return conjunto <= 0 || crece <= 0 || gExceso.load(std::memory_order_relaxed) + crece <= conjunto;
}

void Suma(int c, long long n) {
    Cuenta& cuenta = gCuentas[c];
    const long long ahora = cuenta.bytes.fetch_add(n, std::memory_order_relaxed) + n;
    const long long exceso = Exceso(ahora);
    // exchange hands back what this account last put into gExceso, so only the difference is added
    // there.
    const long long antes = cuenta.exceso.exchange(exceso, std::memory_order_relaxed);
    if (exceso != antes)
        gExceso.fetch_add(exceso - antes, std::memory_order_relaxed);
}

char* Base(void* p) {
    return static_cast<char*>(p) - kCabecera;
}

int CuentaDe(void* base) {
    return static_cast<int>(*static_cast<int64_t*>(base));
}

long long Tamano(void* base) {
    return gOriginal.xSize(base) - kCabecera;
}

void* Reserva(int n) {
    const int c = tCuenta;
    if (c && !Admite(c, n)) {
        tExcedida = true;
        return nullptr;
    }
    void* base = gOriginal.xMalloc(n + kCabecera);
    if (!base)
        return nullptr;
    *static_cast<int64_t*>(base) = c;
    // Charged by the size the allocator reports, which may exceed n; Libera subtracts the same
    // measure, so the account can return to 0.
    if (c)
        Suma(c, Tamano(base));
    return static_cast<char*>(base) + kCabecera;
}

void Libera(void* p) {
    if (!p)
        return;
    char* base = Base(p);
    if (const int c = CuentaDe(base))
        Suma(c, -Tamano(base));
    gOriginal.xFree(base);
}

void* Redimensiona(void* p, int n) {
    char* base = Base(p);
    const int c = CuentaDe(base);
    const long long antes = Tamano(base);
    // Shrinking is never refused. On either null return the old block stays valid and its charge
    // unchanged.
    if (c && n > antes && !Admite(c, n - antes)) {
        tExcedida = true;
        return nullptr;
    }
    void* nueva = gOriginal.xRealloc(base, n + kCabecera);
    if (!nueva)
        return nullptr;
    if (c)
        Suma(c, Tamano(nueva) - antes);
    return static_cast<char*>(nueva) + kCabecera;
}

int TamanoBloque(void* p) {
    return static_cast<int>(Tamano(Base(p)));
}

int Redondea(int n) {
    // The header is added before rounding and taken off after: where the allocator rounds to 8, an
    // n of 20 becomes 28, then 32, then 24.
    return gOriginal.xRoundup(n + kCabecera) - kCabecera;
}

int Inicia(void*) {
    return gOriginal.xInit(gOriginal.pAppData);
}

void Termina(void*) {
    gOriginal.xShutdown(gOriginal.pAppData);
}

} // namespace

bool MedidorMemoriaSQLite::Instala() {
    static const bool instalado = [] {
        // gOriginal must be filled before the meter goes in, since the meter's functions forward
        // to it.
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &gOriginal) != SQLITE_OK)
            return false;
        static sqlite3_mem_methods medidor{Reserva,  Libera, Redimensiona, TamanoBloque,
                                           Redondea, Inicia, Termina,      nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &medidor) == SQLITE_OK;
    }();
    gInstalado = instalado;
    return instalado;
}

bool MedidorMemoriaSQLite::Instalado() {
    return gInstalado.load();
}

void MedidorMemoriaSQLite::FijaLimites(long long porFlujo, long long conjunto, long long libre) {
    gPorFlujo = porFlujo;
    gConjunto = conjunto;
    gLibre = libre;
}

int MedidorMemoriaSQLite::Abre() {
    if (!gInstalado.load())
        return 0;
    // Only an account whose blocks have all come back is taken again.
    for (int intento = 0; intento < kCuentas; ++intento) {
        // Goes round from 1 to 4095: a counter of 4095 gives 4095, and 4096 gives 1. Account 0 is
        // left out because it means uncounted.
        const int c = 1 + (gSiguiente.fetch_add(1) - 1) % (kCuentas - 1);
        bool libre = false;
        if (gCuentas[c].bytes.load() == 0 && gCuentas[c].enUso.compare_exchange_strong(libre, true))
            return c;
    }
    return 0;
}

void MedidorMemoriaSQLite::Suelta(int cuenta) {
    // The byte count is kept: blocks still alive hold it above 0, and Abre passes over the account
    // until they are freed.
    if (cuenta > 0 && cuenta < kCuentas)
        gCuentas[cuenta].enUso = false;
}

long long MedidorMemoriaSQLite::Bytes(int cuenta) {
    return cuenta > 0 && cuenta < kCuentas ? gCuentas[cuenta].bytes.load() : 0;
}

void MedidorMemoriaSQLite::Mide(int cuenta) {
    // Mide(0) leaves tExcedida as it was, so the outcome can still be read after counting stops.
    tCuenta = cuenta;
    if (cuenta)
        tExcedida = false;
}

bool MedidorMemoriaSQLite::UltimaExcedida() {
    return tExcedida;
}

} // namespace velantro
