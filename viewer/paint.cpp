// Painting and the palette messages of 256-colour screens.
#include "viewer/album_viewer_dlg.h"

HPALETTE CAlbumViewerDlg::ShownPalette() const {
    if (m_scaled.hBitmap) return m_scaled.hPalette;
    return m_bPalette == 1 ? m_palette.GetSafeHandle() : nullptr;
}

// One unscaled blit of the client area from the display bitmap, or from its scaled copy when the
// picture is shown scaled down: the picture's top-left pixel is the client's top-left pixel.
void CAlbumViewerDlg::DrawPicture(CDC& dc) {
    HBITMAP hShown = m_scaled.hBitmap ? m_scaled.hBitmap : m_hBitmap;
    if (!hShown) return;
    HPALETTE hPalette = ShownPalette();
    HPALETTE hPreviousPalette = nullptr;
    if (hPalette) {
        hPreviousPalette = dc.SelectPalette(hPalette, FALSE);
        dc.RealizePalette();
    }
    CRect client;
    GetClientRect(&client);
    CMemoryDC memory(dc);
    HGDIOBJ hPreviousBitmap = memory.SelectObject(hShown);
    dc.BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    memory.SelectObject(hPreviousBitmap);
    if (hPalette) dc.SelectPalette(hPreviousPalette, FALSE);
}

void CAlbumViewerDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsIconic()) {
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect client;
        GetClientRect(&client);
        int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else if (m_pBits) {
        DrawPicture(dc);
    }
}

HICON CAlbumViewerDlg::OnQueryDragIcon() { return m_hIcon; }

BOOL CAlbumViewerDlg::OnQueryNewPalette(BOOL bBackground) {
    HPALETTE hPalette = ShownPalette();
    if (!hPalette) return FALSE;
    UINT nChanged;
    {
        CClientDC dc(this);
        HPALETTE hPrevious = dc.SelectPalette(hPalette, bBackground);
        nChanged = dc.RealizePalette();
        dc.SelectPalette(hPrevious, TRUE);
    }
    if (nChanged == 0) return FALSE;
    Invalidate(TRUE);
    return TRUE;
}

void CAlbumViewerDlg::OnPaletteChanged(HWND hWndChanged) {
    if (hWndChanged == m_hWnd || IsChild(hWndChanged)) return;
    OnQueryNewPalette(TRUE);
}
