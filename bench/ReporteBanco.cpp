/*
 * Prints the benchmark results through the console reporter and keeps the figures of single runs
 * and of medians in two separate maps. De reads them back by function name once the run is over,
 * trying the medians first.
 */
#include "ReporteBanco.h"

void ReporteBanco::ReportRuns(const std::vector<Run>& corridas) {
    ConsoleReporter::ReportRuns(corridas);
    for (const Run& r : corridas) {
        if (r.error_occurred)
            continue;
        const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
        if (r.run_type != Run::RT_Iteration && !mediana)
            continue;
        Cifras c;
        // GetTimeUnitMultiplier gives units per second, so 1e6 over it is microseconds per unit:
        // for milliseconds 1e6 / 1e3 = 1000, and 2.5 ms become 2500.
        const double aMicro = 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        c.microsegundos = r.GetAdjustedRealTime() * aMicro;
        for (const auto& [nombre, contador] : r.counters)
            c.contadores[nombre] = contador.value;
        // Keyed by the function's name, without the "/min_time:..." decorations.
        (mediana ? medianas_ : corridas_)[r.run_name.function_name] = c;
    }
}

const ReporteBanco::Cifras* ReporteBanco::De(const std::string& nombre) const {
    auto it = medianas_.find(nombre);
    if (it != medianas_.end())
        return &it->second;
    it = corridas_.find(nombre);
    return it == corridas_.end() ? nullptr : &it->second;
}
