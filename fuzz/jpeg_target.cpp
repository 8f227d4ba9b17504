// The JPEG probe and decode as the viewer calls them: the probe's size gives a bottom-up buffer of
// that many rows at 3 bytes per pixel, which the decode fills from its top row.
#include <cstdint>
#include <vector>

#include "framework/hooks.h"
#include "fuzz/check.h"
#include "jpeg/jpeg.h"

namespace {

// Bigger frames are refused as a failed bitmap allocation would; it keeps every run fast.
constexpr uint64_t kMaxPixels = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JpegImageInfo untouched = {0xDEADBEEF, 0xFEEDFACE};
    JpegImageInfo probe = untouched;
    if (!JpegReadHeader(data, static_cast<uint32_t>(size), &probe)) {
        FuzzCheck(probe.m_nHeight == untouched.m_nHeight && probe.m_nWidth == untouched.m_nWidth,
                  "a failed probe leaves the size record alone");
        AfxClearRecorded();
        return 0;
    }
    uint64_t width = probe.m_nWidth, height = probe.m_nHeight;
    if (width > 0 && height > 0 && width * height <= kMaxPixels) {
        int32_t stride = static_cast<int32_t>(3 * width);
        std::vector<BYTE> pixels(static_cast<size_t>(stride * height));
        JpegImageInfo frame = {};
        JpegDecode(data, static_cast<uint32_t>(size), pixels.data() + (height - 1) * stride, stride, &frame);
        FuzzCheck(frame.m_nWidth <= width && frame.m_nHeight <= height, "the frame fits the probed size");
    }
    AfxClearRecorded();
    return 0;
}
