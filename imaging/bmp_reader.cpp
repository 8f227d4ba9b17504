// BMP files to display bitmaps: headers, colour table, the choice of path, and the pixel fill.
#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/byte_reader.h"
#include "imaging/display.h"
#include "imaging/halftone.h"
#include "imaging/rle.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kCoreHeaderBytes = 12;
// The v4 and v5 headers begin with the 40-byte one and go on with the bitfield masks; their
// colour space and profile fields are not needed to show the picture.
constexpr uint32_t kV4HeaderBytes = 108;
constexpr uint32_t kV5HeaderBytes = 124;

// Reads the 40 header bytes over *header as a plain read into it would: a short file replaces
// only the bytes it has.
bool ReadInfoHeader(const BYTE* file, uint32_t length, DibHeader* header) {
    BYTE raw[kInfoHeaderBytes];
    PutDibHeader(*header, raw);
    const uint32_t have = std::min(length - kFileHeaderBytes, kInfoHeaderBytes);
    std::memcpy(raw, file + kFileHeaderBytes, have);
    *header = GetDibHeader(raw);
    return have == kInfoHeaderBytes;
}

// The 12-byte core header turned into the 40-byte form (the file holds at least 54 bytes here).
DibHeader ReadCoreHeader(const BYTE* file) {
    ByteReader r(file + kFileHeaderBytes, kCoreHeaderBytes);
    DibHeader h = {};
    h.biSize = kInfoHeaderBytes;
    r.U32();
    h.biWidth = r.U16();
    h.biHeight = r.U16();
    h.biPlanes = r.U16();
    h.biBitCount = r.U16();
    return h;
}

uint32_t ColourCount(const DibHeader& h) {
    return h.biClrUsed != 0 ? h.biClrUsed : DibTableEntries(h.biBitCount);
}

// n entries at pos: 3 bytes each (blue, green, red) in core files, else 4. The table is cleared
// first; a short table keeps the bytes that were there, as a plain read would.
bool ReadColourTable(const BYTE* file, uint32_t length, uint32_t pos, uint32_t n, bool core, DibColor table[256]) {
    std::memset(table, 0, 256 * sizeof(DibColor));
    const uint32_t have = pos <= length ? length - pos : 0;
    if (core) {
        for (uint32_t i = 0; i < n; ++i) {
            if (have < 3 * (i + 1)) return false;
            const BYTE* p = file + pos + 3 * i;
            table[i] = {p[0], p[1], p[2], 0};
        }
        return true;
    }
    const uint32_t bytes = std::min(have, 4 * n);
    std::memcpy(table, file + pos, bytes);
    return bytes == 4 * n;
}

void PaletteFromTable(const DibColor* table, uint32_t n, DisplayPalette* palette) {
    palette->nEntries = n;
    for (uint32_t i = 0; i < n; ++i) palette->entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
}

bool HasBitfieldMasks(const DibHeader& h, bool core) {
    return !core && h.biCompression == kBiBitfields && (h.biBitCount == 16 || h.biBitCount == 32);
}

// The three paths, once the headers and the colour table are in.
void ChoosePath(const BYTE* file, uint32_t length, uint32_t offBits, int screenBits, const DibColor* table,
                uint32_t n, bool masks, DibInfo* bmi, BmpDisplay* out) {
    DibHeader& h = bmi->bmiHeader;
    const uint32_t offset = std::min(offBits, length);
    out->pPixels = file + offset;
    out->nPixelBytes = length - offset;
    bool sourceReady = true;
    if (h.biCompression != kBiRgb && h.biCompression != kBiBitfields) {
        out->path = BmpPath::kCompressed;
        out->nCompression = h.biCompression;
        h.biCompression = kBiRgb;
        h.biClrImportant = 0;
        sourceReady = offBits <= length;
        PaletteFromTable(table, n, &out->palette);
    } else if (screenBits == 8 && h.biBitCount == 24) {
        out->path = BmpPath::kHalftone;
        h.biCompression = kBiRgb;
        uint32_t sourceBytes = 0;
        sourceReady = DibSize(static_cast<uint32_t>(h.biWidth), static_cast<uint32_t>(h.biHeight), 24,
                              &out->nSourceStride, &sourceBytes) &&
                      sourceBytes <= out->nPixelBytes;
        h.biBitCount = 8;
        h.biClrUsed = 0;  // the dither uses all 256 colours
        SetHalftoneColours(bmi);
        GetHalftonePalette(&out->palette);
    } else {
        out->path = BmpPath::kDirect;
        if (masks) h.biClrUsed = 0;  // the masks fill the start of m_bmi's colour table
        else h.biCompression = kBiRgb;
        PaletteFromTable(table, n, &out->palette);
    }
    uint32_t bytes = 0;
    out->bMakeBitmap = sourceReady && DibCanBeMade(h, &out->nStride, &bytes);
}

// Copies rows of `stride` bytes from a top-down source into bottom-up rows, the source's first
// row last; a short source fills the rows it reaches, from the top. True when all rows were there.
bool CopyRowsTurned(const BYTE* src, uint32_t srcBytes, BYTE* dst, uint32_t stride, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint64_t start = static_cast<uint64_t>(y) * stride;
        if (start >= srcBytes) return false;
        const uint32_t have = static_cast<uint32_t>(std::min<uint64_t>(stride, srcBytes - start));
        std::memcpy(dst + static_cast<size_t>(height - 1 - y) * stride, src + start, have);
        if (have < stride) return false;
    }
    return true;
}

// A top-down 24-bit picture is dithered from a bottom-up copy of its rows, so that every pixel
// meets the same threshold as in the same picture stored bottom-up.
int DitherTopDown(const BmpDisplay& pic, BYTE* bits, uint32_t stride) {
    const uint32_t height = pic.imageInfo.m_nHeight;
    const size_t bytes = static_cast<size_t>(pic.nSourceStride) * height;
    BYTE* turned = new (std::nothrow) BYTE[bytes];
    if (!turned) return 0;
    CopyRowsTurned(pic.pPixels, pic.nPixelBytes, turned, pic.nSourceStride, height);  // Prepare checked the size
    HalftoneDither(turned, bits, pic.imageInfo.m_nWidth, height, pic.nSourceStride, stride);
    delete[] turned;
    return 1;
}

}  // namespace

BOOL BmpPrepare(const BYTE* file, uint32_t length, int screenBits, DibInfo* bmi, BmpDisplay* out) {
    *out = BmpDisplay{};
    if (length < kFileHeaderBytes) return FALSE;
    ByteReader r(file, length);
    const uint16_t type = r.U16();
    r.Skip(8);
    const uint32_t offBits = r.U32();
    if (type != 0x4D42) return FALSE;

    DibHeader& h = bmi->bmiHeader;
    if (!ReadInfoHeader(file, length, &h)) return FALSE;
    bool core = false;
    uint32_t tablePos = kFileHeaderBytes + kInfoHeaderBytes;
    uint32_t maskPos = tablePos;  // a 40-byte header is followed by its masks
    if (h.biSize == kCoreHeaderBytes) {
        h = ReadCoreHeader(file);
        core = true;
        tablePos = kFileHeaderBytes + kCoreHeaderBytes;
    } else if (h.biSize == kV4HeaderBytes || h.biSize == kV5HeaderBytes) {
        if (length - kFileHeaderBytes < h.biSize) return FALSE;
        tablePos = kFileHeaderBytes + h.biSize;
        h.biSize = kInfoHeaderBytes;  // the display bitmap is described by the 40-byte part
    } else if (h.biSize != kInfoHeaderBytes) {
        return FALSE;
    }
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return FALSE;
    const bool compressed = h.biCompression != kBiRgb && h.biCompression != kBiBitfields;
    const bool topDown = h.biHeight < 0;
    if (topDown && compressed) return FALSE;  // run-length data is stored bottom-up only
    if (topDown) h.biHeight = -h.biHeight;  // the display bitmap is bottom-up; Fill turns the rows
    const uint32_t n = ColourCount(h);
    if (n > 256) return FALSE;  // more than the colour table and the palette can hold

    const bool masks = HasBitfieldMasks(h, core);
    uint32_t maskValues[3] = {};
    if (masks) {
        // Inside a v4/v5 header; after a 40-byte one, ahead of any colour table.
        ByteReader m(file + maskPos, length - maskPos);
        for (uint32_t& v : maskValues) v = m.U32();
        if (m.Failed()) return FALSE;
        if (maskPos == tablePos) tablePos += 12;
    }
    DibColor table[256] = {};
    if (n != 0) {
        const bool complete = ReadColourTable(file, length, tablePos, n, core, table);
        if (!masks) std::memcpy(bmi->bmiColors, table, sizeof table);
        else std::memset(bmi->bmiColors, 0, sizeof bmi->bmiColors);
        if (!complete) return FALSE;
    }
    if (masks) {
        for (int i = 0; i < 3; ++i) SetDibMask(bmi, i, maskValues[i]);
    }

    h.biSizeImage = 0;
    out->imageInfo.m_nWidth = static_cast<uint32_t>(h.biWidth);
    out->imageInfo.m_nHeight = static_cast<uint32_t>(h.biHeight);
    out->bTopDown = topDown;
    ChoosePath(file, length, offBits, screenBits, table, n, masks, bmi, out);
    return TRUE;
}

int BmpFill(const BmpDisplay& pic, BYTE* bits, uint32_t stride) {
    const uint32_t width = pic.imageInfo.m_nWidth;
    const uint32_t height = pic.imageInfo.m_nHeight;
    const uint64_t bytes = static_cast<uint64_t>(stride) * height;
    switch (pic.path) {
    case BmpPath::kCompressed:
        return ExpandRle(static_cast<int>(pic.nCompression), pic.pPixels, pic.nPixelBytes, bits,
                         static_cast<uint32_t>(bytes), stride);
    case BmpPath::kHalftone:
        if (pic.bTopDown) return DitherTopDown(pic, bits, stride);
        HalftoneDither(pic.pPixels, bits, width, height, pic.nSourceStride, stride);
        return 1;
    case BmpPath::kDirect:
        if (pic.bTopDown) return CopyRowsTurned(pic.pPixels, pic.nPixelBytes, bits, stride, height) ? 1 : 0;
        std::memcpy(bits, pic.pPixels, std::min<uint64_t>(bytes, pic.nPixelBytes));
        return bytes <= pic.nPixelBytes ? 1 : 0;
    }
    return 0;
}
