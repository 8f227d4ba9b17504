// Test helper: album-pack run in-process on files in a fresh folder of the build tree (the test's
// working directory), with what it printed and the album it wrote read back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/unit/album/parsed_album.h"
#include "tools/album-pack/pack.h"

namespace fs = std::filesystem;

class AlbumPack : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::current_path() / (std::string("pack-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Picture(const std::string& utf8Name, const std::vector<BYTE>& bytes) {
        fs::create_directories((m_dir / fs::u8path(utf8Name)).parent_path());
        EXPECT_TRUE(WriteWholeFile(m_dir / fs::u8path(utf8Name), bytes)) << utf8Name;
        return Path(utf8Name);
    }
    std::string Path(const std::string& utf8Name) const { return (m_dir / fs::u8path(utf8Name)).u8string(); }

    // album-pack -o DIR/out ARGS...
    int Pack(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"-o", Path("out")};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all);
    }
    int Run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return RunAlbumPack(args, m_out, m_err);
    }
    ParsedAlbum Written() const {
        return ParsedAlbum(ReadWholeFile(m_dir / "out" / "139.bin"), ReadWholeFile(m_dir / "out" / "138.bin"));
    }

    fs::path m_dir;
    std::ostringstream m_out, m_err;
};
