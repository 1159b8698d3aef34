#pragma once
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <sched.h>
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
