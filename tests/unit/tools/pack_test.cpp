// album-pack's core in-process: the blocks it writes, the pictures it takes (files, folders,
// lists), and what it refuses.
#include "tests/unit/tools/pack_fixture.h"

#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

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
        {{"--colour", "red", good}, "unknown option --colour (album-pack --help lists the options)\n"},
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

// Every entry must restore to a name the viewer's restoring accepts, and each to its own file;
// a refusal quotes the name as the viewer would use it and says what is wrong with it and how to
// get past it.
TEST_F(AlbumPack, RefusesNamesTheViewerCannotRestore) {
    const std::string bmp = Picture("b.bmp", kBmp);
    struct Case { std::vector<std::string> args; std::vector<std::string> named; const char* reason; } cases[] = {
#ifndef _WIN32  // Windows makes no file of that name: it opens the console
        {{Picture("CON.jpg", kJpeg)}, {"CON.jpg"}, "its name \"CON\" is one Windows keeps for a device"},
#endif
        {{Picture("a..jpg", kJpeg)}, {"a..jpg"}, "its name \"a.\" ends in a dot, which Windows drops"},
        {{Picture("photo .jpg", kJpeg)}, {"photo .jpg"}, "its name \"photo \" ends in a space, which Windows drops "
                                                         "from a file name; rename the file\n"},
        {{"--title", "x:y", bmp}, {"b.bmp"}, "its name \"x:y1\" (the title and the picture's number) holds \":\", "
                                             "which Windows does not allow in a file name; choose another title"},
        {{"--title", "COM", bmp}, {"b.bmp"}, "its name \"COM1\" (the title and the picture's number) is one Windows "
                                             "keeps for a device"},
        {{Picture("b.jpg", kJpeg), Picture("b.jpeg", kJpeg)}, {"b.jpg", "b.jpeg"},
         "both be restored as \"b.JPG\" (case is ignored, and the viewer adds .JPG or .BMP to the name); rename one "
         "of them, or number the pictures with an album title (--title TEXT)\n"},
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

// Lists as people save them: relative paths start from the list's own folder (from wherever
// album-pack runs), each missing entry is named with the list and its line.
class AlbumPackLists : public AlbumPack {
protected:
    std::string List(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(WriteWholeFile(m_dir / fs::u8path(name), std::vector<BYTE>(bytes.begin(), bytes.end())));
        return "@" + Path(name);
    }
};

TEST_F(AlbumPackLists, RelativePathsStartFromTheListsFolder) {
    Picture("lists/a.jpg", kJpeg);
    Picture("lists/sub/b.bmp", kBmp);
    Picture("c.bmp", kBmp);
    Picture("d.bmp", kBmp);
    const std::string list = List("lists/pictures.txt", "a.jpg\nsub/b.bmp\n../c.bmp\n" + Path("d.bmp") + "\nnone.jpg\n");
    EXPECT_EQ(Pack({list}), 2);
    const std::string missing = (m_dir / "lists" / "none.jpg").u8string();
    EXPECT_EQ(m_err.str(), "album-pack: no such file: " + missing + " (" + list.substr(1) + ", line 5)\n");
    fs::remove(m_dir / "lists" / "pictures.txt");
    ASSERT_EQ(Pack({List("lists/pictures.txt", "a.jpg\r\nsub/b.bmp\r\n../c.bmp\r\n" + Path("d.bmp"))}), 0) << m_err.str();
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    ASSERT_EQ(album.data.nCount, 4u);
    EXPECT_STREQ(album.Entry(3).name, "d");
    EXPECT_EQ(album.Bytes(0), kJpeg);
    EXPECT_STREQ(album.Entry(1).name, "b");
    EXPECT_STREQ(album.Entry(2).name, "c");
}

// UTF-8 with or without a byte order mark everywhere. A list in Shift_JIS (Notepad's "ANSI" on a
// Japanese Windows) is read in the system's code page on Windows and refused natively; a byte that
// is a character in neither is refused on both, naming the list, the line and the byte.
TEST_F(AlbumPackLists, ReadInUtf8OrTheSystemsCodePage) {
    Picture("写真.jpg", kJpeg);
    Picture("b.bmp", kBmp);
    const std::string utf8 = "写真.jpg\nb.bmp\n";
    std::string shiftJis;
    ASSERT_TRUE(CStringToShiftJis(CString::FromUtf8(utf8), shiftJis));
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
        ASSERT_EQ(Pack({List("utf8.txt", bytes)}), 0) << m_err.str();
        ParsedAlbum album = Written();
        ASSERT_TRUE(album.ok);
        EXPECT_EQ(CStringFromShiftJis(album.Entry(0).name), L"写真");
        fs::remove_all(m_dir / "out");
    }
    const std::string list = List("sjis.txt", shiftJis), broken = List("broken.txt", "b.bmp\n\x81\n");
#ifdef _WIN32
    if (GetACP() != 932)
        GTEST_SKIP() << "needs Windows's Japanese code page (932, here " << GetACP()
                     << "): ctest runs it as test_album_pack_ja, under LC_ALL=ja_JP.UTF-8";
    ASSERT_EQ(Pack({list}), 0) << m_err.str();
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    ASSERT_EQ(album.data.nCount, 2u);
    EXPECT_EQ(CStringFromShiftJis(album.Entry(0).name), L"写真");
    EXPECT_EQ(album.Bytes(0), kJpeg);
    fs::remove_all(m_dir / "out");
    EXPECT_EQ(Pack({broken}), 2);
    EXPECT_EQ(m_err.str(), "album-pack: " + broken.substr(1) +
                               " is neither UTF-8 nor text of this system's code page 932 (line 2 holds byte 0x81);"
                               " save it as UTF-8\n");
#else
    EXPECT_EQ(Pack({list}), 2);
    EXPECT_EQ(m_err.str(), "album-pack: " + list.substr(1) + " is not UTF-8 (line 1 holds byte 0x8E); save it as UTF-8\n");
    EXPECT_EQ(Pack({broken}), 2);
    EXPECT_EQ(m_err.str(), "album-pack: " + broken.substr(1) + " is not UTF-8 (line 2 holds byte 0x81); save it as UTF-8\n");
#endif
    EXPECT_FALSE(fs::exists(m_dir / "out"));
}

// A folder gives its BMP and JPEG files, found by their content whatever their names end in, in
// Explorer's order (case ignored, numbers by value), and names what it left out, one warning for
// each reason; not its subfolders. It may stand beside files. One success line: output, count, total size.
TEST_F(AlbumPack, TakesAFoldersPicturesInExplorersOrder) {
    Picture("folder/IMG_10.jpg", kJpeg);
    Picture("folder/IMG_2.bmp", kBmp);
    Picture("folder/img_3.JPE", kJpeg);
    Picture("folder/Zebra.jpg", kJpeg);
    Picture("folder/apple.jfif", kJpeg);
    Picture("folder/photo.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    Picture("folder/clip.heic", {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'});
    Picture("folder/notes.txt", {'h', 'e', 'l', 'l', 'o'});
    Picture("folder/copying.jpg", {});
    Picture("folder/sub/d.jpg", kJpeg);
    ASSERT_EQ(Pack({Path("folder"), Picture("extra.bmp", kBmp)}), 0) << m_err.str();
    ParsedAlbum album = Written();
    ASSERT_TRUE(album.ok);
    const char* names[] = {"apple", "IMG_2", "img_3", "IMG_10", "Zebra", "extra"};
    ASSERT_EQ(album.data.nCount, std::size(names));
    for (UINT i = 0; i < std::size(names); ++i) EXPECT_STREQ(album.Entry(i).name, names[i]);
    EXPECT_EQ(album.Bytes(0), kJpeg);
    EXPECT_EQ(album.Bytes(1), kBmp);
    const uintmax_t bytes = fs::file_size(m_dir / "out" / "138.bin") + fs::file_size(m_dir / "out" / "139.bin");
    EXPECT_EQ(m_out.str(), "album-pack: wrote " + Path("out") + ": 6 pictures, " +
                               FormatNumber(static_cast<uint32_t>(bytes)).ToUtf8() + " bytes\n");
    EXPECT_EQ(m_err.str(), "album-pack: warning: " + Path("folder") +
                               ": left out 3 files that are neither BMP nor JPEG: clip.heic, notes.txt, photo.png\n"
                               "album-pack: warning: " + Path("folder") + ": left out 1 empty file: copying.jpg\n");
}

// Five pictures with five different problems, and a missing one: each named with its reason in
// one run, one line each, exit 2, nothing written.
TEST_F(AlbumPack, NamesEveryBadPictureInOneRun) {
    const std::vector<std::string> args = {
        Picture("good.jpg", kJpeg),       Picture("text.jpg", {'h', 'i'}),  Picture("empty.bmp", {}),
        Picture("half.bmp", Cut(kBmp, 30)), Picture("한국.jpg", kJpeg),      Picture("a..jpg", kJpeg),
        Path("missing.jpg")};
    ASSERT_EQ(Pack(args), 2);
    const std::string lines[] = {
        "album-pack: no such file: " + Path("missing.jpg"),
        "album-pack: " + args[1] + ": the viewer reads BMP and JPEG files only",
        "album-pack: " + args[2] + ": empty picture",
        "album-pack: " + args[3] + ": the viewer does not read its BMP headers",
        "album-pack: " + args[4] + ": the picture's name has no Shift_JIS form for \"한\" (U+D55C)",
        "album-pack: " + args[5] + ": the viewer cannot restore it",
    };
    std::istringstream err(m_err.str());
    std::string line;
    size_t n = 0;
    for (; std::getline(err, line); ++n) {
        ASSERT_LT(n, std::size(lines)) << m_err.str();
        EXPECT_EQ(line.compare(0, lines[n].size(), lines[n]), 0) << line;
    }
    EXPECT_EQ(n, std::size(lines)) << m_err.str();
    EXPECT_FALSE(fs::exists(m_dir / "out"));
}

// The answers to a person's first tries: the version, an unknown option in one line.
TEST_F(AlbumPack, AnswersVersionAndUnknownOptionsInOneLine) {
    for (const char* option : {"--version", "-V"}) {
        EXPECT_EQ(Run({option}), 0) << option;
        EXPECT_EQ(m_out.str(), "album-pack 1.8, for AlbumViewer 1.8\n");
        EXPECT_EQ(m_err.str(), "");
    }
    EXPECT_EQ(Run({"--colour", "red", "-o", "x", "a.jpg"}), 2);
    EXPECT_EQ(m_err.str(), "album-pack: unknown option --colour (album-pack --help lists the options)\n");
    EXPECT_EQ(Run({"--advance", "soon", "-o", "x", "a.jpg"}), 2);
    EXPECT_EQ(m_err.str(), "album-pack: wrong option or value: --advance soon (album-pack --help lists the options)\n");
    EXPECT_EQ(Run({}), 2);  // nothing at all: how to use it
    EXPECT_EQ(m_err.str().rfind("usage: album-pack", 0), 0u) << m_err.str();
}

// On a terminal a line counts the pictures as they are checked, each count over the one before,
// and is cleared before the next message; redirected, nothing but the messages.
TEST_F(AlbumPack, CountsPicturesOnATerminalOnly) {
    const std::vector<std::string> args = {"-o", Path("out"), "--fit", "8x8", Picture("a.bmp", kBmp),
                                           Picture("b.jpg", kJpeg), Picture("c.jpg", {'x'})};
    EXPECT_EQ(RunAlbumPack(args, m_out, m_err, true), 2);
    const std::string counted = "\ralbum-pack: checked and fitted 1 of 3 pictures"
                                "\ralbum-pack: checked and fitted 2 of 3 pictures"
                                "\ralbum-pack: checked and fitted 3 of 3 pictures";
    const std::string cleared = "\r" + std::string(std::strlen("album-pack: checked and fitted 3 of 3 pictures"), ' ') + "\r";
    EXPECT_EQ(m_err.str(), counted + cleared + "album-pack: " + args[6] + ": the viewer reads BMP and JPEG files only, "
                                                   "and this is neither\n");
    m_err.str("");
    EXPECT_EQ(RunAlbumPack(args, m_out, m_err, false), 2);
    EXPECT_EQ(m_err.str().find('\r'), std::string::npos) << m_err.str();
}

}  // namespace
