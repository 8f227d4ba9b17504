#include "bench/hostile.h"

#include <dirent.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "framework/thread_pool.h"
#include "jpeg/jpeg.h"
#include "tests/unit/jpeg/jpeg_writer.h"

namespace {

struct Hostile {
    const char* m_pName;
    Bytes m_bytes;
    int m_nRuns;  // decodes of each kind, the median taken
};

std::vector<Hostile> MakeHostile() {
    std::vector<Hostile> files;
    files.push_back({"long-codes 1024x1024", LongCodesPicture(1024, 1024, false), 3});
    files.push_back({"long-codes cut at bit 0", LongCodesPicture(2048, 2048, true), 3});
    files.push_back({"FF 00 x 10 M", StuffedFloodPicture(4096, 4096, size_t(10) << 20), 3});
    files.push_back({"DHT x 1 MB", DhtFloodPicture(1464), 3});
    files.push_back({"8192^2 CMYK, no data", HugeEmptyFrame(8192), 3});
    // The most scans a legal script has (refused), and the most the decoder takes.
    files.push_back({"8192^2 CMYK, 3529 scans", ManyScansPicture(8192, 14), 3});
    files.push_back({"8192^2 CMYK, 128 scans", ManyScansPicture(8192, 14, 128), 1});
    // The largest legal frames: four components kept whole in planes, every block coded.
    files.push_back({"8192^2 CMYK baseline", LargestFrame(8192, false, false), 3});
    files.push_back({"8192^2 CMYK progressive", LargestFrame(8192, true, false), 3});
    // Damaged: a DC sum beyond 16 bits, decoded again with 32-bit planes.
    files.push_back({"8192^2 CMYK baseline, DC", LargestFrame(8192, false, true), 1});
    files.push_back({"8192^2 CMYK prog., DC", LargestFrame(8192, true, true), 1});
    return files;
}

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Timing {
    double m_wall, m_cpu;
    int32_t m_nResult;
    std::vector<BYTE> m_pixels;
    size_t m_nPeak;
};

// The median of `runs` decodes, as the viewer decodes: probe, bitmap of the rounded size, decode;
// and the peak of the resident set a decode adds (bitmap included).
Timing Decode(const Bytes& file, unsigned threads, int runs) {
    Timing t{0, 0, -1, {}, 0};
    JpegImageInfo probe{};
    if (!JpegReadHeader(file.data(), uint32_t(file.size()), &probe)) return t;
    const int32_t stride = int32_t(probe.m_nWidth * 3);
    std::vector<double> walls, cpus;
    for (int run = 0; run < runs; ++run) {
        std::vector<BYTE> bits;
        double wall = 0, cpu = 0;
        const PeakMemory peak = MeasurePeakMemory([&] {
            // Fresh pages, as a new DIB section: they count once the decode touches them.
            bits.resize(size_t(probe.m_nWidth) * probe.m_nHeight * 3);
            JpegDecodeOptions options;
            options.m_nThreads = threads;
            JpegImageInfo info{};
            wall = Seconds(CLOCK_MONOTONIC);
            cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            t.m_nResult = JpegDecode(file.data(), uint32_t(file.size()),
                                     bits.data() + size_t(probe.m_nHeight - 1) * stride, stride, &info, options);
            wall = Seconds(CLOCK_MONOTONIC) - wall;
            cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        });
        walls.push_back(wall);
        cpus.push_back(cpu);
        if (peak.m_bResidentKnown) t.m_nPeak = std::max(t.m_nPeak, peak.m_nResidentPeak);
        t.m_pixels.swap(bits);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    t.m_wall = walls[size_t(runs) / 2];
    t.m_cpu = cpus[size_t(runs) / 2];
    return t;
}

// Sets the affinity of every thread of the process (the pool's workers too).
void PinAllThreads(const cpu_set_t& set) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (dirent* e = readdir(tasks)) {
        const int tid = std::atoi(e->d_name);
        if (tid > 0) sched_setaffinity(tid, sizeof set, &set);
    }
    closedir(tasks);
}

// Every-core decoding on the one core the process is pinned to for the while: its threads
// share that core, as on a machine where the others are busy.
Timing DecodePinned(const Bytes& file, int runs) {
    cpu_set_t all, one;
    if (sched_getaffinity(0, sizeof all, &all) != 0) return Timing{0, 0, -1, {}, 0};
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    }
    PinAllThreads(one);
    Timing t = Decode(file, 0, runs);
    PinAllThreads(all);
    return t;
}

}  // namespace

// The bound: the split decoding decodes at most 8 times the bits the one-thread walk decodes,
// plus three pieces of at most 64 KiB (a few milliseconds); its wall time stays within the
// one-thread decode's. Both with a margin for the machine's noise.
int PrintHostileTable() {
    CThreadPool::Shared();
    const std::vector<Hostile> files = MakeHostile();
    std::printf("\nHostile files: milliseconds, median of 3 decodes (1 for the slowest); peak MB the decode adds, "
                "bitmap included; %u decoding threads\n", CThreadPool::Shared().Threads());
    std::printf("%-26s %7s %9s %9s %9s %9s %9s %9s %7s %7s %7s %7s  %-6s %s\n", "file", "MB", "all wall", "all CPU",
                "one wall", "one CPU", "pin wall", "pin CPU", "CPU x", "wall x", "all MB", "one MB", "pixels", "bound");
    int missed = 0;
    for (const Hostile& h : files) {
        const Timing all = Decode(h.m_bytes, 0, h.m_nRuns), one = Decode(h.m_bytes, 1, h.m_nRuns),
                     pinned = DecodePinned(h.m_bytes, h.m_nRuns);
        const bool same = all.m_nResult == one.m_nResult && pinned.m_nResult == one.m_nResult &&
                          all.m_pixels == one.m_pixels && pinned.m_pixels == one.m_pixels;
        const double cpuRatio = all.m_cpu / one.m_cpu, wallRatio = all.m_wall / one.m_wall;
        const bool within = all.m_cpu <= 8 * one.m_cpu + 0.01 && pinned.m_cpu <= 8 * one.m_cpu + 0.01 &&
                            all.m_wall <= 1.2 * one.m_wall + 0.002;
        if (!same || !within) ++missed;
        std::printf("%-26s %7.2f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.1f %7.1f  %-6s %s\n", h.m_pName,
                    double(h.m_bytes.size()) / 1e6, all.m_wall * 1e3, all.m_cpu * 1e3, one.m_wall * 1e3,
                    one.m_cpu * 1e3, pinned.m_wall * 1e3, pinned.m_cpu * 1e3, cpuRatio, wallRatio,
                    double(all.m_nPeak) / 1e6, double(one.m_nPeak) / 1e6, same ? "same" : "DIFFER",
                    within ? "met" : "MISSED");
    }
    return missed;
}
