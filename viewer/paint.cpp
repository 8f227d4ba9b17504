// Painting and the palette messages of 256-colour screens.
#include "viewer/album_viewer_dlg.h"

// One unscaled blit of the client area from the display bitmap: the picture's top-left pixel is
// the client's top-left pixel.
void CAlbumViewerDlg::DrawPicture(CDC& dc) {
    if (!m_hBitmap) return;
    BOOL bPalette = m_bPalette == 1;
    HPALETTE hPreviousPalette = nullptr;
    if (bPalette) {
        hPreviousPalette = dc.SelectPalette(m_palette.GetSafeHandle(), FALSE);
        dc.RealizePalette();
    }
    CRect client;
    GetClientRect(&client);
    CMemoryDC memory(dc);
    HGDIOBJ hPreviousBitmap = memory.SelectObject(m_hBitmap);
    dc.BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    memory.SelectObject(hPreviousBitmap);
    if (bPalette) dc.SelectPalette(hPreviousPalette, FALSE);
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
    if (!m_bPalette) return FALSE;
    UINT nChanged;
    {
        CClientDC dc(this);
        HPALETTE hPrevious = dc.SelectPalette(m_palette.GetSafeHandle(), bBackground);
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
