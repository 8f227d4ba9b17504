#include "bench/summary.h"

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b) {
    // Repetitions, warm-up and minimum time come from the flags main() sets by default. Timed in
    // the calling thread's CPU time where the work runs on that one thread: on a busy machine the
    // time it spends descheduled says nothing about the decoder. Work spread over threads is
    // read in wall-clock time (MedianCollector::RealSeconds).
    return b->Unit(benchmark::kMillisecond);
}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_seconds[run.run_name.function_name] = run.GetAdjustedCPUTime() / unit;
            m_realSeconds[run.run_name.function_name] = run.GetAdjustedRealTime() / unit;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::Seconds(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? -1.0 : it->second;
}

double MedianCollector::RealSeconds(const std::string& name) const {
    auto it = m_realSeconds.find(name);
    return it == m_realSeconds.end() ? -1.0 : it->second;
}
