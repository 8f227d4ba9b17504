#include "imaging/render.h"

#include <cstdlib>

#include "imaging/display.h"
#include "imaging/halftone.h"

namespace {

struct HeapBitmap {
    BYTE* pBits = nullptr;
    uint32_t nStride = 0;
    uint32_t nRows = 0;
};

void DeleteBitmap(RenderState* s) {
    std::free(s->pBits);
    s->pBits = nullptr;
    s->nStride = s->nRows = 0;
}

// A DIB section from s->bmi: zeroed memory, as CreateDIBSection gives it.
bool MakeBitmap(RenderState* s, HeapBitmap* out) {
    const int number = s->nBitmapsMade++;
    uint32_t stride = 0, bytes = 0;
    if (number == s->nFailBitmap || !DibCanBeMade(s->bmi.bmiHeader, &stride, &bytes)) return false;
    out->pBits = static_cast<BYTE*>(std::calloc(bytes, 1));
    out->nStride = stride;
    out->nRows = static_cast<uint32_t>(s->bmi.bmiHeader.biHeight);
    return out->pBits != nullptr;
}

void SetDisplayBitmap(RenderState* s, const HeapBitmap& b) {
    s->pBits = b.pBits;
    s->nStride = b.nStride;
    s->nRows = b.nRows;
}

int MakePalette(RenderState* s, const DisplayPalette& p) {
    s->bPalette = 0;
    if (p.nEntries == 0) return 1;
    if (s->bFailPalette) return 0;
    s->palette = p;
    s->bPalette = 1;
    return 1;
}

}  // namespace

RenderState::~RenderState() { std::free(pBits); }

int RenderBmp(RenderState* s, const BYTE* data, uint32_t length) {
    s->failedStep = RenderStep::kRead;
    BmpDisplay pic;
    if (!BmpPrepare(data, length, s->nScreenBits, &s->bmi, &pic)) return 0;
    DeleteBitmap(s);
    s->imageInfo = pic.imageInfo;
    s->failedStep = RenderStep::kPalette;
    if (!MakePalette(s, pic.palette)) return 0;
    HeapBitmap bitmap;
    s->failedStep = RenderStep::kBitmap;
    if (!pic.bMakeBitmap || !MakeBitmap(s, &bitmap)) return 0;
    SetDisplayBitmap(s, bitmap);
    const int filled = BmpFill(pic, s->pBits, s->nStride);
    s->failedStep = filled ? RenderStep::kNone : RenderStep::kFill;
    return filled;
}

int RenderJpeg(RenderState* s, const BYTE* data, uint32_t length) {
    s->failedStep = RenderStep::kRead;
    JpegDisplay pic;
    if (!JpegPrepare(data, length, s->nScreenBits, &s->bmi, &pic)) return 0;
    s->imageInfo = pic.imageInfo;
    DeleteBitmap(s);
    HeapBitmap bitmap;
    s->failedStep = RenderStep::kBitmap;
    if (!pic.bMakeBitmap || !MakeBitmap(s, &bitmap)) return 0;
    SetDisplayBitmap(s, bitmap);
    const int decoded = JpegFill(pic, s->pBits, s->nStride, &s->imageInfo);
    s->failedStep = decoded ? RenderStep::kNone : RenderStep::kFill;  // shown all the same
    if (!pic.bHalftone) return 1;
    SetHalftoneColours(&s->bmi);
    s->failedStep = RenderStep::kPalette;
    if (!MakePalette(s, pic.palette)) return 0;
    s->bmi.bmiHeader.biBitCount = 8;
    HeapBitmap dithered;
    s->failedStep = RenderStep::kBitmap;
    if (!MakeBitmap(s, &dithered)) {
        s->bmi.bmiHeader.biBitCount = 24;  // m_bmi keeps describing the bitmap still shown
        return 0;
    }
    HalftoneDither(s->pBits, dithered.pBits, static_cast<uint32_t>(s->bmi.bmiHeader.biWidth),
                   static_cast<uint32_t>(s->bmi.bmiHeader.biHeight), s->nStride, dithered.nStride);
    DeleteBitmap(s);
    SetDisplayBitmap(s, dithered);
    s->failedStep = decoded ? RenderStep::kNone : RenderStep::kFill;
    return 1;
}

int RenderPicture(RenderState* s, const BYTE* data, uint32_t length) {
    if (length > 0 && data[0] == 'B') return RenderBmp(s, data, length);
    if (length > 0 && data[0] == 0xFF) return RenderJpeg(s, data, length);
    s->failedStep = RenderStep::kFormat;
    return 0;
}
