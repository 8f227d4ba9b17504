// The wallpaper commands: the file beside the viewer (against the display path's own output),
// the desktop settings, Wine's wallpaper, and what a bad entry or name changes (nothing).
#include <gtest/gtest.h>

#include "imaging/bmp_writer.h"
#include "imaging/render.h"
#include "res/resource.h"
#include "tests/gui/dialog_support.h"
#include "tests/support/bmp_builder.h"

namespace {

const wchar_t kFailed[] = L"壁紙作成に失敗しました。";
const wchar_t* const kValues[] = {L"TileWallpaper", L"WallpaperOriginX", L"WallpaperOriginY", L"WallpaperStyle"};

using Texts = std::vector<std::wstring>;

Texts DesktopValues() {
    Texts texts;
    for (const wchar_t* name : kValues) texts.push_back(DesktopValue(name));
    return texts;
}

void SpoilDesktopValues() {
    for (const wchar_t* name : kValues) SetDesktopValue(name, L"untouched");
    SetDesktopValue(L"Wallpaper", L"untouched");
}

// The file the viewer must write for a picture on a screen of that depth: the display path's
// bitmap cut to the picture, as album-render writes it.
std::vector<BYTE> ExpectedWallpaper(const TestPicture& picture, int nScreenBits) {
    RenderState state;
    state.nScreenBits = nScreenBits;
    if (!RenderPicture(&state, picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size()))) return {};
    VectorSink sink;
    if (!WriteDisplayBmp(state.bmi, state.pBits, state.nStride, state.nRows, state.imageInfo.m_nWidth,
                         state.imageInfo.m_nHeight, sink))
        return {};
    return sink.Bytes();
}

int ScreenBits() {
    HDC hScreen = ::GetDC(nullptr);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(nullptr, hScreen);
    return nBits;
}

std::wstring Decimal(long value) { return std::to_wstring(value); }

TEST(Wallpaper, EveryPlacementOfAJpeg) {
    std::wstring folder = TestDir();
    TestPicture photo = FixturePicture(L"photo.jpg", L"imaging\\photo-100x75.jpg");
    ASSERT_FALSE(photo.bytes.empty()) << "fixture missing";
    std::wstring exe = PackAlbumAlone(folder, {photo}, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    // Somewhere off-centre, so that the client position is a figure of its own.
    ::SetWindowPos(viewer.m_hWnd, nullptr, 37, 61, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = viewer.Client();

    std::vector<BYTE> expected = ExpectedWallpaper(photo, ScreenBits());
    ASSERT_FALSE(expected.empty());
    // 100 x 75 although the display bitmap is 112 x 80: 24-bit rows of 300 bytes on a deep
    // screen, 8-bit rows of 100 bytes with the halftone table on a 256-colour one.
    EXPECT_EQ(expected.size(), ScreenBits() == 8 ? 8578u : 22554u);

    struct Case {
        const char* what;
        UINT nID;
        Texts values;
    };
    const Case cases[] = {
        {"中央(&A)", IDM_WALLPAPER_CENTRE, {L"0", L"0", L"0", L"0"}},
        {"全体(&B)", IDM_WALLPAPER_WHOLE, {L"1", L"0", L"0", L"0"}},
        {"この位置(&C)", IDM_WALLPAPER_HERE, {L"0", Decimal(client.left), Decimal(client.top), L"0"}},
        {"この位置全体(&D)", IDM_WALLPAPER_HERE_WHOLE, {L"1", Decimal(client.left), Decimal(client.top), L"0"}},
        {"中央全体(&E)", IDM_WALLPAPER_CENTRE_WHOLE, {L"1", L"462", L"346", L"0"}},
    };
    const std::wstring path = folder + L"\\photo.BMP";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpoilDesktopValues();
        ::DeleteFileW(path.c_str());
        EXPECT_TRUE(CompletesWithoutDialog(viewer, c.nID));
        EXPECT_EQ(ReadFileBytes(path), expected);
        EXPECT_EQ(DesktopValues(), c.values);
        EXPECT_EQ(DesktopValue(L"Wallpaper"), path);
    }
}

// A BMP entry is copied as it is; after a page that cannot be shown (no known format), the
// shown one is.
TEST(Wallpaper, BmpEntryIsCopiedAndLargePicturesGoNegative) {
    std::wstring folder = TestDir();
    TestPicture topDown = MakeBmp(L"top-down.bmp", 30, 20, 4);
    topDown.bytes = TopDownCopy(topDown.bytes);
    std::vector<TestPicture> pictures = {MakeRle8Bmp(L"rle.bmp", 37, 21), MakeBmp(L"big.bmp", 1100, 900, 5),
                                         MakeFile(L"x.bin", "no picture"), topDown};
    std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));

    SpoilDesktopValues();
    viewer.Command(IDM_WALLPAPER_CENTRE);
    EXPECT_EQ(ReadFileBytes(folder + L"\\rle.BMP"), pictures[0].bytes);  // compressed as it was
    EXPECT_EQ(DesktopValues(), (Texts{L"0", L"0", L"0", L"0"}));

    viewer.Command(IDM_NEXT);
    viewer.Command(IDM_WALLPAPER_CENTRE_WHOLE);
    EXPECT_EQ(ReadFileBytes(folder + L"\\big.BMP"), pictures[1].bytes);
    EXPECT_EQ(DesktopValues(), (Texts{L"1", L"-38", L"-66", L"0"}));
    EXPECT_EQ(DesktopValue(L"Wallpaper"), folder + L"\\big.BMP");

    viewer.Command(IDM_NEXT);  // cannot be shown: big stays
    SpoilDesktopValues();
    viewer.Command(IDM_WALLPAPER_CENTRE_WHOLE);
    EXPECT_EQ(ReadFileBytes(folder + L"\\big.BMP"), pictures[1].bytes);
    EXPECT_FALSE(FileExists(folder + L"\\x.BMP"));
    EXPECT_EQ(DesktopValues(), (Texts{L"1", L"-38", L"-66", L"0"}));

    viewer.Command(IDM_NEXT);
    viewer.Command(IDM_WALLPAPER_CENTRE);
    EXPECT_EQ(ReadFileBytes(folder + L"\\top-down.BMP"), pictures[3].bytes);  // still stored top row first
}

// No file and no setting changed: names that must not become paths, and an earlier wallpaper
// file that another program holds open (it keeps its bytes, and nothing half-made is left).
TEST(Wallpaper, FailuresChangeNothing) {
    std::wstring folder = TestDir();
    std::wstring parent = folder.substr(0, folder.find_last_of(L'\\'));
    std::vector<std::wstring> parentBefore = FilesIn(parent);
    const TestPicture bmp = MakeBmp(L"a.bmp", 40, 30, 1);
    struct Case {
        const char* what;
        std::vector<std::string> names;  // the shown picture is the last
        std::vector<TestPicture> pictures;
        bool bEarlierOpen = false;  // an earlier a.BMP, open in another program
    };
    const TestPicture photo = FixturePicture(L"a.jpg", L"imaging\\photo-100x75.jpg");
    const Case cases[] = {
        {"..\\x", {"..\\x"}, {bmp}},
        {"C:x", {"C:x"}, {bmp}},
        {"CON", {"CON"}, {bmp}},
        {"a/b", {"a/b"}, {bmp}},
        {"the earlier file open elsewhere", {"a"}, {bmp}, true},
        // A JPEG's bitmap is written through an output file, whose opening says why it fails.
        {"a JPEG's earlier file open elsewhere", {"a"}, {photo}, true},
    };
    const std::vector<BYTE> earlier = MakeBmp(L"earlier.bmp", 20, 10, 2).bytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring exe = PackAlbumAlone(folder, c.pictures, {L"--advance", L"0"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        ASSERT_TRUE(ReplacePictureBlock(exe, c.names, c.pictures));
        const std::wstring path = folder + L"\\a.BMP";
        HANDLE hOther = INVALID_HANDLE_VALUE;
        if (c.bEarlierOpen) {
            ASSERT_TRUE(WriteFileBytes(path, earlier));
            hOther = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(hOther, INVALID_HANDLE_VALUE);
        }
        std::vector<std::wstring> before = FilesIn(folder);
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Command(IDM_LAST_PAGE);
        SpoilDesktopValues();
        viewer.Post(WM_COMMAND, IDM_WALLPAPER_CENTRE_WHOLE, 0);
        if (c.pictures[0].fileName == photo.fileName) {
            EXPECT_EQ(TakeViewerMessage(viewer), path + L"を\n出力ﾌｧｲﾙとして開くことが出来ません。");
        }
        EXPECT_EQ(TakeViewerMessage(viewer), kFailed);
        EXPECT_EQ(DesktopValues(), (Texts(4, L"untouched")));
        EXPECT_EQ(DesktopValue(L"Wallpaper"), L"untouched");
        EXPECT_EQ(FilesIn(folder), before);
        if (hOther != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hOther);
            EXPECT_EQ(ReadFileBytes(path), earlier);
            ::DeleteFileW(path.c_str());
        }
    }
    EXPECT_EQ(FilesIn(parent), parentBefore);
    EXPECT_FALSE(FileExists(L"C:\\x.BMP"));
}

}  // namespace
