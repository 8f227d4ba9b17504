/*
 * Measures how far two pictures differ, sample by sample, and puts the result into words.
 */
#include "bench/image_compare.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

ImageDifference CompareImages(const BgrImage& a, const BgrImage& b) {
    // Mismatched or empty pictures return these worst-case values.
    ImageDifference d{false, 0.0, 255};
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight || a.m_pixels.size() != b.m_pixels.size() ||
        a.m_pixels.empty())
        return d;
    d.m_bSameSize = true;
    d.m_nMaxDiff = 0;
    uint64_t squares = 0;
    for (size_t i = 0; i < a.m_pixels.size(); ++i) {
        int diff = std::abs(int(a.m_pixels[i]) - int(b.m_pixels[i]));
        squares += uint64_t(diff * diff);
        if (diff > d.m_nMaxDiff) d.m_nMaxDiff = diff;
    }
    double mse = double(squares) / double(a.m_pixels.size());
    // Equal pictures would divide by zero, so they get infinity. If every sample is off by 1, mse
    // is 1 and the result about 48.1 dB.
    d.m_psnr = mse == 0.0 ? std::numeric_limits<double>::infinity() : 10.0 * std::log10(255.0 * 255.0 / mse);
    return d;
}

std::string DescribeDifference(const ImageDifference& d) {
    if (!d.m_bSameSize) return "sizes differ";
    char text[64];
    std::snprintf(text, sizeof text, "PSNR %.1f dB, max %d", d.m_psnr, d.m_nMaxDiff);
    return text;
}
