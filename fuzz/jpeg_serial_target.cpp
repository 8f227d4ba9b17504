// The decoder's fast path against its reference path (JpegDecodeOptions::m_bReference): on any
// file both must give the same result, size, messages, pixels and report. The fast path runs three
// times, on every core and on two threads with its work in the smallest pieces, and on one
// thread; the reference on one thread with 32-bit coefficient planes from the start. Buffers of
// exactly the probed size, filled alike beforehand.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/hooks.h"
#include "fuzz/check.h"
#include "fuzz/jpeg_decoding.h"
#include "fuzz/render_check.h"
#include "jpeg/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    JpegImageInfo probe = {};
    const bool probed = JpegReadHeader(data, length, &probe);
    AfxClearRecorded();
    if (!probed || probe.m_nWidth == 0 || probe.m_nHeight == 0 || !FuzzFits(probe.m_nWidth, probe.m_nHeight))
        return 0;
    JpegDecodeOptions threads, twoThreads, oneThread, reference;
    threads.m_bFinestPieces = true;
    twoThreads.m_bFinestPieces = true;
    twoThreads.m_nThreads = 2;
    oneThread.m_nThreads = 1;
    reference.m_bReference = true;
    reference.m_nThreads = 1;
    reference.m_bWidePlanes = true;
    const FuzzDecoding expected = FuzzDecode(data, length, probe, reference);
    for (const JpegDecodeOptions& options : {threads, twoThreads, oneThread}) {
        const FuzzDecoding fast = FuzzDecode(data, length, probe, options);
        FuzzCheck(fast.result == expected.result, "both paths give the same result");
        FuzzCheck(fast.width == expected.width && fast.height == expected.height, "both paths report the same size");
        FuzzCheck(fast.messages == expected.messages, "both paths show the same messages");
        FuzzCheck(fast.pixels == expected.pixels, "both paths write the same pixels");
        FuzzCheck(fast.report.m_bWroteRows == expected.report.m_bWroteRows &&
                      fast.report.m_bSaidWhy == expected.report.m_bSaidWhy,
                  "both paths report alike whether they wrote anything and said why");
    }
    return 0;
}
