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
};

} // namespace velantro
