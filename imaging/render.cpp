/*
 * Turns the bytes of a BMP or JPEG file into the display bitmap of a RenderState. RenderPicture
 * picks the format from the first byte, and Render runs the matching build on a NextPicture of its
 * own. Only a build that returns 1 reaches TakeOver, which hands bitmap, palette and sizes to the
 * state; otherwise the NextPicture frees what it holds and the old picture stays. A failed render
 * still changes failedStep and failedImageInfo, and nBitmapsMade if it got as far as a bitmap.
 */
#include "imaging/render.h"

#include <cstdlib>

#include "imaging/display.h"
#include "imaging/halftone.h"

namespace {

// The picture a render makes beside the shown one, as the viewer's DisplayBitmap: taken over
// only when the render succeeds.
struct NextPicture {
    NextPicture() = default;
    ~NextPicture() { std::free(pBits); }
    NextPicture(const NextPicture&) = delete;
    NextPicture& operator=(const NextPicture&) = delete;

    DibInfo bmi = {};
    JpegImageInfo imageInfo = {};
    BYTE* pBits = nullptr;
    uint32_t nStride = 0;
    uint32_t nRows = 0;
    DisplayPalette palette = {};
    int bPalette = 0;
};

// A DIB section from bmi: zeroed memory, as CreateDIBSection gives it.
BYTE* MakeBitmap(RenderState* s, const DibInfo& bmi, uint32_t* pStride, uint32_t* pRows) {
    // Counted before anything can fail, so failed attempts use up a number too. On a fresh state
    // with nFailBitmap 1, a JPEG for an 8-bit screen gets its 24-bit bitmap and fails at the
    // halftone one.
    const int number = s->nBitmapsMade++;
    uint32_t stride = 0, bytes = 0;
    if (number == s->nFailBitmap || !DibCanBeMade(bmi.bmiHeader, &stride, &bytes)) return nullptr;
    BYTE* bits = static_cast<BYTE*>(std::calloc(bytes, 1));
    if (!bits) return nullptr;
    *pStride = stride;
    *pRows = static_cast<uint32_t>(bmi.bmiHeader.biHeight);
    return bits;
}

bool MakeBitmap(RenderState* s, NextPicture* next) {
    next->pBits = MakeBitmap(s, next->bmi, &next->nStride, &next->nRows);
    return next->pBits != nullptr;
}

bool MakePalette(const RenderState& s, const DisplayPalette& p, NextPicture* next) {
    next->bPalette = 0;
    // This comes before the bFailPalette test, so a picture without colours succeeds even when
    // palette creation is set to fail.
    if (p.nEntries == 0) return true;  // pictures without a colour table have no palette
    if (s.bFailPalette) return false;
    next->palette = p;
    next->bPalette = 1;
    return true;
}

// The old bitmap and palette go only now, once the new picture is whole.
void TakeOver(RenderState* s, NextPicture* next) {
    std::free(s->pBits);
    s->bmi = next->bmi;
    s->imageInfo = next->imageInfo;
    s->pBits = next->pBits;
    s->nStride = next->nStride;
    s->nRows = next->nRows;
    s->palette = next->palette;
    s->bPalette = next->bPalette;
    // The state owns the bits now; left set, the destructor of next would free the bitmap being
    // shown.
    next->pBits = nullptr;
}

// Returns 0 so that a build can record the step and fail in one statement. After kRead the
// recorded size is still zero, since builds copy imageInfo only once the prepare succeeds.
int Stop(RenderState* s, const NextPicture& next, RenderStep step) {
    s->failedStep = step;
    s->failedImageInfo = next.imageInfo;
    return 0;
}

int BuildBmp(RenderState* s, const BYTE* data, uint32_t length, NextPicture* next) {
    BmpDisplay pic;
    if (!BmpPrepare(data, length, s->nScreenBits, &next->bmi, &pic)) return Stop(s, *next, RenderStep::kRead);
    next->imageInfo = pic.imageInfo;
    if (!MakePalette(*s, pic.palette, next)) return Stop(s, *next, RenderStep::kPalette);
    if (!pic.bMakeBitmap || !MakeBitmap(s, next)) return Stop(s, *next, RenderStep::kBitmap);
    if (!BmpFill(pic, next->pBits, next->nStride)) return Stop(s, *next, RenderStep::kFill);
    return 1;
}

int BuildJpeg(RenderState* s, const BYTE* data, uint32_t length, NextPicture* next) {
    JpegDisplay pic;
    if (!JpegPrepare(data, length, s->nScreenBits, &next->bmi, &pic)) return Stop(s, *next, RenderStep::kRead);
    next->imageInfo = pic.imageInfo;
    if (!pic.bMakeBitmap || !MakeBitmap(s, next)) return Stop(s, *next, RenderStep::kBitmap);
    // A decode that breaks off is shown all the same; kFill says so to the tools.
    const JpegFill fill = JpegFillBitmap(pic, next->pBits, next->nStride, &next->imageInfo);
    if (fill == JpegFill::kNothing) return Stop(s, *next, RenderStep::kDecode);
    if (pic.bHalftone) {
        SetHalftoneColours(&next->bmi);
        if (!MakePalette(*s, pic.palette, next)) return Stop(s, *next, RenderStep::kPalette);
        // Must come before MakeBitmap, which derives the stride from the bit count: a row 5 pixels
        // wide takes 16 bytes at 24 bits but 8 at 8 bits.
        next->bmi.bmiHeader.biBitCount = 8;
        uint32_t stride8 = 0, rows8 = 0;
        BYTE* bits8 = MakeBitmap(s, next->bmi, &stride8, &rows8);
        if (!bits8) return Stop(s, *next, RenderStep::kBitmap);
        HalftoneDither(next->pBits, bits8, static_cast<uint32_t>(next->bmi.bmiHeader.biWidth),
                       static_cast<uint32_t>(next->bmi.bmiHeader.biHeight), next->nStride, stride8);
        // Freed only after the dither has read it; on the failure above, next still owns it.
        std::free(next->pBits);
        next->pBits = bits8;
        next->nStride = stride8;
        next->nRows = rows8;
    }
    // With kFill the return is still 1, so a partly decoded picture is taken over.
    s->failedStep = fill == JpegFill::kWhole ? RenderStep::kNone : RenderStep::kFill;
    return 1;
}

using Build = int (*)(RenderState*, const BYTE*, uint32_t, NextPicture*);

// LoadPicture's rule: whatever a build made is dropped unless it returned 1.
int Render(RenderState* s, Build build, const BYTE* data, uint32_t length) {
    NextPicture next;
    s->failedStep = RenderStep::kNone;
    s->failedImageInfo = {};
    if (build(s, data, length, &next) != 1) return 0;
    TakeOver(s, &next);
    return 1;
}

}  // namespace

RenderState::~RenderState() { std::free(pBits); }

int RenderBmp(RenderState* s, const BYTE* data, uint32_t length) { return Render(s, BuildBmp, data, length); }

int RenderJpeg(RenderState* s, const BYTE* data, uint32_t length) { return Render(s, BuildJpeg, data, length); }

int RenderPicture(RenderState* s, const BYTE* data, uint32_t length) {
    // The length test comes first because data[0] may not be read from empty input.
    if (length > 0 && data[0] == 'B') return RenderBmp(s, data, length);
    if (length > 0 && data[0] == 0xFF) return RenderJpeg(s, data, length);
    s->failedStep = RenderStep::kFormat;
    s->failedImageInfo = {};
    return 0;
}
