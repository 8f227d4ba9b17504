/*
 * Writes display bitmaps as BMP files through WriteDisplayBmp and checks the headers, colour
 * tables and rows at their byte offsets. MakeBitmap supplies a bitmap larger than the picture,
 * Write collects the output in a VectorSink, and FailingSink lets a chosen number of writes
 * succeed to test how errors are reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/bmp_builder.h"
#include "imaging/display.h"
#include "imaging/bmp_writer.h"

namespace {

// A display bitmap of a JPEG picture: made at 112 x 80, showing 100 x 75.
struct Bitmap {
    DibInfo bmi = {};
    std::vector<BYTE> bits;
    uint32_t stride = 0;
    uint32_t rows = 80;
};

Bitmap MakeBitmap(uint16_t bitCount) {
    Bitmap b;
    b.bmi.bmiHeader = {40, 112, 80, 1, bitCount, 0, 0, 0, 0, 0, 0};
    uint32_t bytes = 0;
    EXPECT_TRUE(DibSize(112, 80, bitCount, &b.stride, &bytes));
    b.bits.resize(bytes);
    // Adding the row number to the running pattern makes neighbouring rows differ, so a row taken
    // from the wrong place is noticed.
    for (size_t i = 0; i < b.bits.size(); ++i) b.bits[i] = static_cast<BYTE>(i * 7 + i / b.stride);
    return b;
}

std::vector<BYTE> Write(const Bitmap& b, uint32_t width, uint32_t height, bool* ok = nullptr) {
    VectorSink sink;
    const bool written = WriteDisplayBmp(b.bmi, b.bits.data(), b.stride, b.rows, width, height, sink);
    if (ok) *ok = written;
    return sink.Bytes();
}

class FailingSink final : public ByteSink {
public:
    explicit FailingSink(int okWrites) : m_nLeft(okWrites) {}
    // Counts calls, not bytes: with okWrites = 1 the first call succeeds and the second fails.
    bool Write(const void*, uint32_t) override { return m_nLeft-- > 0; }

private:
    int m_nLeft;
};

}  // namespace

TEST(WriteDisplayBmp, TrueColourCutToThePicture) {
    const Bitmap b = MakeBitmap(24);
    const std::vector<BYTE> file = Write(b, 100, 75);
    // 54 bytes of headers and 75 rows of 300 bytes; 100 * 3 is already a multiple of 4, so there
    // is no padding.
    ASSERT_EQ(file.size(), 22554u);
    EXPECT_EQ(Le16(file, 0), 0x4D42u);
    EXPECT_EQ(Le32(file, 2), 22554u);
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 100u);
    EXPECT_EQ(Le32(file, 22), 75u);
    EXPECT_EQ(Le16(file, 26), 1u);
    EXPECT_EQ(Le16(file, 28), 24u);
    EXPECT_EQ(Le32(file, 30), 0u);
    EXPECT_EQ(Le32(file, 34), 22500u);
    // Row y of the file is row y + 5 of the bitmap (its bottom 5 rows lie outside the picture),
    // cut to 300 bytes.
    for (uint32_t y : {0u, 1u, 74u}) {
        const BYTE* source = &b.bits[(y + 5) * b.stride];
        EXPECT_EQ(std::vector<BYTE>(file.begin() + 54 + 300 * y, file.begin() + 54 + 300 * (y + 1)),
                  std::vector<BYTE>(source, source + 300))
            << y;
    }
}

TEST(WriteDisplayBmp, EightBitWithTheHalftoneTable) {
    Bitmap b = MakeBitmap(8);
    SetHalftoneColours(&b.bmi);
    b.bmi.bmiColors[7].rgbReserved = 0x99;  // reserved bytes are written as 0
    const std::vector<BYTE> file = Write(b, 100, 75);
    // 54 bytes of headers, 256 * 4 = 1024 of colour table and 75 rows of 100 bytes.
    ASSERT_EQ(file.size(), 8578u);
    EXPECT_EQ(Le32(file, 10), 54u + 1024u);
    EXPECT_EQ(Le16(file, 28), 8u);
    EXPECT_EQ(Le32(file, 34), 7500u);
    EXPECT_EQ(Le32(file, 46), 0u);
    EXPECT_EQ(file[54 + 4 * 249 + 2], 255);  // entry 249 is pure red
    EXPECT_EQ(file[54 + 4 * 249 + 0], 0);
    EXPECT_EQ(file[54 + 4 * 7 + 3], 0);
    EXPECT_EQ(file[1078], b.bits[5 * b.stride]);
    // The last byte of the file: file row 74 comes from bitmap row 79, column 99.
    EXPECT_EQ(file[1078 + 100 * 74 + 99], b.bits[79 * b.stride + 99]);
}

TEST(WriteDisplayBmp, SmallTablesAndMasks) {
    Bitmap four = MakeBitmap(4);
    four.bmi.bmiHeader.biClrUsed = 20;  // more than a 4-bit table holds
    four.bmi.bmiColors[15] = {1, 2, 3, 0};
    std::vector<BYTE> file = Write(four, 5, 2);
    EXPECT_EQ(Le32(file, 10), 54u + 64u);
    // The count is limited to the 16 entries that 4 bits can address, and the table written has
    // the same length.
    EXPECT_EQ(Le32(file, 46), 16u);
    EXPECT_EQ(file[54 + 60], 1);
    // 5 pixels of 4 bits are 20 bits, padded to 4 bytes a row.
    EXPECT_EQ(file.size(), 54u + 64u + 4u * 2u);

    Bitmap masks = MakeBitmap(16);
    masks.bmi.bmiHeader.biCompression = kBiBitfields;
    SetDibMask(&masks.bmi, 0, 0xF800);
    SetDibMask(&masks.bmi, 1, 0x07E0);
    SetDibMask(&masks.bmi, 2, 0x001F);
    file = Write(masks, 3, 1);
    // The three masks add 12 bytes between the headers and the pixels.
    EXPECT_EQ(Le32(file, 10), 66u);
    EXPECT_EQ(Le32(file, 30), kBiBitfields);
    EXPECT_EQ(Le32(file, 54), 0xF800u);
    EXPECT_EQ(Le32(file, 62), 0x001Fu);
    // 3 pixels of 2 bytes are 6, padded to 8.
    EXPECT_EQ(file.size(), 66u + 8u);
}

TEST(WriteDisplayBmp, RefusesWhatLiesOutsideTheBitmapAndFailedWrites) {
    const Bitmap b = MakeBitmap(24);
    bool ok = true;
    Write(b, 113, 80, &ok);
    EXPECT_FALSE(ok);
    Write(b, 112, 81, &ok);
    EXPECT_FALSE(ok);
    Write(b, 0, 10, &ok);
    EXPECT_FALSE(ok);
    // The full 112 x 80 passes, so both limits are inclusive.
    Write(b, 112, 80, &ok);
    EXPECT_TRUE(ok);
    VectorSink nothing;
    EXPECT_FALSE(WriteDisplayBmp(b.bmi, nullptr, b.stride, b.rows, 100, 75, nothing));
    // Failure must be reported at the first write, the second and well into the output; 40
    // successful writes do not complete this picture.
    for (int okWrites : {0, 1, 40}) {
        FailingSink sink(okWrites);
        EXPECT_FALSE(WriteDisplayBmp(b.bmi, b.bits.data(), b.stride, b.rows, 100, 75, sink)) << okWrites;
    }
}
