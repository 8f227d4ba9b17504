/*
 * Drives the JPEG decoder into a bitmap in memory, either again and again into one kept buffer or
 * once into a fresh one. Both ways read the header first, because the size it reports sets how
 * large the buffer must be. The kept bitmap can then be cropped and turned top row first for
 * comparison with other decoders.
 */
#include "bench/our_decoder.h"

#include <algorithm>
#include <memory>
#include <new>

#include "jpeg/jpeg.h"

namespace {

// The decode writes 3 bytes per pixel of the rounded size, stride 3 x rounded width, bottom-up.
int32_t DecodeInto(const BenchJpeg& pic, BYTE* bits, uint32_t roundedWidth, uint32_t roundedHeight,
                   unsigned threads) {
    int32_t stride = int32_t(roundedWidth * 3);
    JpegImageInfo info{};
    // The picture's top row is the last one in memory: for 16x16 the stride is 48 and the top row
    // starts at byte 720.
    BYTE* topRow = bits + size_t(roundedHeight - 1) * size_t(stride);
    JpegDecodeOptions options;
    options.m_nThreads = threads;
    return JpegDecode(pic.m_bytes.data(), uint32_t(pic.m_bytes.size()), topRow, stride, &info, options);
}

bool Probe(const BenchJpeg& pic, uint32_t* roundedWidth, uint32_t* roundedHeight) {
    JpegImageInfo info{};
    if (!JpegReadHeader(pic.m_bytes.data(), uint32_t(pic.m_bytes.size()), &info)) return false;
    *roundedWidth = info.m_nWidth;
    *roundedHeight = info.m_nHeight;
    return info.m_nWidth > 0 && info.m_nHeight > 0;
}

}  // namespace

OurDecoder::OurDecoder(const BenchJpeg& pic, unsigned threads) : m_pic(pic), m_nThreads(threads) {
    if (Probe(pic, &m_nRoundedWidth, &m_nRoundedHeight))
        m_bits.assign(size_t(m_nRoundedWidth) * m_nRoundedHeight * 3, 0);
}

bool OurDecoder::Decode() {
    uint32_t width = 0, height = 0;
    // The buffer was sized by the constructor's probe, so any other size is refused before a byte
    // is written. A failed first probe is caught here too, as the bitmap is then empty.
    if (!Probe(m_pic, &width, &height) || width != m_nRoundedWidth || height != m_nRoundedHeight) return false;
    return DecodeInto(m_pic, m_bits.data(), width, height, m_nThreads) == 1;
}

BgrImage OurDecoder::Image() const {
    BgrImage image;
    if (m_bits.empty() || m_nRoundedWidth < m_pic.m_nWidth || m_nRoundedHeight < m_pic.m_nHeight) return image;
    image.m_nWidth = m_pic.m_nWidth;
    image.m_nHeight = m_pic.m_nHeight;
    size_t stride = size_t(m_nRoundedWidth) * 3;
    size_t rowBytes = size_t(m_pic.m_nWidth) * 3;
    image.m_pixels.resize(rowBytes * m_pic.m_nHeight);
    for (uint32_t y = 0; y < m_pic.m_nHeight; ++y) {
        // Rounding adds rows below the picture, which lie first in memory. With 50 rows rounded to
        // 64, row 0 is stored row 63 and row 49 is stored row 14; stored rows 0 to 13 are skipped.
        const BYTE* row = m_bits.data() + size_t(m_nRoundedHeight - 1 - y) * stride;
        std::copy(row, row + rowBytes, image.m_pixels.begin() + std::ptrdiff_t(y * rowBytes));
    }
    return image;
}

bool OurDecodeOnce(const BenchJpeg& pic, size_t* bitmapBytes, unsigned threads) {
    uint32_t width = 0, height = 0;
    if (!Probe(pic, &width, &height)) return false;
    *bitmapBytes = size_t(width) * height * 3;
    // A block this large comes straight from the system, zeroed and untouched until the decode
    // writes it, like a new DIB section: its pages count once the decode touches them.
    std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[*bitmapBytes]);
    return bits && DecodeInto(pic, bits.get(), width, height, threads) == 1;
}
