// Our decoder driven as the viewer drives it: the probe for the MCU-rounded size, then the decode
// into a bottom-up BGR bitmap of that size (the DIB section's layout).
#pragma once
#include <vector>

#include "bench/image_compare.h"
#include "bench/pictures.h"

class OurDecoder {
public:
    // Allocates the bitmap when the probe succeeds; Decode fails otherwise. threads: 1 for the
    // one-thread path, 0 for every core of the process's pool.
    explicit OurDecoder(const BenchJpeg& pic, unsigned threads = 1);
    // Probe and decode; true when both succeed and the decode reached EOI.
    bool Decode();
    // The picture's own rows, top first.
    BgrImage Image() const;
    size_t BitmapBytes() const { return m_bits.size(); }
    const std::vector<BYTE>& Bitmap() const { return m_bits; }

private:
    const BenchJpeg& m_pic;
    unsigned m_nThreads;
    uint32_t m_nRoundedWidth = 0;
    uint32_t m_nRoundedHeight = 0;
    std::vector<BYTE> m_bits;  // bottom row first, as a DIB section holds it
};

// Probe and decode into a fresh bitmap of the rounded size; bitmapBytes receives its size.
bool OurDecodeOnce(const BenchJpeg& pic, size_t* bitmapBytes, unsigned threads);
