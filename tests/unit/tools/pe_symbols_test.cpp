// Pointing a rewritten copy's file header at the symbol table the rewrite moved.
#include <gtest/gtest.h>

#include <vector>

#include "packing/pe_symbols.h"

namespace {

void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}
uint32_t Get32(const std::vector<BYTE>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

constexpr size_t kPe = 0x40, kField = kPe + 12;

// Headers, `body` bytes of sections, then two symbols and a string table of 8 bytes.
std::vector<BYTE> Exe(size_t body) {
    std::vector<BYTE> b(kPe + 24 + body, 0x11);
    b[0] = 'M', b[1] = 'Z';
    Put32(b, 0x3C, kPe);
    b[kPe] = 'P', b[kPe + 1] = 'E', b[kPe + 2] = 0, b[kPe + 3] = 0;
    Put32(b, kField, static_cast<uint32_t>(b.size()));
    Put32(b, kField + 4, 2);
    for (int i = 0; i < 36; ++i) b.push_back(BYTE(i * 7));
    b.insert(b.end(), {8, 0, 0, 0, 'a', 'b', 'c', 0});
    return b;
}

TEST(PeSymbols, TheCopyPointsAtTheTableWhereverTheRewriteLeftIt) {
    const std::vector<BYTE> original = Exe(100);
    CoffSymbols found;
    ASSERT_TRUE(FindCoffSymbols(original, found));
    EXPECT_EQ(found.offset, kPe + 24 + 100);
    EXPECT_EQ(found.size, 36u + 8u);
    struct Case { size_t body; bool keepTable; uint32_t offset, count; } cases[] = {
        {100, true, kPe + 24 + 100, 2},  // unchanged
        {180, true, kPe + 24 + 180, 2},  // the sections grew
        {40, true, kPe + 24 + 40, 2},    // they shrank
        {40, false, 0, 0},               // the table is not where it could have moved to: none
    };
    for (const Case& c : cases) {
        std::vector<BYTE> copy = Exe(c.body);
        Put32(copy, kField, found.offset);  // what the rewrite leaves in the header
        if (!c.keepTable) copy[copy.size() - 20] ^= 0xFF;
        ASSERT_TRUE(RepairCoffSymbols(original, copy)) << c.body;
        EXPECT_EQ(Get32(copy, kField), c.offset) << c.body;
        EXPECT_EQ(Get32(copy, kField + 4), c.count) << c.body;
        CoffSymbols after;
        EXPECT_TRUE(FindCoffSymbols(copy, after)) << c.body;
    }
    std::vector<BYTE> notPe = original;
    notPe[kPe] = 'X';
    EXPECT_FALSE(RepairCoffSymbols(original, notPe));
    EXPECT_FALSE(FindCoffSymbols(notPe, found));
    std::vector<BYTE> outside = original;
    Put32(outside, kField + 4, 1000);  // symbols past the end of the file
    EXPECT_FALSE(FindCoffSymbols(outside, found));
}

}  // namespace
