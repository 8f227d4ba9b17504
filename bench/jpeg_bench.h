// JPEG decoding: ours, libjpeg-turbo and stb_image on the same files, checked, timed, tabled.
#pragma once
#include <vector>

#include "bench/peak_memory.h"
#include "bench/pictures.h"
#include "bench/summary.h"

// Decodes every picture with every decoder once and compares the pixels (ours and stb_image
// against libjpeg-turbo within a PSNR bound); false, with the failures printed, when one is off,
// so that a broken decoder is never timed.
bool CheckJpegOutputs(const std::vector<BenchJpeg>& pics);
void RegisterJpegBenchmarks(const std::vector<BenchJpeg>& pics);
// The timed loops, in megapixels per second: ours on `threads` (1 the one-thread path, 0 every
// core), libjpeg-turbo into its buffer.
void BenchOurJpeg(benchmark::State& state, const BenchJpeg* pic, unsigned threads);
void BenchTurbo(benchmark::State& state, const BenchJpeg* pic);
// Megapixels per second and ratios per file; returns how many speed targets were missed.
int PrintJpegTable(const std::vector<BenchJpeg>& pics, const MedianCollector& medians);

struct JpegMemoryReport {
    const BenchJpeg* m_pPic;
    size_t m_nPlaneBytes;   // 256 bytes for every coefficient block of the frame
    size_t m_nBitmapBytes;  // the MCU-rounded 24-bit bitmap
    PeakMemory m_peak;      // of probe + decode, the bitmap allocated inside
    bool m_bDecoded;
};
// Peak memory of our decode of the largest progressive picture (null pic when there is none).
JpegMemoryReport MeasureJpegMemory(const std::vector<BenchJpeg>& pics);
// Returns 1 when the peak exceeds planes + bitmap + 10%, else 0.
int PrintJpegMemory(const JpegMemoryReport& report);
