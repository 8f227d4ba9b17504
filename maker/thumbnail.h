// Thumbnails for the list: the picture as the viewer shows it, stood upright as the camera
// meant it, scaled to fit the list's small image size and centred on the window's colour.
#pragma once
#include <windows.h>

#include "framework/win32/image_list.h"
#include "imaging/render.h"

// The thumbnail box at 96 dpi; the image list scales it by the window's DPI.
constexpr int kThumbnailWidth = 40, kThumbnailHeight = 30;

// A bitmap of the image list's size made from a successful render, or nullptr. The caller
// deletes it (the image list keeps a copy). quarterTurns: the person's turns clockwise.
HBITMAP MakeThumbnail(const RenderState& state, int orientation, int quarterTurns, const CImageList& list);
