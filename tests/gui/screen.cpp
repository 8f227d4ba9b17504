// The screen under the viewer's client area, against what it should show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "imaging/render.h"
#include "tests/gui/gui_support.h"

// Checks what the screen shows in the viewer's client area against expected pixels, and returns
// how many differ. CaptureClient copies the area once; WaitForPixels repeats that until the pixels
// match or the tries run out, and CompareClient saves both pictures if some still differ.
// CompareClientOnPaletteScreen does the same for an 8-bit display, where each expected colour is
// first translated to the one the display gives for it. DisplayedPixels makes such an expected
// list from a rendered picture. Pixels are 0xRRGGBB, top row first.
int CompareClientOnPaletteScreen(const CViewer& viewer, const std::vector<uint32_t>& expected,
                                 const std::wstring& name, int nAllowed) {
    std::vector<uint32_t> colours;
    for (uint32_t colour : expected)
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    if (colours.size() > 256) {
        ADD_FAILURE() << colours.size() << " colours cannot come from a display bitmap of 8 bits";
        return static_cast<int>(expected.size());
    }
    std::vector<uint32_t> shownColours(expected.size()), pixels;
    std::vector<std::pair<uint32_t, uint32_t>> shown;
    // Starts at the full count, so if no capture succeeds the result is a total mismatch, not 0.
    int nDifferent = static_cast<int>(expected.size());
    for (int i = 0; i < 30 && nDifferent > nAllowed; ++i) {  // painting may lag
        if (!viewer.Capture(colours, &pixels, &shown) || pixels.size() != expected.size()) continue;
        nDifferent = 0;
        for (size_t j = 0; j < expected.size(); ++j) {
            auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.first == expected[j]; });
            // A colour without a pair gets a value that no 24-bit colour has, so its pixels count
            // as different.
            shownColours[j] = it == shown.end() ? 0xFFFFFFFF : it->second;
            nDifferent += pixels[j] != shownColours[j];
        }
        if (nDifferent > nAllowed) ::Sleep(100);
    }
    if (nDifferent) {
        RECT client = viewer.Client();
        std::wstring folder = TestDir();
        // After a failed capture the size may be wrong; the saved picture needs one pixel for each
        // expected one, and missing ones become 0.
        pixels.resize(expected.size());
        SaveBmp(folder + L"\\" + name + L"-screen.bmp", pixels, Width(client), Height(client));
        SaveBmp(folder + L"\\" + name + L"-expected.bmp", shownColours, Width(client), Height(client));
    }
    return nDifferent;
}

std::vector<uint32_t> CaptureClient(const CViewer& viewer) {
    RECT client = viewer.Client();
    int w = Width(client), h = Height(client);
    std::vector<uint32_t> pixels;
    if (w <= 0 || h <= 0) return pixels;
    BITMAPINFO info = {};
    // The negative height makes the rows run top down, and 32-bit rows have no padding, so p[i] is
    // pixel i in reading order.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap) {
        HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
        ::BitBlt(hMemory, 0, 0, w, h, hScreen, client.left, client.top, SRCCOPY);
        ::SelectObject(hMemory, hOld);
        const uint32_t* p = static_cast<const uint32_t*>(pBits);
        // The top byte of a 32-bit BI_RGB pixel is unused and may hold anything; it is cleared so
        // that whole values can be compared.
        for (int i = 0; i < w * h; ++i) pixels.push_back(p[i] & 0xFFFFFF);
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

int CompareClient(const CViewer& viewer, const std::vector<uint32_t>& expected, const std::wstring& name,
                  int nTolerance) {
    int nDifferent = 0;
    std::vector<uint32_t> screen = WaitForPixels(viewer, expected, &nDifferent, nTolerance);
    if (nDifferent) {
        RECT client = viewer.Client();
        std::wstring folder = TestDir();
        SaveBmp(folder + L"\\" + name + L"-screen.bmp", screen, Width(client), Height(client));
        SaveBmp(folder + L"\\" + name + L"-expected.bmp", expected, Width(client), Height(client));
    }
    return nDifferent;
}

std::vector<uint32_t> WaitForPixels(const CViewer& viewer, const std::vector<uint32_t>& expected, int* pDifferent,
                                    int nTolerance) {
    // The tolerance applies to each channel by itself: with 2, 0x102030 matches 0x122030 but not
    // 0x132030.
    auto differ = [nTolerance](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > nTolerance) return true;
        return false;
    };
    std::vector<uint32_t> pixels;
    // Up to 30 tries, 100 ms apart, ended early only by a full match. A capture of another size
    // counts as wholly different. The count and the pixels returned are both from the last try.
    for (int i = 0; i < 30; ++i) {
        pixels = CaptureClient(viewer);
        *pDifferent = pixels.size() == expected.size() ? 0 : static_cast<int>(expected.size());
        if (pixels.size() == expected.size())
            for (size_t j = 0; j < pixels.size(); ++j) *pDifferent += differ(pixels[j], expected[j]);
        if (*pDifferent == 0) break;
        ::Sleep(100);
    }
    return pixels;
}


std::vector<uint32_t> DisplayedPixels(const RenderState& state) {
    std::vector<uint32_t> pixels;
    const DibHeader& h = state.bmi.bmiHeader;
    for (uint32_t y = 0; y < state.imageInfo.m_nHeight; ++y) {
        // The rows are stored bottom up: with nRows 4, y = 0 reads row 3.
        const BYTE* row = state.pBits + static_cast<size_t>(state.nRows - 1 - y) * state.nStride;
        for (uint32_t x = 0; x < state.imageInfo.m_nWidth; ++x) {
            if (h.biBitCount <= 8) {
                uint32_t nBit = x * h.biBitCount;
                // The leftmost pixel is in the highest bits. With 4 bits, x = 3 gives nBit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                int index = (row[nBit / 8] >> (8 - h.biBitCount - nBit % 8)) & ((1 << h.biBitCount) - 1);
                const DibColor& c = state.bmi.bmiColors[index];
                pixels.push_back(uint32_t(c.rgbRed) << 16 | c.rgbGreen << 8 | c.rgbBlue);
            } else {
                // Above 8 bits a pixel is read as three bytes: blue, green, red.
                const BYTE* p = row + 3 * x;
                pixels.push_back(uint32_t(p[2]) << 16 | p[1] << 8 | p[0]);
            }
        }
    }
    return pixels;
}
