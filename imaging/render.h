// The display path with heap memory in place of DIB sections and a GDI palette: album-render runs
// it, and tests watch through it what every step and failure leaves behind. RenderState holds what
// the main window holds; its steps follow LoadPicture, LoadBmpPicture and LoadJpegPicture
// (viewer/picture.cpp) one for one: the new picture is made aside and taken over only when its load
// returns 1, so a failure leaves the shown picture, its palette, bmi and imageInfo as they were.
// The two stay parallel rather than shared, since the viewer's steps are GDI calls; a change to
// one's order goes into the other.
#pragma once
#include <cstdint>

#include "framework/types.h"
#include "imaging/dib.h"
#include "jpeg/jpeg.h"

// The step where the last render stopped short, for tools that say why a picture fails. kFill
// also marks a JPEG whose decode broke off: the viewer shows what was decoded and says nothing.
// kDecode: a JPEG whose decode wrote none of the picture or ran out of memory (JpegFill::kNothing), which fails.
enum class RenderStep : uint8_t { kNone, kFormat, kRead, kPalette, kBitmap, kFill, kDecode };

struct RenderState {
    RenderState() = default;
    ~RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    DibInfo bmi = {};              // m_bmi
    JpegImageInfo imageInfo = {};  // m_imageInfo
    BYTE* pBits = nullptr;         // m_pBits; null exactly when there is no display bitmap
    uint32_t nStride = 0;          // the display bitmap's bmWidthBytes
    uint32_t nRows = 0;            // and its bmHeight
    DisplayPalette palette = {};   // what m_palette was made from
    int bPalette = 0;              // m_bPalette
    int nScreenBits = 24;          // m_nBitsPixel
    RenderStep failedStep = RenderStep::kNone;
    JpegImageInfo failedImageInfo = {};  // the failed picture's size, as far as it was read

    // Platform failures, for tests: every palette creation fails; bitmap creation number
    // nFailBitmap (counted from 0 over the state's life, the halftone path's second bitmap
    // included) fails.
    bool bFailPalette = false;
    int nFailBitmap = -1;
    int nBitmapsMade = 0;
};

// LoadBmpPicture and LoadJpegPicture over the state; 1 on success, 0 on failure.
int RenderBmp(RenderState* state, const BYTE* data, uint32_t length);
int RenderJpeg(RenderState* state, const BYTE* data, uint32_t length);
// LoadPicture's dispatch on the first byte: 'B' is a BMP, 0xFF a JPEG, anything else fails.
int RenderPicture(RenderState* state, const BYTE* data, uint32_t length);
