#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The middle value of a set of timings.
inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median milliseconds of each of two steps, run alternately (which goes first alternates too), so that a
// noisy shared machine slows both sides alike.
inline std::pair<double, double> Compara(int veces, const std::function<void()>& a,
                                         const std::function<void()>& b) {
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
