// album-bench: our JPEG decoder beside libjpeg-turbo and stb_image on the same photographs, and
// the imaging layer's RLE8 expansion and halftone dither, and the decoder's scaling over picture sizes
// and cores. Outputs are checked before anything is
// timed; the tables at the end give the medians, the ratios and the targets met or missed.
// Google Benchmark's flags (--benchmark_filter=...) pass through.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/hostile.h"
#include "bench/imaging_bench.h"
#include "bench/jpeg_bench.h"
#include "bench/pictures.h"
#include "bench/scaling.h"
#include "bench/summary.h"
#include "framework/hooks.h"

namespace {

// The progress caption goes nowhere, as it would to a window; recording it would grow a list.
int NoMessageBox(const CString&, UINT) { return 1; }
void NoCaption(const CString&) {}
const FrameworkBackend kQuietBackend = {NoMessageBox, NoCaption};

}  // namespace

int main(int argc, char** argv) {
    const std::string memoryFlag = "--peak-memory=";
    if (argc == 3 && std::string(argv[1]).compare(0, memoryFlag.size(), memoryFlag) == 0)
        return RunPeakMemoryChild(argv[1] + memoryFlag.size(), argv[2]);
    // --hostile: the hostile files' table alone.
    if (argc == 2 && std::string(argv[1]) == "--hostile") {
        AfxSetBackend(&kQuietBackend);
        return PrintHostileTable() == 0 ? 0 : 1;
    }
    // Our defaults go first, so that flags given on the command line override them. The
    // repetitions of all benchmarks are interleaved at random, so that a change in the machine's
    // load during the run falls on every decoder alike instead of on whichever ran then.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
    char* defaults[] = {const_cast<char*>(repetitions.c_str()), const_cast<char*>("--benchmark_min_time=0.2"),
                        const_cast<char*>("--benchmark_min_warmup_time=0.1"),
                        const_cast<char*>("--benchmark_report_aggregates_only=true"),
                        const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), std::begin(defaults), std::end(defaults));
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    AfxSetBackend(&kQuietBackend);

    std::vector<BenchJpeg> pictures, scaling;
    ImagingInputs imaging;
    if (!MakeInputs() || !LoadBenchJpegs(&pictures) || !LoadImagingInputs(&imaging) || !LoadScalingJpegs(&scaling))
        return 1;

    // Measured first, in a process that has not yet held the benchmarks' buffers.
    JpegMemoryReport memory = MeasureJpegMemory(pictures);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::snprintf(self, sizeof self, "%s", argv[0]);
    std::vector<ScalingMemory> scalingMemory = MeasureScalingMemory(scaling, self);
    if (!CheckJpegOutputs(pictures) || !CheckImaging(imaging) || !CheckScalingOutputs(scaling)) {
        std::fprintf(stderr, "album-bench: an output is wrong; nothing was timed\n");
        return 1;
    }

    RegisterJpegBenchmarks(pictures);
    RegisterImagingBenchmarks(imaging);
    RegisterScalingBenchmarks(scaling);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();

    // The decoder is built with the same flags here as in the programs (cmake/AlbumCommon.cmake).
    std::printf("\nThe decoder as the programs ship it: built with %s in this tree and in theirs\n", ALBUM_DECODER_FLAGS);
    int missed = PrintJpegTable(pictures, medians);
    missed += PrintImagingTable(imaging, medians);
    missed += PrintJpegMemory(memory);
    missed += PrintScalingTable(scaling, scalingMemory, medians);
    missed += PrintHostileTable();
    std::printf("\nTargets missed: %d\n", missed);
    return 0;
}
