#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace velantro {

// The memory all requests together may hold in answers being written, bodies being read with the
// trees parsed from them, and SQL texts kept with store_sql. Each cap per request or per stream holds alone,
// but many clients at once (slow readers of big answers, big bodies in parallel, hundreds of streams of
// stored texts) could still take the machine's memory; past this budget a request waits a moment for others
// to give theirs back, and is then refused.
class PresupuestoMemoria {
public:
    explicit PresupuestoMemoria(size_t limite) : limite_(limite) {}

    // Takes `bytes` of the budget, waiting up to `espera` for them; false when they didn't come.
    bool Toma(size_t bytes, std::chrono::milliseconds espera);
    void Devuelve(size_t bytes);
    size_t Usado() const;
    size_t Limite() const { return limite_; }

    // What a request waits for memory before it is refused.
    static constexpr std::chrono::milliseconds kEspera{500};

    // A sixteenth of the machine's memory, from 64 MiB to 256 MiB: a shop's PC shares its memory with
    // the till, and an eighth of it let a few clients take the server past a gigabyte and a half.
    static size_t LimitePorOmision();

private:
    const size_t limite_;
    mutable std::mutex candado_;
    std::condition_variable aviso_;
    size_t usado_ = 0;
};

// A share of the budget, given back when it goes (or with Reduce); without a budget it holds nothing
// and every Amplia succeeds.
class ReservaMemoria {
public:
    ReservaMemoria() = default;
    explicit ReservaMemoria(std::shared_ptr<PresupuestoMemoria> presupuesto)
        : presupuesto_(std::move(presupuesto)) {}
    ReservaMemoria(ReservaMemoria&& o) noexcept : presupuesto_(std::move(o.presupuesto_)), bytes_(o.bytes_) {
        o.bytes_ = 0;
    }
    ReservaMemoria& operator=(ReservaMemoria&& o) noexcept {
        if (this != &o) {
            Suelta();
            presupuesto_ = std::move(o.presupuesto_);
            bytes_ = o.bytes_;
            o.bytes_ = 0;
        }
        return *this;
    }
    ReservaMemoria(const ReservaMemoria&) = delete;
    ReservaMemoria& operator=(const ReservaMemoria&) = delete;
    ~ReservaMemoria() { Suelta(); }

    // Holds at least `bytes` in all, taking what is missing (waiting up to `espera`).
    bool Amplia(size_t bytes, std::chrono::milliseconds espera = PresupuestoMemoria::kEspera);
    // Gives back `bytes` of what it holds.
    void Reduce(size_t bytes);
    void Suelta() { Reduce(bytes_); }
    size_t Bytes() const { return bytes_; }
    bool ConPresupuesto() const { return presupuesto_ != nullptr; }

private:
    std::shared_ptr<PresupuestoMemoria> presupuesto_;
    size_t bytes_ = 0;
};

} // namespace velantro
