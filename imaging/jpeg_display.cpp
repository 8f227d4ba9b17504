// JPEG files to display bitmaps: the probe describes a 24-bit bitmap, the decode fills it.
#include "imaging/display.h"

#include "framework/hooks.h"
#include "jpeg/messages.h"

BOOL JpegPrepare(const BYTE* data, uint32_t length, int screenBits, DibInfo* bmi, JpegDisplay* out) {
    *out = JpegDisplay{};
    JpegImageInfo probe = {};
    if (!JpegReadHeader(data, length, &probe)) return FALSE;
    // A picture the decoder refuses outright fails here, like one the probe refuses, so that
    // the previous picture stays.
    if (JpegRefusesPicture(data, length)) return FALSE;
    out->pData = data;
    out->nLength = length;
    out->imageInfo = probe;
    DibHeader& h = bmi->bmiHeader;
    h = DibHeader{};
    h.biSize = 40;
    h.biWidth = static_cast<int32_t>(probe.m_nWidth);
    h.biHeight = static_cast<int32_t>(probe.m_nHeight);
    h.biPlanes = 1;
    h.biBitCount = 24;
    uint32_t stride = 0, bytes = 0;
    out->bMakeBitmap =
        probe.m_nWidth <= 0x7FFFFFFF && probe.m_nHeight <= 0x7FFFFFFF && DibCanBeMade(h, &stride, &bytes);
    out->bHalftone = screenBits == 8;
    if (out->bHalftone) GetHalftonePalette(&out->palette);
    return TRUE;
}

JpegFill JpegFillBitmap(const JpegDisplay& pic, BYTE* bits, uint32_t stride, JpegImageInfo* imageInfo) {
    const JpegImageInfo& bitmap = pic.imageInfo;
    BYTE* topRow = bits + static_cast<size_t>(bitmap.m_nHeight - 1) * stride;
    JpegImageInfo frame = bitmap;
    JpegDecodeReport report;
    const int result = JpegDecode(pic.pData, pic.nLength, topRow, static_cast<int32_t>(stride), &frame,
                                  JpegDecodeOptions(), &report);
    // The picture is cut to this size later: it must lie inside the bitmap.
    const bool fits = frame.m_nWidth != 0 && frame.m_nHeight != 0 && frame.m_nWidth <= bitmap.m_nWidth &&
                      frame.m_nHeight <= bitmap.m_nHeight;
    *imageInfo = fits ? frame : bitmap;
    // Nothing of the picture (a decode that failed before its first unit, or a frame without a
    // scan), or less of it than the file holds for want of memory: the page would show black as
    // the picture without a word, so the load fails instead.
    if (report.m_bWroteRows && !report.m_bNoMemory) return result == 1 ? JpegFill::kWhole : JpegFill::kPart;
    if (!report.m_bSaidWhy) AfxMessageBox(CString(kJpegCannotShow), MB_OK);
    return JpegFill::kNothing;
}
