// The imaging layer: RLE8 expansion beside plain memory fills and copies of the same size, and
// the halftone dither of 24-bit pictures, and their scaling down to the screen.
#pragma once
#include <string>
#include <vector>

#include "bench/summary.h"
#include "framework/types.h"

// A BMP file's fields the benchmarks need, and its bytes.
struct BenchBmp {
    std::string m_strName;
    std::vector<BYTE> m_bytes;
    uint32_t m_nOffBits = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint16_t m_nBitCount = 0;
    uint32_t m_nCompression = 0;

    const BYTE* Pixels() const { return m_bytes.data() + m_nOffBits; }
    size_t PixelBytes() const { return m_bytes.size() - m_nOffBits; }
    // Bytes of one stored row of the uncompressed picture (rounded up to 4).
    size_t Stride() const { return (size_t(m_nWidth) * m_nBitCount / 8 + 3) & ~size_t(3); }
};

struct ImagingInputs {
    std::vector<BenchBmp> m_rle;           // RLE8 pictures
    std::vector<BenchBmp> m_rleExpected;   // the same pictures uncompressed
    std::vector<BenchBmp> m_truecolour;    // 24-bit pictures for the dither
};

// Reads the BMPs make-inputs made; false (with a message) when one is missing or malformed.
bool LoadImagingInputs(ImagingInputs* inputs);
// Runs each step once and checks its output; false, with the failures printed, when one is wrong.
bool CheckImaging(const ImagingInputs& inputs);
void RegisterImagingBenchmarks(const ImagingInputs& inputs);
// Returns how many targets were missed.
int PrintImagingTable(const ImagingInputs& inputs, const MedianCollector& medians);
