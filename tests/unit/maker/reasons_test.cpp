// Every reason the packing library gives for a picture or a text reaches the maker's window in
// Japanese, with what it quotes: the reasons are taken from the library itself, so a change of
// its wording shows here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/reasons.h"
#include "packing/packing.h"
#include "tests/support/bmp_builder.h"
#include "tests/unit/packing/test_pictures.h"

namespace {

AlbumPicture Named(const std::string& name, std::vector<BYTE> bytes) {
    AlbumPicture picture;
    picture.name = name;
    picture.bytes = std::move(bytes);
    return picture;
}

std::vector<BYTE> Bmp() { return MakeBmp(TrueColourSpec(4, 3, Pattern)); }

TEST(MakerReasons, EveryReasonOfTheLibraryInJapanese) {
    std::vector<BYTE> badHeader = Bmp();
    badHeader[14] = 20;  // an info header size the viewer does not read
    const std::string longName(300, 'x');
    AlbumDescription album;
    album.comment = "😀";
    album.pictures = {Named("text", {'h', 'i'}), Named("header", badHeader), Named("box", JpegWithBox()),
                      PictureFromFile("no-such-folder/missing.jpg"), Named("empty", {}),
                      Named("CON", Bmp()), Named("b", Bmp()), Named("B", Bmp()), Named("한국", Bmp()),
                      Named(longName, Bmp()), Named("a.", Bmp()), Named("photo ", Bmp())};
    const PackResult made = MakeAlbumBlocks(album, PrepareOptions());
    // What each problem must still say after translation.
    struct Expected { size_t picture; const char* quoted; } expected[] = {
        {kNoPicture, "😀"}, {0, ""}, {1, ""}, {2, "「"}, {3, ""}, {4, ""},
        {5, "「CON」"}, {7, "B.BMP"}, {8, "한"}, {9, "259"}, {10, "「a.」"}, {11, "「photo 」"}};
    for (const Expected& e : expected) {
        bool found = false;
        for (const PackProblem& p : made.problems) {
            if (p.picture != e.picture) continue;
            found = true;
            const std::string japanese = JapaneseReason(p.reason);
            SCOPED_TRACE(p.reason);
            EXPECT_NE(japanese, p.reason);
            EXPECT_NE(japanese.find(e.quoted), std::string::npos) << japanese;
            EXPECT_EQ(japanese.find("the "), std::string::npos) << japanese;
        }
        EXPECT_TRUE(found) << "no problem for picture " << e.picture;
    }
}

TEST(MakerReasons, SeveralReasonsAndUnknownOnes) {
    EXPECT_EQ(JapaneseReason("empty picture; cannot be read"), "空のファイルです、読めません");
    EXPECT_EQ(JapaneseReason("it would be restored as \"B.JPG\", as photos/b.jpg is; rename one of them, or number the "
                             "pictures with an album title"),
              "photos/b.jpg と同じ「B.JPG」として復元されます、どちらかの名前を変えるか、アルバム名で番号を付けてください");
    EXPECT_EQ(JapaneseReason("the viewer cannot restore it: its name \"x:y1\" (the title and the picture's number) holds "
                             "\":\", which Windows does not allow in a file name; choose another title"),
              "アルバム名と番号の「x:y1」には Windows のファイル名に使えない \":\" があり、復元できません、"
              "別のアルバム名にしてください");
    EXPECT_EQ(JapaneseReason("something new"), "something new");
    EXPECT_EQ(JapaneseReason(""), "");
    EXPECT_EQ(JapaneseReason("the viewer would not show its fitted JPEG: its decode breaks off before the end of the picture"),
              "画面に合わせた JPEG を表示できません: 画像の途中で復号が止まります");
}

}  // namespace
