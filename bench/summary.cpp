#include "bench/summary.h"

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b) {
    // Repetitions, warm-up and minimum time come from the flags main() sets by default. Timed in
    // the process's CPU time: every decode here runs on one thread, and on a busy machine the
    // time it spends descheduled says nothing about the decoder.
    return b->Unit(benchmark::kMillisecond);
}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
            m_seconds[run.run_name.function_name] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::Seconds(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? -1.0 : it->second;
}
