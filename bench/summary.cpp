#include "bench/summary.h"

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b) {
    // Repetitions, warm-up and minimum time come from the flags main() sets by default.
    return b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
            m_seconds[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::Seconds(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? -1.0 : it->second;
}
