// JPEG files through the display path album-render runs: the probe's size gives the 24-bit bitmap,
// the decode fills it, and on an 8-bit screen the halftone dither converts it. Both screens run.
#include <cstdint>

#include "framework/hooks.h"
#include "fuzz/render_check.h"
#include "imaging/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    DibInfo scratch = {};
    JpegDisplay probe;
    if (JpegPrepare(data, length, 24, &scratch, &probe) &&
        !FuzzFits(probe.imageInfo.m_nWidth, probe.imageInfo.m_nHeight))
        return 0;
    for (int screenBits : {24, 8}) {
        RenderState state;
        state.nScreenBits = screenBits;
        CheckRendered(state, RenderJpeg(&state, data, length));
    }
    AfxClearRecorded();
    return 0;
}
