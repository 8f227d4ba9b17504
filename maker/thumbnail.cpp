/*
 * Draws a thumbnail in three steps: the rendered picture becomes RGB, is turned upright and shrunk
 * to the box, and is then copied pixel by pixel into a new 24-bit DIB section with the window
 * colour around it.
 */
#include "maker/thumbnail.h"

#include "packing/fit.h"

HBITMAP MakeThumbnail(const RenderState& state, int orientation, int cx, int cy) {
    if (cx <= 0 || cy <= 0) return nullptr;
    RgbPicture shown;
    if (!DisplayBitmapToRgb(state, shown)) return nullptr;
    // Turned before fitting, since orientations 5 to 8 swap width and height.
    const RgbPicture upright = TurnUpright(shown, orientation);
    uint32_t w = 0, h = 0;
    FitSize(upright.width, upright.height, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), w, h);
    RgbPicture small;
    if (!Resize(upright, w, h, small)) return nullptr;

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top row first
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap || !pBits) return hBitmap;
    // DIB rows are padded to a multiple of 4 bytes: 41 pixels take 123 bytes, so the stride is
    // 124.
    const size_t stride = (static_cast<size_t>(cx) * 3 + 3) & ~size_t(3);
    BYTE* pRows = static_cast<BYTE*>(pBits);
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    // Unsigned, so this relies on FitSize keeping the picture within the box. A 20-pixel-wide
    // picture in a box of 40 starts at x0 = 10.
    const size_t x0 = (static_cast<size_t>(cx) - small.width) / 2, y0 = (static_cast<size_t>(cy) - small.height) / 2;
    for (size_t y = 0; y < static_cast<size_t>(cy); ++y) {
        BYTE* pRow = pRows + y * stride;
        for (size_t x = 0; x < static_cast<size_t>(cx); ++x) {
            BYTE* p = pRow + x * 3;  // blue, green, red
            if (x >= x0 && x < x0 + small.width && y >= y0 && y < y0 + small.height) {
                const BYTE* s = &small.rgb[((y - y0) * small.width + (x - x0)) * 3];
                p[0] = s[2];
                p[1] = s[1];
                p[2] = s[0];
            } else {
                p[0] = GetBValue(background);
                p[1] = GetGValue(background);
                p[2] = GetRValue(background);
            }
        }
    }
    return hBitmap;
}
