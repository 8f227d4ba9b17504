/*
 * Drives the BMP reader from file bytes to display bitmap: MakeBmp turns a BmpSpec into a file, a
 * test may cut or alter the bytes, Render passes them to RenderBmp, and the resulting RenderState
 * is compared with separately built rows and tables. Some tests call BmpPrepare, BmpFill or
 * DibSize directly to look at one step. Several tests render more than once into the same
 * RenderState, so the order of the calls matters: the first picture sets up what the second must
 * replace or, when refused, leave alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "imaging/display.h"
#include "imaging/halftone.h"
#include "imaging/render.h"

namespace {

std::vector<uint32_t> Greys(uint32_t n) {
    std::vector<uint32_t> c;
    // Spreads n greys evenly from black to white: entry i has i * 255 / (n - 1) in all three
    // channels, so 16 entries step by 17 and 4 entries by 85. For n = 1 the divisor is 1 instead
    // of 0, which gives black.
    for (uint32_t i = 0; i < n; ++i) c.push_back(0x010101u * (i * 255 / (n > 1 ? n - 1 : 1)));
    return c;
}

// In a 7 x 5 picture the largest sum is 6 + 3 * 4 = 18, so a table of 20 colours covers every
// pixel. Pictures with a 16-entry table do contain indices past its end, and the tests expect
// those to be copied unchanged.
BYTE Diagonal(uint32_t x, uint32_t y) { return static_cast<BYTE>((x + 3 * y) % 20); }
// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. y * 50 stays within its byte up to
// y = 5, while blue is masked because its sum can pass 255.
uint32_t Gradient(uint32_t x, uint32_t y) { return (x * 40) << 16 | (y * 50) << 8 | ((x + y) * 17 & 0xFF); }

// An 8-bit picture of 7 x 5 with a colour table of n entries.
BmpSpec Pal8(uint32_t n, uint32_t clrUsed) {
    BmpSpec s;
    s.width = 7;
    s.height = 5;
    s.bitCount = 8;
    // Passed apart from n so that a file can hold 256 colours and still declare 0, which in a BMP
    // header means the full table for the bit count.
    s.clrUsed = clrUsed;
    s.colours = Greys(n);
    s.pixels = Rows8(7, 5, Diagonal);
    return s;
}

BmpSpec True24(uint32_t width, uint32_t height) { return TrueColourSpec(width, height, Gradient); }

// Rows of any bit count filled with a fixed byte sequence, padding included.
std::vector<BYTE> AnyRows(uint32_t width, uint32_t height, uint32_t bitCount) {
    // Each row is rounded up to whole 32-bit words: 7 pixels at 1 bit give (7 + 31) / 32 * 4 = 4
    // bytes, at 24 bits (168 + 31) / 32 * 4 = 24 bytes.
    std::vector<BYTE> rows(static_cast<size_t>((width * bitCount + 31) / 32 * 4) * height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(i * 89 + (i >> 3) * 7 + 13);
    return rows;
}

int Render(RenderState* state, const std::vector<BYTE>& file) {
    return RenderBmp(state, file.data(), static_cast<uint32_t>(file.size()));
}

std::vector<BYTE> Pixels(const RenderState& s) {
    // Takes whole strides, so comparisons cover the row padding too, and returns a copy that stays
    // valid when a later Render replaces the bitmap.
    return std::vector<BYTE>(s.pBits, s.pBits + static_cast<size_t>(s.nStride) * s.nRows);
}

}  // namespace

TEST(BmpReader, ColourCountFromBitCountOrClrUsed) {
    RenderState s;
    s.nScreenBits = 8;
    ASSERT_EQ(Render(&s, MakeBmp(Pal8(256, 0))), 1);
    EXPECT_EQ(s.palette.nEntries, 256u);
    EXPECT_EQ(s.bPalette, 1);
    EXPECT_EQ(s.bmi.bmiColors[255].rgbRed, 255);

    ASSERT_EQ(Render(&s, MakeBmp(Pal8(20, 20))), 1);
    EXPECT_EQ(s.palette.nEntries, 20u);
    EXPECT_EQ(s.palette.entries[19].peGreen, 255);
    EXPECT_EQ(s.bmi.bmiColors[19].rgbBlue, 255);
    // The state is reused: the 256-colour picture before left greys in entries 20 to 255, and they
    // must be cleared, not carried over.
    for (int i = 20; i < 256; ++i) EXPECT_EQ(s.bmi.bmiColors[i].rgbRed, 0) << i;
    EXPECT_EQ(s.bmi.bmiHeader.biClrUsed, 20u);
    EXPECT_EQ(Pixels(s), Rows8(7, 5, Diagonal));
}

TEST(BmpReader, CoreHeaderShowsTheSameColours) {
    RenderState info, core;
    BmpSpec spec = Pal8(256, 0);
    ASSERT_EQ(Render(&info, MakeBmp(spec)), 1);
    // A 12-byte core header stores 16-bit sizes and three-byte colours. Everything else in the
    // spec stays the same, so any difference below comes from converting those to the 40-byte
    // form.
    spec.headerSize = 12;
    ASSERT_EQ(Render(&core, MakeBmp(spec)), 1);
    EXPECT_EQ(Pixels(core), Pixels(info));
    EXPECT_EQ(std::memcmp(core.bmi.bmiColors, info.bmi.bmiColors, sizeof info.bmi.bmiColors), 0);
    EXPECT_EQ(core.bmi.bmiHeader.biSize, 40u);
    EXPECT_EQ(core.bmi.bmiHeader.biWidth, 7);
    // A core header has no resolution field, so the description must get 0 here.
    EXPECT_EQ(core.bmi.bmiHeader.biXPelsPerMeter, 0);
    EXPECT_EQ(core.imageInfo.m_nWidth, 7u);
    EXPECT_EQ(core.imageInfo.m_nHeight, 5u);
}

TEST(BmpReader, TrueColourOnDeepAndOn8BitScreens) {
    RenderState s;
    ASSERT_EQ(Render(&s, MakeBmp(Pal8(256, 0))), 1);  // leaves a palette behind
    BmpSpec spec = True24(13, 6);
    spec.clrUsed = 100;  // a palette hint that the halftone path must not honour
    spec.colours = Greys(100);
    ASSERT_EQ(Render(&s, MakeBmp(spec)), 1);
    EXPECT_EQ(s.bmi.bmiHeader.biBitCount, 24);
    // 13 pixels of 3 bytes are 39, rounded up to 40. This state keeps its default screen depth, on
    // which the 24-bit rows are copied as they are.
    EXPECT_EQ(s.nStride, 40u);
    EXPECT_EQ(Pixels(s), Rows24(13, 6, Gradient));
    EXPECT_EQ(s.bPalette, 1);  // the picture's own colour table
    EXPECT_EQ(s.palette.nEntries, 100u);

    RenderState low;
    low.nScreenBits = 8;
    ASSERT_EQ(Render(&low, MakeBmp(spec)), 1);
    EXPECT_EQ(low.bmi.bmiHeader.biBitCount, 8);
    // 0 declares the full 256-entry table; the file's own count of 100 must not show up here.
    EXPECT_EQ(low.bmi.bmiHeader.biClrUsed, 0u);
    EXPECT_EQ(low.nStride, 16u);
    EXPECT_EQ(low.palette.nEntries, 256u);
    for (int i = 0; i < 256; ++i) {
        // The halftone table holds red, green, blue in that order, whereas RGBQUAD starts with
        // blue, so copying its rows byte for byte would swap red and blue.
        EXPECT_EQ(low.bmi.bmiColors[i].rgbRed, kHalftonePalette[i][0]);
        EXPECT_EQ(low.bmi.bmiColors[i].rgbBlue, kHalftonePalette[i][2]);
        EXPECT_EQ(low.palette.entries[i].peGreen, kHalftonePalette[i][1]);
    }
    // Starts at zero because the dither leaves row padding alone: each 16-byte row has 13 pixels
    // and 3 padding bytes.
    std::vector<BYTE> expected(16 * 6, 0);
    HalftoneDither(Rows24(13, 6, Gradient).data(), expected.data(), 13, 6, 40, 16);
    EXPECT_EQ(Pixels(low), expected);

    // A picture without a colour table on the direct path removes the palette.
    ASSERT_EQ(Render(&s, MakeBmp(True24(3, 2))), 1);
    EXPECT_EQ(s.bPalette, 0);
}

TEST(BmpReader, BitfieldMasksReachTheBitmap) {
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = 16;
    spec.compression = kBiBitfields;
    spec.masks = {0xF800, 0x07E0, 0x001F};
    spec.clrUsed = 2;
    spec.colours = {0x102030, 0x405060};  // after the masks
    // A row is 4 * 2 = 8 bytes and needs no padding. Read as little-endian words the bottom row is
    // 0xF800, 0x07E0, 0x001F, 0xFFFF: full red, green, blue and white under the masks above.
    spec.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    RenderState s;
    ASSERT_EQ(Render(&s, MakeBmp(spec)), 1);
    EXPECT_EQ(s.bmi.bmiHeader.biCompression, kBiBitfields);
    // The display description declares no colours although the file has two; those two turn up in
    // the palette below.
    EXPECT_EQ(s.bmi.bmiHeader.biClrUsed, 0u);
    EXPECT_EQ(DibMask(s.bmi, 0), 0xF800u);
    EXPECT_EQ(DibMask(s.bmi, 1), 0x07E0u);
    EXPECT_EQ(DibMask(s.bmi, 2), 0x001Fu);
    EXPECT_EQ(Pixels(s), spec.pixels);
    ASSERT_EQ(s.palette.nEntries, 2u);
    EXPECT_EQ(s.palette.entries[1].peRed, 0x40);

    // Without BI_BITFIELDS, 16-bit pixels stay 5-5-5 and no mask is handed over.
    spec.compression = kBiRgb;
    spec.masks.clear();
    ASSERT_EQ(Render(&s, MakeBmp(spec)), 1);
    EXPECT_EQ(s.bmi.bmiHeader.biCompression, kBiRgb);
    // Entry 0 comes out right only if the reader no longer skips 12 bytes of masks ahead of the
    // colour table.
    EXPECT_EQ(s.palette.entries[0].peRed, 0x10);
}

TEST(BmpReader, CompressedPicturesGetTheirPalette) {
    BmpSpec spec = Pal8(4, 4);
    spec.width = 10;
    spec.height = 2;
    spec.compression = kBiRle8;
    // RLE8 pairs of count and index: ten pixels of index 1, end of line (0, 0), ten of index 2,
    // end of line, end of bitmap (0, 1). The first run is the bottom row.
    spec.pixels = {10, 1, 0, 0, 10, 2, 0, 0, 0, 1};
    spec.sizeImage = 10;
    spec.clrImportant = 3;
    RenderState s;
    s.nScreenBits = 8;
    ASSERT_EQ(Render(&s, MakeBmp(True24(2, 2))), 1);  // the halftone palette first
    ASSERT_EQ(Render(&s, MakeBmp(spec)), 1);
    // The display bitmap is uncompressed; bit count and colour count stay as the file has them.
    EXPECT_EQ(s.bmi.bmiHeader.biCompression, kBiRgb);
    EXPECT_EQ(s.bmi.bmiHeader.biSizeImage, 0u);
    EXPECT_EQ(s.bmi.bmiHeader.biClrImportant, 0u);
    EXPECT_EQ(s.bmi.bmiHeader.biClrUsed, 4u);
    EXPECT_EQ(s.bmi.bmiHeader.biBitCount, 8);
    EXPECT_EQ(s.nStride, 12u);
    EXPECT_EQ(s.palette.nEntries, 4u);
    EXPECT_EQ(s.palette.entries[3].peRed, 255);
    // Two rows of 12 bytes: ten pixels each, then two padding bytes that stay 0.
    std::vector<BYTE> expected(24, 0);
    std::fill(expected.begin(), expected.begin() + 10, 1);
    std::fill(expected.begin() + 12, expected.begin() + 22, 2);
    EXPECT_EQ(Pixels(s), expected);
}

// The pixels lie where bfOffBits says, whatever lies between the colour table and them; an
// offset past the end of the file leaves nothing to read, and the picture shown stays.
TEST(BmpReader, EveryPathReadsThePixelsAtTheirOffset) {
    BmpSpec rle = Pal8(4, 4);
    rle.width = 10;
    rle.height = 2;
    rle.compression = kBiRle8;
    rle.pixels = {10, 1, 0, 0, 10, 2, 0, 0, 0, 1};
    std::vector<BYTE> expanded(24, 0);
    std::fill(expanded.begin(), expanded.begin() + 10, 1);
    std::fill(expanded.begin() + 12, expanded.begin() + 22, 2);
    std::vector<BYTE> dithered(8 * 3, 0);
    // 5 pixels make 15 bytes in 24 bits, padded to 16, and 5 bytes in the dithered bitmap, padded
    // to 8.
    HalftoneDither(Rows24(5, 3, Gradient).data(), dithered.data(), 5, 3, 16, 8);
    struct Case {
        const char* what;
        BmpSpec spec;
        int screenBits;
        std::vector<BYTE> pixels;
        RenderStep stop;  // the direct path makes the bitmap before it reads
    } cases[] = {
        {"direct", Pal8(16, 16), 24, Rows8(7, 5, Diagonal), RenderStep::kFill},
        {"halftone", True24(5, 3), 8, dithered, RenderStep::kBitmap},
        {"compressed", rle, 24, expanded, RenderStep::kBitmap},
    };
    auto setOffBits = [](std::vector<BYTE>& file, size_t offBits) {
        // bfOffBits is the little-endian 32-bit value at byte 10 of the file header.
        for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<BYTE>(offBits >> (8 * i));
    };
    for (const Case& c : cases) {
        std::vector<BYTE> file = MakeBmp(c.spec);
        const uint32_t offBits = Le32(file, 10);
        // Six filler bytes go in right before the pixels, and the offset moves along with them. A
        // reader that worked out the start of the pixels from the header and table sizes would
        // show 0xEE bytes and shift the rest.
        file.insert(file.begin() + offBits, 6, 0xEE);
        setOffBits(file, offBits + 6);
        RenderState s;
        s.nScreenBits = c.screenBits;
        ASSERT_EQ(Render(&s, file), 1) << c.what;
        EXPECT_EQ(Pixels(s), c.pixels) << c.what;
        // The address is kept besides the contents: a refused file must not even swap the bitmap
        // for an equal one.
        const BYTE* shown = s.pBits;

        setOffBits(file, file.size() + 1);
        EXPECT_EQ(Render(&s, file), 0) << c.what;
        EXPECT_EQ(s.failedStep, c.stop) << c.what;
        EXPECT_EQ(s.pBits, shown) << c.what;
        EXPECT_EQ(Pixels(s), c.pixels) << c.what;
    }
}

TEST(BmpReader, RefusalsKeepTheShownPicture) {
    struct Case {
        const char* what;
        std::vector<BYTE> file;
    };
    std::vector<Case> cases;
    const std::vector<BYTE> good = MakeBmp(Pal8(16, 16));
    // Changes its own copy of the spec. The lambdas passed in capture nothing, which is what lets
    // them convert to a plain function pointer.
    auto with = [](BmpSpec s, void (*change)(BmpSpec&)) {
        change(s);
        return MakeBmp(s);
    };
    cases.push_back({"empty", {}});
    cases.push_back({"file header only", std::vector<BYTE>(good.begin(), good.begin() + 14)});
    // The file header takes 14 bytes and the info header 40, so 53 is one byte short.
    cases.push_back({"53 bytes", std::vector<BYTE>(good.begin(), good.begin() + 53)});
    std::vector<BYTE> notBm = good;
    notBm[1] = 'A';
    cases.push_back({"not BM", notBm});
    // Sizes other than the 12, 40, 108 and 124 that the tests here expect to be read, among them
    // the direct neighbours 107 and 125.
    for (uint32_t size : {16u, 52u, 56u, 64u, 107u, 125u}) {
        BmpSpec s = Pal8(16, 16);
        s.headerSize = size;
        cases.push_back({"header size", MakeBmp(s)});
    }
    BmpSpec v5 = Pal8(16, 16);
    v5.headerSize = 124;
    const std::vector<BYTE> v5File = MakeBmp(v5);
    cases.push_back({"v5 header cut short", std::vector<BYTE>(v5File.begin(), v5File.begin() + 14 + 123)});
    cases.push_back({"top-down RLE8", with(Pal8(16, 16), [](BmpSpec& s) {
                         s.height = -5;
                         s.compression = kBiRle8;
                         // Valid RLE8 data for one row, so that the negative height is what gets
                         // the file refused: BMP allows top-down rows for uncompressed pictures
                         // only.
                         s.pixels = {7, 1, 0, 0, 0, 1};
                     })});
    cases.push_back({"height 0", with(Pal8(16, 16), [](BmpSpec& s) { s.height = 0; })});
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot be turned into a row count by
    // negating it.
    cases.push_back({"height -2^31", with(Pal8(16, 16), [](BmpSpec& s) { s.height = INT32_MIN; })});
    cases.push_back({"width 0", with(Pal8(16, 16), [](BmpSpec& s) { s.width = 0; })});
    cases.push_back({"negative width", with(Pal8(16, 16), [](BmpSpec& s) { s.width = -7; })});
    // An 8-bit index reaches 256 entries, so 257 is the first count that is too large.
    cases.push_back({"257 colours", with(Pal8(257, 257), [](BmpSpec& s) { s.pixels.clear(); })});
    // 16 entries of 4 bytes need 64 after the 54 bytes of headers; 63 cuts into the last one.
    cases.push_back({"short colour table", std::vector<BYTE>(good.begin(), good.begin() + 54 + 63)});
    BmpSpec core = Pal8(256, 0);
    core.headerSize = 12;
    const std::vector<BYTE> coreFile = MakeBmp(core);
    // 14 + 12 bytes of headers, then 256 entries of 3 bytes, 768 in all, of which one byte is
    // missing.
    cases.push_back({"short core colour table", std::vector<BYTE>(coreFile.begin(), coreFile.begin() + 26 + 767)});

    for (const Case& c : cases) {
        RenderState s;
        s.nScreenBits = 8;
        // This 24-bit picture goes through the halftone path, so a palette of 256 entries and a
        // width of 5 identify it after the refusal.
        ASSERT_EQ(Render(&s, MakeBmp(True24(5, 3))), 1);
        const BYTE* shown = s.pBits;
        const std::vector<BYTE> pixels = Pixels(s);
        EXPECT_EQ(Render(&s, c.file), 0) << c.what;
        EXPECT_EQ(s.pBits, shown) << c.what;
        EXPECT_EQ(Pixels(s), pixels) << c.what;
        EXPECT_EQ(s.bPalette, 1) << c.what;
        EXPECT_EQ(s.palette.nEntries, 256u) << c.what;
        EXPECT_EQ(s.imageInfo.m_nWidth, 5u) << c.what;
    }
}

TEST(BmpReader, HeaderAndColoursOfARefusedFileStayInTheDescription) {
    // A short colour table: the header and the entries that were there are already in m_bmi.
    const std::vector<BYTE> good = MakeBmp(Pal8(16, 16));
    DibInfo bmi;
    // 0x77 marks the bytes that BmpPrepare has not written.
    std::memset(&bmi, 0x77, sizeof bmi);
    BmpDisplay pic;
    EXPECT_FALSE(BmpPrepare(good.data(), 54 + 10, 24, &bmi, &pic));
    EXPECT_EQ(bmi.bmiHeader.biWidth, 7);
    EXPECT_EQ(bmi.bmiHeader.biClrUsed, 16u);
    // The 16 greys step by 17, so entry 1 is 17 and entry 2 is 34. Colour bytes come in the order
    // blue, green, red, so 10 bytes of table end after the green of entry 2 and its red stays 0.
    EXPECT_EQ(bmi.bmiColors[1].rgbRed, 17);      // the two whole entries and half of the third
    EXPECT_EQ(bmi.bmiColors[2].rgbGreen, 34);
    EXPECT_EQ(bmi.bmiColors[2].rgbRed, 0);
    EXPECT_EQ(bmi.bmiColors[255].rgbRed, 0);  // cleared before the read
    // A file cut inside the info header replaces only the bytes it has.
    std::memset(&bmi, 0x77, sizeof bmi);
    EXPECT_FALSE(BmpPrepare(good.data(), 14 + 6, 24, &bmi, &pic));
    EXPECT_EQ(bmi.bmiHeader.biSize, 40u);
    // The six bytes are biSize and the low half of biWidth, which is 7; the high half still holds
    // 0x7777.
    EXPECT_EQ(bmi.bmiHeader.biWidth, 0x77770007);
    // The colour table is not cleared either, since the header never became complete.
    EXPECT_EQ(bmi.bmiColors[0].rgbRed, 0x77);
}

// Failures once the headers are read: the picture shown before stays whole, pixels, palette,
// description and size, and failedStep and failedImageInfo say where the new one stopped.
TEST(BmpReader, FailuresAfterTheHeadersKeepTheShownPicture) {
    BmpSpec rle6 = True24(6, 4);  // compression 4 or 5: the bitmap is made, nothing can fill it
    rle6.compression = 4;
    BmpSpec rle5 = rle6;
    rle5.compression = 5;
    std::vector<BYTE> cut24 = MakeBmp(True24(6, 4));  // 24-bit rows missing on an 8-bit screen
    cut24.resize(cut24.size() - 1);
    std::vector<BYTE> shortRows = MakeBmp(Pal8(16, 16));
    shortRows.resize(shortRows.size() - 10);
    std::vector<BYTE> shortTopDown = TopDownCopy(MakeBmp(Pal8(16, 16)));
    shortTopDown.resize(shortTopDown.size() - 10);
    BmpSpec twoBit = Pal8(4, 4);  // a bit count no bitmap can have
    twoBit.bitCount = 2;
    BmpSpec huge = Pal8(16, 16);  // 4 GiB of 8-bit rows, whose size would wrap to 0 in 32 bits
    // The file still carries the 7 x 5 rows. Stopping at kBitmap rather than kFill shows that the
    // size is refused before missing rows come into play.
    huge.width = huge.height = 65536;
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        bool bFailPalette;
        // Missing rows stop a picture at different steps: a directly copied one has its bitmap by
        // then and fails in the fill, while a 24-bit one on an 8-bit screen fails before its
        // bitmap is there.
        RenderStep stop;
        uint32_t width;  // failedImageInfo
    } cases[] = {
        {"compression 4", MakeBmp(rle6), false, RenderStep::kFill, 6},
        {"compression 5", MakeBmp(rle5), false, RenderStep::kFill, 6},
        {"24-bit rows missing", cut24, false, RenderStep::kBitmap, 6},
        {"rows missing", shortRows, false, RenderStep::kFill, 7},
        {"rows missing, top-down", shortTopDown, false, RenderStep::kFill, 7},
        {"2-bit", MakeBmp(twoBit), false, RenderStep::kBitmap, 7},
        {"beyond the memory cap", MakeBmp(huge), false, RenderStep::kBitmap, 65536},
        {"no palette", MakeBmp(Pal8(20, 20)), true, RenderStep::kPalette, 7},
    };
    BmpSpec shownSpec = Pal8(16, 16);
    // Width 3, stride 4 and 16 colours differ from what the refused files would bring (widths 6, 7
    // and 65536), so anything leaking from the new picture is noticed. The pixels are built again
    // because Pal8 made rows for width 7.
    shownSpec.width = 3;
    shownSpec.pixels = Rows8(3, 5, Diagonal);
    for (const Case& c : cases) {
        RenderState s;
        s.nScreenBits = 8;
        ASSERT_EQ(Render(&s, MakeBmp(shownSpec)), 1) << c.what;
        const BYTE* shown = s.pBits;
        const std::vector<BYTE> pixels = Pixels(s);
        const DibInfo bmi = s.bmi;
        const DisplayPalette palette = s.palette;
        // Set after the first render, which needs a working palette step. The file of that case is
        // itself in order, so the flag is what makes it fail.
        s.bFailPalette = c.bFailPalette;
        EXPECT_EQ(Render(&s, c.file), 0) << c.what;
        EXPECT_EQ(s.failedStep, c.stop) << c.what;
        EXPECT_EQ(s.failedImageInfo.m_nWidth, c.width) << c.what;
        EXPECT_EQ(s.pBits, shown) << c.what;
        EXPECT_EQ(Pixels(s), pixels) << c.what;
        EXPECT_EQ(s.nStride, 4u) << c.what;
        EXPECT_EQ(std::memcmp(&s.bmi, &bmi, sizeof bmi), 0) << c.what;
        EXPECT_EQ(s.imageInfo.m_nWidth, 3u) << c.what;
        EXPECT_EQ(s.bPalette, 1) << c.what;
        EXPECT_EQ(std::memcmp(&s.palette, &palette, sizeof palette), 0) << c.what;
        EXPECT_EQ(s.palette.nEntries, 16u) << c.what;
    }
}

// Fill copies the rows a file holds and leaves the rest zero, bottom-up or top-down.
TEST(BmpReader, FillCopiesTheRowsThereAre) {
    std::vector<BYTE> bottomUp = MakeBmp(Pal8(16, 16));
    bottomUp.resize(bottomUp.size() - 10);
    std::vector<BYTE> topDown = TopDownCopy(MakeBmp(Pal8(16, 16)));
    topDown.resize(topDown.size() - 10);
    std::vector<BYTE> fromBottom = Rows8(7, 5, Diagonal);
    // A bottom-up file has its rows in the order of the display bitmap, so the 10 bytes cut from
    // the file are the last 10 of the bitmap.
    std::fill(fromBottom.end() - 10, fromBottom.end(), 0);
    std::vector<BYTE> fromTop = Rows8(7, 5, Diagonal);  // the bottom row's bytes and a part of the one above
    // A top-down file ends with the bottom row. The cut takes its 8 bytes, which come first in the
    // bitmap, and the last 2 bytes of the row above, bitmap bytes 14 and 15.
    std::fill(fromTop.begin(), fromTop.begin() + 8, 0);
    std::fill(fromTop.begin() + 14, fromTop.begin() + 16, 0);
    struct Case {
        const char* what;
        const std::vector<BYTE>& file;
        const std::vector<BYTE>& pixels;
    } cases[] = {{"bottom-up", bottomUp, fromBottom}, {"top-down", topDown, fromTop}};
    for (const Case& c : cases) {
        DibInfo bmi = {};
        BmpDisplay pic;
        ASSERT_TRUE(BmpPrepare(c.file.data(), static_cast<uint32_t>(c.file.size()), 24, &bmi, &pic)) << c.what;
        ASSERT_TRUE(pic.bMakeBitmap) << c.what;
        // Zeroed here, so bytes that BmpFill does not write compare as 0.
        std::vector<BYTE> bits(pic.nStride * 5, 0);
        // Returns 0 although it copied what there was; files cut in the same way make RenderBmp
        // stop at kFill in the test above.
        EXPECT_EQ(BmpFill(pic, bits.data(), pic.nStride), 0) << c.what;
        EXPECT_EQ(bits, c.pixels) << c.what;
    }
}

// A v4 or v5 header, or a top-down picture, shows exactly as the same picture with a 40-byte
// header stored bottom-up: the same display bitmap, description and palette, on both screens.
TEST(BmpReader, LongerHeadersAndTopDownRowsShowAsTheClassicFile) {
    struct Case {
        const char* what;
        uint16_t bitCount;
        uint32_t compression;
        uint32_t colours;
        std::vector<uint32_t> masks;  // what a bitfield picture declares
    } cases[] = {
        {"1-bit", 1, kBiRgb, 2, {}},
        {"4-bit", 4, kBiRgb, 16, {}},
        {"8-bit, 20 colours", 8, kBiRgb, 20, {}},
        {"16-bit 5-5-5", 16, kBiRgb, 0, {}},
        {"16-bit 5-6-5", 16, kBiBitfields, 0, {0xF800, 0x07E0, 0x001F}},
        {"24-bit", 24, kBiRgb, 0, {}},
        {"32-bit bitfields", 32, kBiBitfields, 0, {0xFF0000, 0xFF00, 0xFF}},
        {"32-bit", 32, kBiRgb, 0, {}},
    };
    for (const Case& c : cases) {
        BmpSpec classic;
        classic.width = 7;
        classic.height = 5;
        classic.bitCount = c.bitCount;
        classic.compression = c.compression;
        classic.clrUsed = c.colours;
        for (uint32_t i = 0; i < c.colours; ++i) classic.colours.push_back(i * 0x0C0B0A + 0x302010);
        classic.masks = c.masks;
        classic.pixels = AnyRows(7, 5, c.bitCount);
        // Both depths are needed: the 24-bit picture is dithered on the 8-bit screen and copied on
        // the other.
        for (int screenBits : {8, 24}) {
            RenderState expected;
            expected.nScreenBits = screenBits;
            ASSERT_EQ(Render(&expected, MakeBmp(classic)), 1) << c.what;
            for (uint32_t headerSize : {40u, 108u, 124u}) {
                for (bool topDown : {false, true}) {
                    // This combination is the classic file itself, already rendered as the
                    // expected result.
                    if (headerSize == 40 && !topDown) continue;
                    BmpSpec spec = classic;
                    spec.headerSize = headerSize;
                    // v4/v5 writers fill in the masks whatever the compression: only BI_BITFIELDS uses them.
                    if (headerSize != 40 && spec.masks.empty()) spec.masks = {0x7C00, 0x03E0, 0x001F};
                    const std::vector<BYTE> file = topDown ? TopDownCopy(MakeBmp(spec)) : MakeBmp(spec);
                    const std::string what = std::string(c.what) + ", header " + std::to_string(headerSize) +
                                             (topDown ? ", top-down" : "") + ", screen " + std::to_string(screenBits);
                    RenderState s;
                    s.nScreenBits = screenBits;
                    ASSERT_EQ(Render(&s, file), 1) << what;
                    EXPECT_EQ(std::memcmp(&s.bmi, &expected.bmi, sizeof s.bmi), 0) << what;
                    EXPECT_EQ(s.bmi.bmiHeader.biSize, 40u) << what;
                    // The top-down files store -5, but the description handed to the display has
                    // to be bottom-up.
                    EXPECT_EQ(s.bmi.bmiHeader.biHeight, 5) << what;
                    EXPECT_EQ(s.imageInfo.m_nHeight, 5u) << what;
                    EXPECT_EQ(Pixels(s), Pixels(expected)) << what;
                    EXPECT_EQ(s.palette.nEntries, expected.palette.nEntries) << what;
                    EXPECT_EQ(std::memcmp(s.palette.entries, expected.palette.entries, sizeof s.palette.entries), 0)
                        << what;
                }
            }
        }
    }
}

// Strides round up to 4-byte words: 33 pixels at 1 bit need two words, 8 bytes, and 5 pixels at 24
// bits are 120 bits, 16 bytes. The cap of 2^30 bytes is inclusive, and a zero width, height or bit
// count is refused.
TEST(DibSize, RowsOfWholeWordsWithinTheMemoryCap) {
    struct Case {
        uint32_t width, height, bits;
        bool ok;
        uint32_t stride;
    } cases[] = {
        {33, 2, 1, true, 8},  {9, 2, 4, true, 8},   {5, 2, 8, true, 8},  {3, 2, 16, true, 8},
        {5, 2, 24, true, 16}, {3, 2, 32, true, 12},
        {1u << 15, 1u << 15, 8, true, 1u << 15},    // exactly 1 GiB
        {1u << 15, (1u << 15) + 1, 8, false, 0},    // one row more
        {65536, 65536, 8, false, 0},                // 4 GiB: 0 in 32-bit arithmetic
        {0xFFFFFFFFu, 1, 32, false, 0},
        {0, 2, 8, false, 0}, {2, 0, 8, false, 0},  {2, 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t stride = 0, bytes = 0;
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits);
        EXPECT_EQ(DibSize(c.width, c.height, c.bits, &stride, &bytes), c.ok) << what;
        if (c.ok) {
            EXPECT_EQ(stride, c.stride) << what;
            // The product fits in 32 bits because accepted sizes end at 2^30 bytes.
            EXPECT_EQ(bytes, c.stride * c.height) << what;
        }
    }
}

TEST(BmpReader, EveryTruncationIsSafe) {
    BmpSpec rle4;
    rle4.width = 6;
    rle4.height = 3;
    rle4.bitCount = 4;
    rle4.compression = kBiRle4;
    rle4.colours = Greys(16);
    // Six pixels alternating 1 and 2, end of line, then five literal pixels 3 to 7 in three bytes
    // plus one byte of padding to an even count. The delta (0, 2, 1, 1) moves from x = 5 to x = 6
    // one row up, just past the 6-pixel width, so the closing run of three lies outside the
    // picture; the file must still render.
    rle4.pixels = {6, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 1, 1, 3, 0x9A, 0, 1};
    BmpSpec core = Pal8(256, 0);
    core.headerSize = 12;
    BmpSpec bitfields;
    bitfields.width = 3;
    bitfields.height = 2;
    bitfields.bitCount = 32;
    bitfields.compression = kBiBitfields;
    bitfields.masks = {0xFF0000, 0xFF00, 0xFF};
    bitfields.pixels = std::vector<BYTE>(24, 0x5A);
    // RLE data shows from its first byte on (the rest stays index 0); other pictures need every row.
    struct File {
        std::vector<BYTE> bytes;
        size_t shownFrom;
    };
    BmpSpec v5 = bitfields;
    v5.headerSize = 124;
    v5.height = -2;
    BmpSpec v4 = Pal8(20, 20);
    v4.headerSize = 108;
    v4.height = -5;
    BmpSpec topDown24 = True24(5, 3);
    topDown24.height = -3;
    std::vector<File> files;
    for (const BmpSpec& spec : {Pal8(20, 20), True24(5, 3), core, bitfields, v5, v4, topDown24}) {
        // The threshold is the full size, so losing a single byte already has to refuse the
        // picture.
        files.push_back({MakeBmp(spec), MakeBmp(spec).size()});
    }
    // Everything ahead of the pixels is enough here, so a file cut right before its first RLE byte
    // must already render.
    files.push_back({MakeBmp(rle4), MakeBmp(rle4).size() - rle4.pixels.size()});
    for (const File& file : files) {
        for (int bits : {8, 32}) {
            for (size_t n = 0; n <= file.bytes.size(); ++n) {
                RenderState s;
                s.nScreenBits = bits;
                // The cut gets a vector of its own, so a read past its end leaves the allocation,
                // where a memory checker can report it, instead of landing in the rest of the full
                // file.
                const std::vector<BYTE> cut(file.bytes.begin(), file.bytes.begin() + n);
                EXPECT_EQ(Render(&s, cut), n >= file.shownFrom ? 1 : 0) << n << " of " << file.bytes.size();
            }
        }
    }
}
