// Colour output to BGR bytes in the caller's buffer: YCbCr samples (x 1024) block by block for
// baseline scans (colour.cpp) and plane by plane for progressive frames (reconstruct.cpp) of the
// layouts the block stages place; rows of 8-bit samples of any colour space for frames kept
// whole (convert.cpp). A pixel at row y, column x of an MCU or unit starting at `out` lies at
// out - y * stride + 3 x.
// Each stage has a plain build (the reference) and, where noted, an AVX2 build that gives the
// same bytes; jpeg/kernels.h picks one per decode.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/types.h"
#include "jpeg/simd.h"

// YCbCr to RGB (T.81 leaves the colour space to JFIF): 1.772, 0.344, 0.714 and 1.402, times 1024.
constexpr int32_t kJpegCbBlue = 1815;
constexpr int32_t kJpegCbGreen = 352;
constexpr int32_t kJpegCrGreen = 731;
constexpr int32_t kJpegCrRed = 1436;

// A sample x 1024 to a byte: below 0 gives 0, 255 x 1024 or more gives 255.
// (Written as min and max, which vectorise: v >> 10 reaches 255 exactly from 261120 on.)
inline BYTE JpegClamp(int32_t v) {
    const int32_t positive = v < 0 ? 0 : v;
    const int32_t shifted = positive >> 10;
    return static_cast<BYTE>(shifted < 255 ? shifted : 255);
}

// The MCU shapes the output stages place, by luminance blocks per MCU (maxH x maxV):
// 1 is 8x8, 2 is 16x8 (two blocks side by side), 4 is 16x16 (blocks 0 1 / 2 3).
struct JpegMcuShape {
    int m_nMaxH;
    int m_nMaxV;
};

// Interleaved scans. Cb (index 2): blue from the luminance, partial green kept per pixel.
// Cr (index 3 or more): red, and green from the partial green.
void JpegStoreChromaBlock(int index, const int32_t* chroma, const int32_t (*luma)[64],
                          int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
#if JPEG_HAVE_AVX2_PATH
void JpegStoreChromaBlockAvx2(int index, const int32_t* chroma, const int32_t (*luma)[64],
                              int32_t (*greenPartial)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
#endif
// Interleaved scans of Y, Cb and Cr in that order: the whole MCU in one pass, the bytes of the
// Cb stage followed by the Cr stage (the plain build is just that).
void JpegStoreColourMcu(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr, JpegMcuShape shape,
                        BYTE* out, ptrdiff_t stride);
// The partial green the Cb stage would have left, without its bytes.
void JpegGreenPartial(const int32_t* cb, const int32_t (*luma)[64], JpegMcuShape shape, int32_t (*greenPartial)[64]);
// Interleaved one-component scans: the MCU's luminance as grey.
void JpegStoreGrayMcu(const int32_t (*luma)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
#if JPEG_HAVE_AVX2_PATH
// Sixteen pixels at a time (a row of both blocks, or eight of each of two rows), packed and
// stored 16 bytes at a time; exactly the MCU's bytes.
void JpegStoreColourMcuAvx2(const int32_t (*luma)[64], const int32_t* cb, const int32_t* cr, JpegMcuShape shape,
                            BYTE* out, ptrdiff_t stride);
void JpegStoreGrayMcuAvx2(const int32_t (*luma)[64], JpegMcuShape shape, BYTE* out, ptrdiff_t stride);
#endif

// Scans with fewer components than the frame, building the picture in place. A luminance
// block becomes grey; a Cb or Cr block adjusts the bytes already there, each sample covering
// maxH x maxV pixels.
void JpegMergeLumaBlock(const int32_t* luma, BYTE* out, ptrdiff_t stride);
void JpegMergeChromaBlock(int index, const int32_t* chroma, JpegMcuShape shape, BYTE* out, ptrdiff_t stride);

// The sample planes of a progressive frame after the transform, and where their pixels go.
struct JpegPlaneStore {
    const int32_t* m_pLuma;  // maxH x maxV blocks per MCU, in rows of maxH x MCUs per row blocks
    const int32_t* m_pCb;    // one block per MCU, in MCU order
    const int32_t* m_pCr;
    BYTE* m_pOut;            // the picture's top-left pixel
    ptrdiff_t m_nStride;
    uint32_t m_nMcusPerRow;
};
// MCU rows firstRow .. endRow - 1 to BGR, for luminance MCUs of 1x1, 2x1 and 2x2 blocks. Green
// is one division of its sum, unlike the baseline stages' per-term divisions.
void JpegStorePlanes1x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
void JpegStorePlanes2x1(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
void JpegStorePlanes2x2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
#if JPEG_HAVE_AVX2_PATH
void JpegStorePlanes1x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
void JpegStorePlanes2x1Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
void JpegStorePlanes2x2Avx2(const JpegPlaneStore& s, uint32_t firstRow, uint32_t endRow);
#endif

// What a frame's components mean. Three are YCbCr unless an Adobe APP14 segment says transform
// 0 or their ids are 'R', 'G', 'B'; four are CMYK (no Adobe segment, or transform 0) or YCCK,
// stored inverted as Adobe writes them (255 is no ink). One and two components show the first
// as grey.
enum JpegColourSpace { kJpegGrey, kJpegYCbCr, kJpegRgb, kJpegCmyk, kJpegYcck };

// The output of frames kept whole (jpeg/rows.cpp): one row of 8-bit samples per component,
// upsampled to the picture's width, to `width` BGR pixels at out.
void JpegConvertRow(JpegColourSpace space, const BYTE* const* rows, BYTE* out, uint32_t width);
