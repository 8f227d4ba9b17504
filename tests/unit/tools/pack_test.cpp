// album-pack's core in-process: the blocks it writes, the pictures it takes (files, folders,
// lists), and what it refuses.
#include "tests/unit/tools/pack_fixture.h"

#include "album/format_number.h"
#include "tests/unit/packing/test_pictures.h"

namespace {

const std::vector<BYTE> kBmp = MakeBmp(TrueColourSpec(4, 3, Pattern));

const std::vector<BYTE> kJpeg = Jpeg(16, 16);

std::vector<BYTE> Cut(std::vector<BYTE> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST_F(AlbumPack, BlocksReadBackToTheSameAlbum) {
    const std::string jpeg = Picture("写真.jpg", kJpeg), bmp = Picture("b.bmp.jpg", kBmp);
    struct Case {
        std::vector<std::string> settings;
        int names;
        const wchar_t *name, *commentTitle, *comment;
        int32_t words[8];
    } cases[] = {
        {{}, 1, L"写真", L"", L"", {-1, -1, 1, -1, -1, 5, 1, 1}},  // the typical album
        {{"--title", "アルバム", "--comment-title", "ちょっと一言", "--comment", "一行目\n二行目\\n",
          "--caption", "on", "--menu-bar", "on", "--frame", "off", "--topmost", "on", "--comment-at-start", "on",
          "--advance", "0", "--click-mode", "2", "--wrap-mode", "2", "--setting", "3=-2147483648"},
         0, L"アルバム", L"ちょっと一言", L"一行目\r\n二行目\r\n", {1, 1, -1, INT32_MIN, 1, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.settings;
        args.insert(args.end(), {jpeg, bmp});
        ASSERT_EQ(Pack(args), 0) << m_err.str();
        ParsedAlbum album = Written();
        ASSERT_TRUE(album.ok);
        EXPECT_EQ(album.data.bEntryNames, c.names);
        EXPECT_EQ(album.data.strName, c.name);
        EXPECT_EQ(album.data.settings.strCommentTitle, c.commentTitle);
        EXPECT_EQ(album.data.settings.strComment, c.comment);
        for (int i = 0; i < kAlbumSettingWordCount; ++i)
            EXPECT_EQ(album.data.settings.*kAlbumSettingWords[i], c.words[i]) << "word " << i;
        ASSERT_EQ(album.data.nCount, 2u);
        EXPECT_EQ(CStringFromShiftJis(album.Entry(0).name), c.names ? L"写真" : L"");
        EXPECT_STREQ(album.Entry(1).name, c.names ? "b.bmp" : "");  // only the last extension goes
        EXPECT_STREQ(album.Entry(0).format, "JPG");
        EXPECT_STREQ(album.Entry(1).format, "BMP");
        EXPECT_EQ(album.Bytes(0), kJpeg);
        EXPECT_EQ(album.Bytes(1), kBmp);
    }
}

TEST_F(AlbumPack, RefusesBadInputAndWritesNothing) {
    const std::string good = Picture("good.jpg", kJpeg), empty = Picture("empty.jpg", {});
    const std::string korean = Picture("한국어.jpg", kJpeg);
    fs::create_directories(m_dir / "folder");
    struct Case { std::vector<std::string> args; const char* message; } cases[] = {
        {{"--comment", "한국어", good}, "no Shift_JIS form"},
        {{"--title", "😀", good}, "no Shift_JIS form"},
        {{korean}, "no Shift_JIS form"},
        {{good, empty}, "empty picture"},
        {{good, Path("missing.jpg")}, "no such file"},
        {{"@" + Path("missing.txt")}, "no such file"},
        {{"@" + Path("folder")}, "not a file"},
        {{Path("folder")}, "no pictures given"},
        {{"--caption", "yes", good}, "wrong option or value"},
        {{"--setting", "8=1", good}, "wrong option or value"},
        {{"--advance", "-1", good}, "wrong option or value"},
        {{"--click-mode", "4294967296", good}, "wrong option or value"},
        {{"--fit", "1920", good}, "wrong option or value"},
        {{"--fit", "0x1080", good}, "wrong option or value"},
        {{"--colour", "red", good}, "wrong option or value"},
        {{good, "--comment"}, "missing value"},
        {{}, "no pictures"},
#ifdef _WIN32
        {{"--viewer", Path("missing.exe"), good}, "no such file"},
        {{"--viewer", Path("folder"), good}, "not a file"},
#else
        {{"--viewer", Path("AlbumViewer.exe"), good}, "needs the Windows build"},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.args), 2) << c.message;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(m_dir / "out")) << c.message;
    }
    EXPECT_EQ(Run({good}), 2);
    EXPECT_NE(m_err.str().find("no output given"), std::string::npos) << m_err.str();
}

// Pictures the viewer would refuse or show only in part: refused with the file and the reason,
// unless --unchecked, which stores them byte for byte.
TEST_F(AlbumPack, RefusesWhatTheViewerCannotShowUnlessUnchecked) {
    BmpSpec jpegCompressed = TrueColourSpec(4, 3, Pattern);
    jpegCompressed.compression = 4;
    const std::vector<BYTE> dac = JpegWithBox();
    // Cut where its scan's data begins: nothing of the picture is decoded.
    const std::vector<BYTE> photo = Jpeg(64, 64);
    size_t scan = 2;
    while (scan + 4 < photo.size() && photo[scan + 1] != 0xDA) scan += 2 + (photo[scan + 2] << 8 | photo[scan + 3]);
    scan += 2 + (photo[scan + 2] << 8 | photo[scan + 3]);
    struct Case { const char* file; std::vector<BYTE> bytes; const char* reason; } cases[] = {
        {"text.jpg", {'h', 'e', 'l', 'l', 'o', '\n'}, "BMP and JPEG files only"},
        {"short-header.bmp", Cut(kBmp, 30), "its BMP headers"},
        {"short-rows.bmp", Cut(kBmp, kBmp.size() - 12), "cut short"},
        {"compression-4.bmp", MakeBmp(jpegCompressed), "compress"},
        {"half.jpg", Cut(Jpeg(64, 64), Jpeg(64, 64).size() / 2), "breaks off"},
        {"dac.jpg", dac, "the viewer says"},
        {"no-rows.jpg", Cut(photo, scan),
         "its decode stops before any of the picture is decoded; the viewer says \"このファイルは表示出来ません。\""},
    };
    const std::string good = Picture("good.jpg", kJpeg);
    for (const Case& c : cases) {
        const std::string path = Picture(c.file, c.bytes);
        EXPECT_EQ(Pack({good, path}), 2) << c.file;
        EXPECT_NE(m_err.str().find(path + ": "), std::string::npos) << m_err.str();
        EXPECT_NE(m_err.str().find(c.reason), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(m_dir / "out")) << c.file;

        ASSERT_EQ(Pack({"--unchecked", good, path}), 0) << m_err.str();
        ParsedAlbum album = Written();
        ASSERT_TRUE(album.ok);
        ASSERT_EQ(album.data.nCount, 2u);
        EXPECT_EQ(album.Bytes(1), c.bytes) << c.file;
        fs::remove_all(m_dir / "out");
    }
}

// Every entry must restore to a name the viewer's restoring accepts, and each to its own file.
TEST_F(AlbumPack, RefusesNamesTheViewerCannotRestore) {
    const std::string bmp = Picture("b.bmp", kBmp);
    struct Case { std::vector<std::string> args; std::vector<std::string> named; const char* reason; } cases[] = {
#ifndef _WIN32  // Windows makes no file of that name: it opens the console
        {{Picture("CON.jpg", kJpeg)}, {"CON.jpg"}, "cannot restore it as \"CON.JPG\""},
#endif
        {{Picture("a..jpg", kJpeg)}, {"a..jpg"}, "cannot restore it as \"a..JPG\""},
        {{"--title", "x:y", bmp}, {"b.bmp"}, "cannot restore it as \"x:y1.BMP\""},
        {{"--title", "COM", bmp}, {"b.bmp"}, "\"COM1.BMP\""},
        {{Picture("b.jpg", kJpeg), Picture("b.jpeg", kJpeg)}, {"b.jpg", "b.jpeg"}, "both be restored as \"b.JPG\""},
        {{Picture("x/Photo.jpg", kJpeg), Picture("photo.jpeg", kJpeg)}, {"Photo.jpg", "photo.jpeg"}, "both"},
        {{Picture("ａ.jpg", kJpeg), Picture("Ａ.jpeg", kJpeg)}, {"ａ.jpg", "Ａ.jpeg"}, "both"},
        {{Picture("y/b.bmp.bmp", kBmp), Picture("b.BMP.jpg", kBmp)}, {"b.bmp.bmp", "b.BMP.jpg"}, "both"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.args), 2) << c.reason;
        for (const std::string& name : c.named) EXPECT_NE(m_err.str().find(name), std::string::npos) << m_err.str();
        EXPECT_NE(m_err.str().find(c.reason), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(m_dir / "out")) << c.reason;
    }
    // Different formats restore to different files; numbered titles differ by their numbers.
    EXPECT_EQ(Pack({Picture("b.jpg", kJpeg), bmp}), 0) << m_err.str();
    EXPECT_EQ(Pack({"--title", "COM", bmp, bmp, bmp, bmp, bmp, bmp, bmp, bmp, bmp, bmp}), 0) << m_err.str();
}

// A list of 1,000 pictures in its own order, with a byte order mark, CR LF and blank lines.
TEST_F(AlbumPack, TakesPicturesFromAList) {
    std::string list;
    std::vector<std::vector<BYTE>> pictures;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/p%04d.bmp", i);
        pictures.push_back(MakeBmp(TrueColourSpec(1 + i % 7, 1 + i % 5, Pattern)));
        list = Path(name) + (i % 3 ? "\r\n" : "\n\n  \n") + list;  // last first
        Picture(name, pictures.back());
    }
    list = "\xEF\xBB\xBF" + list;
    ASSERT_TRUE(WriteWholeFile(m_dir / "list.txt", std::vector<BYTE>(list.begin(), list.end())));
    ASSERT_EQ(Pack({"@" + Path("list.txt")}), 0) << m_err.str();
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    ASSERT_EQ(album.data.nCount, 1000u);
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%04d", 999 - i);
        EXPECT_STREQ(album.Entry(i).name, name);
        EXPECT_EQ(album.Bytes(i), pictures[999 - i]) << name;
    }
    EXPECT_NE(m_out.str().find(": 1,000 pictures, "), std::string::npos) << m_out.str();
}

// A folder gives its BMP and JPEG files in name order, whatever the case of their extensions,
// and nothing else; it may stand beside files. One success line: output, count, total size.
TEST_F(AlbumPack, TakesAFoldersPicturesInNameOrder) {
    Picture("folder/b.jpg", kJpeg);
    Picture("folder/a.bmp", kBmp);
    Picture("folder/c.JPEG", kJpeg);
    Picture("folder/notes.txt", {'B', 'M'});
    Picture("folder/sub/d.jpg", kJpeg);
    ASSERT_EQ(Pack({Path("folder"), Picture("extra.bmp", kBmp)}), 0) << m_err.str();
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    ASSERT_EQ(album.data.nCount, 4u);
    const char* names[] = {"a", "b", "c", "extra"};
    for (UINT i = 0; i < 4; ++i) EXPECT_STREQ(album.Entry(i).name, names[i]);
    EXPECT_EQ(album.Bytes(1), kJpeg);
    const uintmax_t bytes = fs::file_size(m_dir / "out" / "138.bin") + fs::file_size(m_dir / "out" / "139.bin");
    EXPECT_EQ(m_out.str(), "album-pack: wrote " + Path("out") + ": 4 pictures, " +
                               FormatNumber(static_cast<uint32_t>(bytes)).ToUtf8() + " bytes\n");
    EXPECT_EQ(m_err.str(), "");
}

}  // namespace
