#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/album/parsed_album.h"
#include "packing/blocks.h"

namespace {

std::vector<BYTE> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

const char kSjisPhoto[] = "\x8e\xca\x90\x5e";  // 写真

// Hand-written blocks, so that the reader is checked against the layout and not only against
// our writer: names marker, heading 写真, a CR LF comment, the typical words, ignored trailing bytes;
// three pictures whose formats come from their first byte, whatever the name says.
const std::string kNamed139 = std::string("\xff\xff\xff\xff", 4) + kSjisPhoto + '\0' + "One line.\r\n" + '\0' +
                              std::string("\xff\xff\xff\xff" "\xff\xff\xff\xff" "\x01\0\0\0" "\xff\xff\xff\xff"
                                          "\xff\xff\xff\xff" "\x05\0\0\0" "\x01\0\0\0" "\x02\0\0\0", 32) +
                              "ignored";
const std::string kNamed138 = std::string("\x03\0\0\0", 4) + "a.jpg" + '\0' + std::string("\x03\0\0\0" "BM\0", 7) +
                              kSjisPhoto + '\0' + std::string("\x02\0\0\0" "\xff\xd8", 6) +
                              "x" + '\0' + std::string("\x01\0\0\0" "G", 5);

TEST(ParseAlbum, ReadsNamesSettingsAndEntriesInPlace) {
    ParsedAlbum album(Bytes(kNamed139), Bytes(kNamed138));
    ASSERT_TRUE(album.ok);
    const AlbumData& d = album.data;
    EXPECT_EQ(d.bEntryNames, 1);
    EXPECT_EQ(d.strName, L"a.jpg");  // the first entry's name
    EXPECT_EQ(d.settings.strCommentTitle, L"写真");
    EXPECT_EQ(d.settings.strComment, L"One line.\r\n");
    const int32_t words[] = {-1, -1, 1, -1, -1, 5, 1, 2};
    for (int i = 0; i < kAlbumSettingWordCount; ++i) EXPECT_EQ(d.settings.*kAlbumSettingWords[i], words[i]) << i;
    ASSERT_EQ(d.nCount, 3u);
    struct { const char* name; const char* format; uint32_t size; size_t offset; } expected[] = {
        {"a.jpg", "BMP", 3, 14}, {kSjisPhoto, "JPG", 2, 26}, {"x", "", 1, 34}};
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_STREQ(album.Entry(i).name, expected[i].name) << i;
        EXPECT_STREQ(album.Entry(i).format, expected[i].format) << i;
        EXPECT_EQ(album.Entry(i).size, expected[i].size) << i;
        EXPECT_EQ(album.Entry(i).data, album.block138.data() + expected[i].offset) << i;  // not a copy
    }
}

TEST(ParseAlbum, WithoutNamesTheTitleIsTheNameAndTextsMayBeEmpty) {
    struct Case { std::string title; const wchar_t* name; };
    for (const Case& c : {Case{"", L""}, Case{"\x83\x41\x83\x8b\x83\x6f\x83\x80", L"アルバム"}}) {
        PackAlbum pack;
        pack.bNames = false;
        pack.title = c.title;
        pack.pictures = {{"ignored", {0xFF, 0xD8}}, {"", {}}};  // a size-0 entry has no first byte
        ParsedAlbum album(WriteSettingsBlock(pack), WritePictureBlock(pack));
        ASSERT_TRUE(album.ok);
        EXPECT_EQ(album.data.bEntryNames, 0);
        EXPECT_EQ(album.data.strName, c.name);
        EXPECT_TRUE(album.data.settings.strCommentTitle.IsEmpty());
        EXPECT_TRUE(album.data.settings.strComment.IsEmpty());
        ASSERT_EQ(album.data.nCount, 2u);
        EXPECT_STREQ(album.Entry(0).name, "");
        EXPECT_STREQ(album.Entry(0).format, "JPG");
        EXPECT_EQ(album.Entry(1).size, 0u);
        EXPECT_STREQ(album.Entry(1).format, "");
        EXPECT_EQ(album.Entry(1).data, album.block138.data() + album.block138.size());
    }
}

TEST(ParseAlbum, RefusesMissingBlocksAndCountsWithoutPictures) {
    const std::vector<BYTE> b139 = Bytes(kNamed139), b138 = Bytes(kNamed138);
    const std::vector<BYTE> count0 = {0, 0, 0, 0}, countMax = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 1, 0, 0, 0, 'B'};
    struct Case { const char* what; const BYTE* p139; size_t n139; const BYTE* p138; size_t n138; } cases[] = {
        {"no block 139", nullptr, 0, b138.data(), b138.size()},
        {"no block 138", b139.data(), b139.size(), nullptr, 0},
        {"count 0", b139.data(), b139.size(), count0.data(), count0.size()},
        {"count far beyond the block", b139.data(), b139.size(), countMax.data(), countMax.size()},
    };
    for (const Case& c : cases) {
        AlbumData d;
        EXPECT_FALSE(ParseAlbum(c.p139, c.n139, c.p138, c.n138, d)) << c.what;
        EXPECT_EQ(d.nCount, 0u) << c.what;
        EXPECT_EQ(d.pEntries, nullptr) << c.what;
    }
}

// Neither block carries its length: every field that runs past a block's real end must fail,
// reading nothing beyond it. Each cut copy is exactly as long as the cut, so a tool that checks
// heap bounds sees any overread.
TEST(ParseAlbum, EveryTruncationFailsCleanly) {
    PackAlbum untitled;
    untitled.bNames = false;
    untitled.title = "t";
    untitled.commentTitle = "h";
    untitled.pictures = {{"", {'B', 'M'}}, {"", {0xFF}}};
    const std::vector<BYTE> b139 = Bytes(kNamed139);
    struct Album { const char* what; std::vector<BYTE> b139, b138, full139; } albums[] = {
        {"names", b139, Bytes(kNamed138), {b139.begin(), b139.end() - 7}},  // without the ignored tail
        {"title", WriteSettingsBlock(untitled), WritePictureBlock(untitled), WriteSettingsBlock(untitled)},
    };
    for (const Album& a : albums) {
        for (size_t n = 0; n < a.b138.size(); ++n) {
            ParsedAlbum album(a.b139, std::vector<BYTE>(a.b138.begin(), a.b138.begin() + n));
            EXPECT_FALSE(album.ok) << a.what << ": block 138 cut to " << n;
            EXPECT_EQ(album.data.pEntries, nullptr) << a.what << ": block 138 cut to " << n;
            EXPECT_EQ(album.data.nCount, 0u) << a.what << ": block 138 cut to " << n;
        }
        for (size_t n = 0; n < a.full139.size(); ++n) {
            ParsedAlbum album(std::vector<BYTE>(a.full139.begin(), a.full139.begin() + n), a.b138);
            EXPECT_FALSE(album.ok) << a.what << ": block 139 cut to " << n;
            EXPECT_EQ(album.data.pEntries, nullptr) << a.what << ": block 139 cut to " << n;
        }
        EXPECT_TRUE(ParsedAlbum(a.full139, a.b138).ok) << a.what;
    }
}

// A name that does not fit the entry keeps its whole characters only: a double-byte character
// is never split, so the kept name is still valid Shift_JIS.
TEST(ParseAlbum, LongNamesAreCutAtACharacterBoundary) {
    const std::string sha(kSjisPhoto, 2);  // 写
    struct Case { std::string name; std::string kept; } cases[] = {
        {std::string(259, 'a'), std::string(259, 'a')},                              // fits exactly
        {std::string(257, 'a') + sha + "c", std::string(257, 'a') + sha},            // 写 ends at byte 259
        {std::string(258, 'a') + sha, std::string(258, 'a')},                        // 写 would straddle the end
        {std::string(258, 'a') + "\xfb\xfc", std::string(258, 'a')},  // so would 髙, lead byte 0xFB
        {std::string(300, '\xb1'), std::string(259, '\xb1')},  // half-width katakana: one byte each
    };
    for (const Case& c : cases) {
        PackAlbum pack;
        pack.pictures = {{c.name, {'B', 'M'}}, {"next", {0xFF}}};
        ParsedAlbum album(WriteSettingsBlock(pack), WritePictureBlock(pack));
        ASSERT_TRUE(album.ok) << c.name.size();
        EXPECT_EQ(std::string(album.Entry(0).name), c.kept) << c.name.size();
        EXPECT_EQ(album.data.strName, CStringFromShiftJis(c.kept.c_str())) << c.name.size();
        EXPECT_STREQ(album.Entry(1).name, "next");  // the rest of the block is still read in step
        EXPECT_EQ(album.Entry(1).data[0], 0xFF);
    }
}

}  // namespace
