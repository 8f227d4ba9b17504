// The display path: one BMP or JPEG picture -> the main window's display bitmap and palette.
//
// Two phases, both portable. Prepare reads the picture and describes the result: it writes the
// display bitmap's header and colour table (bitfield masks included) into the new picture's
// DibInfo, and returns the palette to make, the picture's size and whether a bitmap can be made at
// all. The caller owns the platform: beside the shown picture it makes the new palette and DIB
// section from what Prepare wrote, hands the pixel memory and its row stride to Fill, and only when
// all of that succeeds deletes the old bitmap and palette and takes the new ones over (as m_bmi,
// m_imageInfo, m_hBitmap and m_palette). Two callers do this step for step alike: the viewer with
// GDI (viewer/picture.cpp), album-render and the tests with heap memory (imaging/render.h).
#pragma once
#include <cstdint>

#include "framework/types.h"
#include "imaging/dib.h"
#include "jpeg/jpeg.h"

enum class BmpPath : uint8_t {
    kCompressed,  // RLE data (or a compression nothing here expands)
    kHalftone,    // a 24-bit picture on an 8-bit screen: dithered to the halftone palette
    kDirect,      // every other uncompressed picture: rows copied as they are
};

struct BmpDisplay {
    BmpPath path;
    JpegImageInfo imageInfo;  // the picture's size, for m_imageInfo once the new picture is taken over
    DisplayPalette palette;   // the window's new palette; 0 entries: none (m_bPalette becomes 0)
    bool bMakeBitmap;         // false: the load fails after the palette step
    uint32_t nStride;         // row stride of the DIB section to make (when bMakeBitmap)
    // Where Fill reads from, inside the picture's bytes.
    const BYTE* pPixels;
    uint32_t nPixelBytes;
    uint32_t nCompression;   // compressed path: the file's type; Fill expands 1 and 2 only
    uint32_t nSourceStride;  // halftone path: stride of the 24-bit rows in the file
    bool bTopDown;           // the file stores its top row first (negative height)
};

// Reads a BMP file: file header, a 40-, 108-, 124- or 12-byte info header (of the longer ones
// the first 40 bytes and the bitfield masks count), the colour table (3-byte entries after a
// 12-byte header), bitfield masks of 16- and 32-bit pictures. A negative height is a picture
// stored top row first: the display bitmap is bottom-up all the same, with the positive height.
// screenBits 8 selects the halftone path for 24-bit pictures; any other value is a deep screen.
// Writes *bmi as the display bitmap's description (biSize 40); on FALSE (not "BM", short file or
// header, other header sizes, width not positive, height 0, top-down run-length data, more than
// 256 colours, short colour table) it holds what had been read.
BOOL BmpPrepare(const BYTE* file, uint32_t length, int screenBits, DibInfo* bmi, BmpDisplay* out);

// Fills the new bitmap's pixels (zeroed memory, stride bytes a row, as many rows as the picture):
// expands RLE, dithers or copies the rows. Returns 1, or 0 when the compression is not RLE8/RLE4
// or the file holds fewer pixel rows than the picture (the rows it holds are copied).
int BmpFill(const BmpDisplay& pic, BYTE* bits, uint32_t stride);

struct JpegDisplay {
    const BYTE* pData;
    uint32_t nLength;
    JpegImageInfo imageInfo;  // the probe's size (rounded up to whole MCUs): the bitmap's size
    bool bMakeBitmap;         // false: a 24-bit bitmap of that size cannot be made
    bool bHalftone;           // 8-bit screen: converted to the halftone palette after decoding
    DisplayPalette palette;   // the halftone palette, when bHalftone
};

// Probes a JPEG file. On TRUE *bmi's header describes the 24-bit bitmap (its colour table is left
// alone); on FALSE (the probe fails, or the decoder refuses the picture at its first scan and
// says so) nothing was changed.
BOOL JpegPrepare(const BYTE* data, uint32_t length, int screenBits, DibInfo* bmi, JpegDisplay* out);

// What a JPEG's decode gave the display bitmap.
enum class JpegFill : uint8_t {
    kWhole,    // decoded up to its EOI marker
    kPart,     // broke off: shown as far as decoded, the rest keeps the bitmap's black
    kNothing,  // wrote none of the picture, or ran out of memory: the load fails, as when the probe refuses
};

// Decodes into the 24-bit bitmap (bottom-up, stride bytes a row). *imageInfo receives the frame's
// own size; the probe's size stays when the decode did not reach a frame that fits the bitmap.
// The decoder's messages go through AfxMessageBox. A decode that writes nothing of the picture
// never leaves a black page without a word: the load fails, and unless the decoder said why,
// "このファイルは表示出来ません。" is shown here. This is the one place of that rule.
JpegFill JpegFillBitmap(const JpegDisplay& pic, BYTE* bits, uint32_t stride, JpegImageInfo* imageInfo);

// The 256 halftone colours as a colour table (reserved bytes 0) and as palette entries (flags 0).
void SetHalftoneColours(DibInfo* bmi);
void GetHalftonePalette(DisplayPalette* palette);
