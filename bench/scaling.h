// Decoding speed against picture size: one photograph at about 1, 4, 16 and 32 megapixels, as
// baseline 4:2:0, baseline with restart intervals and progressive files; ours on one thread and
// on every core beside libjpeg-turbo, in wall-clock time, and the peak memory of each.
#pragma once
#include <vector>

#include "bench/peak_memory.h"
#include "bench/pictures.h"
#include "bench/summary.h"

// The series make-inputs made; false (with a message) when a file is missing.
bool LoadScalingJpegs(std::vector<BenchJpeg>* pictures);
// Ours on every core must give the very bytes of ours on one thread, and both must be close to
// libjpeg-turbo; false, with the failures printed, otherwise.
bool CheckScalingOutputs(const std::vector<BenchJpeg>& pictures);

struct ScalingMemory {
    PeakMemory m_ours;   // probe, bitmap and decode on every core
    PeakMemory m_turbo;  // libjpeg-turbo's decode into its own buffer
};
// Each decode in a fresh process of this program (self: its path), so that no memory an earlier
// decode left to the allocator hides a later one's growth.
std::vector<ScalingMemory> MeasureScalingMemory(const std::vector<BenchJpeg>& pictures, const char* self);
// The child's side: `--peak-memory=ours|turbo FILE` prints the decode's resident-set growth in
// bytes ("-" when it cannot be measured). Returns the exit status.
int RunPeakMemoryChild(const char* decoder, const char* path);

void RegisterScalingBenchmarks(const std::vector<BenchJpeg>& pictures);
// Returns how many targets were missed.
int PrintScalingTable(const std::vector<BenchJpeg>& pictures, const std::vector<ScalingMemory>& memory,
                      const MedianCollector& medians);
