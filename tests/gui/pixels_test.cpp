// The screen shows the picture: the client area against the display path run in this process
// (what album-render shows) for every page of the demo album, and against the file's own pixels
// for a 24-bit BMP on a true-colour screen. Run on a 24-bit and on an 8-bit screen.
//
// On the 8-bit screen Wine draws every colour as the nearest of a fixed colour cube, whatever
// palette is realized, and another process reads the screen back through its own palette. There
// the probe build reads the client area inside the viewer, and the expectation is the display
// bitmap's colours as this screen shows them. That the palette is realized, and realized again
// after another application took the system palette, the probe reads from the system palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "imaging/halftone.h"
#include "imaging/render.h"
#include "tests/gui/dialog_support.h"
#include "tests/gui/gui_support.h"
#include "tests/support/bmp_builder.h"

namespace {

constexpr UINT kNext = 32777, kStopAutoAdvance = 32789, kComment = 32781;
constexpr int kFileInfo = 1009;

int ScreenBits() {
    HDC hScreen = ::GetDC(nullptr);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(nullptr, hScreen);
    return nBits;
}

int Compare(const CViewer& viewer, const RenderState& state, const std::wstring& name) {
    if (state.nScreenBits == 8) return CompareClientOnPaletteScreen(viewer, DisplayedPixels(state), name);
    return CompareClient(viewer, DisplayedPixels(state), name);
}

// Starts the probe build on an album of this one picture, and renders the picture as this
// screen should show it.
void StartAndRender(CViewer* pViewer, RenderState* pState, const TestPicture& picture,
                    const std::vector<std::wstring>& settings) {
    std::wstring exe = PackAlbum(TestDir(), {picture}, settings, ProbeExe());
    ASSERT_FALSE(exe.empty());
    ASSERT_TRUE(pViewer->Start(exe));
    pState->nScreenBits = ScreenBits();
    ASSERT_EQ(RenderPicture(pState, picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size())), 1);
}

TEST(Pixels, EveryDemoPage) {
    CAlbumOf demo(ViewerExe());
    ASSERT_TRUE(demo.m_ok);
    CViewer viewer;  // the probe build embeds the same demo album
    ASSERT_TRUE(viewer.Start(ScreenBits() == 8 ? ProbeExe() : ViewerExe()));
    viewer.Command(kStopAutoAdvance);
    RenderState state;  // follows the viewer page by page, palette included
    state.nScreenBits = ScreenBits();
    for (UINT page = 1; page <= demo.m_album.nCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page) + ", screen bits " + std::to_string(state.nScreenBits));
        const AlbumEntry& entry = demo.m_album.pEntries[page - 1];
        ASSERT_EQ(RenderPicture(&state, entry.data, entry.size), 1);
        RECT client = viewer.Client();
        ASSERT_EQ(Width(client), static_cast<int>(state.imageInfo.m_nWidth));
        ASSERT_EQ(Height(client), static_cast<int>(state.imageInfo.m_nHeight));
        EXPECT_EQ(Compare(viewer, state, L"page" + std::to_wstring(page)), 0);
        viewer.Command(kNext);
    }
}

TEST(Pixels, BmpShowsItsOwnPixelsOnATrueColourScreen) {
    if (ScreenBits() < 24) GTEST_SKIP() << "a true-colour screen shows a 24-bit picture unchanged; this one has "
                                        << ScreenBits() << " bits";
    TestPicture picture = MakeBmp(L"a.bmp", 123, 77, 3);
    std::wstring exe = PackAlbum(TestDir(), {picture}, {}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(CompareClient(viewer, picture.pixels, L"a"), 0);
}

// Moved to a monitor of another DPI, the window gets the system's suggestion, a window scaled to
// that DPI: the client area stays the picture, pixel for pixel, around the suggestion's centre.
TEST(Pixels, PictureUnscaledOnAMonitorOfAnotherDpi) {
    CViewer viewer;
    RenderState state;
    ASSERT_NO_FATAL_FAILURE(
        StartAndRender(&viewer, &state, MakeBmp(L"a.bmp", 160, 120, 6), {L"--caption", L"on", L"--menu-bar", L"on"}));
    UINT nDpi = 96;
    for (UINT nNewDpi : {144u, 192u, 96u}) {
        SCOPED_TRACE("to " + std::to_string(nNewDpi) + " dpi");
        RECT window = viewer.Window();
        RECT suggested = {window.left + 40, window.top + 30, 0, 0};
        suggested.right = suggested.left + ::MulDiv(Width(window), nNewDpi, nDpi);
        suggested.bottom = suggested.top + ::MulDiv(Height(window), nNewDpi, nDpi);
        viewer.SendWithData(WM_DPICHANGED, MAKEWPARAM(nNewDpi, nNewDpi), &suggested, sizeof suggested);
        nDpi = nNewDpi;
        RECT client = viewer.Client();
        EXPECT_EQ(Width(client), 160);
        EXPECT_EQ(Height(client), 120);
        RECT now = viewer.Window();
        EXPECT_LE(std::abs(now.left + now.right - suggested.left - suggested.right), 1);
        EXPECT_LE(std::abs(now.top + now.bottom - suggested.top - suggested.bottom), 1);
        EXPECT_EQ(Compare(viewer, state, L"dpi" + std::to_wstring(nNewDpi)), 0);
    }
}

// Pictures with a v4 or v5 header, or stored top row first, show exactly as the same pictures
// with a 40-byte header stored bottom-up, on either screen.
TEST(Pixels, LongerHeadersAndTopDownRowsShowAsTheClassicFile) {
    const TestPicture photo = MakeBmp(L"a.bmp", 123, 77, 3);
    BmpSpec v5;
    v5.headerSize = 124;
    v5.width = 123;
    v5.height = 77;
    v5.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // as ImageMagick fills them in, unused at 24 bits
    v5.pixels.assign(photo.bytes.begin() + 54, photo.bytes.end());
    BmpSpec pal;
    pal.width = 50;
    pal.height = 31;
    pal.bitCount = 8;
    for (uint32_t i = 0; i < 200; ++i) pal.colours.push_back(i * 0x010305u % 0x1000000u);
    pal.clrUsed = 200;
    const uint32_t stride = 52;
    for (uint32_t i = 0; i < stride * 31; ++i) pal.pixels.push_back(static_cast<BYTE>(i % stride * 3 + i / stride) % 200);
    const std::vector<BYTE> classic8 = MakeBmp(pal);
    pal.headerSize = 108;
    struct Case {
        const wchar_t* name;
        std::vector<BYTE> classic, shown;
    } cases[] = {
        {L"v5", photo.bytes, MakeBmp(v5)},
        {L"v5-top-down", photo.bytes, TopDownCopy(MakeBmp(v5))},
        {L"v4-top-down-8-bit", classic8, TopDownCopy(MakeBmp(pal))},
    };
    std::vector<TestPicture> pictures;
    for (const Case& c : cases) {
        TestPicture picture;
        picture.fileName = std::wstring(c.name) + L".bmp";
        picture.bytes = c.shown;
        pictures.push_back(picture);
    }
    std::wstring exe = PackAlbum(TestDir(), pictures, {L"--advance", L"0"}, ScreenBits() == 8 ? ProbeExe() : ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    RenderState state;  // follows the viewer page by page, palette included
    state.nScreenBits = ScreenBits();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        ASSERT_EQ(RenderPicture(&state, c.classic.data(), static_cast<uint32_t>(c.classic.size())), 1);
        RECT client = viewer.Client();
        ASSERT_EQ(Width(client), static_cast<int>(state.imageInfo.m_nWidth));
        ASSERT_EQ(Height(client), static_cast<int>(state.imageInfo.m_nHeight));
        EXPECT_EQ(Compare(viewer, state, c.name), 0);
        viewer.Command(kNext);
    }
}

// The picture averaged down to w x h by our own reference: each result is the mean of the area
// it covers, partly covered pixels by the share they cover, rounded to the nearest.
std::vector<uint32_t> AreaAverage(const std::vector<uint32_t>& pixels, int pw, int ph, int w, int h) {
    std::vector<uint32_t> out;
    const double sx = double(pw) / w, sy = double(ph) / h;
    for (int Y = 0; Y < h; ++Y) {
        const double y0 = Y * sy, y1 = (Y + 1) * sy;
        for (int X = 0; X < w; ++X) {
            const double x0 = X * sx, x1 = (X + 1) * sx;
            double sum[3] = {0, 0, 0};
            for (int y = int(y0); y < ph && y < y1; ++y) {
                const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                for (int x = int(x0); x < pw && x < x1; ++x) {
                    const double weight = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
                    const uint32_t c = pixels[size_t(y) * pw + x];
                    for (int i = 0; i < 3; ++i) sum[i] += weight * (c >> (8 * i) & 0xFF);
                }
            }
            uint32_t c = 0;
            for (int i = 0; i < 3; ++i) c |= uint32_t(sum[i] / (sx * sy) + 0.5) << (8 * i);
            out.push_back(c);
        }
    }
    return out;
}

// On a 256-colour screen a picture shown scaled is dithered to the halftone palette as a 24-bit
// picture is, its rows bottom-up.
std::vector<uint32_t> Halftoned(const std::vector<uint32_t>& pixels, int w, int h) {
    const uint32_t stride = (3 * w + 3) / 4 * 4, stride8 = (w + 3) / 4 * 4;
    std::vector<BYTE> rows(size_t(stride) * h), indices(size_t(stride8) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 3; ++i) rows[size_t(h - 1 - y) * stride + 3 * x + i] = BYTE(pixels[size_t(y) * w + x] >> (8 * i));
    HalftoneDither(rows.data(), indices.data(), w, h, stride, stride8);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE* c = kHalftonePalette[indices[size_t(h - 1 - y) * stride8 + x]];
            out.push_back(uint32_t(c[0]) << 16 | c[1] << 8 | c[2]);
        }
    return out;
}

// A picture larger than the work area is shown whole: the window (here with a menu bar) inside
// the work area with the limiting side filling it, the client area of the picture's proportions,
// and on it the display path's picture averaged down by the reference above: on a true-colour
// screen every channel within 1 of it (rounding), on a 256-colour screen that average dithered to
// the halftone palette, all but 1 in 1000 pixels (where a mean lies at a rounding tie the dither
// may take the other level). Moved to a monitor of another DPI, whose suggestion is larger than
// the work area, it is fitted whole again.
TEST(Pixels, LargerThanTheWorkAreaShownWhole) {
    // The third, of 200 colours, is shown through its own palette at its real size; scaled, on a
    // 256-colour screen, through the halftone palette.
    BmpSpec colours;
    colours.width = 1100;
    colours.height = 300;
    colours.bitCount = 8;
    for (uint32_t i = 0; i < 200; ++i) colours.colours.push_back(i * 0x030507u % 0x1000000u);
    colours.clrUsed = 200;
    for (uint32_t y = 0; y < 300; ++y)
        for (uint32_t x = 0; x < 1100; ++x) colours.pixels.push_back(BYTE((x / 3 + y * 7 + (x ^ y) % 5) % 200));
    TestPicture indexed;
    indexed.fileName = L"colours.bmp";
    indexed.bytes = MakeBmp(colours);
    indexed.width = 1100;
    indexed.height = 300;
    const TestPicture pictures[] = {MakeBmp(L"big.bmp", 2400, 1800, 7), MakeBmp(L"wide.bmp", 6000, 400, 8), indexed};
    std::wstring exe = PackAlbum(TestDir(), {pictures[0], pictures[1], pictures[2]},
                                 {L"--advance", L"0", L"--menu-bar", L"on"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    RenderState state;
    state.nScreenBits = ScreenBits();
    auto expectWhole = [&](const TestPicture& picture, const std::wstring& name) {
        RECT window = viewer.Window(), client = viewer.Client();
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        const int w = Width(client), h = Height(client);
        const bool bWidthLimits = Width(window) == Width(work);
        EXPECT_TRUE(bWidthLimits || Height(window) == Height(work)) << "window " << Width(window) << "x"
                                                                    << Height(window) << " could be larger";
        const double share = bWidthLimits ? double(w) * picture.height / picture.width
                                          : double(h) * picture.width / picture.height;
        const int side = bWidthLimits ? h : w;
        EXPECT_TRUE(side <= share && share - side < 1) << "client " << w << "x" << h;
        if (w <= 0 || h <= 0) return;
        std::vector<uint32_t> expected =
            AreaAverage(DisplayedPixels(state), picture.width, picture.height, w, h);
        if (state.nScreenBits == 8) {
            const int nAllowed = w * h / 1000;
            EXPECT_LE(CompareClientOnPaletteScreen(viewer, Halftoned(expected, w, h), name, nAllowed), nAllowed)
                << "of " << w * h;
        } else {
            EXPECT_EQ(CompareClient(viewer, expected, name, 1), 0);
        }
    };
    for (int i = 0; i < 3; ++i) {
        const TestPicture& picture = pictures[i];
        SCOPED_TRACE(Utf8(picture.fileName));
        ASSERT_EQ(RenderPicture(&state, picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size())), 1);
        if (i) viewer.Command(kNext);
        expectWhole(picture, picture.fileName.substr(0, picture.fileName.size() - 4));
        if (i) continue;
        // The comment's facts are the picture's own.
        HWND hComment = OpenDialog(viewer, kComment, L"画像作者からのコメント");
        ASSERT_NE(hComment, nullptr);
        std::wstring bytes = std::to_wstring(picture.bytes.size());
        for (size_t at = bytes.size(); at > 3; at -= 3) bytes.insert(at - 3, L",");
        EXPECT_EQ(ControlText(hComment, kFileInfo), L"縦：1,800。横：2,400。サイズ：" + bytes + L"バイト");
        ::PostMessageW(hComment, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitGone(hComment));
    }
    viewer.Command(kNext);  // round to the first page
    ASSERT_EQ(RenderPicture(&state, pictures[0].bytes.data(), static_cast<uint32_t>(pictures[0].bytes.size())), 1);
    RECT window = viewer.Window();
    RECT suggested = {window.left, window.top, window.left + Width(window) * 3 / 2, window.top + Height(window) * 3 / 2};
    viewer.SendWithData(WM_DPICHANGED, MAKEWPARAM(144, 144), &suggested, sizeof suggested);
    SCOPED_TRACE("at 144 dpi");
    expectWhole(pictures[0], L"dpi");
}

// Wine maps colours once per palette and keeps entries another palette took, so that the viewer
// gets its colours back there cannot be watched; what can: the palette realized at start, the
// messages of another application's palette reaching the viewer, and the picture still right.
TEST(Pixels, PaletteWithAnotherApplication) {
    CViewer viewer;
    RenderState state;
    ASSERT_NO_FATAL_FAILURE(StartAndRender(&viewer, &state, MakeBmp(L"a.bmp", 160, 120, 5), {}));

    std::string before = viewer.Dump();
    std::string other = viewer.OtherPalette();
    ::SetForegroundWindow(viewer.m_hWnd);  // the user comes back to the viewer
    viewer.Send(WM_NULL);
    std::string after = viewer.Dump();
    if (state.nScreenBits == 8) {
        EXPECT_EQ(ReportValue(before, "halftone-in-system"), 256) << "the halftone palette is realized";
        EXPECT_LT(ReportValue(other, "halftone-in-system"), 256) << "the other palette took entries";
        EXPECT_GT(ReportValue(after, "palette-changed"), ReportValue(before, "palette-changed"));
        EXPECT_GT(ReportValue(after, "query-new-palette"), ReportValue(before, "query-new-palette"));
    } else {
        EXPECT_EQ(ReportValue(after, "palette-realized"), 0) << "no palette on a deep screen";
    }
    EXPECT_EQ(Compare(viewer, state, L"after"), 0);
}

}  // namespace
