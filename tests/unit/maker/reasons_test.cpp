// Every reason the packing library gives for a picture or a text reaches the maker's window in
// Japanese, with what it quotes: the reasons are taken from the library itself, so a change of
// its wording shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maker/reasons.h"
#include "packing/packing.h"
#include "packing/picture_list.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/files.h"
#include "tests/unit/packing/test_pictures.h"

namespace {

// Builds a picture from bytes in memory, with no file behind it, so any name can be paired with
// any content.
AlbumPicture Named(const std::string& name, std::vector<BYTE> bytes) {
    AlbumPicture picture;
    picture.name = name;
    picture.bytes = std::move(bytes);
    return picture;
}

std::vector<BYTE> Bmp() { return MakeBmp(TrueColourSpec(4, 3, Pattern)); }

TEST(MakerReasons, EveryReasonOfTheLibraryInJapanese) {
    std::vector<BYTE> badHeader = Bmp();
    // Offset 14 is the first byte after the 14-byte BMP file header, the low byte of the info
    // header's little-endian size.
    badHeader[14] = 20;  // an info header size the viewer does not read
    const std::string longName(300, 'x');
    AlbumDescription album;
    album.comment = "😀";
    // The order matters: the expected rows below refer to these pictures by index, counted from 0.
    // The first "b" (6) has no row because the clash is looked for on the later "B" (7).
    album.pictures = {Named("text", {'h', 'i'}), Named("header", badHeader), Named("box", JpegWithBox()),
                      PictureFromFile("no-such-folder/missing.jpg"), Named("empty", {}),
                      Named("CON", Bmp()), Named("b", Bmp()), Named("B", Bmp()), Named("한국", Bmp()),
                      Named(longName, Bmp()), Named("a.", Bmp()), Named("photo ", Bmp())};
    const PackResult made = MakeAlbumBlocks(album, PrepareOptions());
    // What each problem must still say after translation.
    struct Expected { size_t picture; const char* quoted; } expected[] = {
        {kNoPicture, "😀"}, {0, ""}, {1, ""}, {2, "「"}, {3, ""}, {4, ""},
        {5, "「CON」"}, {7, "B.BMP"}, {8, "한"}, {9, "259"}, {10, "「a.」"}, {11, "「photo 」"}};
    // An album can give several problems for one picture, so each problem with a matching index is
    // checked, not just the first.
    for (const Expected& e : expected) {
        bool found = false;
        for (const PackProblem& p : made.problems) {
            if (p.picture != e.picture) continue;
            found = true;
            const std::string japanese = JapaneseReason(p.reason);
            SCOPED_TRACE(p.reason);
            // JapaneseReason hands back a reason it does not know unchanged, so a different string
            // shows that a translation was found.
            EXPECT_NE(japanese, p.reason);
            // An empty quoted text is found at position 0 in any string, so rows with nothing to
            // quote pass here and rely on the other checks.
            EXPECT_NE(japanese.find(e.quoted), std::string::npos) << japanese;
            EXPECT_EQ(japanese.find("the "), std::string::npos) << japanese;
        }
        // Without this, a picture that gave no problem at all would skip the inner checks and pass
        // unnoticed.
        EXPECT_TRUE(found) << "no problem for picture " << e.picture;
    }
}

// What gathering files and folders could not take, and what a folder left out, with the names.
TEST(MakerReasons, WhatGatheringLeftOutInJapanese) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::current_path() / "maker-reasons-gather";
    // A failed ASSERT leaves the test before the cleanup at its end, so files from an earlier run
    // may still be here and would change the counts.
    fs::remove_all(dir);
    fs::create_directories(dir / "photos");
    fs::create_directories(dir / "nothing");
    ASSERT_TRUE(WriteWholeFile(dir / "photos" / "a.bmp", Bmp()));
    ASSERT_TRUE(WriteWholeFile(dir / "photos" / "memo.txt", {'h', 'i'}));
    ASSERT_TRUE(WriteWholeFile(dir / "photos" / "page.jpg", {'<', 'h', 't', 'm', 'l', '>'}));
    ASSERT_TRUE(WriteWholeFile(dir / "photos" / "one.jpg", {'x'}));
    ASSERT_TRUE(WriteWholeFile(dir / "photos" / "cut.jpg", {}));
    const std::string photos = (dir / "photos").u8string(), missing = (dir / "missing.jpg").u8string();
    const GatheredPictures gathered = GatherPictures({photos, missing});
    ASSERT_EQ(gathered.files.size(), 1u);
    // English line, then what its Japanese form must quote.
    struct Line { std::string english; std::vector<std::string> quoted; };
    std::vector<Line> lines;
    for (const std::string& p : gathered.problems) lines.push_back({p, {missing}});
    ASSERT_EQ(gathered.warnings.size(), 2u);
    // The three files were written as memo, page, one, but the warning must name them in sorted
    // order. The zero-byte cut.jpg is not among them: it has a warning of its own.
    lines.push_back({gathered.warnings[0], {photos, "3", "memo.txt, one.jpg, page.jpg"}});
    lines.push_back({gathered.warnings[1], {photos, "cut.jpg"}});
    const GatheredPictures none = GatherPictures({(dir / "nothing").u8string()});
    for (const std::string& p : none.problems) lines.push_back({p, {}});
    // Two warnings plus two problems from the two gatherings; a different total means a line was
    // added or lost.
    ASSERT_EQ(lines.size(), 4u);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.english);
        const std::string japanese = JapaneseReason(line.english);
        EXPECT_NE(japanese, line.english);
        for (const std::string& part : line.quoted) EXPECT_NE(japanese.find(part), std::string::npos) << japanese;
        // Pieces of the English wording that must not survive. Paths are quoted as they are, so a
        // test folder or file named with one of these words would fail here.
        for (const char* english : {"left out", "no such", "pictures", "BMP nor", "empty"})
            EXPECT_EQ(japanese.find(english), std::string::npos) << japanese;
    }
    // A folder's one file left out, named without a count.
    EXPECT_EQ(JapaneseReason("C:\\photos: left out 1 file that cannot be read: busy.jpg"),
              "C:\\photos の次のファイルは読めないため (ほかのプログラムが使用中など)、追加しませんでした: busy.jpg");
    fs::remove_all(dir);
}

// Whole strings are compared here, so word order and punctuation count. Reasons joined by "; " are
// translated one by one and joined again with "、".
TEST(MakerReasons, SeveralReasonsAndUnknownOnes) {
    EXPECT_EQ(JapaneseReason("empty picture; cannot be read"), "空のファイルです、読めません");
    // The other picture's name moves to the front of the Japanese sentence, although the English
    // gives it after the restored name.
    EXPECT_EQ(JapaneseReason("it would be restored as \"B.JPG\", as photos/b.jpg is; rename one of them, or number the "
                             "pictures with an album title"),
              "photos/b.jpg と同じ「B.JPG」として復元されます、どちらかの名前を変えるか、アルバム名で番号を付けてください");
    // The title is "x:y" and the picture's number 1. The colon inside the quoted name must not be
    // taken for the one that ends "cannot restore it:".
    EXPECT_EQ(JapaneseReason("the viewer cannot restore it: its name \"x:y1\" (the title and the picture's number) holds "
                             "\":\", which Windows does not allow in a file name; choose another title"),
              "アルバム名と番号の「x:y1」には Windows のファイル名に使えない \":\" があり、復元できません、"
              "別のアルバム名にしてください");
    // Unknown text comes back as it is, so a new reason still reaches the person, in English.
    EXPECT_EQ(JapaneseReason("something new"), "something new");
    EXPECT_EQ(JapaneseReason(""), "");
    EXPECT_EQ(JapaneseReason("the viewer would not show its fitted JPEG: its decode breaks off before the end of the picture"),
              "画面に合わせた JPEG を表示できません: 画像の途中で復号が止まります");
}

}  // namespace
