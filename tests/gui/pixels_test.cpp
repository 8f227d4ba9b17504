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

#include <cstdlib>

#include "imaging/render.h"
#include "tests/gui/gui_support.h"
#include "tests/support/bmp_builder.h"

namespace {

constexpr UINT kNext = 32777, kStopAutoAdvance = 32789;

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
