/*
 * Measures the album decoder on one thread and on every core beside libjpeg-turbo over a fixed
 * series of pictures, in separate passes for matching output, peak memory and speed. The
 * registered benchmarks hold pointers into the picture vector, so it must neither grow nor go away
 * before they have run. The final table finds speeds by the benchmark names and memory by the
 * picture's index, so each pass needs the same list in the same order. Peak memory comes from this
 * program started again as a child, which prints a single number for the parent to parse.
 */
#include "bench/scaling.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/jpeg_bench.h"
#include "bench/our_decoder.h"
#include "bench/reference_decoders.h"
#include "framework/thread_pool.h"

namespace {

const char* const kSizes[] = {"1mp", "4mp", "16mp", "32mp"};
// IsRestart searches picture names for "-rst", so renaming that kind here would turn its rows into
// baseline ones with the lower target.
const char* const kKinds[] = {"base", "rst", "prog"};
// As in the main table: our transform and upsampling against libjpeg-turbo's defaults.
constexpr double kMinPsnr = 30.0;

// Registration and the table both build names here, for example "scale/scale-4mp-rst/all"; the
// medians are looked up by exact match, so the two must not drift apart.
std::string Name(const BenchJpeg& pic, const char* decoder) { return "scale/" + pic.m_strName + "/" + decoder; }

bool IsRestart(const BenchJpeg& pic) { return pic.m_strName.find("-rst") != std::string::npos; }

// RealSeconds gives -1 for a benchmark that did not run; that becomes a rate of 0, which fails any
// target tested. 4 megapixels in 0.05 s give 80.
double Rate(const BenchJpeg& pic, double seconds) { return seconds > 0 ? pic.Megapixels() / seconds : 0.0; }

// The target for ours on every core against libjpeg-turbo, for pictures of 4 MP and more.
double TargetRatio(const BenchJpeg& pic) { return pic.m_bProgressive ? 1.5 : IsRestart(pic) ? 2.0 : 1.3; }

}  // namespace

// Appends kind by kind, each from small to large, and stops at the first unreadable file; pictures
// loaded before it stay in the vector.
bool LoadScalingJpegs(std::vector<BenchJpeg>* pictures) {
    for (const char* kind : kKinds) {
        for (const char* size : kSizes) {
            BenchJpeg pic;
            pic.m_strName = std::string("scale-") + size + "-" + kind;
            pic.m_strPath = InputsDir() + "/" + pic.m_strName + ".jpg";
            if (!ReadFileBytes(pic.m_strPath, &pic.m_bytes) || !TurboReadHeader(&pic)) {
                std::fprintf(stderr, "album-bench: cannot read %s\n", pic.m_strPath.c_str());
                return false;
            }
            pictures->push_back(std::move(pic));
        }
    }
    return true;
}

bool CheckScalingOutputs(const std::vector<BenchJpeg>& pictures) {
    std::printf("Scaling series: every core against one thread (identical bytes), against libjpeg-turbo (PSNR):\n");
    bool ok = true;
    for (const BenchJpeg& pic : pictures) {
        // A thread count of 0 stands for every core, here and in the benchmarks below.
        OurDecoder one(pic, 1), all(pic, 0);
        TurboDecoder turbo(pic);
        const bool decoded = one.Decode() && all.Decode() && turbo.Decode();
        const bool same = decoded && one.Bitmap() == all.Bitmap();
        const ImageDifference d = CompareImages(all.Image(), turbo.Image());
        const bool close = d.m_bSameSize && d.m_psnr >= kMinPsnr;
        std::printf("  %-20s %s, %s\n", pic.m_strName.c_str(), !decoded ? "decode failed" : same ? "identical" : "DIFFERENT",
                    DescribeDifference(d).c_str());
        // Only the all-cores picture is compared with libjpeg-turbo; the one-thread picture is
        // covered because its bytes must be identical. A failure does not end the loop, so every
        // picture gets its line.
        ok = ok && same && close;
    }
    return ok;
}

int RunPeakMemoryChild(const char* decoder, const char* path) {
    BenchJpeg pic;
    pic.m_strPath = path;
    // The file is read before measuring starts, so its bytes are not part of the growth reported.
    if (!ReadFileBytes(pic.m_strPath, &pic.m_bytes) || !TurboReadHeader(&pic)) return 1;
    const std::string which = decoder;
    if (which != "ours" && which != "turbo") return 2;
    bool decoded = false;
    // The pool lives for the process: its threads' own pages are not the decode's.
    CThreadPool::Shared();
    const PeakMemory m = MeasurePeakMemory([&] {
        if (which == "ours") {
            size_t bitmapBytes = 0;
            decoded = OurDecodeOnce(pic, &bitmapBytes, 0);
        } else {
            TurboDecoder turbo(pic);
            decoded = turbo.Decode();
        }
    });
    if (decoded && m.m_bResidentKnown) {
        std::printf("%zu\n", m.m_nResidentPeak);
    } else {
        // The parent's "%zu" finds no number in "-", so it records the figure as unknown even
        // though the exit status is 0.
        std::printf("-\n");
    }
    return 0;
}

namespace {

PeakMemory MeasureInChild(const char* self, const char* decoder, const BenchJpeg& pic) {
    PeakMemory m{};
    // The command goes through a shell; the quotes keep a path with spaces in one argument.
    const std::string command = std::string("'") + self + "' --peak-memory=" + decoder + " '" + pic.m_strPath + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return m;
    size_t bytes = 0;
    m.m_bResidentKnown = std::fscanf(child, "%zu", &bytes) == 1;
    m.m_nResidentPeak = bytes;
    // pclose stands first so that it runs even when no number was read: it waits for the child and
    // frees the stream. A nonzero exit status voids a number already read.
    m.m_bResidentKnown = pclose(child) == 0 && m.m_bResidentKnown;
    return m;
}

}  // namespace

std::vector<ScalingMemory> MeasureScalingMemory(const std::vector<BenchJpeg>& pictures, const char* self) {
    std::vector<ScalingMemory> memory;
    for (const BenchJpeg& pic : pictures) {
        memory.push_back({MeasureInChild(self, "ours", pic), MeasureInChild(self, "turbo", pic)});
    }
    return memory;
}

void RegisterScalingBenchmarks(const std::vector<BenchJpeg>& pictures) {
    for (const BenchJpeg& pic : pictures) {
        // All three use wall-clock time, the one-thread runs too, so that the table's ratios
        // compare like with like.
        Configure(benchmark::RegisterBenchmark(Name(pic, "one").c_str(), BenchOurJpeg, &pic, 1u))->UseRealTime();
        Configure(benchmark::RegisterBenchmark(Name(pic, "all").c_str(), BenchOurJpeg, &pic, 0u))->UseRealTime();
        Configure(benchmark::RegisterBenchmark(Name(pic, "turbo").c_str(), BenchTurbo, &pic))->UseRealTime();
    }
}

int PrintScalingTable(const std::vector<BenchJpeg>& pictures, const std::vector<ScalingMemory>& memory,
                      const MedianCollector& medians) {
    const unsigned cores = CThreadPool::UsableCores();
    const unsigned threads = CThreadPool::Shared().Threads();
    std::printf("\nScaling: megapixels per wall-clock second (median of %d runs); %u usable cores, %u decoding threads\n",
                kRepetitions, cores, threads);
    std::printf("%-18s %-10s %-12s %8s %8s %8s %8s %8s  %-16s %8s %8s %6s\n", "file", "size", "kind", "one", "all",
                "turbo", "one/tj", "all/tj", "target", "ours MB", "tj MB", "ratio");
    int missed = 0;
    const double mb = 1024.0 * 1024.0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const BenchJpeg& pic = pictures[i];
        const double one = Rate(pic, medians.RealSeconds(Name(pic, "one")));
        const double all = Rate(pic, medians.RealSeconds(Name(pic, "all")));
        const double turbo = Rate(pic, medians.RealSeconds(Name(pic, "turbo")));
        char size[24], target[24] = "-";
        std::snprintf(size, sizeof size, "%ux%u", pic.m_nWidth, pic.m_nHeight);
        const char* kind = pic.m_bProgressive ? "progressive" : IsRestart(pic) ? "restart" : "baseline";
        std::printf("%-18s %-10s %-12s %8.1f %8.1f %8.1f %8.2f %8.2f", pic.m_strName.c_str(), size, kind, one, all,
                    turbo, turbo > 0 ? one / turbo : 0.0, turbo > 0 ? all / turbo : 0.0);
        bool met = true;
        // Large pictures on fewer than 4 cores match neither branch: their target stays "-" and
        // cannot be missed.
        if (pic.Megapixels() >= 3.9 && cores >= 4) {
            // Large pictures on a machine with several cores: every core against libjpeg-turbo.
            met = turbo > 0 && all >= TargetRatio(pic) * turbo;
            std::snprintf(target, sizeof target, "%s all>=%.1ftj", met ? "met" : "MISSED", TargetRatio(pic));
        } else if (pic.Megapixels() < 3.9) {
            // Small pictures: threads must not cost anything.
            met = one > 0 && all >= 0.95 * one;
            std::snprintf(target, sizeof target, "%s all>=one", met ? "met" : "MISSED");
        }
        missed += met ? 0 : 1;
        const ScalingMemory& m = memory[i];
        const bool known = m.m_ours.m_bResidentKnown && m.m_turbo.m_bResidentKnown;
        const double ours = m.m_ours.m_nResidentPeak / mb, tj = m.m_turbo.m_nResidentPeak / mb;
        std::printf("  %-16s", target);
        if (known) {
            std::printf(" %8.1f %8.1f %6.2f", ours, tj, tj > 0 ? ours / tj : 0.0);
        } else {
            std::printf(" %8s %8s %6s", "-", "-", "-");
        }
        // Resident sets move by a few hundred kilobytes from run to run: 2% or 512 KiB of slack.
        const size_t slack = std::max(m.m_turbo.m_nResidentPeak / 50, size_t(512) << 10);
        // Only progressive files are held to a memory target, so one picture can add two misses,
        // for speed and for memory. Unknown figures are never a miss.
        if (known && pic.m_bProgressive && m.m_ours.m_nResidentPeak > m.m_turbo.m_nResidentPeak + slack) {
            std::printf("  memory MISSED (<= tj)");
            ++missed;
        }
        std::printf("\n");
    }
    return missed;
}
