// Page commands, keys and the wheel in each wrap mode, a picture that fails to load, page
// numbers with commas, and the largest pictures in a large album.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/gui/dialog_support.h"
#include "tests/unit/jpeg/jpeg_writer.h"

namespace {

constexpr UINT kNext = 32777, kPrevious = 32793, kTop = 32776, kFirst = 32787, kLast = 32788, kReverse = 32794;
constexpr UINT kClick = 0;  // a click on the picture (click mode 1): advance
constexpr UINT kCountdownTimer = 104;

struct Step {
    UINT nCommand;
    const wchar_t* title;  // afterwards; the client area then has that page's size
};

struct Sequence {
    const char* what;
    int nPictures;
    const wchar_t* wrapMode;
    std::vector<Step> steps;
};

const SIZE kSizes[] = {{100, 80}, {140, 90}, {120, 100}};

std::vector<TestPicture> Pictures(int n) {
    std::vector<TestPicture> pictures;
    const wchar_t* names[] = {L"a.bmp", L"b.bmp", L"c.bmp"};
    for (int i = 0; i < n; ++i) pictures.push_back(MakeBmp(names[i], kSizes[i].cx, kSizes[i].cy, i + 1));
    return pictures;
}

TEST(Pages, CommandsInEachWrapMode) {
    const Sequence sequences[] = {
        {"wrap mode 1 turns round at both ends", 3, L"1",
         {{kNext, L"2/3 b"}, {kNext, L"3/3 c"}, {kNext, L"1/3 a"}, {kPrevious, L"3/3 c"}, {kFirst, L"1/3 a"},
          {kPrevious, L"3/3 c"}}},
        {"wrap mode 2 stops at both ends", 3, L"2",
         {{kPrevious, L"1/3 a"}, {kLast, L"3/3 c"}, {kNext, L"3/3 c"}, {kClick, L"3/3 c"}, {kTop, L"1/3 a"},
          {kNext, L"2/3 b"}}},
        {"another wrap mode stops at the ends too", 3, L"7",
         {{kNext, L"2/3 b"}, {kNext, L"3/3 c"}, {kNext, L"3/3 c"}, {kFirst, L"1/3 a"}, {kPrevious, L"1/3 a"}}},
        {"reversing on page 1 with wrap mode 2 only flips the direction", 3, L"2",
         {{kReverse, L"1/3 a"}, {kClick, L"1/3 a"}, {kNext, L"2/3 b"}, {kClick, L"1/3 a"}, {kReverse, L"2/3 b"},
          {kClick, L"3/3 c"}}},
        {"reversing turns a page at once, and clicks follow the direction", 3, L"1",
         {{kReverse, L"3/3 c"}, {kClick, L"2/3 b"}, {kReverse, L"3/3 c"}, {kClick, L"1/3 a"}}},
        {"one picture with wrap mode 1 stays on it", 1, L"1",
         {{kNext, L"1/1 a"}, {kPrevious, L"1/1 a"}, {kLast, L"1/1 a"}, {kClick, L"1/1 a"}}},
    };
    std::wstring folder = TestDir();
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        std::wstring exe = PackAlbum(folder, Pictures(s.nPictures), {L"--advance", L"0", L"--wrap-mode", s.wrapMode},
                                     ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        EXPECT_EQ(viewer.Title(), L"1/" + std::to_wstring(s.nPictures) + L" a");
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            if (step.nCommand == kClick)
                viewer.Click(5, 5);
            else
                viewer.Command(step.nCommand);
            std::wstring title = viewer.Title();
            EXPECT_EQ(title, step.title);
            int page = title[0] - L'1';
            RECT client = viewer.Client();
            EXPECT_EQ(Width(client), kSizes[page].cx);
            EXPECT_EQ(Height(client), kSizes[page].cy);
        }
    }
}

// Real keys and wheel turns, as a person's keyboard and mouse send them, turn the pages exactly as
// the page commands do: next and previous by the wrap mode, to the first and last page, the pause
// on the last page in wrap mode 2 (no countdown there). A wheel's turn counts in notches; parts of
// one from a high-resolution wheel add up, and turning back starts counting afresh. Enter does
// nothing, Esc ends the viewer.
TEST(Pages, KeysAndTheWheelInEachWrapMode) {
    struct Input {
        const char* what;
        WORD vk;      // a key, or
        int nWheel;   // a turn of the wheel over the picture
        const wchar_t* title;  // afterwards
    };
    struct Session {
        const wchar_t* wrapMode;
        const wchar_t* advance;
        std::vector<Input> inputs;
    };
    const Session sessions[] = {
        {L"1", L"0",
         {{"Right", VK_RIGHT, 0, L"2/3 b"}, {"Down", VK_DOWN, 0, L"3/3 c"}, {"Right at the end", VK_RIGHT, 0, L"1/3 a"},
          {"End", VK_END, 0, L"3/3 c"}, {"Down at the end", VK_DOWN, 0, L"1/3 a"}, {"End", VK_END, 0, L"3/3 c"},
          {"Space at the end", VK_SPACE, 0, L"1/3 a"}, {"End", VK_END, 0, L"3/3 c"},
          {"PageDown at the end", VK_NEXT, 0, L"1/3 a"}, {"Space", VK_SPACE, 0, L"2/3 b"},
          {"PageDown", VK_NEXT, 0, L"3/3 c"}, {"End on the last page", VK_END, 0, L"3/3 c"},
          {"Home", VK_HOME, 0, L"1/3 a"}, {"Left at the start", VK_LEFT, 0, L"3/3 c"}, {"Home", VK_HOME, 0, L"1/3 a"},
          {"Up at the start", VK_UP, 0, L"3/3 c"}, {"Home", VK_HOME, 0, L"1/3 a"},
          {"Backspace at the start", VK_BACK, 0, L"3/3 c"}, {"Home", VK_HOME, 0, L"1/3 a"},
          {"PageUp at the start", VK_PRIOR, 0, L"3/3 c"}, {"Left", VK_LEFT, 0, L"2/3 b"}, {"Up", VK_UP, 0, L"1/3 a"},
          {"End", VK_END, 0, L"3/3 c"}, {"Backspace", VK_BACK, 0, L"2/3 b"}, {"PageUp", VK_PRIOR, 0, L"1/3 a"},
          {"Home on page 1", VK_HOME, 0, L"1/3 a"}, {"Enter", VK_RETURN, 0, L"1/3 a"},
          {"a notch towards the person", 0, -WHEEL_DELTA, L"2/3 b"}, {"half a notch", 0, -WHEEL_DELTA / 2, L"2/3 b"},
          {"the other half", 0, -WHEEL_DELTA / 2, L"3/3 c"}, {"a notch at the end", 0, -WHEEL_DELTA, L"1/3 a"},
          {"a notch away at the start", 0, WHEEL_DELTA, L"3/3 c"}, {"a third of a notch away", 0, WHEEL_DELTA / 3, L"3/3 c"},
          {"two thirds", 0, WHEEL_DELTA / 3, L"3/3 c"}, {"a whole notch", 0, WHEEL_DELTA / 3, L"2/3 b"},
          {"half a notch back", 0, -WHEEL_DELTA / 2, L"2/3 b"}, {"half a notch away again", 0, WHEEL_DELTA / 2, L"2/3 b"},
          {"the other half", 0, WHEEL_DELTA / 2, L"1/3 a"}, {"two notches at once", 0, -2 * WHEEL_DELTA, L"3/3 c"}}},
        // Home before each key that stops at page 1: the countdown is then whole when it is read.
        {L"2", L"100",
         {{"Right", VK_RIGHT, 0, L"2/3 b 100秒"}, {"Down", VK_DOWN, 0, L"3/3 c"}, {"Right at the end", VK_RIGHT, 0, L"3/3 c"},
          {"Down at the end", VK_DOWN, 0, L"3/3 c"}, {"Space at the end", VK_SPACE, 0, L"3/3 c"},
          {"PageDown at the end", VK_NEXT, 0, L"3/3 c"}, {"End on the last page", VK_END, 0, L"3/3 c"},
          {"Home", VK_HOME, 0, L"1/3 a 100秒"}, {"Left at the start", VK_LEFT, 0, L"1/3 a 100秒"},
          {"Home", VK_HOME, 0, L"1/3 a 100秒"}, {"Up at the start", VK_UP, 0, L"1/3 a 100秒"},
          {"Home", VK_HOME, 0, L"1/3 a 100秒"}, {"Backspace at the start", VK_BACK, 0, L"1/3 a 100秒"},
          {"Home", VK_HOME, 0, L"1/3 a 100秒"}, {"PageUp at the start", VK_PRIOR, 0, L"1/3 a 100秒"},
          {"Space", VK_SPACE, 0, L"2/3 b 100秒"}, {"PageDown", VK_NEXT, 0, L"3/3 c"}, {"Left", VK_LEFT, 0, L"2/3 b 100秒"},
          {"Up", VK_UP, 0, L"1/3 a 100秒"}, {"End", VK_END, 0, L"3/3 c"}, {"Backspace", VK_BACK, 0, L"2/3 b 100秒"},
          {"PageUp", VK_PRIOR, 0, L"1/3 a 100秒"}, {"Enter", VK_RETURN, 0, L"1/3 a 100秒"},
          {"a notch towards the person", 0, -WHEEL_DELTA, L"2/3 b 100秒"}, {"a notch", 0, -WHEEL_DELTA, L"3/3 c"},
          {"a notch at the end", 0, -WHEEL_DELTA, L"3/3 c"}, {"a notch away", 0, WHEEL_DELTA, L"2/3 b 100秒"},
          {"a notch away", 0, WHEEL_DELTA, L"1/3 a 100秒"}, {"a notch away at the start", 0, WHEEL_DELTA, L"1/3 a 100秒"}}},
    };
    std::wstring folder = TestDir();
    for (const Session& session : sessions) {
        SCOPED_TRACE("wrap mode " + Utf8(session.wrapMode));
        std::wstring exe = PackAlbum(folder, Pictures(3), {L"--advance", session.advance, L"--wrap-mode", session.wrapMode},
                                     ProbeExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        size_t nInputs = 0;  // key and wheel messages the viewer has taken so far
        for (const Input& input : session.inputs) {
            SCOPED_TRACE(input.what);
            if (input.vk) {
                KeyPress(input.vk);
                nInputs += 2;
            } else {
                RECT client = viewer.Client();
                MouseWheel({(client.left + client.right) / 2, (client.top + client.bottom) / 2}, input.nWheel);
                nInputs += 1;
            }
            std::vector<std::string> keys = viewer.WaitKeys(nInputs);
            ASSERT_EQ(keys.size(), nInputs) << "the viewer did not take the input";
            EXPECT_EQ(keys.back().compare(0, 3, input.vk ? "key" : "whe"), 0) << keys.back();
            std::wstring title = viewer.Title();
            EXPECT_EQ(title, input.title);
            int page = title[0] - L'1';
            RECT client = viewer.Client();
            EXPECT_EQ(Width(client), kSizes[page].cx);
            EXPECT_EQ(Height(client), kSizes[page].cy);
        }
        KeyPress(VK_ESCAPE);
        EXPECT_TRUE(viewer.WaitExit(5000)) << "Esc did not end the viewer";
    }
}

// A page that cannot be shown leaves the shown one whole, and what the commands write or show
// describes that picture alone: its title (also as the countdown runs), its pixels, its facts in
// the comment line and its bytes under its own name. The page number has moved on all the same.
TEST(Pages, PictureThatFailsKeepsThePreviousOne) {
    TestPicture truncated = MakeBmp(L"b.bmp", kSizes[1].cx, kSizes[1].cy, 2);
    truncated.bytes.resize(truncated.bytes.size() / 2);  // read, then fewer rows than the picture
    struct Case {
        const char* what;
        TestPicture broken;
    };
    const Case cases[] = {{"a header the viewer refuses", MakeBrokenBmp(L"b.bmp")}, {"rows missing", truncated}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring folder = TestDir();
        std::vector<TestPicture> pictures = Pictures(3);
        pictures[1] = c.broken;
        std::wstring exe = PackAlbumAlone(folder, pictures, {L"--advance", L"100"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Command(kNext);  // page 2 cannot be shown
        viewer.Send(WM_TIMER, kCountdownTimer);
        EXPECT_EQ(viewer.Title().substr(0, 6), L"1/3 a ");
        RECT client = viewer.Client();
        EXPECT_EQ(Width(client), kSizes[0].cx);
        EXPECT_EQ(Height(client), kSizes[0].cy);
        ::RedrawWindow(viewer.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // painted from the bitmap
        EXPECT_EQ(CompareClient(viewer, pictures[0].pixels, L"after-failure"), 0);

        HWND hComment = OpenDialog(viewer, IDM_COMMENT, L"画像作者からのコメント");
        ASSERT_NE(hComment, nullptr);
        std::wstring size = std::to_wstring(pictures[0].bytes.size());
        size.insert(size.size() - 3, L",");  // between 1,000 and 999,999 bytes
        EXPECT_EQ(ControlText(hComment, IDC_COMMENT_FILE_INFO), L"縦：80。横：100。サイズ：" + size + L"バイト");
        ::PostMessageW(hComment, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitGone(hComment));

        ::DeleteFileW((folder + L"\\a.BMP").c_str());  // restored in the case before
        viewer.Post(WM_COMMAND, IDM_RESTORE_THIS);
        EXPECT_EQ(TakeViewerMessage(viewer), folder + L"\\\nに画像ファイルを作成しました。\n\n作成したファイル（1個）：a.BMP");
        EXPECT_EQ(ReadFileBytes(folder + L"\\a.BMP"), pictures[0].bytes);
        EXPECT_FALSE(FileExists(folder + L"\\b.BMP"));

        viewer.Command(kNext);  // the page number moved on to 2: the next page is 3
        EXPECT_EQ(viewer.Title().substr(0, 6), L"3/3 c ");
    }
}

// A JPEG the decoder refuses at its first scan (here the demo's JPEG declared 12-bit) says so in
// its message box and then fails as a picture the viewer refuses: the previous picture stays,
// whole, rather than a black window. So does one whose decode writes nothing of the picture (its
// data ends where the scan begins), with "このファイルは表示出来ません。"; the next page counts on
// from the one that failed.
TEST(Pages, JpegThatCannotBeShownKeepsThePreviousOne) {
    CAlbumOf demo(ViewerExe());
    const std::vector<BYTE> photo = demo.Picture(1);
    std::vector<BYTE> deep = photo, cut;
    for (size_t i = 2; i + 4 < photo.size() && photo[i] == 0xFF; i += 2 + (photo[i + 2] << 8 | photo[i + 3])) {
        if (photo[i + 1] == 0xC0 || photo[i + 1] == 0xC2) deep[i + 4] = 12;  // the sample precision
        if (photo[i + 1] == 0xDA) {
            cut.assign(photo.begin(), photo.begin() + i + 2 + (photo[i + 2] << 8 | photo[i + 3]));
            break;
        }
    }
    ASSERT_NE(deep, photo) << "the demo's second picture has no frame header where a JPEG has it";
    ASSERT_FALSE(cut.empty()) << "the demo's second picture has no scan where a JPEG has it";
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const wchar_t* message;
    } cases[] = {
        {"12-bit", deep, L"この画像ファイルには対応していません。"},
        {"nothing decoded", cut, L"このファイルは表示出来ません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestPicture> pictures = Pictures(3);
        pictures[1].fileName = L"b.jpg";
        pictures[1].bytes = c.bytes;
        std::wstring exe = PackAlbumAlone(TestDir(), pictures, {L"--advance", L"100"}, ViewerExe());
        ASSERT_FALSE(exe.empty());
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(exe));
        viewer.Post(WM_COMMAND, kNext);  // the box is modal: the command returns only after it
        EXPECT_EQ(TakeViewerMessage(viewer), c.message);
        viewer.Send(WM_TIMER, kCountdownTimer);
        EXPECT_EQ(viewer.Title().substr(0, 6), L"1/3 a ");
        RECT client = viewer.Client();
        EXPECT_EQ(Width(client), kSizes[0].cx);
        EXPECT_EQ(Height(client), kSizes[0].cy);
        ::RedrawWindow(viewer.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(CompareClient(viewer, pictures[0].pixels, L"after-refusal"), 0);
        viewer.Command(kNext);
        EXPECT_EQ(viewer.Title().substr(0, 6), L"3/3 c ");
    }
}

// The decoder's message box: the application title as caption, an OK button only and the
// exclamation mark; after it the page shows (a JPEG whose decoding stops at a DAC segment after
// its scan shows what was decoded).
TEST(Pages, DecoderMessageBox) {
    CAlbumOf demo(ViewerExe());
    std::vector<BYTE> jpeg = demo.Picture(1);
    ASSERT_GE(jpeg.size(), 2u);
    ASSERT_EQ(jpeg[0], 0xFF);
    const BYTE kArithmeticConditioning[] = {0xFF, 0xCC, 0x00, 0x04, 0x00, 0x00};  // DAC: not drawn
    jpeg.insert(jpeg.end() - 2, std::begin(kArithmeticConditioning), std::end(kArithmeticConditioning));
    TestPicture dac;
    dac.fileName = L"dac.jpg";
    dac.bytes = jpeg;
    std::wstring exe = PackAlbum(TestDir(), {Pictures(1)[0], dac}, {L"--advance", L"0"}, ProbeExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    viewer.Post(WM_COMMAND, kNext);  // the box is modal: the command returns only after it
    HWND hBox = viewer.WaitForOtherWindow(10000);
    ASSERT_NE(hBox, nullptr);
    wchar_t text[256] = L"";
    ::GetWindowTextW(hBox, text, 256);
    EXPECT_STREQ(text, L"パレトン");
    ::GetDlgItemTextW(hBox, 0xFFFF, text, 256);
    EXPECT_STREQ(text, L"Can not draw:M_DAC");
    EXPECT_NE(::GetDlgItem(hBox, IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(hBox, IDCANCEL), nullptr);
    EXPECT_EQ(viewer.SystemIconName(MessageBoxIcon(hBox)), "exclamation");
    ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(viewer.WaitTitle(L"2/2 dac", 5000), L"2/2 dac");
}

TEST(Pages, NumbersFromAThousandHaveCommas) {
    std::vector<TestPicture> pictures;
    for (int i = 1; i <= 1200; ++i) pictures.push_back(MakeBmp(std::to_wstring(i) + L".bmp", 4, 4, i));
    std::wstring exe = PackAlbum(TestDir(), pictures, {}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    EXPECT_EQ(viewer.Title(), L"1/1,200 1 5秒");
    viewer.Command(kLast);
    EXPECT_EQ(viewer.Title(), L"1,200/1,200 1200 5秒");
    viewer.Command(kPrevious);
    EXPECT_EQ(viewer.Title(), L"1,199/1,200 1199 5秒");
}

}  // namespace

// The largest four-component frames the viewer takes (8192 x 8192 CMYK, baseline kept whole and
// then progressive) paged to in an album of over 200 MB, as a person pages: each decodes while
// the page before still holds its bitmap and the album lies in the viewer's memory, in the 32-bit
// viewer too. The album's third picture carries 200 MB of comment segments. Each page shows its
// picture whole, in the grey every sample of 128 gives (64 in each colour), and no message comes.
TEST(Pages, TheLargestFramesShowInAnAlbumOf200Mb) {
    std::vector<TestPicture> pictures(3);
    pictures[0].fileName = L"a.jpg";
    pictures[0].bytes = LargestFrame(8192, false, false);
    pictures[1].fileName = L"b.jpg";
    pictures[1].bytes = LargestFrame(8192, true, false);
    JpegWriter filler;
    filler.Soi();
    for (int i = 0; i < 3200; ++i) filler.Segment(0xFE, Bytes(65533 - 2, 'x'));
    pictures[2].fileName = L"c.jpg";
    pictures[2].bytes = filler.Dqt(0, 8).DhtIdentity(0, 0).DhtIdentity(1, 0).Sof(0xC0, 8, 8, {{1, 1, 1, 0}})
                            .Sos({{1, 0, 0}}).Data(BitWriter().Dc(0).Eob()).Eoi().bytes();
    std::wstring exe = PackAlbum(TestDir(), pictures, {L"--advance", L"0"}, ViewerExe());
    ASSERT_FALSE(exe.empty());
    pictures.clear();
    CViewer viewer;
    ASSERT_TRUE(viewer.Start(exe));
    for (const wchar_t* title : {L"1/3 a", L"2/3 b"}) {
        SCOPED_TRACE(Utf8(title));
        if (title[0] == L'2') viewer.Command(kNext);
        EXPECT_EQ(viewer.Title(), title);
        EXPECT_EQ(viewer.WaitForOtherWindow(500), nullptr);
        const RECT client = viewer.Client();
        ASSERT_GT(Width(client), 0);
        EXPECT_EQ(CompareClient(viewer, std::vector<uint32_t>(size_t(Width(client)) * Height(client), 0x404040),
                                std::wstring(L"largest-") + title[0]), 0);
    }
}
