// One JPEG decode as the targets that compare decodes see it: the result, the size, the pixels
// of a buffer of exactly the probed size (filled alike beforehand, so that a byte one decode
// leaves and another writes shows), the messages shown and the report.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/hooks.h"
#include "jpeg/jpeg.h"

struct FuzzDecoding {
    int32_t result;
    uint32_t width, height;
    std::vector<BYTE> pixels;
    std::vector<CString> messages;
    JpegDecodeReport report;
};

inline FuzzDecoding FuzzDecode(const uint8_t* data, uint32_t length, const JpegImageInfo& probe,
                               const JpegDecodeOptions& options) {
    FuzzDecoding d;
    const int32_t stride = static_cast<int32_t>(3 * probe.m_nWidth);
    d.pixels.assign(static_cast<size_t>(stride) * probe.m_nHeight, 0x5A);
    AfxClearRecorded();
    JpegImageInfo info = {};
    d.result = JpegDecode(data, length, d.pixels.data() + static_cast<size_t>(probe.m_nHeight - 1) * stride, stride,
                          &info, options, &d.report);
    d.width = info.m_nWidth;
    d.height = info.m_nHeight;
    d.messages = AfxRecordedMessages();
    AfxClearRecorded();
    return d;
}
