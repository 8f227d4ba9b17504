// The end of a progressive frame of the block layouts: MCU row by MCU row, the planes' blocks are
// dequantised and inverse-transformed into a piece of samples, which is converted to BGR and
// written; bands of rows run on the decode's threads.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "framework/thread_pool.h"
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/idct.h"
#include "jpeg/idct_wide.h"
#include "jpeg/simd.h"
#include "jpeg/tables.h"

#if JPEG_HAVE_AVX2_PATH
#include <immintrin.h>

#include "jpeg/bgr_store.h"
#endif

namespace {

// Hands the whole pages inside [begin, end) of a plane back to the system: rows already
// reconstructed are not read again, so the bitmap filling up and the planes emptying keep the
// decode's peak below planes plus bitmap (Linux, where the planes are mapped pages of their own).
// Only whole huge pages go, so that none is split and no other thread's view of the rest is
// disturbed: a plane's first and last bytes of each released stretch stay.
void ReleasePlaneBytes(void* plane, size_t begin, size_t end) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    const uintptr_t page = uintptr_t(2) << 20, base = reinterpret_cast<uintptr_t>(plane);
    const uintptr_t first = (base + begin + page - 1) & ~(page - 1), last = (base + end) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)plane, (void)begin, (void)end;
#endif
}

// Rows' planes are handed back once this many bytes of luminance are done.
constexpr size_t kReleaseBytes = size_t(2) << 20;

// Below this many pixels a band of MCU rows is not worth a thread's wake-up.
constexpr uint64_t kPixelsPerBand = uint64_t(1) << 18;

// One block's coefficients (zig-zag order) to samples x 1024 in natural order.
void TransformZigzagBlock(const JpegKernels& kernels, const int32_t* coef, const int32_t* quant, bool wide,
                          int32_t shift, int32_t* out) {
    if (wide) {
        JpegInverseDctZigzagWide(coef, quant, shift, out);
    } else if ((kernels.m_pNonzeroMask(coef) & ~uint64_t(1)) == 0) {
        // DC alone: every output of both passes is the dequantised DC.
        const int32_t value = quant[0] * coef[0] + shift;
        for (int i = 0; i < 64; ++i) out[i] = value;
    } else {
        kernels.m_pInverseDctZigzag(coef, quant, shift, out);
    }
}

// A block of a 16-bit plane is read where it lies, without a widened copy; most of those a
// progressive frame ends with stop early in zig-zag order (the sparse transform).
void TransformZigzagBlock(const JpegKernels& kernels, const int16_t* coef, const int32_t* quant, bool wide,
                          int32_t shift, int32_t* out) {
    if (wide) {
        int32_t widened[64];
        for (int i = 0; i < 64; ++i) widened[i] = coef[i];
        JpegInverseDctZigzagWide(widened, quant, shift, out);
        return;
    }
    const uint64_t nonzero = kernels.m_pNonzeroMask16(coef);
    if ((nonzero & ~uint64_t(1)) == 0) {
        const int32_t value = quant[0] * coef[0] + shift;
        for (int i = 0; i < 64; ++i) out[i] = value;
    } else if ((nonzero >> kSparseEnd) == 0) {
        kernels.m_pInverseDctZigzagSparse16(coef, quant, shift, out);
    } else {
        kernels.m_pInverseDctZigzag16(coef, quant, shift, out);
    }
}

}  // namespace

// MCUs per piece of an MCU row that is transformed and stored at once: their samples (at most
// 6 blocks an MCU) stay in the second-level cache.
constexpr uint32_t kMcusPerPiece = 16;

// MCU rows [firstRow, endRow), piece by piece: the piece's blocks of every plane are transformed
// into `samples` (room for kMcusPerPiece MCUs; the chroma of a grey frame stays zero there, which
// is neutral) and stored. The planes are only read, so bands of rows may run at once.
template <typename Coef>
void CJpegDecoder::ReconstructRows(uint32_t firstRow, uint32_t endRow, int32_t* samples) const {
    const uint32_t perRow = m_nMcusPerRow, h = m_nMaxH, v = m_nMaxV;
    int32_t* const luma = samples;
    int32_t* const chroma[2] = {samples + size_t(h) * v * kMcusPerPiece * 64,
                                samples + size_t(h * v + 1) * kMcusPerPiece * 64};
    const int shape = h * v == 1 ? 0 : h * v == 2 ? 1 : 2;
    const Coef zero[64] = {};  // the blocks of a row no scan reached
    const int32_t* quant[3] = {};
    bool wide[3] = {};
    for (int c = 0; c < m_nComponents; ++c) {
        quant[c] = m_quant[m_pFrameComponents[c].m_nTq];
        wide[c] = JpegIsWideQuant(quant[c]);
    }
    for (uint32_t row = firstRow; row < endRow; ++row) {
        BYTE* top = m_pOut - static_cast<ptrdiff_t>(row) * 8 * v * m_nStride;
        for (uint32_t first = 0; first < perRow; first += kMcusPerPiece) {
            const uint32_t count = perRow - first < kMcusPerPiece ? perRow - first : kMcusPerPiece;
            // Luminance: v block rows of h x count blocks, as a plane row holds them.
            for (uint32_t y = 0; y < v; ++y) {
                const Coef* plane = PlaneRowHeld(0, row) ? m_planes.Blocks<Coef>(0) : nullptr;
                const Coef* coef = plane ? plane + ((size_t(row) * v + y) * m_planes.m_nRowBlocks[0] + size_t(first) * h) * 64 : zero;
                const size_t step = plane ? 64 : 0;
                int32_t* out = luma + size_t(y) * h * count * 64;
                for (size_t b = 0; b < size_t(h) * count; ++b) {
                    TransformZigzagBlock(m_kernels, coef + b * step, quant[0], wide[0], m_nLevelShift, out + b * 64);
                }
            }
            for (int c = 1; c < m_nComponents; ++c) {
                const Coef* plane = PlaneRowHeld(c, row) ? m_planes.Blocks<Coef>(c) : nullptr;
                const Coef* coef = plane ? plane + (size_t(row) * perRow + first) * 64 : zero;
                const size_t step = plane ? 64 : 0;
                for (size_t b = 0; b < count; ++b) TransformZigzagBlock(m_kernels, coef + b * step, quant[c], wide[c], 0, chroma[c - 1] + b * 64);
            }
            const JpegPlaneStore store = {luma, chroma[0], chroma[1], top + static_cast<ptrdiff_t>(first) * 24 * h,
                                          m_nStride, count};
            m_kernels.m_pStorePlanes[shape](store, 0, 1);
        }
    }
}

void CJpegDecoder::ReconstructProgressive() {
    RunBands(m_nMcuRows, [&](uint32_t first, uint32_t end) {
        // Room for a piece of the largest MCU (4 + 2 blocks), zeroed for the chroma of a grey
        // frame; on the stack, so that no thread's allocator grows for it. On 32 bytes, as the
        // transform's stores and the colour stage's loads are (see m_blockCoef).
        alignas(32) int32_t samples[6 * kMcusPerPiece * 64] = {};
        if (m_planes.m_bNarrow) {
            ReconstructRows<int16_t>(first, end, samples);
        } else {
            ReconstructRows<int32_t>(first, end, samples);
        }
    });
}

void CJpegDecoder::RunBands(uint32_t rows, void (*work)(void*, uint32_t, uint32_t), void* context) const {
    CThreadPool& pool = CThreadPool::Shared();
    const unsigned threads = JpegThreads(m_options, pool.Threads());
    const uint64_t rowPixels = uint64_t(64) * m_nMaxH * m_nMaxV * m_planes.m_nMcusPerRow;
    const size_t coefBytes = m_planes.m_bNarrow ? sizeof(int16_t) : sizeof(int32_t);
    const size_t lumaRowBytes = size_t(m_nMaxV) * m_planes.m_nRowBlocks[0] * 64 * coefBytes;
    uint64_t bands = 1;
    if (m_options.m_bFinestPieces) {
        bands = rows;
    } else if (threads == 1) {
        bands = uint64_t(rows) * lumaRowBytes / kReleaseBytes;  // one stretch to hand back each
    } else {
        // A few bands a thread, so that one slow thread does not hold up the others.
        bands = rowPixels * rows / kPixelsPerBand;
        if (bands > uint64_t(threads) * 4) bands = uint64_t(threads) * 4;
    }
    if (bands > rows) bands = rows;
    if (bands < 1) bands = 1;
    std::unique_ptr<char[]> doneBands(bands > 1 ? new (std::nothrow) char[bands]() : nullptr);
    char oneBand = 0;
    if (!doneBands) bands = 1;  // without memory for the bookkeeping: one band
    char* const done = doneBands ? doneBands.get() : &oneBand;
    std::mutex lock;
    size_t prefix = 0;       // bands done from the top
    uint32_t released = 0;   // rows handed back
    auto band = [&](size_t i) {
        const uint32_t first = uint32_t(uint64_t(rows) * i / bands), end = uint32_t(uint64_t(rows) * (i + 1) / bands);
        work(context, first, end);
        std::unique_lock<std::mutex> hold(lock);
        done[i] = 1;
        while (prefix < bands && done[prefix]) ++prefix;
        const uint32_t upTo = uint32_t(uint64_t(rows) * prefix / bands);
        if ((upTo - released) * lumaRowBytes < kReleaseBytes && upTo != rows) return;
        const uint32_t from = released;
        released = upTo;
        hold.unlock();
        ReleasePlaneRows(from, upTo);
    };
    if (threads == 1) {
        for (size_t i = 0; i < bands; ++i) band(i);
    } else {
        pool.ForEach(bands, band, threads);
    }
}

void CJpegDecoder::ReleasePlaneRows(uint32_t firstRow, uint32_t endRow) const {
    const size_t coefBytes = m_planes.m_bNarrow ? sizeof(int16_t) : sizeof(int32_t);
    for (int i = 0; i < 4; ++i) {
        if (!m_planes.m_pBlocks[i]) continue;
        const uint32_t v = i < m_nComponents ? m_pFrameComponents[i].m_nV : 1;
        const size_t rowBytes = size_t(v) * m_planes.m_nRowBlocks[i] * 64 * coefBytes;
        ReleasePlaneBytes(m_planes.m_pBlocks[i], firstRow * rowBytes, endRow * rowBytes);
    }
}

namespace {

// Where MCU number t of a 4:4:4, 4:2:2 or 4:2:0 frame reads its planes and writes its pixels.
struct PlaneMcu {
    BYTE* pOut;            // its top-left pixel
    const int32_t* pCb;    // its one chroma block of each kind
    const int32_t* pCr;
    const int32_t* pLuma;  // its top-left luminance block, maxH blocks a row of the MCU
};

template <int H, int V>
JPEG_ALWAYS_INLINE PlaneMcu PlaneMcuAt(const JpegPlaneStore& s, uint32_t t) {
    const size_t rowBlocks = size_t(H) * s.m_nMcusPerRow;
    const uint32_t mx = t % s.m_nMcusPerRow, my = t / s.m_nMcusPerRow;
    return {s.m_pOut - static_cast<ptrdiff_t>(my) * 8 * V * s.m_nStride + static_cast<ptrdiff_t>(mx) * 24 * H,
            s.m_pCb + size_t(t) * 64, s.m_pCr + size_t(t) * 64,
            s.m_pLuma + (size_t(my) * V * rowBlocks + size_t(mx) * H) * 64};
}

// Every MCU of maxH x maxV luminance blocks, pixel by pixel (the reference the AVX2 store is
// tested against). Each chroma sample's offsets are worked out once,
// green with a single division of the sum, and serve its maxH x maxV pixels.
template <int H, int V>
void StorePlanesPixels(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    const size_t rowBlocks = size_t(H) * s.m_nMcusPerRow;
    for (uint32_t t = firstRow * s.m_nMcusPerRow; t < endRow * s.m_nMcusPerRow; ++t) {
        const PlaneMcu m = PlaneMcuAt<H, V>(s, t);
        BYTE* mcu = m.pOut;
        const int32_t *cb = m.pCb, *cr = m.pCr, *luma = m.pLuma;
        for (int cy = 0; cy < 8; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                const int32_t b = cb[8 * cy + cx], r = cr[8 * cy + cx];
                const int32_t bOff = kJpegCbBlue * b / 1024;
                const int32_t gOff = (kJpegCrGreen * r + kJpegCbGreen * b) / 1024;
                const int32_t rOff = kJpegCrRed * r / 1024;
                for (int dy = 0; dy < V; ++dy) {
                    const int y = cy * V + dy;
                    for (int dx = 0; dx < H; ++dx) {
                        const int x = cx * H + dx;
                        const int32_t* block = luma + (size_t(y >> 3) * rowBlocks + size_t(x >> 3)) * 64;
                        const int32_t lum = block[((y & 7) << 3) | (x & 7)];
                        BYTE* px = mcu - y * s.m_nStride + 3 * x;
                        px[0] = JpegClamp(lum + bOff);
                        px[1] = JpegClamp(lum - gOff);
                        px[2] = JpegClamp(lum + rOff);
                    }
                }
            }
        }
    }
}

#if JPEG_HAVE_AVX2_PATH
// The chroma terms of eight samples of one row, green with one division of its sum.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void LoadPlaneTerms(JpegChromaTerms& t, const int32_t* cb, const int32_t* cr) {
    JpegV8 b, r;
    JpegLoadV8(b, cb);
    JpegLoadV8(r, cr);
    t.m_blue = JPEG_DIV1024(JPEG_TIMES_LANES(b, kCbBlueLanes));
    t.m_green = JPEG_DIV1024(JPEG_TIMES_LANES(r, kCrGreenLanes) + JPEG_TIMES_LANES(b, kCbGreenLanes));
    t.m_red = JPEG_DIV1024(JPEG_TIMES_LANES(r, kCrRedLanes));
}

// Eight pixels' blue, green and red (0 .. 255 each) as 24 bytes at px: each half of the vector
// packs its four pixels into 12 bytes, stored as 8 + 4 so that nothing beyond them is written.
JPEG_TARGET_AVX2 JPEG_ALWAYS_INLINE void StoreBgr8(BYTE* px, const JpegV8& blue, const JpegV8& green,
                                                  const JpegV8& red) {
    const JpegV8 bgr = blue | (green << 8) | (red << 16);
    __m256i v;
    std::memcpy(&v, &bgr, sizeof v);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    v = _mm256_shuffle_epi8(v, pack);
    const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px), lo);
    const int32_t loTail = _mm_extract_epi32(lo, 2);
    std::memcpy(px + 8, &loTail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px + 12), hi);
    const int32_t hiTail = _mm_extract_epi32(hi, 2);
    std::memcpy(px + 20, &hiTail, 4);
}

// The same store: 1x1 eight pixels at a time (the sixteen-pixel store of two rows cost more
// there); 2x1 sixteen, a pixel row of both blocks side by side; 2x2 sixteen, each block's half
// of the two pixel rows a chroma row covers, one above the other, with the same terms.
template <int H, int V>
JPEG_TARGET_AVX2 void StorePlanesAvx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    const size_t rowBlocks = size_t(H) * s.m_nMcusPerRow;
    const ptrdiff_t stride = s.m_nStride;
    for (uint32_t t = firstRow * s.m_nMcusPerRow; t < endRow * s.m_nMcusPerRow; ++t) {
        const PlaneMcu m = PlaneMcuAt<H, V>(s, t);
        if (H == 1) {
            for (int y = 0; y < 8; ++y) {
                JpegChromaTerms t;
                LoadPlaneTerms(t, m.pCb + 8 * y, m.pCr + 8 * y);
                JpegV8 lum;
                JpegLoadV8(lum, m.pLuma + 8 * y);
                JpegV8 blue = lum + t.m_blue, green = lum - t.m_green, red = lum + t.m_red;
                JpegClampV8(blue);
                JpegClampV8(green);
                JpegClampV8(red);
                StoreBgr8(m.pOut - y * stride, blue, green, red);
            }
            continue;
        }
        if (V == 1) {
            for (int y = 0; y < 8; ++y) {
                JpegChromaTerms t, left, right;
                LoadPlaneTerms(t, m.pCb + 8 * y, m.pCr + 8 * y);
                JpegWidenTerms(left, t, 0);
                JpegWidenTerms(right, t, 1);
                const int32_t* row = m.pLuma + 8 * y;
                BYTE* px = m.pOut - y * stride;
                JpegStoreBgr16(row, left, row + 64, right, px, px + 24);
            }
            continue;
        }
        // The two block rows of the MCU, the second rowBlocks blocks on in the plane.
        for (int by = 0; by < 2; ++by) {
            const int32_t* blocks = m.pLuma + by * rowBlocks * 64;
            for (int c = 0; c < 4; ++c) {
                const int cy = 4 * by + c;
                BYTE* px = m.pOut - 2 * cy * stride;
                JpegChromaTerms terms;
                LoadPlaneTerms(terms, m.pCb + 8 * cy, m.pCr + 8 * cy);
                // Unrolled (at -O2 the loop stayed, the terms and the index of each half spilled).
#pragma GCC unroll 2
                for (int half = 0; half < 2; ++half) {
                    JpegChromaTerms t;
                    JpegWidenTerms(t, terms, half);
                    const int32_t* row = blocks + 64 * half + 16 * c;
                    JpegStoreBgr16(row, t, row + 8, t, px + 24 * half, px - stride + 24 * half);
                }
            }
        }
    }
}
#endif

}  // namespace

void JpegStorePlanes1x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<1, 1>(s, firstRow, endRow);
}
void JpegStorePlanes2x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<2, 1>(s, firstRow, endRow);
}
void JpegStorePlanes2x2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesPixels<2, 2>(s, firstRow, endRow);
}

#if JPEG_HAVE_AVX2_PATH
JPEG_TARGET_AVX2 void JpegStorePlanes1x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<1, 1>(s, firstRow, endRow);
}
JPEG_TARGET_AVX2 void JpegStorePlanes2x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<2, 1>(s, firstRow, endRow);
}
JPEG_TARGET_AVX2 void JpegStorePlanes2x2Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow) {
    StorePlanesAvx2<2, 2>(s, firstRow, endRow);
}
#endif
