/*
 * Takes one attached ten-byte buffer through reading, seeking and detaching, where each step
 * starts from the position the last one left.
 */
#include <gtest/gtest.h>

#include "framework/memfile.h"

TEST(CMemFile, ReadsAttachedBytesInPlace) {
    BYTE data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CMemFile file(1024);
    file.Attach(data, sizeof data);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetBuffer(), data);
    BYTE out[4] = {};
    EXPECT_EQ(file.Read(out, 4), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(file.Seek(8, CMemFile::begin), 8);
    EXPECT_EQ(file.Read(out, 4), 2u);  // only what is left
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(file.Read(out, 4), 0u);
    EXPECT_EQ(file.Seek(-20, CMemFile::current), -1);  // before the start: refused
    EXPECT_EQ(file.GetPosition(), 10u);
    // An offset from the end adds to the length: 10 + 5 = 15.
    EXPECT_EQ(file.Seek(5, CMemFile::end), 15);         // past the end: reads give nothing
    EXPECT_EQ(file.Read(out, 1), 0u);
    // The array is on the stack, so the file must never free it.
    EXPECT_EQ(file.Detach(), data);
    EXPECT_EQ(file.GetLength(), 0u);
}
