// Our decoder driven as the viewer drives it: the probe for the MCU-rounded size, then the decode
// into a bottom-up BGR bitmap of that size (the DIB section's layout).
#pragma once
#include <vector>

#include "bench/image_compare.h"
#include "bench/pictures.h"

// False where the decoder has not been built into this tree.
bool HaveOurJpeg();

class OurDecoder {
public:
    // Allocates the bitmap when the probe succeeds; Decode fails otherwise.
    explicit OurDecoder(const BenchJpeg& pic);
    // Probe and decode; true when both succeed and the decode reached EOI.
    bool Decode();
    // The picture's own rows, top first.
    BgrImage Image() const;
    size_t BitmapBytes() const { return m_bits.size(); }

private:
    const BenchJpeg& m_pic;
    uint32_t m_nRoundedWidth = 0;
    uint32_t m_nRoundedHeight = 0;
    std::vector<BYTE> m_bits;  // bottom row first, as a DIB section holds it
};

// Probe and decode into a fresh bitmap of the rounded size; bitmapBytes receives its size.
bool OurDecodeOnce(const BenchJpeg& pic, size_t* bitmapBytes);
