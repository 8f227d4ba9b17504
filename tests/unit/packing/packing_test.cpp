// The packing library's interface as the album maker and album-pack call it: a status for every
// picture, progress and a stop between pictures, an album read back into its description.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <utility>

#include "framework/hooks.h"
#include "packing/exif.h"
#include "packing/packing.h"
#include "tests/support/files.h"
#include "tests/unit/packing/test_pictures.h"

namespace fs = std::filesystem;

namespace {

std::vector<BYTE> Bmp(uint32_t width, uint32_t height) { return MakeBmp(TrueColourSpec(width, height, Pattern)); }

AlbumPicture Named(const std::string& name, std::vector<BYTE> bytes) {
    AlbumPicture picture;
    picture.name = name;
    picture.bytes = std::move(bytes);
    return picture;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every picture with a problem has it in its report and one problem of its own; the album's
// texts come first; nothing is made.
TEST(Packing, EveryPictureGetsItsOwnStatus) {
    AlbumDescription album;
    album.comment = "😀";
    album.pictures = {Named("good", Jpeg(16, 16)),       Named("text", {'h', 'i'}),
                      Named("한국", Bmp(4, 3)),           Named("CON", Bmp(4, 3)),
                      Named("b", Jpeg(8, 8)),            Named("B", Jpeg(8, 8)),
                      PictureFromFile("no-such-folder/missing.jpg")};
    const PackResult result = MakeAlbumBlocks(album, PrepareOptions());
    EXPECT_FALSE(result.Made());
    EXPECT_TRUE(result.block138.empty());
    EXPECT_TRUE(result.block139.empty());
    struct Expected { bool ok; const char* reason; } expected[] = {
        {true, ""},
        {false, "BMP and JPEG files only"},
        {false, "has no Shift_JIS form for \"한\" (U+D55C)"},
        {false, "cannot restore it as \"CON.BMP\""},
        {true, ""},
        {false, "restored as \"B.JPG\", as b is"},
        {false, "cannot be read"},
    };
    ASSERT_EQ(result.reports.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(album.pictures[i].Label());
        EXPECT_EQ(result.reports[i].bOk, expected[i].ok);
        EXPECT_TRUE(Contains(result.reports[i].problem, expected[i].reason)) << result.reports[i].problem;
    }
    ASSERT_EQ(result.problems.size(), 6u);
    EXPECT_EQ(result.problems[0].picture, kNoPicture);
    EXPECT_TRUE(Contains(result.problems[0].line, "the comment has no Shift_JIS form for \"😀\" (U+1F600)"))
        << result.problems[0].line;
    const size_t pictures[] = {1, 2, 3, 5, 6};
    for (size_t k = 0; k < std::size(pictures); ++k) {
        const PackProblem& problem = result.problems[k + 1];
        EXPECT_EQ(problem.picture, pictures[k]);
        EXPECT_EQ(problem.reason, result.reports[pictures[k]].problem);
    }
    EXPECT_EQ(result.problems[4].line, "b and B would both be restored as \"B.JPG\"");
    EXPECT_EQ(result.problems[5].line, "no-such-folder/missing.jpg: cannot be read");
    EXPECT_EQ(result.reports[0].width, 16u);
    EXPECT_EQ(result.reports[0].height, 16u);
}

// Progress after each picture; a stop between pictures leaves the rest unchecked and makes
// nothing.
TEST(Packing, ProgressAfterEachPictureAndAStopBetweenThem) {
    AlbumDescription album;
    for (int i = 0; i < 4; ++i) album.pictures.push_back(Named("p" + std::to_string(i), Bmp(4 + i, 3)));
    for (size_t stopAfter : {size_t(2), size_t(0)}) {  // 0: never stop
        std::vector<std::pair<size_t, size_t>> calls;
        const PackResult result = MakeAlbumBlocks(album, PrepareOptions(), [&](size_t done, size_t total) {
            calls.emplace_back(done, total);
            return done != stopAfter;
        });
        const size_t checked = stopAfter ? stopAfter : 4;
        ASSERT_EQ(calls.size(), checked);
        for (size_t i = 0; i < checked; ++i) EXPECT_EQ(calls[i], std::make_pair(i + 1, size_t(4)));
        EXPECT_EQ(result.bStopped, stopAfter != 0);
        EXPECT_EQ(result.Made(), stopAfter == 0);
        EXPECT_EQ(result.block138.empty(), stopAfter != 0);
    }
}

// An album read back gives the description it was made from, and makes the same blocks again.
TEST(Packing, AnAlbumReadBackMakesTheSameBlocks) {
    AlbumDescription named;
    named.commentTitle = "ちょっと一言";
    named.comment = "一行目\n二行目";
    named.pictures = {Named("写真", Jpeg(16, 16)), Named("b", Bmp(4, 3))};
    AlbumDescription titled = named;
    titled.bNames = false;
    titled.title = "旅行";
    const int32_t words[kAlbumSettingWordCount] = {1, 1, -1, INT32_MIN, 1, 0, 2, 2};
    std::copy(std::begin(words), std::end(words), titled.words);
    for (const AlbumDescription& album : {named, titled}) {
        const PackResult made = MakeAlbumBlocks(album, PrepareOptions());
        ASSERT_TRUE(made.Made()) << (made.problems.empty() ? "" : made.problems[0].line);
        AlbumDescription back;
        std::string error;
        ASSERT_TRUE(ReadAlbumBlocks(made.block139, made.block138, back, error)) << error;
        EXPECT_EQ(back.bNames, album.bNames);
        EXPECT_EQ(back.title, album.title);
        EXPECT_EQ(back.commentTitle, album.commentTitle);
        EXPECT_EQ(back.comment, "一行目\r\n二行目");
        for (int i = 0; i < kAlbumSettingWordCount; ++i) EXPECT_EQ(back.words[i], album.words[i]) << "word " << i;
        ASSERT_EQ(back.pictures.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(back.pictures[i].name, album.bNames ? album.pictures[i].name : "");
            EXPECT_EQ(back.pictures[i].bytes, album.pictures[i].bytes);
            EXPECT_TRUE(back.pictures[i].source.empty());
        }
        const PackResult again = MakeAlbumBlocks(back, PrepareOptions());
        ASSERT_TRUE(again.Made());
        EXPECT_EQ(again.block138, made.block138);
        EXPECT_EQ(again.block139, made.block139);
    }
    AlbumDescription out;
    std::string error;
    EXPECT_FALSE(ReadAlbumBlocks({1, 2, 3}, {0, 0, 0, 0}, out, error));
    EXPECT_FALSE(error.empty());
}

// One picture checked on its own, as the maker checks a picture it adds: from its file, its size
// and its problems (the display path, the name at its place); on a worker thread, the viewer's
// message box is kept in the reason, never shown or recorded for the whole process.
TEST(Packing, OnePictureCheckedOnItsOwn) {
    const fs::path dir = fs::current_path() / "packing-one-picture";
    fs::create_directories(dir);
    ASSERT_TRUE(WriteWholeFile(dir / "photo.jpg", Jpeg(24, 16)));
    AlbumDescription album;
    album.pictures = {PictureFromFile((dir / "photo.jpg").u8string()), Named("a.", Bmp(4, 3)),
                      Named("box", JpegWithBox())};
    const PictureReport photo = CheckAlbumPicture(album, 0, PrepareOptions());
    EXPECT_TRUE(photo.bOk) << photo.problem;
    EXPECT_EQ(album.pictures[0].name, "photo");
    EXPECT_EQ(photo.width, 24u);
    EXPECT_EQ(photo.height, 16u);
    const PictureReport dot = CheckAlbumPicture(album, 1, PrepareOptions());
    EXPECT_FALSE(dot.bOk);
    EXPECT_TRUE(Contains(dot.problem, "cannot restore it as \"a..BMP\"")) << dot.problem;

    AfxClearRecorded();
    PictureReport box;
    std::thread worker([&] { box = CheckAlbumPicture(album, 2, PrepareOptions()); });
    worker.join();
    EXPECT_FALSE(box.bOk);
    EXPECT_TRUE(Contains(box.problem, "the viewer says \"")) << box.problem;
    EXPECT_TRUE(AfxRecordedMessages().empty());

    album.bNames = false;
    album.title = "COM";  // picture 1 of 3 restores as COM1
    const PictureReport numbered = CheckAlbumPicture(album, 0, PrepareOptions());
    EXPECT_TRUE(Contains(numbered.problem, "\"COM1.JPG\"")) << numbered.problem;
    fs::remove_all(dir);
}

// The names rule over a whole list, as the maker shows it in every row after each change: the
// same verdicts MakeAlbumBlocks gives, without reading or fitting a picture twice.
TEST(Packing, NamesCheckedOverTheWholeList) {
    AlbumDescription album;
    album.pictures = {Named("b", Jpeg(8, 8)),  Named("CON", Bmp(4, 3)), Named("B", Jpeg(8, 8)),
                      Named("한국", Bmp(4, 3)), Named("text", {'h', 'i'}), Named("b", Bmp(4, 3))};
    std::vector<PictureReport> reports;
    for (const AlbumPicture& picture : album.pictures) reports.push_back(CheckPictureAlone(picture, PrepareOptions()));
    EXPECT_TRUE(reports[1].bOk);  // CON: a picture the viewer shows; only its name is wrong
    EXPECT_FALSE(reports[4].bOk);
    std::vector<std::string> restored;
    const std::vector<std::string> names = CheckAlbumNames(album, reports, &restored);
    EXPECT_EQ(restored, (std::vector<std::string>{"b.JPG", "CON.BMP", "B.JPG", "", "text.", "b.BMP"}));
    const PackResult made = MakeAlbumBlocks(album, PrepareOptions());
    const char* expected[] = {"", "cannot restore it as \"CON.BMP\"", "restored as \"B.JPG\", as b is",
                              "has no Shift_JIS form for \"한\"", "", ""};
    ASSERT_EQ(names.size(), std::size(expected));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        if (*expected[i] == '\0') {
            EXPECT_EQ(names[i], "");
        } else {
            EXPECT_TRUE(Contains(names[i], expected[i])) << names[i];
            EXPECT_TRUE(Contains(made.reports[i].problem, expected[i])) << made.reports[i].problem;
        }
    }
    // Numbered after a title, the same names are all fine.
    album.bNames = false;
    album.title = "旅行";
    for (const std::string& reason : CheckAlbumNames(album, reports, &restored)) EXPECT_EQ(reason, "");
    EXPECT_EQ(restored, (std::vector<std::string>{"旅行1.JPG", "旅行2.BMP", "旅行3.JPG", "旅行4.BMP", "旅行5.", "旅行6.BMP"}));
}

// A little-endian APP1 "Exif" segment right after SOI: IFD0 with DateTime (when changed is given)
// and a pointer to an Exif IFD with DateTimeOriginal (when taken is given). dateOffset moves the
// strings' offsets (past the end, for a damaged file).
std::vector<BYTE> WithDates(std::vector<BYTE> jpeg, const char* changed, const char* taken, uint32_t dateOffset = 0) {
    std::vector<BYTE> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](uint32_t v) { tiff.insert(tiff.end(), {BYTE(v), BYTE(v >> 8)}); };
    auto u32 = [&](uint32_t v) { tiff.insert(tiff.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); };
    // IFD0 at 8 with 2 entries (30 bytes with the count and the next-IFD word), the Exif IFD at 38
    // with one (18), the strings from 56 on.
    const uint32_t changedAt = 56 + dateOffset, takenAt = 76 + dateOffset;
    u16(2);
    u16(0x0132), u16(2), u32(changed ? 20 : 0), u32(changedAt);
    u16(0x8769), u16(4), u32(1), u32(taken ? 38 : 0);
    u32(0);
    u16(1);
    u16(0x9003), u16(2), u32(20), u32(takenAt);
    u32(0);
    for (const char* text : {changed, taken}) {
        std::string value = text ? text : "";
        value.resize(20, '\0');
        tiff.insert(tiff.end(), value.begin(), value.end());
    }
    std::vector<BYTE> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    app1[2] = BYTE((app1.size() - 2) >> 8);
    app1[3] = BYTE(app1.size() - 2);
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// The date a photo was taken, for sorting: DateTimeOriginal, else DateTime, else none; a damaged
// segment gives none and reads nothing outside the file.
TEST(Packing, DateTakenFromExif) {
    const std::vector<BYTE> jpeg = Jpeg(8, 8);
    struct Case { std::vector<BYTE> bytes; const char* expected; } cases[] = {
        {WithDates(jpeg, "2024:08:01 10:00:00", "2023:07:30 09:15:42"), "2023:07:30 09:15:42"},
        {WithDates(jpeg, "2024:08:01 10:00:00", nullptr), "2024:08:01 10:00:00"},
        {WithDates(jpeg, nullptr, nullptr), ""},
        {WithDates(jpeg, "2024:08:01 10:00:00", "2023:07:30 09:15:42", 0x7FFFFFF0u), ""},
        {jpeg, ""},
        {Bmp(4, 3), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadExifDateTaken(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.expected);
    // Cut anywhere inside its segment, the file gives a date or none, never a read past its end.
    const std::vector<BYTE> full = cases[0].bytes;
    for (size_t n = 0; n < 140; ++n) {
        std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string date = ReadExifDateTaken(cut.data(), static_cast<uint32_t>(cut.size()));
        EXPECT_TRUE(date.empty() || date.size() == 19) << n;
    }
}

// A picture the person turned is stored anew, turned clockwise by quarter turns, as the viewer
// shows it; its report gives the turned size. Four turns are none.
TEST(Packing, TurnedPicturesAreStoredTurned) {
    // 16 x 8: the left half red, the right half blue.
    const std::vector<BYTE> bmp = MakeBmp(TrueColourSpec(16, 8, [](uint32_t x, uint32_t) {
        return x < 8 ? 0xFF0000u : 0x0000FFu;
    }));
    struct Case { int turns; uint32_t width, height; uint32_t x, y; bool red; } cases[] = {
        {1, 8, 16, 4, 2, true},    // clockwise: the left half on top
        {3, 8, 16, 4, 2, false},   // anticlockwise: the right half on top
        {2, 16, 8, 2, 4, false},   // half a turn: the right half on the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        AlbumDescription album;
        album.pictures = {Named("p", bmp)};
        album.pictures[0].quarterTurns = c.turns;
        const PictureReport report = CheckAlbumPicture(album, 0, PrepareOptions());
        EXPECT_EQ(report.width, c.width);
        EXPECT_EQ(report.height, c.height);
        const PackResult made = MakeAlbumBlocks(album, PrepareOptions());
        ASSERT_TRUE(made.Made());
        AlbumDescription back;
        std::string error;
        ASSERT_TRUE(ReadAlbumBlocks(made.block139, made.block138, back, error)) << error;
        RenderState state;
        const std::vector<BYTE>& stored = back.pictures[0].bytes;
        ASSERT_EQ(stored[0], 0xFF);  // a JPEG
        ASSERT_EQ(RenderPicture(&state, stored.data(), static_cast<uint32_t>(stored.size())), 1);
        RgbPicture shown;
        ASSERT_TRUE(DisplayBitmapToRgb(state, shown));
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        const BYTE* pixel = &shown.rgb[(c.y * shown.width + c.x) * 3];
        EXPECT_EQ(pixel[0] > 128, c.red) << int(pixel[0]) << "," << int(pixel[2]);
        EXPECT_EQ(pixel[2] > 128, !c.red) << int(pixel[0]) << "," << int(pixel[2]);
    }
    AlbumDescription four;
    four.pictures = {Named("p", bmp)};
    four.pictures[0].quarterTurns = 4;
    const PackResult made = MakeAlbumBlocks(four, PrepareOptions());
    AlbumDescription back;
    std::string error;
    ASSERT_TRUE(made.Made() && ReadAlbumBlocks(made.block139, made.block138, back, error));
    EXPECT_EQ(back.pictures[0].bytes, bmp);  // byte for byte
}

}  // namespace
