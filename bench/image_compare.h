// Decoded pictures in one layout, top row first, for checking a decoder against another.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// width x height pixels, 3 bytes each in blue, green, red order, rows packed top to bottom.
struct BgrImage {
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    std::vector<uint8_t> m_pixels;
};

struct ImageDifference {
    bool m_bSameSize;
    double m_psnr;     // dB over all samples; infinity when equal
    int m_nMaxDiff;    // largest difference of one sample
};

ImageDifference CompareImages(const BgrImage& a, const BgrImage& b);
// "PSNR 38.2 dB, max 21" or "sizes differ".
std::string DescribeDifference(const ImageDifference& d);
