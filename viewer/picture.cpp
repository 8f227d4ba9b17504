// The picture of a page: its bytes go to the BMP or JPEG display path (imaging/display.h), which
// describes the display bitmap; these members make the DIB sections and GDI palettes it asks for.
#include "viewer/album_viewer_dlg.h"

#include "framework/win32/wait_cursor.h"
#include "imaging/display.h"
#include "imaging/halftone.h"
#include "imaging/rle.h"

BOOL CAlbumViewerDlg::LoadPicture(UINT n) {
    CWaitCursor wait;
    if (!m_pEntries || n > m_nCount) return FALSE;
    const AlbumEntry& entry = m_pEntries[n <= 1 ? 0 : n - 1];
    // The bytes are read in place inside the resource: attached without growing, never copied.
    CMemFile file(1024);
    file.Attach(const_cast<BYTE*>(entry.data), entry.size, 0);
    int nResult = 0;
    switch (entry.format[0]) {
    case 'B':
        nResult = LoadBmpPicture(file);
        break;
    case 'J':
        nResult = LoadJpegPicture(entry.data, static_cast<uint32_t>(file.GetLength()));
        break;
    default:
        file.Close();
        return FALSE;
    }
    file.Detach();
    file.Close();
    return nResult == 1;
}

void CAlbumViewerDlg::DeleteDisplayBitmap() {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
}

HBITMAP CAlbumViewerDlg::MakeDib(void** ppBits, uint32_t* pStride) {
    CClientDC dc(this);
    *ppBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(dc.GetSafeHdc(), reinterpret_cast<const BITMAPINFO*>(&m_bmi),
                                         DIB_RGB_COLORS, ppBits, nullptr, 0);
    BITMAP info;
    if (!hBitmap || !*ppBits || ::GetObjectW(hBitmap, sizeof(info), &info) != sizeof(info)) {
        if (hBitmap) ::DeleteObject(hBitmap);
        *ppBits = nullptr;
        return nullptr;
    }
    *pStride = static_cast<uint32_t>(info.bmWidthBytes);
    return hBitmap;
}

int CAlbumViewerDlg::MakePalette(const DisplayPalette& palette) {
    if (m_bPalette == 1) m_palette.DeleteObject();
    m_bPalette = 0;
    if (palette.nEntries == 0) return 1;  // pictures without a colour table have no palette
    m_pLogPalette->palNumEntries = static_cast<WORD>(palette.nEntries);
    for (uint32_t i = 0; i < palette.nEntries; ++i) {
        const PaletteColor& c = palette.entries[i];
        m_pLogPalette->palPalEntry[i] = {c.peRed, c.peGreen, c.peBlue, c.peFlags};
    }
    m_bPalette = m_palette.CreatePalette(m_pLogPalette) ? 1 : 0;
    return m_bPalette;
}

int CAlbumViewerDlg::LoadBmpPicture(CMemFile& file) {
    BmpDisplay picture;
    if (!BmpPrepare(file.GetBuffer(), static_cast<uint32_t>(file.GetLength()), m_nBitsPixel, &m_bmi, &picture))
        return 0;  // the previous bitmap and palette stay
    DeleteDisplayBitmap();
    m_imageInfo = picture.imageInfo;
    if (!MakePalette(picture.palette)) return 0;
    if (!picture.bMakeBitmap) return 0;
    uint32_t nStride = 0;
    m_hBitmap = MakeDib(&m_pBits, &nStride);
    if (!m_hBitmap) return 0;
    return BmpFill(picture, static_cast<BYTE*>(m_pBits), nStride);  // 0: the new bitmap stays, part-filled
}

int CAlbumViewerDlg::LoadJpegPicture(const BYTE* pData, uint32_t nLength) {
    JpegDisplay picture;
    if (!JpegPrepare(pData, nLength, m_nBitsPixel, &m_bmi, &picture)) return 0;  // nothing changed
    m_imageInfo = picture.imageInfo;
    DeleteDisplayBitmap();
    if (!picture.bMakeBitmap) return 0;
    uint32_t nStride = 0;
    m_hBitmap = MakeDib(&m_pBits, &nStride);
    if (!m_hBitmap) return 0;
    // A picture that ends or breaks early is shown with what was decoded; the decoder's own
    // message is the only report.
    JpegFill(picture, static_cast<BYTE*>(m_pBits), nStride, &m_imageInfo);
    if (!picture.bHalftone) return 1;

    // 256-colour screen: the 24-bit bitmap becomes the source of the dither into an 8-bit one.
    SetHalftoneColours(&m_bmi);
    if (!MakePalette(picture.palette)) return 0;  // the 24-bit bitmap stays
    m_bmi.bmiHeader.biBitCount = 8;
    void* pBits8 = nullptr;
    uint32_t nStride8 = 0;
    HBITMAP hBitmap8 = MakeDib(&pBits8, &nStride8);
    if (!hBitmap8) {
        m_bmi.bmiHeader.biBitCount = 24;  // m_bmi goes on describing the 24-bit bitmap
        return 0;
    }
    HalftoneDither(static_cast<const BYTE*>(m_pBits), static_cast<BYTE*>(pBits8),
                   static_cast<uint32_t>(m_bmi.bmiHeader.biWidth), static_cast<uint32_t>(m_bmi.bmiHeader.biHeight),
                   nStride, nStride8);
    ::DeleteObject(m_hBitmap);
    m_hBitmap = hBitmap8;
    m_pBits = pBits8;
    return 1;
}

int CAlbumViewerDlg::ExpandRle(int nType, const BYTE* pSource, uint32_t nSourceLength, void* pOutput, int nLength) {
    uint32_t nStride = 0, nBytes = 0;
    if (nLength <= 0 || !DibCanBeMade(m_bmi.bmiHeader, &nStride, &nBytes)) return 0;
    return ::ExpandRle(nType, pSource, nSourceLength, static_cast<BYTE*>(pOutput), static_cast<uint32_t>(nLength),
                       nStride);
}

int CAlbumViewerDlg::BuildPalette(UINT nColours) {
    DisplayPalette palette;
    palette.nEntries = nColours > 256 ? 256 : nColours;  // the colour table holds no more
    for (uint32_t i = 0; i < palette.nEntries; ++i) {
        const DibColor& c = m_bmi.bmiColors[i];
        palette.entries[i] = {c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
    }
    return MakePalette(palette);
}
