#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

// The console report as usual, plus each benchmark's figures kept by name, so the run can end
// with the comparisons (ratios, targets) that Google Benchmark itself doesn't print.
class ReporteBanco : public benchmark::ConsoleReporter {
public:
    struct Cifras {
        double microsegundos = 0; // real time per iteration
        std::map<std::string, double> contadores;
    };

    void ReportRuns(const std::vector<Run>& corridas) override;

    // The median of the repetitions when there were several, else the one run; nullptr when that
    // benchmark didn't run (filtered out, or skipped with an error).
    const Cifras* De(const std::string& nombre) const;

private:
    std::map<std::string, Cifras> corridas_, medianas_;
};
