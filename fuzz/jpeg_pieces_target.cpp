// The decoder's work split as it is for real pictures: pictures of up to 2^21 pixels decoded on
// every core in the default pieces (the split baseline decoding's pieces of 8 KiB and up, the
// progressive scans side by side, restart intervals and bands by threads) and on one thread:
// the same result, size, messages, pixels and report, and the split decoding within its bound
// of work (at most 9 times the bits of the true blocks plus 9 pieces).
#include <cstdint>
#include <vector>

#include "framework/hooks.h"
#include "fuzz/check.h"
#include "fuzz/jpeg_decoding.h"
#include "jpeg/jpeg.h"

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 21;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    JpegImageInfo probe = {};
    const bool probed = JpegReadHeader(data, length, &probe);
    AfxClearRecorded();
    if (!probed || probe.m_nWidth == 0 || probe.m_nHeight == 0 ||
        uint64_t(probe.m_nWidth) * probe.m_nHeight > kMaxPixels)
        return 0;
    JpegSplitWork work;
    JpegDecodeOptions everyCore, oneThread;
    everyCore.m_pSplitWork = &work;
    oneThread.m_nThreads = 1;
    const FuzzDecoding expected = FuzzDecode(data, length, probe, oneThread);
    const FuzzDecoding threads = FuzzDecode(data, length, probe, everyCore);
    FuzzCheck(threads.result == expected.result, "every core and one thread give the same result");
    FuzzCheck(threads.width == expected.width && threads.height == expected.height, "both report the same size");
    FuzzCheck(threads.messages == expected.messages, "both show the same messages");
    FuzzCheck(threads.pixels == expected.pixels, "both write the same pixels");
    FuzzCheck(threads.report.m_bWroteRows == expected.report.m_bWroteRows &&
                  threads.report.m_bSaidWhy == expected.report.m_bSaidWhy &&
                  threads.report.m_bNoMemory == expected.report.m_bNoMemory,
              "both give the same report");
    FuzzCheck(work.m_nDecodedBits <= 9 * work.m_nTrueBits + 9 * work.m_nPieceBits,
              "the split decoding stays within its bound of work");
    return 0;
}
