// The picture of a page: its bytes go to the BMP or JPEG display path (imaging/display.h), which
// describes the display bitmap; these members make the DIB sections and GDI palettes it asks for.
// A new picture is made beside the shown one, so a decoder's message box during the load leaves
// the shown picture to paint, and a load that fails leaves it whole.
// imaging/render.cpp repeats these steps with heap memory for album-render and the tests; the GDI
// calls keep the two apart, so a change to the order here goes there too.
#include "viewer/album_viewer_dlg.h"

#include "framework/win32/wait_cursor.h"
#include "imaging/display.h"
#include "imaging/halftone.h"
#include "imaging/scale.h"

namespace {

void DeleteNewPicture(const DisplayBitmap& next) {
    if (next.hBitmap) ::DeleteObject(next.hBitmap);
    if (next.hPalette) ::DeleteObject(next.hPalette);
}

}  // namespace

BOOL CAlbumViewerDlg::LoadPicture(UINT n) {
    CWaitCursor wait;
    if (m_bLoading || !m_pEntries || n > m_nCount) return FALSE;
    const AlbumEntry& entry = m_pEntries[n <= 1 ? 0 : n - 1];
    // The bytes are read in place inside the resource: attached without growing, never copied.
    CMemFile file(1024);
    file.Attach(const_cast<BYTE*>(entry.data), entry.size, 0);
    DisplayBitmap next = {};
    int nResult = 0;
    m_bLoading = 1;
    switch (entry.format[0]) {
    case 'B':
        nResult = LoadBmpPicture(file, &next);
        break;
    case 'J':
        nResult = LoadJpegPicture(entry.data, static_cast<uint32_t>(file.GetLength()), &next);
        break;
    default:
        break;
    }
    m_bLoading = 0;
    file.Detach();
    file.Close();
    if (nResult != 1) {
        DeleteNewPicture(next);
        return FALSE;
    }
    TakeDisplayBitmap(next);
    return TRUE;
}

void CAlbumViewerDlg::DeleteDisplayBitmap() {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
}

void CAlbumViewerDlg::TakeDisplayBitmap(const DisplayBitmap& next) {
    // Each picture starts whole on the screen; fitting it makes its scaled copy when it needs one.
    DeleteScaledPicture();
    m_bRealSize = 0;
    DeleteDisplayBitmap();
    m_palette.DeleteObject();
    m_bmi = next.bmi;
    m_imageInfo = next.imageInfo;
    m_hBitmap = next.hBitmap;
    m_pBits = next.pBits;
    m_palette.Attach(next.hPalette);
    m_bPalette = next.hPalette ? 1 : 0;
}

HBITMAP CAlbumViewerDlg::MakeDib(const DibInfo& bmi, void** ppBits, uint32_t* pStride) {
    CClientDC dc(this);
    *ppBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(dc.GetSafeHdc(), reinterpret_cast<const BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                                         ppBits, nullptr, 0);
    BITMAP info;
    if (!hBitmap || !*ppBits || ::GetObjectW(hBitmap, sizeof(info), &info) != sizeof(info)) {
        if (hBitmap) ::DeleteObject(hBitmap);
        *ppBits = nullptr;
        return nullptr;
    }
    *pStride = static_cast<uint32_t>(info.bmWidthBytes);
    return hBitmap;
}

BOOL CAlbumViewerDlg::MakePalette(const DisplayPalette& palette, HPALETTE* phPalette) {
    if (*phPalette) ::DeleteObject(*phPalette);
    *phPalette = nullptr;
    if (palette.nEntries == 0) return TRUE;  // pictures without a colour table have no palette
    m_pLogPalette->palNumEntries = static_cast<WORD>(palette.nEntries);
    for (uint32_t i = 0; i < palette.nEntries; ++i) {
        const PaletteColor& c = palette.entries[i];
        m_pLogPalette->palPalEntry[i] = {c.peRed, c.peGreen, c.peBlue, c.peFlags};
    }
    *phPalette = ::CreatePalette(m_pLogPalette);
    return *phPalette != nullptr;
}

int CAlbumViewerDlg::LoadBmpPicture(CMemFile& file, DisplayBitmap* pNext) {
    BmpDisplay picture;
    if (!BmpPrepare(file.GetBuffer(), static_cast<uint32_t>(file.GetLength()), m_nBitsPixel, &pNext->bmi, &picture))
        return 0;
    pNext->imageInfo = picture.imageInfo;
    if (!MakePalette(picture.palette, &pNext->hPalette) || !picture.bMakeBitmap) return 0;
    uint32_t nStride = 0;
    pNext->hBitmap = MakeDib(pNext->bmi, &pNext->pBits, &nStride);
    if (!pNext->hBitmap) return 0;
    return BmpFill(picture, static_cast<BYTE*>(pNext->pBits), nStride);  // 0: fewer rows than the picture
}

int CAlbumViewerDlg::LoadJpegPicture(const BYTE* pData, uint32_t nLength, DisplayBitmap* pNext) {
    JpegDisplay picture;
    if (!JpegPrepare(pData, nLength, m_nBitsPixel, &pNext->bmi, &picture)) return 0;
    pNext->imageInfo = picture.imageInfo;
    if (!picture.bMakeBitmap) return 0;
    uint32_t nStride = 0;
    pNext->hBitmap = MakeDib(pNext->bmi, &pNext->pBits, &nStride);
    if (!pNext->hBitmap) return 0;
    // A picture that ends or breaks early is shown with what was decoded; the decoder's own
    // message is the only report. One that gave nothing of the picture fails the load.
    if (JpegFillBitmap(picture, static_cast<BYTE*>(pNext->pBits), nStride, &pNext->imageInfo) == JpegFill::kNothing)
        return 0;
    if (!picture.bHalftone) return 1;

    return DitherToHalftone(pNext, nStride) ? 1 : 0;
}

// The 24-bit bitmap becomes the source of the dither into an 8-bit one.
BOOL CAlbumViewerDlg::DitherToHalftone(DisplayBitmap* pNext, uint32_t nStride) {
    DisplayPalette palette;
    GetHalftonePalette(&palette);
    SetHalftoneColours(&pNext->bmi);
    if (!MakePalette(palette, &pNext->hPalette)) return FALSE;
    pNext->bmi.bmiHeader.biBitCount = 8;
    void* pBits8 = nullptr;
    uint32_t nStride8 = 0;
    HBITMAP hBitmap8 = MakeDib(pNext->bmi, &pBits8, &nStride8);
    if (!hBitmap8) return FALSE;
    HalftoneDither(static_cast<const BYTE*>(pNext->pBits), static_cast<BYTE*>(pBits8),
                   static_cast<uint32_t>(pNext->bmi.bmiHeader.biWidth),
                   static_cast<uint32_t>(pNext->bmi.bmiHeader.biHeight), nStride, nStride8);
    ::DeleteObject(pNext->hBitmap);
    pNext->hBitmap = hBitmap8;
    pNext->pBits = pBits8;
    return TRUE;
}

// The scaled picture is made once for each size the window gives it and then blitted unscaled,
// as the display bitmap is: repaints cost what they always did. It is the display bitmap's
// picture averaged down (imaging/scale.h), so it shows what the real size shows, smaller; on a
// 256-colour screen it is dithered to the halftone palette like a 24-bit picture. The display
// bitmap stays whole beside it for the wallpaper, the facts and the real size.
BOOL CAlbumViewerDlg::ShowScaled(CSize size) {
    if (size.cx == static_cast<int>(m_imageInfo.m_nWidth) && size.cy == static_cast<int>(m_imageInfo.m_nHeight)) {
        DeleteScaledPicture();
        return TRUE;
    }
    if (m_scaled.hBitmap && size.cx == static_cast<int>(m_scaled.imageInfo.m_nWidth) &&
        size.cy == static_cast<int>(m_scaled.imageInfo.m_nHeight)) {
        return TRUE;
    }
    BITMAP display = {};
    if (!m_hBitmap || !m_pBits || size.cx <= 0 || size.cy <= 0 ||
        ::GetObjectW(m_hBitmap, sizeof display, &display) != sizeof display || display.bmHeight <= 0) {
        return FALSE;
    }
    DisplayBitmap next = {};
    next.bmi.bmiHeader = {40, size.cx, size.cy, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    next.imageInfo = {static_cast<uint32_t>(size.cy), static_cast<uint32_t>(size.cx)};
    uint32_t nStride = 0;
    next.hBitmap = MakeDib(next.bmi, &next.pBits, &nStride);
    if (!next.hBitmap ||
        !ScaleDownDib(m_bmi, static_cast<const BYTE*>(m_pBits), static_cast<uint32_t>(display.bmWidthBytes),
                      static_cast<uint32_t>(display.bmHeight), m_imageInfo.m_nWidth, m_imageInfo.m_nHeight,
                      static_cast<BYTE*>(next.pBits), nStride, next.imageInfo.m_nWidth, next.imageInfo.m_nHeight) ||
        (m_nBitsPixel == 8 && !DitherToHalftone(&next, nStride))) {
        DeleteNewPicture(next);
        return FALSE;
    }
    DeleteScaledPicture();
    m_scaled = next;
    return TRUE;
}

void CAlbumViewerDlg::DeleteScaledPicture() {
    DeleteNewPicture(m_scaled);
    m_scaled = DisplayBitmap{};
}
