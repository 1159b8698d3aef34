#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velantro {

// Holds back the new snapshots of the streams that read long (a report's) while the server waits for
// the older ones to end, so that the WAL can start over. A log starts over only at a moment when no
// reader is on it; reports whose transactions overlap never leave one, and the log grew without end
// (a gigabyte in two minutes) until the tills were held back for it. Closed by the server's thread
// once the log is past its mark and an old snapshot keeps it from starting over, opened as soon as it
// started over (or after a while in vain). A writer, and a stream that reads briefly, never meets it.
class FrenoLectores {
public:
    void Cierra() {
        std::lock_guard<std::mutex> guarda(mutex_);
        cerrado_.store(true);
    }
    void Abre() {
        {
            std::lock_guard<std::mutex> guarda(mutex_);
            cerrado_.store(false);
        }
        aviso_.notify_all();
    }
    bool Cerrado() const { return cerrado_.load(); }

    // A snapshot that outlives every wait (a report's transaction of a few seconds, one kept open,
    // its client asking something now and then) keeps the log from starting over as long as it lasts,
    // and the log grows by every commit meanwhile: beside one kept open 40 s it passed 800 MB. Once
    // the log behind such snapshots is past its mark, the streams that read long and hold one begun
    // before `antes` go on reading a view of it at their next request (RegistroFlujos::Toma), and let
    // go of the log. The pages the views of all streams keep take `tope` bytes at most.
    void PideMudanza(std::chrono::steady_clock::time_point antes, long long tope) {
        topeCopias_.store(tope);
        mudarAntes_.store(antes.time_since_epoch().count());
    }
    bool DebeMudarse(std::chrono::steady_clock::time_point desde) const {
        return desde.time_since_epoch().count() < mudarAntes_.load();
    }
    // Room for `bytes` of a view's pages, taken; false when the views would pass their cap.
    bool ReservaCopia(long long bytes) {
        long long antes = bytesCopias_.load();
        do {
            if (antes + bytes > topeCopias_.load())
                return false;
        } while (!bytesCopias_.compare_exchange_weak(antes, antes + bytes));
        return true;
    }
    void SueltaCopia(long long bytes) { bytesCopias_.fetch_sub(bytes); }
    // A stream now reads its view.
    void CuentaMudanza() { mudanzas_.fetch_add(1); }
    // Snapshots moved so far, and the bytes their views keep now.
    long long Mudanzas() const { return mudanzas_.load(); }
    long long BytesCopias() const { return bytesCopias_.load(); }
    // Returns once it is open, or after `limite`; `cancelado`, when given, ends the wait as well
    // (looked at every 50 ms). Whether it waited at all.
    bool Espera(std::chrono::milliseconds limite, const std::atomic<bool>* cancelado = nullptr) {
        if (!cerrado_.load())
            return false;
        const auto hasta = std::chrono::steady_clock::now() + limite;
        std::unique_lock<std::mutex> guarda(mutex_);
        while (cerrado_.load() && !(cancelado && cancelado->load())) {
            const auto ahora = std::chrono::steady_clock::now();
            if (ahora >= hasta)
                break;
            aviso_.wait_until(guarda, std::min(hasta, ahora + std::chrono::milliseconds(50)));
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable aviso_;
    std::atomic<bool> cerrado_{false};
    std::atomic<std::chrono::steady_clock::rep> mudarAntes_{
        std::chrono::steady_clock::time_point::min().time_since_epoch().count()};
    std::atomic<long long> topeCopias_{0};
    std::atomic<long long> bytesCopias_{0};
    std::atomic<long long> mudanzas_{0};
};

} // namespace velantro
