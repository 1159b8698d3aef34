#include "server/FlujoBD.h"

#include <algorithm>
#include <set>
#include <vector>

namespace velantro {

namespace {

// Every stream's cache, so that one that needs room can take it from the others.
struct RegistroCaches {
    std::mutex candado;
    std::set<CacheSentencias*> caches;
    std::atomic<size_t> total{0};
    std::atomic<size_t> limite{256u << 20};
};

// Never destroyed: a stream may still close while the process exits.
RegistroCaches& Caches() {
    static auto* registro = new RegistroCaches;
    return *registro;
}

} // namespace

CacheSentencias::CacheSentencias() {
    std::lock_guard<std::mutex> guarda(Caches().candado);
    Caches().caches.insert(this);
}

CacheSentencias::~CacheSentencias() {
    {
        std::lock_guard<std::mutex> guarda(Caches().candado);
        Caches().caches.erase(this);
    }
    Vacia();
}

void CacheSentencias::FijaLimiteTotal(size_t bytes) {
    Caches().limite = bytes;
}

size_t CacheSentencias::BytesTotales() {
    return Caches().total.load();
}

sqlite3_stmt* CacheSentencias::Toma(const std::string& sql) {
    std::lock_guard<std::mutex> guarda(candado_);
    auto it = sentencias_.find(sql);
    if (it == sentencias_.end())
        return nullptr;
    const Guardada g = it->second;
    sentencias_.erase(it);
    bytes_ -= g.bytes;
    Caches().total -= g.bytes;
    try {
        fuera_[g.s] = g.bytes;
    } catch (...) { // measured again when it comes back
    }
    return g.s;
}

void CacheSentencias::Devuelve(const std::string& sql, sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    size_t bytes = 0;
    {
        std::lock_guard<std::mutex> guarda(candado_);
        auto medida = fuera_.find(s);
        if (medida != fuera_.end()) {
            bytes = medida->second;
            fuera_.erase(medida);
        } else {
            bytes = static_cast<size_t>(std::max(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_MEMUSED, 0), 0));
        }
        if (bytes > kMaximoBytes) {
            sqlite3_finalize(s);
            return;
        }
        // A client that sends ever new texts gains nothing from keeping them.
        if (sentencias_.size() >= kMaximo || bytes_ + bytes > kMaximoBytes)
            VaciaConCandado();
        sentencias_.emplace(sql, Guardada{s, bytes});
        bytes_ += bytes;
    }
    if (Caches().total.fetch_add(bytes) + bytes > Caches().limite.load())
        Recorta(this);
}

void CacheSentencias::Vacia() {
    std::lock_guard<std::mutex> guarda(candado_);
    VaciaConCandado();
}

void CacheSentencias::VaciaConCandado() {
    size_t liberados = 0;
    for (auto& [sql, g] : sentencias_) {
        sqlite3_finalize(g.s);
        liberados += g.bytes;
    }
    sentencias_.clear();
    bytes_ -= liberados;
    Caches().total -= liberados;
}

bool CacheSentencias::VaciaSiLibre() {
    std::unique_lock<std::mutex> guarda(candado_, std::try_to_lock);
    if (!guarda.owns_lock() || sentencias_.empty())
        return false;
    // Finalizing takes the connection's mutex, which a statement running on the stream's own thread
    // holds for as long as it runs: a busy stream is left for later rather than waited for.
    sqlite3_mutex* mutex = sqlite3_db_mutex(sqlite3_db_handle(sentencias_.begin()->second.s));
    if (mutex && sqlite3_mutex_try(mutex) != SQLITE_OK)
        return false;
    VaciaConCandado();
    if (mutex)
        sqlite3_mutex_leave(mutex);
    return true;
}

void CacheSentencias::Recorta(const CacheSentencias* propia) {
    RegistroCaches& r = Caches();
    std::lock_guard<std::mutex> guarda(r.candado);
    std::vector<CacheSentencias*> orden(r.caches.begin(), r.caches.end());
    std::sort(orden.begin(), orden.end(),
              [](const CacheSentencias* a, const CacheSentencias* b) { return a->Bytes() > b->Bytes(); });
    for (CacheSentencias* c : orden) {
        if (r.total.load() <= r.limite.load())
            return;
        if (c != propia)
            c->VaciaSiLibre();
    }
}

bool CacheSentencias::VaciaOtras(const CacheSentencias* propia) {
    RegistroCaches& r = Caches();
    std::lock_guard<std::mutex> guarda(r.candado);
    bool algo = false;
    for (CacheSentencias* c : r.caches)
        if (c != propia)
            algo = c->VaciaSiLibre() || algo;
    return algo;
}

} // namespace velantro
