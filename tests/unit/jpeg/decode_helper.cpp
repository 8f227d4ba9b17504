/*
 * Turns a JPEG in memory into a Decoded and compares two such results. DecodeJpeg only chooses
 * options; DecodeJpegWith probes, decodes, puts the rows top first and gathers the recorded
 * messages, which ExpectSameDecoding then compares along with the pixels. The record of messages
 * is shared between decodes, so it is cleared before and after each one.
 */
#include "decode_helper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/hooks.h"

int Decoded::Grey(uint32_t x, uint32_t y) const {
    const uint8_t* p = At(x, y);
    return p[0] == p[1] && p[1] == p[2] ? p[0] : -1;
}

int BlockGrey(const Decoded& d, int bx, int by) {
    // If this first pixel is not grey, v is already -1 and both returns give -1.
    const int v = d.Grey(8 * bx, 8 * by);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (d.Grey(8 * bx + x, 8 * by + y) != v) return -1;
        }
    }
    return v;
}

std::vector<NamedKernels> BothKernels() {
    JpegDecodeOptions fast, reference;
    reference.m_bReference = true;
    return {{"fast", JpegChooseKernels(fast)}, {"reference", JpegChooseKernels(reference)}};
}

Decoded DecodeJpeg(const Bytes& file, bool serial, uint8_t fill) {
    JpegDecodeOptions options;
    options.m_bReference = serial;
    options.m_nThreads = serial ? 1 : 0;
    options.m_bFinestPieces = !serial;
    options.m_bWidePlanes = serial;
    return DecodeJpegWith(file, options, fill);
}

Decoded DecodeJpegWith(const Bytes& file, const JpegDecodeOptions& options, uint8_t fill) {
    Decoded d;
    AfxClearRecorded();
    d.probed = JpegReadHeader(file.data(), static_cast<uint32_t>(file.size()), &d.probe);
    if (d.probed) {
        const uint32_t width = d.probe.m_nWidth, height = d.probe.m_nHeight;
        const int32_t stride = static_cast<int32_t>(3 * width);
        Bytes bitmap(size_t(stride) * height, fill);
        // The top row lies last in memory. With height 0, height - 1 would wrap to 4294967295,
        // hence the separate case.
        BYTE* top = height ? bitmap.data() + size_t(height - 1) * stride : bitmap.data();
        d.result = JpegDecode(file.data(), static_cast<uint32_t>(file.size()), top, stride, &d.info, options,
                              &d.report);
        d.pixels.resize(bitmap.size());
        for (uint32_t y = 0; y < height; ++y) {
            // With height 3, output row 0 comes from buffer row 2. Rows the decoder left alone
            // keep the fill byte.
            std::copy_n(bitmap.data() + size_t(height - 1 - y) * stride, stride, d.pixels.data() + size_t(y) * stride);
        }
    }
    for (const CString& m : AfxRecordedMessages()) d.messages.push_back(m.ToUtf8());
    for (const CString& c : AfxRecordedCaptions()) d.captions.push_back(c.ToUtf8());
    AfxClearRecorded();
    return d;
}

void ExpectSameDecoding(const Decoded& fast, const Decoded& serial, const std::string& what) {
    EXPECT_EQ(fast.probed, serial.probed) << what;
    EXPECT_EQ(fast.result, serial.result) << what;
    EXPECT_EQ(fast.info.m_nWidth, serial.info.m_nWidth) << what;
    EXPECT_EQ(fast.info.m_nHeight, serial.info.m_nHeight) << what;
    EXPECT_EQ(fast.messages, serial.messages) << what;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both buffers.
    EXPECT_TRUE(fast.pixels == serial.pixels) << what << ": the pixels differ";
}

Bytes ReadFileBytes(const std::string& path) {
    // A file that cannot be opened gives empty Bytes, which callers can test for.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
