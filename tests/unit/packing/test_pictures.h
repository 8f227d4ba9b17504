// Small pictures for the packing tests, made by our BMP maker and the library's JPEG encoder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "packing/fit.h"
#include "tests/support/bmp_builder.h"

inline uint32_t Pattern(uint32_t x, uint32_t y) { return (x * 40) << 16 | (y * 60) << 8 | 0x80; }

inline std::vector<BYTE> Jpeg(uint32_t width, uint32_t height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (uint32_t i = 0; i < width * height; ++i) picture.rgb.insert(picture.rgb.end(), {BYTE(i * 7), BYTE(i / 3), 90});
    std::vector<BYTE> jpeg;
    EXPECT_TRUE(EncodeJpeg(picture, 90, jpeg));
    return jpeg;
}

// A JPEG with arithmetic conditioning (DAC) before its frame: the viewer shows a message box.
inline std::vector<BYTE> JpegWithBox() {
    std::vector<BYTE> bytes = Jpeg(16, 16);
    const BYTE kDac[] = {0xFF, 0xCC, 0x00, 0x04, 0x00, 0x00};
    bytes.insert(bytes.begin() + 2, std::begin(kDac), std::end(kDac));
    return bytes;
}
