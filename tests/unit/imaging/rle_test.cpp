#include <gtest/gtest.h>

#include <vector>

#include "imaging/rle.h"

namespace {

constexpr BYTE kCanary = 0xCD;

// Expands into a zeroed output of `length` bytes followed by canary bytes that must survive.
std::vector<BYTE> Expand(int type, const std::vector<BYTE>& data, uint32_t length, uint32_t stride,
                         int* result = nullptr) {
    std::vector<BYTE> out(length + 16, kCanary);
    std::fill(out.begin(), out.begin() + length, 0);
    const int r = ExpandRle(type, data.data(), static_cast<uint32_t>(data.size()), out.data(), length, stride);
    if (result) *result = r;
    for (uint32_t i = length; i < out.size(); ++i) EXPECT_EQ(out[i], kCanary) << "written past the output at " << i;
    out.resize(length);
    return out;
}

}  // namespace

TEST(ExpandRle8, FullLinesLandOnTheirOwnRows) {
    // 10 pixels a line (stride 12): a run of 6 and an absolute run of 4, then end of line.
    const std::vector<BYTE> data = {6, 1, 0, 4, 2, 3, 4, 5, 0, 0,  // line 0
                                    10, 7, 0, 0,                   // line 1
                                    0, 1};
    int result = 0;
    const std::vector<BYTE> out = Expand(1, data, 24, 12, &result);
    EXPECT_EQ(result, 1);
    const std::vector<BYTE> expected = {1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(ExpandRle8, EscapesOddRunsAndEndings) {
    // A short line still ends its row; an odd absolute run is padded; a delta (2, 1) moves two
    // pixels right and one row on and consumes its two bytes; the data then ends without an end of
    // bitmap, keeping what was expanded.
    const std::vector<BYTE> data = {2, 9, 0, 0,        // row 0: two pixels, end of line
                                    0, 3, 1, 2, 3, 0,  // row 1: absolute run of 3 and its pad byte
                                    0, 2, 2, 1,        // delta to row 2, x = 5
                                    1, 8};             // no end of bitmap
    int result = 0;
    const std::vector<BYTE> out = Expand(1, data, 24, 8, &result);
    EXPECT_EQ(result, 1);
    const std::vector<BYTE> expected = {9, 9, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 8, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(ExpandRle8, EndOfBitmapStopsAndTheOutputIsNeverOverrun) {
    const std::vector<BYTE> stop = {2, 5, 0, 1, 2, 6};
    EXPECT_EQ(Expand(1, stop, 4, 4), (std::vector<BYTE>{5, 5, 0, 0}));
    // Runs, absolute runs and deltas that reach past the end write only up to it.
    EXPECT_EQ(Expand(1, {200, 4}, 6, 8), std::vector<BYTE>(6, 4));
    EXPECT_EQ(Expand(1, {0, 5, 1, 2, 3, 4, 5, 0}, 3, 4), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(Expand(1, {0, 2, 255, 255, 9, 9}, 8, 4), std::vector<BYTE>(8, 0));
}

TEST(ExpandRle4, SixPixelLinesSkipOneByte) {
    // 6 pixels a line are 3 bytes; the row is 4.
    const std::vector<BYTE> data = {6, 0x12, 0, 0, 0, 6, 0x34, 0x56, 0x78, 0, 0, 0, 1};
    const std::vector<BYTE> out = Expand(2, data, 8, 4);
    EXPECT_EQ(out, (std::vector<BYTE>{0x12, 0x12, 0x12, 0, 0x34, 0x56, 0x78, 0}));
}

TEST(ExpandRle4, PhaseOddEndOfLineAndDelta) {
    // Row 0: 3 pixels then end of line: the half byte keeps its high nibble, row 1 starts fresh.
    // Row 1: absolute run of 3 (2 bytes, no pad), a delta of one pixel, a run of 2 across a byte.
    // Row 2: absolute run of 5 (3 bytes and a pad byte).
    const std::vector<BYTE> data = {3, 0xAB, 0, 0,                   // row 0: A B A
                                    0, 3, 0x12, 0x30, 0, 2, 1, 0,    // row 1: 1 2 3, skip one
                                    2, 0xCD, 0, 0,                   // then C D, end of line
                                    0, 5, 0x45, 0x67, 0x80, 0, 0, 1};
    const std::vector<BYTE> out = Expand(2, data, 12, 4);
    EXPECT_EQ(out, (std::vector<BYTE>{0xAB, 0xA0, 0, 0, 0x12, 0x30, 0xCD, 0, 0x45, 0x67, 0x80, 0}));
}

TEST(ExpandRle, EndOfLineOnlyMovesForward) {
    // Rows of 4 bytes. A line that runs past its row goes on from the next row boundary after
    // its last pixel, even when that pixel only half fills a byte; after a delta, the end of line
    // goes to the row after the one the delta reached.
    struct Case {
        const char* what;
        int type;
        std::vector<BYTE> data, expected;
    } cases[] = {
        {"RLE8 line of 6", 1, {6, 1, 0, 0, 2, 2, 0, 1}, {1, 1, 1, 1, 1, 1, 0, 0, 2, 2, 0, 0}},
        {"RLE4 line of 9", 2, {9, 0x11, 0, 0, 2, 0x22, 0, 1},
         {0x11, 0x11, 0x11, 0x11, 0x10, 0, 0, 0, 0x22, 0, 0, 0}},
        {"delta to a row start", 1, {0, 2, 0, 1, 0, 0, 1, 7, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.type, c.data, 12, 4), c.expected) << c.what;
}

TEST(ExpandRle, OtherTypesWriteNothing) {
    for (int type : {0, 3, 4, 5}) {
        int result = 1;
        EXPECT_EQ(Expand(type, {4, 7, 0, 1}, 8, 4, &result), std::vector<BYTE>(8, 0));
        EXPECT_EQ(result, 0) << type;
    }
}

TEST(ExpandRle, EveryCutOfTheDataStaysInBounds) {
    // A stream of every escape, cut at each length, for both types: reads stay inside the cut
    // data (the vector holds exactly the cut) and writes inside the output (canaries).
    const std::vector<BYTE> full = {5, 0x21, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 2, 3, 1, 0, 0,
                                    0, 4, 9, 8, 7, 6, 3, 0x45, 0, 2, 0, 0, 9, 0x11, 0, 1};
    for (int type : {1, 2}) {
        for (size_t n = 0; n <= full.size(); ++n) {
            const std::vector<BYTE> cut(full.begin(), full.begin() + n);
            int result = 0;
            Expand(type, cut, 20, 8, &result);
            EXPECT_EQ(result, 1);
        }
    }
}
