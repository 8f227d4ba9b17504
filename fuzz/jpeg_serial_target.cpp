// The decoder's fast paths (Huffman look-ahead, the AVX2 builds of the hot loops) against its
// reference (bit-serial Huffman decoding, the plain builds): on any file both must give the same
// result, size, messages and pixels. Buffers of exactly the probed size, filled alike beforehand.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/hooks.h"
#include "fuzz/check.h"
#include "fuzz/render_check.h"
#include "jpeg/decoder.h"
#include "jpeg/simd.h"

namespace {

struct Decoding {
    int32_t result;
    uint32_t width, height;
    std::vector<BYTE> pixels;
    std::vector<CString> messages;
};

Decoding Decode(const uint8_t* data, uint32_t length, const JpegImageInfo& probe, bool reference) {
    Decoding d;
    const int32_t stride = static_cast<int32_t>(3 * probe.m_nWidth);
    d.pixels.assign(static_cast<size_t>(stride) * probe.m_nHeight, 0x5A);
    AfxClearRecorded();
#if JPEG_HAVE_AVX2_PATH
    g_bJpegAllowAvx2 = !reference;
#endif
    CJpegDecoder decoder;
    decoder.m_bSerialHuffman = reference;
    d.result = decoder.Decode(data, length, d.pixels.data() + static_cast<size_t>(probe.m_nHeight - 1) * stride,
                              stride);
    d.width = decoder.m_nWidth;
    d.height = decoder.m_nHeight;
    d.messages = AfxRecordedMessages();
    AfxClearRecorded();
#if JPEG_HAVE_AVX2_PATH
    g_bJpegAllowAvx2 = true;
#endif
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    JpegImageInfo probe = {};
    const bool probed = JpegReadHeader(data, length, &probe);
    AfxClearRecorded();
    if (!probed || probe.m_nWidth == 0 || probe.m_nHeight == 0 || !FuzzFits(probe.m_nWidth, probe.m_nHeight))
        return 0;
    const Decoding fast = Decode(data, length, probe, false);
    const Decoding reference = Decode(data, length, probe, true);
    FuzzCheck(fast.result == reference.result, "both paths give the same result");
    FuzzCheck(fast.width == reference.width && fast.height == reference.height, "both paths report the same size");
    FuzzCheck(fast.messages == reference.messages, "both paths show the same messages");
    FuzzCheck(fast.pixels == reference.pixels, "both paths write the same pixels");
    return 0;
}
