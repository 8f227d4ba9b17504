/*
 * Loads BMP files, checks the RLE8 expansion, the dither and the scaling down against independent
 * results, times them and prints the figures. LoadImagingInputs fills the vectors that the other
 * entry points work on. RegisterImagingBenchmarks keeps pointers into those vectors, so the inputs
 * must stay alive and unchanged until the benchmarks have run. PrintImagingTable finds the medians
 * by the names used at registration, so a prefix changed in one place must change in the other.
 * The checks and the timed loops share the wrappers Expand, Dither and ScaleDown, so both exercise
 * the same calls.
 */
#include "bench/imaging_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/pictures.h"

#include "imaging/halftone.h"
#include "imaging/rle.h"
#include "imaging/scale.h"

namespace {

constexpr double kMB = 1e6;
// The dither of a screen-sized picture must stay below this, in seconds.
constexpr double kDitherBudget = 0.005;

// Reads a header field stored lowest byte first. It checks no bounds: the caller must know that at
// + 4 bytes exist.
uint32_t Le32(const std::vector<BYTE>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool LoadBmp(const std::string& name, BenchBmp* bmp) {
    bmp->m_strName = name;
    std::string path = InputsDir() + "/" + name + ".bmp";
    // 54 bytes cover the file header and a 40-byte info header, so the fixed offsets read below,
    // up to 33, stay inside the file.
    if (!ReadFileBytes(path, &bmp->m_bytes) || bmp->m_bytes.size() < 54 || bmp->m_bytes[0] != 'B') {
        std::fprintf(stderr, "album-bench: cannot read %s\n", path.c_str());
        return false;
    }
    bmp->m_nOffBits = Le32(bmp->m_bytes, 10);
    bmp->m_nWidth = int32_t(Le32(bmp->m_bytes, 18));
    bmp->m_nHeight = int32_t(Le32(bmp->m_bytes, 22));
    bmp->m_nBitCount = uint16_t(bmp->m_bytes[28] | bmp->m_bytes[29] << 8);
    bmp->m_nCompression = Le32(bmp->m_bytes, 30);
    // A top-down file, whose height is negative, is refused here: the row arithmetic below
    // converts the height to unsigned types.
    bool ok = bmp->m_nWidth > 0 && bmp->m_nHeight > 0 && bmp->m_nOffBits < bmp->m_bytes.size();
    // Only uncompressed data has a size that follows from stride and height; the length of RLE
    // data depends on its runs, so it is not tested here.
    if (ok && bmp->m_nCompression == 0) ok = bmp->PixelBytes() >= bmp->Stride() * size_t(bmp->m_nHeight);
    if (!ok) std::fprintf(stderr, "album-bench: %s is not a BMP this benchmark can use\n", path.c_str());
    return ok;
}

size_t OutputBytes(const BenchBmp& bmp) { return bmp.Stride() * size_t(bmp.m_nHeight); }
// One byte per output pixel, rows padded to four bytes: a width of 1366 gives 1368.
size_t DitherStride(const BenchBmp& bmp) { return (size_t(bmp.m_nWidth) + 3) & ~size_t(3); }

// The expansion into a zeroed bitmap of the picture's size, as the viewer's DIB section is.
bool Expand(const BenchBmp& bmp, BYTE* out, size_t outBytes) {
    return ExpandRle(1, bmp.Pixels(), uint32_t(bmp.PixelBytes()), out, uint32_t(outBytes), uint32_t(bmp.Stride())) == 1;
}

// threads: 1 for the one-thread path, 0 for every core of the process's pool.
void Dither(const BenchBmp& bmp, BYTE* out, unsigned threads) {
    HalftoneDither(bmp.Pixels(), out, uint32_t(bmp.m_nWidth), uint32_t(bmp.m_nHeight), uint32_t(bmp.Stride()),
                   uint32_t(DitherStride(bmp)), threads);
}

// The dither's definition, one pixel at a time with plain division: the check for the fast one.
bool DitherMatchesDefinition(const BenchBmp& bmp, const BYTE* out) {
    for (int32_t y = 0; y < bmp.m_nHeight; ++y) {
        const BYTE* src = bmp.Pixels() + size_t(y) * bmp.Stride();
        const BYTE* dst = out + size_t(y) * DitherStride(bmp);
        for (int32_t x = 0; x < bmp.m_nWidth; ++x) {
            int t = kDitherMatrix[x % 8][y % 8];
            int level[3];
            // 51 is 255 / 5, so a sample falls on levels 0 to 5. A sample of 130 gives 2 with
            // remainder 28: a threshold of 20 raises it to 3, one of 30 leaves it at 2.
            for (int c = 0; c < 3; ++c) level[c] = src[3 * x + c] / 51 + (src[3 * x + c] % 51 > t ? 1 : 0);
            // The levels form a base-6 number, at most 36 * 5 + 6 * 5 + 5 = 215, in which the
            // pixel's first byte, blue in a BMP, weighs most.
            if (dst[x] != kCubeToPalette[36 * level[0] + 6 * level[1] + level[2]]) return false;
        }
    }
    return true;
}

void BenchExpand(benchmark::State& state, const BenchBmp* bmp) {
    size_t bytes = OutputBytes(*bmp);
    std::unique_ptr<BYTE[]> out(new BYTE[bytes]());
    // Zeroed once, as a new bitmap is; every run writes the same bytes over it.
    for (auto _ : state) {
        // The result is ignored here; a failed expansion shows up in CheckImaging.
        Expand(*bmp, out.get(), bytes);
        benchmark::ClobberMemory();
    }
    // Counts bitmap bytes written, not RLE bytes read, so the rate can be set beside memset and
    // memcpy of the same size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Baseline for the expansion: how fast the same number of bytes can be written with no decoding at
// all.
void BenchFill(benchmark::State& state, size_t bytes) {
    std::unique_ptr<BYTE[]> out(new BYTE[bytes]());
    for (auto _ : state) {
        std::memset(out.get(), int(state.iterations() & 0xFF), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Second baseline, which reads as many bytes as it writes.
void BenchCopy(benchmark::State& state, size_t bytes) {
    std::unique_ptr<BYTE[]> in(new BYTE[bytes]()), out(new BYTE[bytes]());
    for (auto _ : state) {
        std::memcpy(out.get(), in.get(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BenchDither(benchmark::State& state, const BenchBmp* bmp, unsigned threads) {
    std::unique_ptr<BYTE[]> out(new BYTE[DitherStride(*bmp) * size_t(bmp->m_nHeight)]());
    for (auto _ : state) {
        Dither(*bmp, out.get(), threads);
        benchmark::ClobberMemory();
    }
    // The counter holds the megapixels of one run; the flag multiplies it by the iterations and
    // divides by the measured time.
    state.counters["MP/s"] = benchmark::Counter(double(bmp->m_nWidth) * bmp->m_nHeight / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// The client area a picture gets on a 1024x768 screen with a caption and frame: the viewer's
// scaled copy of a picture larger than that, made once for each page.
constexpr uint32_t kScreenRoomWidth = 1018, kScreenRoomHeight = 740;

struct ScaledPicture {
    DibInfo bmi = {};
    uint32_t width = 0, height = 0, stride = 0;
};

// Describes the source as an uncompressed bottom-up 24-bit DIB and lets ScaledSize choose the
// result's size, so the check, the timing and the table agree on the dimensions.
ScaledPicture ScaledFor(const BenchBmp& bmp) {
    ScaledPicture s;
    s.bmi.bmiHeader = {40, bmp.m_nWidth, bmp.m_nHeight, 1, 24, 0, 0, 0, 0, 0, 0};
    ScaledSize(uint32_t(bmp.m_nWidth), uint32_t(bmp.m_nHeight), kScreenRoomWidth, kScreenRoomHeight, &s.width,
               &s.height);
    // Rows of 3-byte pixels rounded up to four bytes: a width of 1018 takes 3054 bytes and gets a
    // stride of 3056.
    s.stride = (3 * s.width + 3) & ~3u;
    return s;
}

// threads: 1 for one thread, 0 for every core of the process's pool.
bool ScaleDown(const BenchBmp& bmp, const ScaledPicture& s, BYTE* out, unsigned threads) {
    return ScaleDownDib(s.bmi, bmp.Pixels(), uint32_t(bmp.Stride()), uint32_t(bmp.m_nHeight), uint32_t(bmp.m_nWidth),
                        uint32_t(bmp.m_nHeight), out, s.stride, s.width, s.height, threads);
}

// Result pixels on a grid of rows and columns against the area mean computed for each alone.
bool ScaleMatchesDefinition(const BenchBmp& bmp, const ScaledPicture& s, const BYTE* out) {
    // Overlaps stay whole numbers by measuring in units of which a source column covers s.width
    // and a result column w. With w 5 and s.width 2, result column 0 covers units 0 to 5 and takes
    // weights 2, 2 and 1 from source columns 0, 1 and 2, which add up to w. Rows work alike with
    // h, so the weights of one result pixel sum to total.
    const uint64_t w = uint64_t(bmp.m_nWidth), h = uint64_t(bmp.m_nHeight), total = w * h;
    for (uint32_t Y = 0; Y < s.height; Y += 37) {
        for (uint32_t X = 0; X < s.width; X += 41) {
            uint64_t sum[3] = {0, 0, 0};
            // Starts at the source row in which result row Y begins and stops before the first one
            // that starts at or past its end.
            for (uint64_t y = Y * h / s.height; y < h && y * s.height < (Y + 1) * h; ++y) {
                uint64_t wy = std::min(y * s.height + s.height, (Y + 1) * h) - std::max(y * s.height, Y * h);
                // y and Y count from the top while the DIB stores its bottom row first, hence the
                // flip here and for got below.
                const BYTE* row = bmp.Pixels() + (h - 1 - y) * bmp.Stride();
                for (uint64_t x = X * w / s.width; x < w && x * s.width < (X + 1) * w; ++x) {
                    uint64_t wx = std::min(x * s.width + s.width, (X + 1) * w) - std::max(x * s.width, X * w);
                    // The sums need 64 bits: 255 * w * h passes 32 bits at about 16.8 million
                    // pixels.
                    for (int c = 0; c < 3; ++c) sum[c] += wx * wy * row[3 * x + c];
                }
            }
            const BYTE* got = out + size_t(s.height - 1 - Y) * s.stride + 3 * X;
            // Adding half of total rounds to the nearest value; the scaler must match it exactly,
            // with no tolerance.
            for (int c = 0; c < 3; ++c)
                if (got[c] != (sum[c] + total / 2) / total) return false;
        }
    }
    return true;
}

void BenchScale(benchmark::State& state, const BenchBmp* bmp, unsigned threads) {
    ScaledPicture s = ScaledFor(*bmp);
    std::unique_ptr<BYTE[]> out(new BYTE[size_t(s.stride) * s.height]());
    for (auto _ : state) {
        ScaleDown(*bmp, s, out.get(), threads);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(double(bmp->m_nWidth) * bmp->m_nHeight / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Gives 0 for a zero or negative time, so a benchmark without a median does not print a negative
// rate.
double MegabytesPerSecond(size_t bytes, double seconds) { return seconds > 0 ? double(bytes) / kMB / seconds : 0; }

}  // namespace

bool LoadImagingInputs(ImagingInputs* inputs) {
    for (const char* name : {"runs", "literal"}) {
        BenchBmp rle, expected;
        // Both files load before either is stored, which keeps m_rle[i] and m_rleExpected[i] the
        // same picture; CheckImaging pairs them by index.
        if (!LoadBmp(std::string(name) + "-rle8", &rle) || !LoadBmp(std::string(name) + "-8", &expected)) return false;
        inputs->m_rle.push_back(std::move(rle));
        inputs->m_rleExpected.push_back(std::move(expected));
    }
    for (const char* name : {"elephants-24", "elephants-big-24"}) {
        BenchBmp bmp;
        if (!LoadBmp(name, &bmp)) return false;
        inputs->m_truecolour.push_back(std::move(bmp));
    }
    return true;
}

bool CheckImaging(const ImagingInputs& inputs) {
    bool ok = true;
    for (size_t i = 0; i < inputs.m_rle.size(); ++i) {
        const BenchBmp& rle = inputs.m_rle[i];
        const BenchBmp& expected = inputs.m_rleExpected[i];
        size_t bytes = OutputBytes(rle);
        std::unique_ptr<BYTE[]> out(new BYTE[bytes]());
        // The size test must come before memcmp, which could otherwise read past a shorter
        // expected file. Whole rows are compared, padding included.
        bool same = Expand(rle, out.get(), bytes) && expected.PixelBytes() >= bytes &&
                    std::memcmp(out.get(), expected.Pixels(), bytes) == 0;
        std::printf("  %-22s RLE8 expansion %s\n", rle.m_strName.c_str(), same ? "equals the uncompressed file" : "DIFFERS");
        // same is worked out before it is folded in, so one failure does not keep the later checks
        // from running and printing.
        ok = ok && same;
    }
    for (const BenchBmp& bmp : inputs.m_truecolour) {
        for (unsigned threads : {1u, 0u}) {
            // A fresh zeroed buffer for each thread count, so the second path cannot pass on
            // pixels left by the first.
            std::unique_ptr<BYTE[]> out(new BYTE[DitherStride(bmp) * size_t(bmp.m_nHeight)]());
            Dither(bmp, out.get(), threads);
            bool same = DitherMatchesDefinition(bmp, out.get());
            std::printf("  %-22s dither on %s %s\n", bmp.m_strName.c_str(), threads == 1 ? "one thread" : "all cores",
                        same ? "matches its definition" : "DIFFERS");
            ok = ok && same;
        }
        ScaledPicture s = ScaledFor(bmp);
        for (unsigned threads : {1u, 0u}) {
            std::unique_ptr<BYTE[]> out(new BYTE[size_t(s.stride) * s.height]());
            bool same = ScaleDown(bmp, s, out.get(), threads) && ScaleMatchesDefinition(bmp, s, out.get());
            std::printf("  %-22s scaled down to %ux%u on %s %s\n", bmp.m_strName.c_str(), s.width, s.height,
                        threads == 1 ? "one thread" : "all cores", same ? "matches its definition" : "DIFFERS");
            ok = ok && same;
        }
    }
    return ok;
}

void RegisterImagingBenchmarks(const ImagingInputs& inputs) {
    for (const BenchBmp& bmp : inputs.m_rle) {
        Configure(benchmark::RegisterBenchmark(("rle8/" + bmp.m_strName).c_str(), BenchExpand, &bmp));
        Configure(benchmark::RegisterBenchmark(("memset/" + bmp.m_strName).c_str(), BenchFill, OutputBytes(bmp)));
        Configure(benchmark::RegisterBenchmark(("memcpy/" + bmp.m_strName).c_str(), BenchCopy, OutputBytes(bmp)));
    }
    for (const BenchBmp& bmp : inputs.m_truecolour) {
        Configure(benchmark::RegisterBenchmark(("dither/" + bmp.m_strName).c_str(), BenchDither, &bmp, 1u));
        // The all-cores runs go by wall clock, since CPU time does not show how long work shared
        // between threads takes.
        Configure(benchmark::RegisterBenchmark(("dither-all/" + bmp.m_strName).c_str(), BenchDither, &bmp, 0u))
            ->UseRealTime();
        Configure(benchmark::RegisterBenchmark(("scale-down/" + bmp.m_strName).c_str(), BenchScale, &bmp, 1u));
        Configure(benchmark::RegisterBenchmark(("scale-down-all/" + bmp.m_strName).c_str(), BenchScale, &bmp, 0u))
            ->UseRealTime();
    }
}

// Returns how many dither targets were missed; the expansion and scaling figures are printed but
// never counted.
int PrintImagingTable(const ImagingInputs& inputs, const MedianCollector& medians) {
    std::printf("\nRLE8 expansion, MB of bitmap written per CPU second (median of %d runs)\n", kRepetitions);
    std::printf("%-14s %-10s %9s %9s %9s %9s %12s\n", "file", "size", "RLE MB", "ours", "memset", "memcpy",
                "ours/memcpy");
    for (const BenchBmp& bmp : inputs.m_rle) {
        size_t bytes = OutputBytes(bmp);
        double ours = MegabytesPerSecond(bytes, medians.Seconds("rle8/" + bmp.m_strName));
        double fill = MegabytesPerSecond(bytes, medians.Seconds("memset/" + bmp.m_strName));
        double copy = MegabytesPerSecond(bytes, medians.Seconds("memcpy/" + bmp.m_strName));
        // Two positive 32-bit numbers, the x and the NUL take at most 22 bytes.
        char size[24];
        std::snprintf(size, sizeof size, "%dx%d", bmp.m_nWidth, bmp.m_nHeight);
        std::printf("%-14s %-10s %9.1f %9.0f %9.0f %9.0f %12.2f\n", bmp.m_strName.c_str(), size,
                    double(bmp.PixelBytes()) / kMB, ours, fill, copy, copy > 0 ? ours / copy : 0.0);
    }
    int missed = 0;
    std::printf("\nHalftone dither of 24-bit pictures, one thread in CPU time, all cores in wall-clock time "
                "(median of %d runs)\n", kRepetitions);
    for (const BenchBmp& bmp : inputs.m_truecolour) {
        double seconds = medians.Seconds("dither/" + bmp.m_strName);
        double all = medians.RealSeconds("dither-all/" + bmp.m_strName);
        // A negative median means the benchmark did not run; the picture is then skipped and does
        // not count as missed.
        if (seconds < 0 || all < 0) {
            std::printf("  %-18s not run\n", bmp.m_strName.c_str());
            continue;
        }
        bool screen = bmp.m_nWidth == 1920 && bmp.m_nHeight == 1080;
        // 1920x1080 is 2.0736 megapixels, so a time of 5 ms would print as about 415 MP/s.
        double mp = double(bmp.m_nWidth) * bmp.m_nHeight / 1e6;
        std::printf("  %-18s %dx%d  %7.2f ms  %7.1f MP/s   all cores %7.2f ms  %7.1f MP/s", bmp.m_strName.c_str(),
                    bmp.m_nWidth, bmp.m_nHeight, seconds * 1e3, mp / seconds, all * 1e3, mp / all);
        if (screen) {
            // Only the one-thread time is held to the budget, and only for the 1920x1080 size
            // tested above.
            bool met = seconds < kDitherBudget;
            std::printf("  target < %.0f ms: %s", kDitherBudget * 1e3, met ? "met" : "MISSED");
            missed += met ? 0 : 1;
        }
        std::printf("\n");
    }
    std::printf("\nScaling down to a 1024x768 screen's client room of %ux%u (area averaging, once per page of a "
                "larger picture), one thread in CPU time, all cores in wall-clock time (median of %d runs)\n",
                kScreenRoomWidth, kScreenRoomHeight, kRepetitions);
    for (const BenchBmp& bmp : inputs.m_truecolour) {
        double seconds = medians.Seconds("scale-down/" + bmp.m_strName);
        double all = medians.RealSeconds("scale-down-all/" + bmp.m_strName);
        ScaledPicture s = ScaledFor(bmp);
        if (seconds < 0 || all < 0) {
            std::printf("  %-18s not run\n", bmp.m_strName.c_str());
            continue;
        }
        // The rate counts source pixels, as the counter in BenchScale does, not pixels of the
        // smaller result.
        double mp = double(bmp.m_nWidth) * bmp.m_nHeight / 1e6;
        std::printf("  %-18s %dx%d -> %ux%u  %7.2f ms  %7.1f MP/s   all cores %7.2f ms  %7.1f MP/s\n",
                    bmp.m_strName.c_str(), bmp.m_nWidth, bmp.m_nHeight, s.width, s.height, seconds * 1e3,
                    mp / seconds, all * 1e3, mp / all);
    }
    return missed;
}
