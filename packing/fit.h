// Pictures from cameras made fit for the screen: the display bitmap the viewer would show, turned
// upright, scaled down to fit a box and stored as a baseline JPEG.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/types.h"
#include "imaging/render.h"

struct RgbPicture {
    uint32_t width = 0, height = 0;
    std::vector<BYTE> rgb;  // top row first, 3 bytes a pixel (red, green, blue), no padding
};

// The display bitmap of a successful render, cut to the picture's size (imageInfo), as RGB; false
// when its layout is none a display bitmap has.
bool DisplayBitmapToRgb(const RenderState& state, RgbPicture& out);

// The picture as it stands upright for an EXIF orientation (1 to 8, see exif.h).
RgbPicture TurnUpright(const RgbPicture& in, int orientation);

// The size that fits within maxWidth x maxHeight with the aspect kept (each side at least 1);
// the picture's own size when it fits already.
void FitSize(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t& outWidth,
             uint32_t& outHeight);

// Resampled to width x height (stb_image_resize's default filter, in sRGB); false on failure.
bool Resize(const RgbPicture& in, uint32_t width, uint32_t height, RgbPicture& out);

// A baseline JPEG (stb_image_write) of the given quality; false on failure.
bool EncodeJpeg(const RgbPicture& in, int quality, std::vector<BYTE>& out);
