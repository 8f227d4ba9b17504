// libjpeg-turbo (as Debian ships it, SIMD on, default settings, output in blue-green-red order)
// and stb_image (its own RGB output), the decoders ours is measured against.
#pragma once
#include <vector>

#include "bench/image_compare.h"
#include "bench/pictures.h"

// Fills the picture's size and sampling from its frame header.
bool TurboReadHeader(BenchJpeg* pic);

// Decodes into a buffer kept from call to call, as an application decoding into its bitmap would.
class TurboDecoder {
public:
    explicit TurboDecoder(const BenchJpeg& pic);
    bool Decode();
    BgrImage Image() const;

private:
    const BenchJpeg& m_pic;
    std::vector<unsigned char> m_pixels;  // top-down BGR rows
};

// One stb_image decode to RGB; the result's pixels are freed before returning.
bool StbDecode(const BenchJpeg& pic);
// The same, kept and turned into BGR for the check.
bool StbImage(const BenchJpeg& pic, BgrImage* image);
