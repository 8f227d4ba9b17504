#include "imaging/scale.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/thread_pool.h"

namespace {

// A bitfield mask's field, widened or narrowed to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

Field FieldOf(uint32_t mask) {
    Field f;
    f.mask = mask;
    if (!mask) return f;
    while (!(mask & 1)) {
        mask >>= 1;
        ++f.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++f.bits;
    }
    return f;
}

BYTE Channel(uint32_t pixel, const Field& f) {
    if (!f.bits) return 0;
    uint32_t v = (pixel & f.mask) >> f.shift;
    if (f.bits >= 8) return static_cast<BYTE>(v >> (f.bits - 8));
    uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += f.bits) wide = wide << f.bits | v;
    return static_cast<BYTE>(wide >> (filled - 8));
}

// The source's masks: its own with BI_BITFIELDS, else the defaults of 16 bits (5-5-5) and 32.
void MasksOf(const DibInfo& bmi, Field fields[3]) {
    const DibHeader& h = bmi.bmiHeader;
    if (h.biCompression == kBiBitfields) {
        for (int i = 0; i < 3; ++i) fields[i] = FieldOf(DibMask(bmi, i));
    } else if (h.biBitCount == 16) {
        fields[0] = FieldOf(0x7C00);
        fields[1] = FieldOf(0x03E0);
        fields[2] = FieldOf(0x001F);
    } else {
        fields[0] = FieldOf(0xFF0000);
        fields[1] = FieldOf(0x00FF00);
        fields[2] = FieldOf(0x0000FF);
    }
}

bool CanRead(const DibHeader& h) {
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return h.biCompression == kBiRgb;
    case 16:
    case 32: return h.biCompression == kBiRgb || h.biCompression == kBiBitfields;
    default: return false;
    }
}

// Where source pixel i of n lands among m result pixels (m <= n): pixel i covers [i*m, (i+1)*m)
// and result j covers [j*n, (j+1)*n), so i lies in result first, or is split between first and
// first + 1, the first taking weight of m.
struct Share {
    uint32_t first;
    uint32_t weight;
};

void Shares(uint32_t n, uint32_t m, Share* shares) {
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t start = uint64_t(i) * m;
        uint32_t first = static_cast<uint32_t>(start / n);
        uint64_t boundary = uint64_t(first + 1) * n;
        shares[i] = {first, static_cast<uint32_t>(std::min<uint64_t>(start + m, boundary) - start)};
    }
}

// sum / total rounded to the nearest (halves up), for results of 0-255: a floating estimate,
// corrected exactly, keeps 64-bit divisions out of the loop.
BYTE Mean(uint64_t sum, uint64_t total, double inverse) {
    uint64_t target = sum + total / 2;  // the result is floor(target / total)
    uint64_t q = static_cast<uint64_t>(static_cast<double>(target) * inverse);
    if (q > 255) q = 255;
    while (q > 0 && q * total > target) --q;
    while (q < 255 && (q + 1) * total <= target) ++q;
    return static_cast<BYTE>(q);
}

// A band of result rows on a thread of its own covers at least this many source pixels.
constexpr uint64_t kPixelsPerBand = 1u << 18;

}  // namespace

void ScaledSize(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t* outWidth,
                uint32_t* outHeight) {
    maxWidth = std::max<uint32_t>(maxWidth, 1);
    maxHeight = std::max<uint32_t>(maxHeight, 1);
    if (width <= maxWidth && height <= maxHeight) {
        *outWidth = width;
        *outHeight = height;
    } else if (uint64_t(maxWidth) * height <= uint64_t(maxHeight) * width) {  // the width limits
        *outWidth = maxWidth;
        *outHeight = static_cast<uint32_t>(std::max<uint64_t>(uint64_t(height) * maxWidth / width, 1));
    } else {
        *outHeight = maxHeight;
        *outWidth = static_cast<uint32_t>(std::max<uint64_t>(uint64_t(width) * maxHeight / height, 1));
    }
}

void DibRowToBgr(const DibInfo& bmi, const BYTE* row, uint32_t width, BYTE* bgr) {
    const uint32_t bitCount = bmi.bmiHeader.biBitCount;
    if (bitCount <= 8) {
        const uint32_t mask = (1u << bitCount) - 1;
        for (uint32_t x = 0; x < width; ++x, bgr += 3) {
            uint32_t bit = x * bitCount;
            const DibColor& c = bmi.bmiColors[(row[bit / 8] >> (8 - bitCount - bit % 8)) & mask];
            bgr[0] = c.rgbBlue;
            bgr[1] = c.rgbGreen;
            bgr[2] = c.rgbRed;
        }
        return;
    }
    if (bitCount == 24) {
        std::copy(row, row + 3 * size_t(width), bgr);
        return;
    }
    Field fields[3];
    MasksOf(bmi, fields);
    const uint32_t bytes = bitCount / 8;
    for (uint32_t x = 0; x < width; ++x, bgr += 3, row += bytes) {
        uint32_t pixel = bytes == 2 ? uint32_t(row[0]) | row[1] << 8
                                    : uint32_t(row[0]) | row[1] << 8 | row[2] << 16 | uint32_t(row[3]) << 24;
        bgr[0] = Channel(pixel, fields[2]);
        bgr[1] = Channel(pixel, fields[1]);
        bgr[2] = Channel(pixel, fields[0]);
    }
}

namespace {

// What one band of result rows needs of its own.
struct BandBuffers {
    std::unique_ptr<BYTE[]> converted;   // a source row as blue, green, red (not for 24 bits)
    std::unique_ptr<uint64_t[]> rowSums;  // a source row summed across into result columns
    std::unique_ptr<uint64_t[]> sums;     // two result rows being summed down
};

struct ScaleJob {
    const DibInfo* bmi;
    const BYTE* bits;
    uint32_t stride, rows, width, height;
    BYTE* out;
    uint32_t outStride, outWidth, outHeight;
    const Share* across;
    const Share* down;
};

// Result rows [first, end): every source row that overlaps them, each summed across once.
void ScaleBand(const ScaleJob& job, BandBuffers& buffers, uint32_t first, uint32_t end) {
    const size_t samples = size_t(job.outWidth) * 3;
    // Each result sums width x height weights: the source row's weights across (outWidth a
    // pixel) times its rows' weights down (outHeight a row).
    const uint64_t total = uint64_t(job.width) * job.height;
    const double inverse = 1.0 / static_cast<double>(total);
    uint64_t* current = buffers.sums.get();  // result row y
    uint64_t* next = current + samples;      // and y + 1
    uint64_t* rowSums = buffers.rowSums.get();
    std::fill(current, current + 2 * samples, 0);
    uint32_t y = first;
    auto emit = [&]() {
        BYTE* dst = job.out + size_t(job.outHeight - 1 - y) * job.outStride;
        for (size_t i = 0; i < samples; ++i) dst[i] = Mean(current[i], total, inverse);
    };
    for (uint64_t sy = uint64_t(first) * job.height / job.outHeight; sy < job.height; ++sy) {
        const Share& s = job.down[sy];
        if (s.first >= end) break;
        const BYTE* src = job.bits + size_t(job.rows - 1 - sy) * job.stride;
        if (buffers.converted) {
            DibRowToBgr(*job.bmi, src, job.width, buffers.converted.get());
            src = buffers.converted.get();
        }
        std::fill(rowSums, rowSums + samples, 0);
        for (uint32_t sx = 0; sx < job.width; ++sx, src += 3) {
            const Share& a = job.across[sx];
            uint64_t* column = rowSums + size_t(a.first) * 3;
            const uint32_t rest = job.outWidth - a.weight;
            for (int c = 0; c < 3; ++c) column[c] += uint64_t(a.weight) * src[c];
            if (rest)
                for (int c = 0; c < 3; ++c) column[3 + c] += uint64_t(rest) * src[c];
        }
        const uint64_t rest = job.outHeight - s.weight;
        if (s.first < first) {  // shared with the band above: only its part below counts here
            for (size_t i = 0; i < samples; ++i) current[i] += rest * rowSums[i];
            continue;
        }
        while (s.first > y) {
            emit();
            ++y;
            std::swap(current, next);
            std::fill(next, next + samples, 0);
        }
        for (size_t i = 0; i < samples; ++i) {
            current[i] += s.weight * rowSums[i];
            next[i] += rest * rowSums[i];
        }
    }
    emit();
}

}  // namespace

bool ScaleDownDib(const DibInfo& bmi, const BYTE* bits, uint32_t stride, uint32_t rows, uint32_t width,
                  uint32_t height, BYTE* out, uint32_t outStride, uint32_t outWidth, uint32_t outHeight,
                  unsigned maxThreads) {
    const DibHeader& h = bmi.bmiHeader;
    uint32_t rowBytes = 0, outRowBytes = 0, unused = 0;
    if (!bits || !out || !CanRead(h) || h.biWidth <= 0 || width > uint32_t(h.biWidth) || height > rows ||
        outWidth == 0 || outWidth > width || outHeight == 0 || outHeight > height ||
        !DibSize(width, 1, h.biBitCount, &rowBytes, &unused) || stride < rowBytes ||
        !DibSize(outWidth, 1, 24, &outRowBytes, &unused) || outStride < outRowBytes) {
        return false;
    }
    CThreadPool& pool = CThreadPool::Shared();
    const unsigned threads = maxThreads == 0 || maxThreads > pool.Threads() ? pool.Threads() : maxThreads;
    uint64_t parts = uint64_t(width) * height / kPixelsPerBand;
    if (parts > threads) parts = threads;
    if (parts > outHeight) parts = outHeight;
    if (parts < 1) parts = 1;

    // All working memory first: a failure writes nothing.
    const size_t samples = size_t(outWidth) * 3;
    std::unique_ptr<Share[]> across(new (std::nothrow) Share[width]);
    std::unique_ptr<Share[]> down(new (std::nothrow) Share[height]);
    std::unique_ptr<BandBuffers[]> bands(new (std::nothrow) BandBuffers[parts]);
    if (!across || !down || !bands) return false;
    for (uint64_t i = 0; i < parts; ++i) {
        BandBuffers& b = bands[i];
        if (h.biBitCount != 24) b.converted.reset(new (std::nothrow) BYTE[size_t(width) * 3]);
        b.rowSums.reset(new (std::nothrow) uint64_t[samples]);
        b.sums.reset(new (std::nothrow) uint64_t[2 * samples]);
        if ((h.biBitCount != 24 && !b.converted) || !b.rowSums || !b.sums) return false;
    }
    Shares(width, outWidth, across.get());
    Shares(height, outHeight, down.get());

    // The bands write disjoint result rows.
    const ScaleJob job = {&bmi, bits, stride, rows, width, height, out, outStride, outWidth, outHeight,
                          across.get(), down.get()};
    auto band = [&](size_t i) {
        ScaleBand(job, bands[i], static_cast<uint32_t>(uint64_t(outHeight) * i / parts),
                  static_cast<uint32_t>(uint64_t(outHeight) * (i + 1) / parts));
    };
    pool.ForEach(static_cast<size_t>(parts), band);
    return true;
}
