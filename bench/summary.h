// The console lines Google Benchmark prints, plus the median of every benchmark kept by name for
// the tables printed at the end.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Every benchmark runs this many times after its warm-up (main() sets it as the default of
// --benchmark_repetitions); the tables use the median.
constexpr int kRepetitions = 9;

// Registers with the settings every benchmark here shares.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b);

class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Median CPU seconds per iteration; negative when the benchmark did not run.
    double Seconds(const std::string& name) const;
    // Median wall-clock seconds per iteration, for work spread over several threads.
    double RealSeconds(const std::string& name) const;

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_realSeconds;
};
