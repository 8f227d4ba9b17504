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

    // Cut inside the first MCU row's data, after a few MCUs: still shown, kFill for the tools.
    size_t sos = 2;
    while (sos + 4 < photo.size() && photo[sos + 1] != 0xDA) sos += 2 + (photo[sos + 2] << 8 | photo[sos + 3]);
    const size_t scan = sos + 2 + (photo[sos + 2] << 8 | photo[sos + 3]);
    const std::vector<BYTE> fewMcus(photo.begin(), photo.begin() + scan + 60);
    ASSERT_EQ(Render(&s, fewMcus), 1);
    EXPECT_EQ(s.failedStep, RenderStep::kFill);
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
    // A decode that writes none of the picture fails the load too, and says so unless the decoder
    // did: data that ends at the scan, a frame without a scan, segments the decode cannot take.
    auto after = [&](size_t at, std::vector<BYTE> segment) {
        std::vector<BYTE> file(photo.begin(), photo.begin() + at);
        file.insert(file.end(), segment.begin(), segment.end());
        return file;
    };
    auto withSegment = [&](std::vector<BYTE> segment) {
        std::vector<BYTE> file = after(2, segment);
        file.insert(file.end(), photo.begin() + 2, photo.end());
        return file;
    };
    size_t sos = 2;
    while (sos + 4 < photo.size() && photo[sos + 1] != 0xDA) sos += 2 + (photo[sos + 2] << 8 | photo[sos + 3]);
    const size_t scan = sos + 2 + (photo[sos + 2] << 8 | photo[sos + 3]);
    const std::string cannotShow = "このファイルは表示出来ません。";
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        std::vector<std::string> messages;
        RenderStep step;
    } cases[] = {
        {"the probe refuses", {0xFF, 0xD8, 0xFF, 0xD9}, {}, RenderStep::kRead},
        {"the decoder refuses at the first scan", deep, {"この画像ファイルには対応していません。"}, RenderStep::kRead},
        {"data ends at the scan", std::vector<BYTE>(photo.begin(), photo.begin() + scan), {cannotShow},
         RenderStep::kDecode},
        {"a marker in the first MCU", after(scan, {0xFF, 0xD9}), {cannotShow}, RenderStep::kDecode},
        {"no scan before EOI", after(sos, {0xFF, 0xD9}), {cannotShow}, RenderStep::kDecode},
        {"DRI of length 5", withSegment({0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}), {cannotShow},
         RenderStep::kDecode},
        {"DHT of class 2: the decoder's message alone", withSegment({0xFF, 0xC4, 0x00, 0x13, 0x20}), {cannotShow},
         RenderStep::kDecode},
        {"DAC: the decoder's message alone", withSegment({0xFF, 0xCC, 0x00, 0x06, 0x00, 0x11, 0x01, 0x11}),
         {"Can not draw:M_DAC"}, RenderStep::kDecode},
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
        EXPECT_EQ(s.failedStep, c.step) << c.what;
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
