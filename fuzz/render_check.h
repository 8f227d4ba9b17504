// What the display path must leave behind, whatever the picture: a display bitmap exactly when
// pBits is set, memory of the size the state claims, and for a shown picture a size that lies
// inside the bitmap, so that album-render (and the wallpaper) can cut it out.
#pragma once
#include <cstdint>

#include "fuzz/check.h"
#include "imaging/bmp_writer.h"
#include "imaging/render.h"

// Bigger bitmaps are refused as if they could not be made: it keeps every run fast and small.
constexpr uint64_t kFuzzMaxPixels = 1u << 18;

inline bool FuzzFits(uint64_t width, uint64_t height) { return width * height <= kFuzzMaxPixels; }

inline void CheckRendered(const RenderState& state, int shown) {
    if (!state.pBits) {
        FuzzCheck(state.nStride == 0 && state.nRows == 0, "no bitmap, no stride or rows");
        FuzzCheck(!shown, "a shown picture has a bitmap");
        return;
    }
    const uint64_t bytes = static_cast<uint64_t>(state.nStride) * state.nRows;
    FuzzCheck(bytes > 0, "a bitmap has memory");
    volatile BYTE last = state.pBits[bytes - 1];  // the memory is as large as the state says
    (void)last;
    if (shown) {
        VectorSink sink;
        FuzzCheck(WriteDisplayBmp(state.bmi, state.pBits, state.nStride, state.nRows, state.imageInfo.m_nWidth,
                                  state.imageInfo.m_nHeight, sink),
                  "a shown picture can be written out");
    }
}
