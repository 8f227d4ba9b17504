#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/files.h"
#include "framework/hooks.h"
#include "imaging/display.h"
#include "imaging/halftone.h"
#include "imaging/render.h"

namespace {

// 100 x 75, 2x2-subsampled chroma: the probe rounds it up to 112 x 80.
std::vector<BYTE> Photo() {
    const char* fixtures = std::getenv("ALBUM_FIXTURES");
    std::vector<BYTE> bytes = ReadWholeFile(std::string(fixtures ? fixtures : "tests/fixtures") + "/imaging/photo-100x75.jpg");
    EXPECT_FALSE(bytes.empty()) << "the fixture photo-100x75.jpg is missing";
    return bytes;
}

int Render(RenderState* state, const std::vector<BYTE>& file) {
    return RenderPicture(state, file.data(), static_cast<uint32_t>(file.size()));
}

std::vector<BYTE> Pixels(const RenderState& s) {
    return std::vector<BYTE>(s.pBits, s.pBits + static_cast<size_t>(s.nStride) * s.nRows);
}

// An 8-bit BMP with a 16-entry colour table, to leave a palette behind.
std::vector<BYTE> PaletteBmp() {
    BmpSpec s;
    s.width = 4;
    s.height = 2;
    s.bitCount = 8;
    s.clrUsed = 16;
    for (uint32_t i = 0; i < 16; ++i) s.colours.push_back(i * 0x101010);
    s.pixels.assign(8, 3);
    return MakeBmp(s);
}

}  // namespace

TEST(JpegDisplay, DeepScreenKeepsTheBitmapAtItsRoundedSize) {
    const std::vector<BYTE> photo = Photo();
    RenderState s;
    ASSERT_EQ(Render(&s, PaletteBmp()), 1);
    ASSERT_EQ(Render(&s, photo), 1);
    EXPECT_EQ(s.bmi.bmiHeader.biBitCount, 24);
    EXPECT_EQ(s.bmi.bmiHeader.biWidth, 112);
    EXPECT_EQ(s.bmi.bmiHeader.biHeight, 80);
    EXPECT_EQ(s.nStride, 336u);
    EXPECT_EQ(s.nRows, 80u);
    EXPECT_EQ(s.imageInfo.m_nWidth, 100u);
    EXPECT_EQ(s.imageInfo.m_nHeight, 75u);
    // Full colour needs no palette: the BMP's palette goes with the BMP.
    EXPECT_EQ(s.bPalette, 0);
    EXPECT_EQ(s.palette.nEntries, 0u);
    // The picture is red at the top and blue at the bottom: the top row is the last stored one.
    const BYTE* top = s.pBits + 79 * 336;
    const BYTE* bottom = s.pBits + 5 * 336;
    EXPECT_GT(top[2], 150);
    EXPECT_LT(top[0], 100);
    EXPECT_GT(bottom[0], 150);
    EXPECT_LT(bottom[2], 100);
}

TEST(JpegDisplay, EightBitScreenDithersTheDecodedPixels) {
    const std::vector<BYTE> photo = Photo();
    RenderState deep, low;
    low.nScreenBits = 8;
    ASSERT_EQ(Render(&deep, photo), 1);
    ASSERT_EQ(Render(&low, photo), 1);
    EXPECT_EQ(low.bmi.bmiHeader.biBitCount, 8);
    EXPECT_EQ(low.nStride, 112u);
    EXPECT_EQ(low.nRows, 80u);
    EXPECT_EQ(low.imageInfo.m_nWidth, 100u);
    EXPECT_EQ(low.bPalette, 1);
    ASSERT_EQ(low.palette.nEntries, 256u);
    EXPECT_EQ(low.palette.entries[250].peGreen, 255);
    EXPECT_EQ(low.bmi.bmiColors[252].rgbBlue, 255);
    std::vector<BYTE> expected(112 * 80);
    HalftoneDither(deep.pBits, expected.data(), 112, 80, 336, 112);
    EXPECT_EQ(Pixels(low), expected);
}

TEST(JpegDisplay, BrokenDataStillShowsAPicture) {
    const std::vector<BYTE> photo = Photo();
    // Cut in the middle of the scan: what was decoded is shown, the rest stays black.
    const std::vector<BYTE> cut(photo.begin(), photo.begin() + photo.size() * 2 / 3);
    RenderState s;
    ASSERT_EQ(Render(&s, cut), 1);
    EXPECT_EQ(s.imageInfo.m_nWidth, 100u);
    const BYTE* bottom = s.pBits + 5 * s.nStride;
    EXPECT_EQ(std::vector<BYTE>(bottom, bottom + 300), std::vector<BYTE>(300, 0));

    // An APP0 segment of 14 bytes before the frame header ends the decode before it: the probe's
    // size stays the picture's size.
    std::vector<BYTE> early = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x0E};
    early.resize(early.size() + 12, 0);
    early.insert(early.end(), photo.begin() + 2, photo.end());
    ASSERT_EQ(Render(&s, early), 1);
    EXPECT_EQ(s.imageInfo.m_nWidth, 112u);
    EXPECT_EQ(s.imageInfo.m_nHeight, 80u);
}

TEST(JpegDisplay, FailuresAndWhatTheyLeave) {
    const std::vector<BYTE> photo = Photo();
    // The probe refuses, or the decoder refuses the frame at its first scan (here the photo
    // declared 12-bit) and says so: nothing changes.
    std::vector<BYTE> deep = photo;
    for (size_t i = 2; i + 4 < deep.size() && deep[i] == 0xFF; i += 2 + (deep[i + 2] << 8 | deep[i + 3])) {
        if (deep[i + 1] == 0xC0 || deep[i + 1] == 0xC2) {
            deep[i + 4] = 12;
            break;
        }
    }
    ASSERT_NE(deep, photo);
    struct Case { const char* what; std::vector<BYTE> file; std::vector<std::string> messages; } cases[] = {
        {"the probe refuses", {0xFF, 0xD8, 0xFF, 0xD9}, {}},
        {"the decoder refuses at the first scan", deep, {"この画像ファイルには対応していません。"}},
    };
    for (const Case& c : cases) {
        RenderState s;
        s.nScreenBits = 8;
        ASSERT_EQ(Render(&s, PaletteBmp()), 1);
        const BYTE* shown = s.pBits;
        DibInfo before = s.bmi;
        AfxClearRecorded();
        EXPECT_EQ(Render(&s, c.file), 0) << c.what;
        std::vector<std::string> messages;
        for (const CString& m : AfxRecordedMessages()) messages.push_back(m.ToUtf8());
        AfxClearRecorded();
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(s.pBits, shown) << c.what;
        EXPECT_EQ(std::memcmp(&s.bmi, &before, sizeof before), 0) << c.what;
        EXPECT_EQ(s.imageInfo.m_nWidth, 4u) << c.what;
    }

    // Platform failures on the way: the shown picture stays whole, palette included, whichever
    // step the photo stopped at.
    // The probe's size until the decode has given the frame's own.
    struct Platform {
        const char* what;
        int screenBits;
        int nFailBitmap;
        bool bFailPalette;
        RenderStep stop;
        uint32_t failedWidth;
    } platform[] = {
        {"no 24-bit bitmap", 24, 1, false, RenderStep::kBitmap, 112},
        {"no 24-bit bitmap, 8-bit screen", 8, 1, false, RenderStep::kBitmap, 112},
        {"no halftone palette", 8, -1, true, RenderStep::kPalette, 100},
        {"no 8-bit bitmap", 8, 2, false, RenderStep::kBitmap, 100},
    };
    for (const Platform& c : platform) {
        RenderState s;
        s.nScreenBits = c.screenBits;
        ASSERT_EQ(Render(&s, PaletteBmp()), 1) << c.what;  // bitmap number 0
        const BYTE* shown = s.pBits;
        const std::vector<BYTE> pixels = Pixels(s);
        const DibInfo before = s.bmi;
        const DisplayPalette palette = s.palette;
        s.nFailBitmap = c.nFailBitmap;
        s.bFailPalette = c.bFailPalette;
        EXPECT_EQ(Render(&s, photo), 0) << c.what;
        EXPECT_EQ(s.failedStep, c.stop) << c.what;
        EXPECT_EQ(s.failedImageInfo.m_nWidth, c.failedWidth) << c.what;
        EXPECT_EQ(s.pBits, shown) << c.what;
        EXPECT_EQ(Pixels(s), pixels) << c.what;
        EXPECT_EQ(std::memcmp(&s.bmi, &before, sizeof before), 0) << c.what;
        EXPECT_EQ(s.imageInfo.m_nWidth, 4u) << c.what;
        EXPECT_EQ(s.bPalette, 1) << c.what;
        EXPECT_EQ(std::memcmp(&s.palette, &palette, sizeof palette), 0) << c.what;
        // The next load that succeeds replaces it all.
        s.nFailBitmap = -1;
        s.bFailPalette = false;
        ASSERT_EQ(Render(&s, photo), 1) << c.what;
        EXPECT_EQ(s.imageInfo.m_nWidth, 100u) << c.what;
        EXPECT_EQ(s.bmi.bmiHeader.biBitCount, c.screenBits == 8 ? 8 : 24) << c.what;
        EXPECT_EQ(s.bPalette, c.screenBits == 8 ? 1 : 0) << c.what;
    }
}
