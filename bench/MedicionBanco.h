#pragma once
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The middle value of a set of timings.
inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// While alive, every thread of the process (the in-process server's among them, and those started
// meanwhile) runs on the CPU the caller is on. On these shared machines some virtual CPUs run at half the
// speed of the others for minutes at a time, and where the scheduler put the server's thread and where
// the reference's decided a ratio more than the code did (the same statement 27 or 42 ms); on one CPU both
// sides run alike. Only for steps of one thread at a time: the client waits while the server answers.
class TUnaCpu {
public:
    TUnaCpu() {
        const int cpu = sched_getcpu();
        if (cpu < 0 || sched_getaffinity(0, sizeof antes_, &antes_) != 0)
            return;
        cpu_set_t una;
        CPU_ZERO(&una);
        CPU_SET(cpu, &una);
        for (const QString& tarea : Tareas())
            sched_setaffinity(tarea.toInt(), sizeof una, &una);
        activo_ = true;
    }
    ~TUnaCpu() {
        if (!activo_)
            return;
        for (const QString& tarea : Tareas())
            sched_setaffinity(tarea.toInt(), sizeof antes_, &antes_);
    }
    TUnaCpu(const TUnaCpu&) = delete;
    TUnaCpu& operator=(const TUnaCpu&) = delete;

private:
    static QStringList Tareas() {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    cpu_set_t antes_;
    bool activo_ = false;
};

// Median milliseconds of each of two steps, run alternately (which goes first alternates too), so that a
// noisy shared machine slows both sides alike; both on one CPU (TUnaCpu) unless a side uses several
// threads at once (`unaCpu` false).
inline std::pair<double, double> Compara(int veces, const std::function<void()>& a,
                                         const std::function<void()>& b, bool unaCpu = true) {
    std::optional<TUnaCpu> cpu;
    if (unaCpu)
        cpu.emplace();
    std::vector<double> ta, tb;
    for (int i = 0; i < veces; ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            QElapsedTimer t;
            t.start();
            (i % 2 == lado ? a : b)();
            ((i % 2 == lado) ? ta : tb).push_back(t.nsecsElapsed() / 1e6);
        }
    }
    return {Mediana(ta), Mediana(tb)};
}

// The disk's own syncs, the reference of what a commit waits for: `hilos` threads each writing a 4 KiB
// page of a file in `carpeta` and syncing it (fdatasync), one after another, for `segundos`.
struct TSincronizacionesDisco {
    long total = 0, sobre50 = 0, sobre100 = 0; // syncs, and those that took over 50 and 100 ms
    double peorMs = 0;
    double segundos = 0;
    double PorSegundo() const { return segundos > 0 ? total / segundos : 0; }
};

inline TSincronizacionesDisco MideDisco(const std::string& carpeta, int hilos, double segundos) {
    const std::string ruta = carpeta + "/sincroniza.banco";
    TSincronizacionesDisco r;
    const int fd = ::open(ruta.c_str(), O_CREAT | O_RDWR | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return r;
    std::atomic<bool> fin{false};
    std::mutex candado;
    std::vector<std::thread> hilosDisco;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < hilos; ++i)
        hilosDisco.emplace_back([&, i] {
            TSincronizacionesDisco mias;
            char pagina[4096] = {};
            for (long n = 0; !fin; ++n) {
                pagina[0] = static_cast<char>(n);
                const off_t desde = (static_cast<off_t>(i) * 256 + n % 256) * 4096; // 1 MiB a thread
                const auto t0 = std::chrono::steady_clock::now();
                if (::pwrite(fd, pagina, sizeof pagina, desde) != sizeof pagina || ::fdatasync(fd) != 0)
                    break;
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                ++mias.total;
                mias.sobre50 += ms > 50;
                mias.sobre100 += ms > 100;
                mias.peorMs = std::max(mias.peorMs, ms);
            }
            std::lock_guard<std::mutex> guarda(candado);
            r.total += mias.total;
            r.sobre50 += mias.sobre50;
            r.sobre100 += mias.sobre100;
            r.peorMs = std::max(r.peorMs, mias.peorMs);
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(segundos));
    fin = true;
    for (auto& h : hilosDisco)
        h.join();
    r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    ::close(fd);
    ::unlink(ruta.c_str());
    return r;
}
