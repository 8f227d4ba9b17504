/*
 * Times three JPEG decoders over one list of pictures, checks their pixels, prints a table of
 * rates, and measures the memory of one decode. Registration gives each timed loop a pointer to an
 * element of the caller's vector, so that vector must stay alive and unmoved until the benchmarks
 * have run. The name built at registration is also the key by which the table looks up the median,
 * so both go through the same helper. The memory report is filled by one function and judged by
 * another, which lets the measuring happen long before the printing.
 */
#include "bench/jpeg_bench.h"

#include <cstdio>
#include <string>

#include "bench/our_decoder.h"
#include "bench/reference_decoders.h"

namespace {

// Our integer transform and box upsampling against libjpeg-turbo's slow-integer transform and
// smooth upsampling: a right decode stays well above this, a wrong one falls far below.
constexpr double kMinPsnr = 30.0;

// For the picture aqua-420 and the decoder ours this gives jpeg/aqua-420/ours.
std::string Name(const BenchJpeg& pic, const char* decoder) { return "jpeg/" + pic.m_strName + "/" + decoder; }

// The counter holds the megapixels of a single decode; the library multiplies it by the iteration
// count and divides by the measured time, so it is set once, after the loop.
void SetRate(benchmark::State& state, const BenchJpeg& pic) {
    state.counters["MP/s"] = benchmark::Counter(pic.Megapixels(), benchmark::Counter::kIsIterationInvariantRate);
}

void BenchOurs(benchmark::State& state, const BenchJpeg* pic) { BenchOurJpeg(state, pic, 1); }

void BenchStb(benchmark::State& state, const BenchJpeg* pic) {
    for (auto _ : state) {
        if (!StbDecode(*pic)) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    SetRate(state, *pic);
}

// The comparison and its printed line come even after a failed decode, but the result is then
// false whatever the images hold.
bool CheckAgainst(const BenchJpeg& pic, const char* decoder, bool decoded, const BgrImage& image,
                  const BgrImage& reference) {
    ImageDifference d = CompareImages(image, reference);
    bool ok = decoded && d.m_bSameSize && d.m_psnr >= kMinPsnr;
    std::printf("  %-22s %-6s %s%s\n", pic.m_strName.c_str(), decoder, decoded ? "" : "decode failed, ",
                DescribeDifference(d).c_str());
    return ok;
}

// A rate of 0 stands for "no measurement": the print helpers show it as a dash and the table gives
// such a row no verdict.
double Rate(const BenchJpeg& pic, double seconds) { return seconds > 0 ? pic.Megapixels() / seconds : 0.0; }

void PrintRate(double rate) {
    if (rate > 0)
        std::printf(" %8.1f", rate);
    else
        std::printf(" %8s", "-");
}

void PrintRatio(double ours, double other) {
    if (ours > 0 && other > 0)
        std::printf(" %10.2f", ours / other);
    else
        std::printf(" %10s", "-");
}

}  // namespace

// The decoder, with its bitmap, is built before the loop, so allocating and clearing the bitmap is
// not part of the timed work.
void BenchOurJpeg(benchmark::State& state, const BenchJpeg* pic, unsigned threads) {
    OurDecoder decoder(*pic, threads);
    for (auto _ : state) {
        if (!decoder.Decode()) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    SetRate(state, *pic);
}

void BenchTurbo(benchmark::State& state, const BenchJpeg* pic) {
    TurboDecoder decoder(*pic);
    for (auto _ : state) {
        if (!decoder.Decode()) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    SetRate(state, *pic);
}

bool CheckJpegOutputs(const std::vector<BenchJpeg>& pics) {
    std::printf("Output check against libjpeg-turbo (PSNR at least %.0f dB):\n", kMinPsnr);
    bool ok = true;
    for (const BenchJpeg& pic : pics) {
        TurboDecoder turbo(pic);
        // Without a reference picture neither of the other decoders can be judged, so the whole
        // check fails, but the remaining pictures are still examined.
        if (!turbo.Decode()) {
            std::printf("  %-22s libjpeg-turbo cannot decode it\n", pic.m_strName.c_str());
            ok = false;
            continue;
        }
        BgrImage reference = turbo.Image();
        OurDecoder ours(pic);
        bool decoded = ours.Decode();
        // The call stands left of && so that it runs and prints its line even when an earlier
        // check has already failed.
        ok = CheckAgainst(pic, "ours", decoded, ours.Image(), reference) && ok;
        BgrImage stb;
        decoded = StbImage(pic, &stb);
        ok = CheckAgainst(pic, "stb", decoded, stb, reference) && ok;
    }
    return ok;
}

void RegisterJpegBenchmarks(const std::vector<BenchJpeg>& pics) {
    for (const BenchJpeg& pic : pics) {
        Configure(benchmark::RegisterBenchmark(Name(pic, "ours").c_str(), BenchOurs, &pic));
        Configure(benchmark::RegisterBenchmark(Name(pic, "turbo").c_str(), BenchTurbo, &pic));
        Configure(benchmark::RegisterBenchmark(Name(pic, "stb").c_str(), BenchStb, &pic));
    }
}

int PrintJpegTable(const std::vector<BenchJpeg>& pics, const MedianCollector& medians) {
    std::printf("\nJPEG decoding, megapixels per CPU second, ours on one thread (median of %d runs)\n", kRepetitions);
    std::printf("%-20s %-10s %-18s %8s %8s %8s %10s %10s  %s\n", "file", "size", "kind", "ours", "turbo", "stb",
                "ours/turbo", "ours/stb", "target");
    int missed = 0;
    for (const BenchJpeg& pic : pics) {
        double ours = Rate(pic, medians.Seconds(Name(pic, "ours")));
        double turbo = Rate(pic, medians.Seconds(Name(pic, "turbo")));
        double stb = Rate(pic, medians.Seconds(Name(pic, "stb")));
        char size[24], kind[32];
        std::snprintf(size, sizeof size, "%ux%u", pic.m_nWidth, pic.m_nHeight);
        // BenchJpeg has no field for restart intervals, so the kind comes from the -rst suffix
        // that LoadBenchJpegs puts in the name.
        bool restart = pic.m_strName.find("-rst") != std::string::npos;
        std::snprintf(kind, sizeof kind, "%s %s", pic.m_bProgressive ? "progressive" : restart ? "restart" : "baseline",
                      pic.m_strSampling.c_str());
        std::printf("%-20s %-10s %-18s", pic.m_strName.c_str(), size, kind);
        PrintRate(ours);
        PrintRate(turbo);
        PrintRate(stb);
        PrintRatio(ours, turbo);
        PrintRatio(ours, stb);
        const char* verdict = "-";
        // All three rates are needed for a verdict; otherwise the row keeps its dash and does not
        // count as missed.
        if (ours > 0 && turbo > 0 && stb > 0) {
            // With ours at 100, turbo at 150 and stb at 90, a baseline file meets its target (100
            // >= 90 and 100 >= 75), while a progressive one misses it (100 < 150).
            bool met = pic.m_bProgressive ? ours >= turbo : ours >= stb && ours >= 0.5 * turbo;
            verdict = met ? "met" : "MISSED";
            missed += met ? 0 : 1;
        }
        std::printf("  %s %s\n", verdict, pic.m_bProgressive ? "(>= 1.0 turbo)" : "(>= 1.0 stb, >= 0.5 turbo)");
    }
    return missed;
}

// The report keeps a pointer into pics, so pics must outlive it.
JpegMemoryReport MeasureJpegMemory(const std::vector<BenchJpeg>& pics) {
    JpegMemoryReport report{};
    for (const BenchJpeg& pic : pics) {
        // The null test comes first because there is nothing to compare with until one progressive
        // picture is found; of equally large ones the first stays.
        if (pic.m_bProgressive && (!report.m_pPic || pic.Megapixels() > report.m_pPic->Megapixels()))
            report.m_pPic = &pic;
    }
    if (!report.m_pPic) return report;
    const BenchJpeg& pic = *report.m_pPic;
    size_t mcuWidth = 8u * pic.m_nMaxH, mcuHeight = 8u * pic.m_nMaxV;
    // Both divisions round up, since a partly covered MCU is stored whole. A 100x50 picture with
    // factors 2x2 has 16x16 MCUs, 7 across and 4 down, so 28; with three components each has 4 + 2
    // = 6 blocks, and the planes take 256 * 28 * 6 = 43008 bytes.
    size_t mcus = ((pic.m_nWidth + mcuWidth - 1) / mcuWidth) * ((pic.m_nHeight + mcuHeight - 1) / mcuHeight);
    size_t blocksPerMcu = size_t(pic.m_nMaxH) * pic.m_nMaxV + (pic.m_nComponents - 1u);
    report.m_nPlaneBytes = 256 * mcus * blocksPerMcu;
    // The measured call itself fills in the bitmap size and the success flag; 0 threads asks for
    // every core.
    report.m_peak = MeasurePeakMemory([&] { report.m_bDecoded = OurDecodeOnce(pic, &report.m_nBitmapBytes, 0); });
    return report;
}

int PrintJpegMemory(const JpegMemoryReport& report) {
    if (!report.m_pPic) return 0;
    std::printf("\nPeak memory of our decode of %s (%ux%u, progressive %s)\n", report.m_pPic->m_strName.c_str(),
                report.m_pPic->m_nWidth, report.m_pPic->m_nHeight, report.m_pPic->m_strSampling.c_str());
    // A failed decode counts as one missed target, whereas having no progressive picture counts as
    // none.
    if (!report.m_bDecoded) {
        std::printf("  not measured: the decode failed\n");
        return 1;
    }
    const double mb = 1024.0 * 1024.0;
    size_t budget = report.m_nPlaneBytes + report.m_nBitmapBytes;
    // The tenth is taken in whole bytes, rounding down: a budget of 1005 gives a limit of 1105.
    size_t limit = budget + budget / 10;
    std::printf("  coefficient planes %.1f MB + bitmap %.1f MB = %.1f MB; limit +10%% = %.1f MB\n",
                report.m_nPlaneBytes / mb, report.m_nBitmapBytes / mb, budget / mb, limit / mb);
    std::printf("  operator new calls during the decode: %zu\n", report.m_peak.m_nHeapCalls);
    int missed = 0;
    if (report.m_peak.m_bResidentKnown) {
        size_t rss = report.m_peak.m_nResidentPeak;
        std::printf("  resident-set growth at its peak %.1f MB: %.3f x budget\n", rss / mb,
                    double(rss) / double(budget));
        missed = rss > limit ? 1 : 0;
    } else {
        std::printf("  resident-set growth not measurable here (no /proc/self/clear_refs)\n");
    }
    std::printf("  target (<= planes + bitmap + 10%%): %s\n", missed ? "MISSED" : "met");
    return missed ? 1 : 0;
}
