// Runs the decoder the way the viewer does: probe, a bottom-up buffer of exactly the probed
// size (so that an address sanitizer sees any write outside it), decode into it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "jpeg/kernels.h"
#include "jpeg_writer.h"

struct Decoded {
    bool probed = false;
    JpegImageInfo probe = {0, 0};   // the rounded size: the buffer's
    int32_t result = -1;            // -1 when the probe failed and nothing was decoded
    JpegImageInfo info = {0, 0};    // what the decode reported
    JpegDecodeReport report;        // and what it says it wrote
    Bytes pixels;                   // BGR, top row first, 3 x probe width per row
    std::vector<std::string> messages;
    std::vector<std::string> captions;

    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(size_t(y) * probe.m_nWidth + x) * 3]; }
    // The grey level of a pixel whose three bytes must agree (-1 when they do not).
    int Grey(uint32_t x, uint32_t y) const;
};

// The grey level of every pixel of 8x8 block (bx, by), or -1 when they differ.
int BlockGrey(const Decoded& d, int bx, int by);

// The fast and the reference kernels, for tests of the stages on their own: both must give the
// integers a test expects.
struct NamedKernels {
    const char* name;
    JpegKernels kernels;
};
std::vector<NamedKernels> BothKernels();

// serial: the decoder's reference path (JpegDecodeOptions::m_bReference) on one thread, with
// 32-bit coefficient planes from the start;
// otherwise the fast path on every core, its work split into the smallest pieces so that even
// small files take the paths of many threads.
// fill: the buffer's initial content.
Decoded DecodeJpeg(const Bytes& file, bool serial = false, uint8_t fill = 0);
Decoded DecodeJpegWith(const Bytes& file, const JpegDecodeOptions& options, uint8_t fill = 0);

// Both ways must agree on everything: pixels, results, sizes and messages.
void ExpectSameDecoding(const Decoded& fast, const Decoded& serial, const std::string& what);

Bytes ReadFileBytes(const std::string& path);
