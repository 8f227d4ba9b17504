/*
 * Checks the BMP file that WriteDisplayBmp makes from a larger display bitmap. Each test fills a
 * Display with a computable pattern, passes its View and a picture size to WriteDisplayBmp, and
 * inspects what the MemorySink collected. Header fields are decoded with Get16 and Get32, and
 * ExpectRowsFromTopOfDisplay compares the pixels with the display's own bytes. Refused calls must
 * leave the sink empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "export/wallpaper_layout.h"

namespace {

uint32_t Get16(const std::vector<BYTE>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Get32(const std::vector<BYTE>& b, size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

// A display bitmap as the JPEG path makes it: MCU-rounded size, bottom-up, every byte telling
// its memory row and column so that a wrongly chosen row or column shows.
struct Display {
    std::vector<BYTE> info = std::vector<BYTE>(kInfoHeaderSize + kColourTableSize);
    std::vector<BYTE> bits;
    uint32_t width, height, stride;

    Display(uint32_t w, uint32_t h, uint16_t bitCount) : width(w), height(h), stride(BmpStride(w, bitCount)) {
        auto put32 = [this](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) info[at + i] = static_cast<BYTE>(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, w);
        put32(8, h);
        info[12] = 1;
        info[14] = static_cast<BYTE>(bitCount);
        put32(24, 0);
        for (size_t i = 0; i < 256; ++i) {
            BYTE* quad = &info[kInfoHeaderSize + 4 * i];
            quad[0] = static_cast<BYTE>(i);
            quad[1] = static_cast<BYTE>(255 - i);
            quad[2] = static_cast<BYTE>(i * 7);
            quad[3] = 0xAA;  // garbage in the reserved byte must not reach the file
        }
        bits.resize(static_cast<size_t>(stride) * h);
        for (uint32_t row = 0; row < h; ++row) {
            // Neighbouring rows differ by 31 and neighbouring columns by 1, modulo 256: row 0
            // starts with 0, row 5 with 155.
            for (uint32_t col = 0; col < stride; ++col) bits[row * stride + col] = static_cast<BYTE>(row * 31 + col);
        }
    }
    // The view points into this object's vectors, so the Display must outlive it; a test can
    // change the view's sizes without touching the data.
    DisplayBitmapView View() const {
        DisplayBitmapView v;
        v.info = info.data();
        v.infoSize = info.size();
        v.bits = bits.data();
        v.bitsSize = bits.size();
        v.height = height;
        v.stride = stride;
        return v;
    }
};

void ExpectRowsFromTopOfDisplay(const std::vector<BYTE>& file, const Display& d, uint32_t h, uint32_t s) {
    size_t offBits = Get32(file, 10);
    // The size is checked first because the comparison below reads the file up to this length. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(file.size(), offBits + static_cast<size_t>(s) * h);
    for (uint32_t y = 0; y < h; ++y) {
        // Both sides are bottom-up, so the rows left out come first in memory: for 75 of 80 rows,
        // file row 0 is display row 5.
        const BYTE* expected = &d.bits[static_cast<size_t>(d.height - h + y) * d.stride];
        ASSERT_TRUE(std::equal(expected, expected + s, file.begin() + offBits + static_cast<size_t>(y) * s)) << "row " << y;
    }
}

TEST(WallpaperLayout, TrueColourPictureIsCutFromItsRoundedBitmap) {
    Display d(112, 80, 24);  // a 100 x 75 JPEG decoded at its MCU-rounded size
    MemorySink sink;
    ASSERT_TRUE(WriteDisplayBmp(d.View(), 100, 75, sink));
    const std::vector<BYTE>& f = sink.Bytes();
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(Get16(f, 0), 0x4D42u);
    EXPECT_EQ(Get32(f, 2), 22554u);
    EXPECT_EQ(Get32(f, 6), 0u);
    EXPECT_EQ(Get32(f, 10), 54u);
    EXPECT_EQ(Get32(f, 14), 40u);
    EXPECT_EQ(Get32(f, 18), 100u);
    EXPECT_EQ(Get32(f, 22), 75u);
    EXPECT_EQ(Get16(f, 26), 1u);
    EXPECT_EQ(Get16(f, 28), 24u);
    EXPECT_EQ(Get32(f, 30), 0u);
    EXPECT_EQ(Get32(f, 34), 300u * 75u);
    for (size_t at = 38; at < 54; at += 4) EXPECT_EQ(Get32(f, at), 0u) << at;
    ExpectRowsFromTopOfDisplay(f, d, 75, 300);
}

TEST(WallpaperLayout, PaletteDepthCarriesItsColourTable) {
    Display d(112, 80, 8);
    MemorySink sink;
    ASSERT_TRUE(WriteDisplayBmp(d.View(), 100, 75, sink));
    const std::vector<BYTE>& f = sink.Bytes();
    ASSERT_GE(f.size(), 54u + 1024u);
    // 54 + 1024 + 100 * 75: at 8 bits a width of 100 needs no row padding.
    EXPECT_EQ(Get32(f, 2), 8578u);
    EXPECT_EQ(Get32(f, 10), 54u + 1024u);
    EXPECT_EQ(Get16(f, 28), 8u);
    EXPECT_EQ(Get32(f, 34), 100u * 75u);
    for (size_t i = 0; i < 256; ++i) {
        const BYTE* quad = &d.info[kInfoHeaderSize + 4 * i];
        ASSERT_EQ(f[54 + 4 * i], quad[0]);
        ASSERT_EQ(f[55 + 4 * i], quad[1]);
        ASSERT_EQ(f[56 + 4 * i], quad[2]);
        ASSERT_EQ(f[57 + 4 * i], 0) << i;
    }
    ExpectRowsFromTopOfDisplay(f, d, 75, 100);
}

TEST(WallpaperLayout, RefusesPicturesTheDisplayCannotHold) {
    Display d(112, 80, 24);
    struct { uint32_t w, h; } sizes[] = {{113, 80}, {112, 81}, {0, 10}, {10, 0}};
    for (const auto& s : sizes) {
        MemorySink sink;
        EXPECT_FALSE(WriteDisplayBmp(d.View(), s.w, s.h, sink)) << s.w << "x" << s.h;
        EXPECT_TRUE(sink.Bytes().empty());
    }
    DisplayBitmapView cut = d.View();
    // The byte taken away ends row 79, beyond the 300 bytes a 100-pixel row needs, yet the call
    // must fail: the buffer has to hold the whole display.
    cut.bitsSize -= 1;
    MemorySink sink;
    EXPECT_FALSE(WriteDisplayBmp(cut, 100, 75, sink));
    cut = d.View();
    // Leaves no room for the colour table, which is required even at 24 bits, where the file
    // carries none.
    cut.infoSize = kInfoHeaderSize;
    EXPECT_FALSE(WriteDisplayBmp(cut, 100, 75, sink));
    EXPECT_TRUE(sink.Bytes().empty());
    // The whole display is a valid picture too.
    EXPECT_TRUE(WriteDisplayBmp(d.View(), 112, 80, sink));
    // The refused calls added nothing to this sink, so offset 2 is the size field of this file.
    EXPECT_EQ(Get32(sink.Bytes(), 2), 54u + 336u * 80u);
}

}  // namespace
