#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/files.h"
#include "tests/unit/album/parsed_album.h"
#include "tools/album-pack/pack.h"

namespace fs = std::filesystem;

namespace {

const std::vector<BYTE> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
const std::vector<BYTE> kBmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0};

// Each test gets a fresh folder inside the build tree (the test's working directory).
class AlbumPack : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::current_path() / (std::string("pack-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Picture(const std::string& utf8Name, const std::vector<BYTE>& bytes) {
        WriteWholeFile(m_dir / fs::u8path(utf8Name), bytes);
        return Path(utf8Name);
    }
    std::string Path(const std::string& utf8Name) const { return (m_dir / fs::u8path(utf8Name)).u8string(); }

    int Run(std::vector<std::string> args) {
        std::ostringstream out;
        m_err.str("");
        return RunAlbumPack(args, out, m_err);
    }

    fs::path m_dir;
    std::ostringstream m_err;
};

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
        args.insert(args.end(), {"-o", Path("out"), jpeg, bmp});
        ASSERT_EQ(Run(args), 0) << m_err.str();
        ParsedAlbum album(ReadWholeFile(m_dir / "out" / "139.bin"), ReadWholeFile(m_dir / "out" / "138.bin"));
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
    fs::create_directories(m_dir / "folder.jpg");
    struct Case { std::vector<std::string> args; const char* message; } cases[] = {
        {{"--comment", "한국어", good}, "no Shift_JIS form"},
        {{"--title", "😀", good}, "no Shift_JIS form"},
        {{korean}, "no Shift_JIS form"},
        {{good, empty}, "empty picture"},
        {{good, Path("missing.jpg")}, "not a file"},
        {{Path("folder.jpg")}, "not a file"},
        {{"--caption", "yes", good}, "wrong option or value"},
        {{"--setting", "8=1", good}, "wrong option or value"},
        {{"--advance", "-1", good}, "wrong option or value"},
        {{"--click-mode", "4294967296", good}, "wrong option or value"},
        {{"--colour", "red", good}, "wrong option or value"},
        {{good, "--comment"}, "missing value"},
        {{}, "no pictures"},
#ifndef _WIN32
        {{"--viewer", Path("AlbumViewer.exe"), good}, "needs the Windows build"},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-o", Path("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 2) << c.message;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(m_dir / "out")) << c.message;
    }
    EXPECT_EQ(Run({good}), 2);
    EXPECT_NE(m_err.str().find("no output given"), std::string::npos) << m_err.str();
}

}  // namespace
