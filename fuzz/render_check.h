// What the display path must leave behind, whatever the picture: a display bitmap exactly when
// pBits is set, memory of the size the state claims, and for a shown picture a size that lies
// inside the bitmap, so that album-render (and the wallpaper) can cut it out. The targets render
// into a fresh state, and a failed render takes nothing over: it leaves no bitmap and says where
// it stopped.
#pragma once
#include <cstdint>

#include "fuzz/check.h"
#include "imaging/bmp_writer.h"
#include "imaging/render.h"

// Bigger bitmaps are refused as if they could not be made: it keeps every run fast and small.
constexpr uint64_t kFuzzMaxPixels = 1u << 18;

inline bool FuzzFits(uint64_t width, uint64_t height) { return width * height <= kFuzzMaxPixels; }

inline void CheckRendered(const RenderState& state, int shown) {
    if (!shown) {
        FuzzCheck(!state.pBits && state.nStride == 0 && state.nRows == 0 && !state.bPalette,
                  "a failed render leaves the empty state empty");
        FuzzCheck(state.failedStep != RenderStep::kNone, "a failed render says where it stopped");
        return;
    }
    FuzzCheck(state.pBits != nullptr, "a shown picture has a bitmap");
    const uint64_t bytes = static_cast<uint64_t>(state.nStride) * state.nRows;
    FuzzCheck(bytes > 0, "a bitmap has memory");
    volatile BYTE last = state.pBits[bytes - 1];  // the memory is as large as the state says
    (void)last;
    VectorSink sink;
    FuzzCheck(WriteDisplayBmp(state.bmi, state.pBits, state.nStride, state.nRows, state.imageInfo.m_nWidth,
                              state.imageInfo.m_nHeight, sink),
              "a shown picture can be written out");
}
