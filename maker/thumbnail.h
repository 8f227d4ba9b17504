// Thumbnails for the list: the picture as the viewer shows it, stood upright as the camera and
// the person meant it, scaled to fit the list's small image size and centred on the window's
// colour.
#pragma once
#include <windows.h>

#include "imaging/render.h"

// The thumbnail box at 96 dpi; the image list scales it by the window's DPI.
constexpr int kThumbnailWidth = 40, kThumbnailHeight = 30;

// A cx x cy bitmap made from a successful render, or nullptr; orientation as the picture's
// report gives it (the EXIF orientation with the person's turns). The caller deletes it (an
// image list keeps a copy). GDI objects belong to the process: any thread may make one.
HBITMAP MakeThumbnail(const RenderState& state, int orientation, int cx, int cy);
