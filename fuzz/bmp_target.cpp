// BMP files through the display path album-render runs: headers and colour table, then the direct
// copy, the RLE expansion or (24-bit pictures on an 8-bit screen) the halftone dither. Both
// screens run.
#include <cstdint>

#include "fuzz/render_check.h"
#include "imaging/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    DibInfo scratch = {};
    BmpDisplay probe;
    if (BmpPrepare(data, length, 24, &scratch, &probe) && !FuzzFits(probe.imageInfo.m_nWidth, probe.imageInfo.m_nHeight))
        return 0;
    for (int screenBits : {24, 8}) {
        RenderState state;
        state.nScreenBits = screenBits;
        CheckRendered(state, RenderBmp(&state, data, length));
    }
    return 0;
}
