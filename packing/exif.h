// The EXIF orientation of a JPEG file: how the camera's stored rows must be turned to stand
// upright (TIFF tag 0x0112 in IFD0 of the APP1 "Exif" segment).
#pragma once
#include <cstdint>
#include <string>

#include "framework/types.h"

// 1 (upright) to 8, the tag's meaning:
//   1 as stored        2 mirrored left-right   3 turned 180°        4 mirrored top-bottom
//   5 mirrored along the main diagonal (transposed)   6 needs a quarter turn clockwise
//   7 mirrored along the other diagonal               8 needs a quarter turn anticlockwise
// 1 when the file is no JPEG, has no such tag, or the tag holds another value; every read is
// checked against length.
int ReadExifOrientation(const BYTE* data, uint32_t length);

// Whether an orientation swaps width and height.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The orientation that stands a picture of orientation upright and then turns it quarterTurns
// quarter turns clockwise (a person's turn on top of the camera's).
int TurnedOrientation(int orientation, int quarterTurns);

// When the picture was taken: the EXIF DateTimeOriginal (tag 0x9003 of the Exif IFD), else the
// DateTime of IFD0 (0x0132), as stored: "YYYY:MM:DD HH:MM:SS", which sorts as text. Empty when
// the file is no JPEG or has neither; every read is checked against length.
std::string ReadExifDateTaken(const BYTE* data, uint32_t length);
