// Window placement: the client area is always exactly the picture, or the picture scaled down to
// the work area when its window would not fit there. Halvings truncate toward zero.
//
// Every placement (centring, fitting around the centre) goes through PlaceWindow, which keeps
// the window on the work area: a window too large for it in a direction starts at its top or
// left edge, any other lies inside it. The rules themselves go on from where they meant the
// window to be, so a window that fits lands exactly where they put it, also after a large one.
#include "viewer/album_viewer_dlg.h"

#include "imaging/scale.h"
#include "viewer/work_area.h"

void CAlbumViewerDlg::PlaceWindow(int x, int y, int nWidth, int nHeight) {
    CRect work = WorkAreaOf(CRect(x, y, x + nWidth, y + nHeight));
    m_ptPlaced = CPoint(x, y);
    m_ptKept = CPoint(KeepInside(x, nWidth, work.left, work.right), KeepInside(y, nHeight, work.top, work.bottom));
    MoveWindow(m_ptKept.x, m_ptKept.y, nWidth, nHeight, TRUE);
}

CPoint CAlbumViewerDlg::PlacementShift() const {
    CRect window;
    GetWindowRect(&window);
    // Moved since (dragged): the window is where it is.
    if (window.left != m_ptKept.x || window.top != m_ptKept.y) return CPoint(0, 0);
    return CPoint(m_ptPlaced.x - m_ptKept.x, m_ptPlaced.y - m_ptKept.y);
}

void CAlbumViewerDlg::GetPlacedWindowRect(CRect* pRect) const {
    GetWindowRect(pRect);
    CPoint shift = PlacementShift();
    pRect->left += shift.x;
    pRect->right += shift.x;
    pRect->top += shift.y;
    pRect->bottom += shift.y;
}

int CAlbumViewerDlg::PlacedClientTop() const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    return origin.y + PlacementShift().y;
}

// Keeps the client size; centres the window horizontally and the client area vertically.
void CAlbumViewerDlg::CentreWindowOnScreen() {
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    int nClientWidth = client.Width();
    int nClientHeight = client.Height();
    int nFrameWidth = window.Width() - nClientWidth;
    int nFrameHeight = window.Height() - nClientHeight;

    // The frame alone, with a zero-height client area at the screen's vertical centre.
    PlaceWindow((::GetSystemMetrics(SM_CXSCREEN) - nFrameWidth) / 2,
                ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - nFrameHeight, nFrameWidth,
                nFrameHeight);

    // The frame may differ at the new width (a menu bar that wraps): measure it again.
    GetClientRect(&client);
    GetPlacedWindowRect(&window);
    int nWidth = nClientWidth + window.Width() - client.Width();
    int nHeight = nClientHeight + window.Height() - client.Height();
    PlaceWindow(window.left + window.Width() / 2 - nWidth / 2, window.top + window.Height() / 2 - nHeight / 2, nWidth,
                nHeight);

    GetClientRect(&client);
    GetWindowRect(&window);
    m_nFrameHeight = window.Height() - client.Height();
    m_nClientCenterY = PlacedClientTop() + client.Height() / 2;
}

// Gives the client area the picture's size around the window's centre, or, for a picture whose
// window would not fit the work area, the largest size of its proportions whose window does;
// then draws the picture. A picture that fits takes the first fitting alone.
void CAlbumViewerDlg::FitWindowToPicture() {
    const CSize picture(static_cast<int>(m_imageInfo.m_nWidth), static_cast<int>(m_imageInfo.m_nHeight));
    CSize shown = picture;
    // Too wide with the frame as it is: scaled at once. The frame's height depends on the width
    // (a menu bar wraps), so a picture whose width fits is tried at its own size first.
    if (!m_bRealSize && picture.cx > ClientRoom().cx) shown = SizeToFitWorkArea();
    FitClientTo(shown);
    BOOL bFits = WindowFitsWorkArea();
    m_bLargerThanWorkArea = shown != picture || !bFits;
    // Still too large: at the picture's size, or the frame grew at the scaled width.
    for (int i = 0; i < 3 && !m_bRealSize && !bFits; ++i) {
        shown = SizeToFitWorkArea();
        FitClientTo(shown);
        bFits = WindowFitsWorkArea();
    }
    if (!ShowScaled(shown)) {
        // No memory for the scaled picture: the picture as it is, as large as it is.
        ShowScaled(picture);
        if (shown != picture) FitClientTo(picture);
    }

    CClientDC dc(this);
    DrawPicture(dc);
}

void CAlbumViewerDlg::FitClientTo(CSize size) {
    CRect client, window;
    GetClientRect(&client);
    GetPlacedWindowRect(&window);
    int nWidth = size.cx + window.Width() - client.Width();
    int nHeight = size.cy + window.Height() - client.Height();
    int x = window.left + window.Width() / 2 - nWidth / 2;
    int y = window.top + window.Height() / 2 - nHeight / 2;
    PlaceWindow(x, y, nWidth, nHeight);

    GetClientRect(&client);
    GetWindowRect(&window);
    if (window.Height() - client.Height() != m_nFrameHeight) {
        // The menu bar wrapped onto more or fewer lines, or the frame changed: restore the
        // picture's height and keep its vertical centre where the previous picture's was.
        if (client.Height() != size.cy) nHeight += size.cy - client.Height();
        int nCentreY = PlacedClientTop() + size.cy / 2;
        if (nCentreY != m_nClientCenterY) y += m_nClientCenterY - nCentreY;
        PlaceWindow(x, y, nWidth, nHeight);
    }

    GetClientRect(&client);
    GetWindowRect(&window);
    m_nFrameHeight = window.Height() - client.Height();
    m_nClientCenterY = PlacedClientTop() + size.cy / 2;
}

CSize CAlbumViewerDlg::ClientRoom() const {
    CRect client, window;
    GetClientRect(&client);
    GetPlacedWindowRect(&window);
    CRect work = WorkAreaOf(window);
    int nRoomX = work.Width() - (window.Width() - client.Width());
    int nRoomY = work.Height() - (window.Height() - client.Height());
    return CSize(nRoomX > 1 ? nRoomX : 1, nRoomY > 1 ? nRoomY : 1);
}

CSize CAlbumViewerDlg::SizeToFitWorkArea() const {
    CSize room = ClientRoom();
    uint32_t nWidth = 0, nHeight = 0;
    ScaledSize(m_imageInfo.m_nWidth, m_imageInfo.m_nHeight, static_cast<uint32_t>(room.cx),
               static_cast<uint32_t>(room.cy), &nWidth, &nHeight);
    return CSize(static_cast<int>(nWidth), static_cast<int>(nHeight));
}

BOOL CAlbumViewerDlg::WindowFitsWorkArea() const {
    CRect window;
    GetWindowRect(&window);
    CRect work = WorkAreaOf(window);
    return window.Width() <= work.Width() && window.Height() <= work.Height();
}

// Between the picture shown whole and at its real size (placed as any window larger than the
// work area is); the window keeps its centre both ways.
void CAlbumViewerDlg::OnRealSize() {
    if (!m_bLargerThanWorkArea) return;
    m_bRealSize = !m_bRealSize;
    FitWindowToPicture();
}

// The system's suggestion scales the whole window to the new DPI. The picture is not scaled
// with it: the window takes the suggestion, so that its frame is measured at the new DPI, and is
// then fitted to the picture around the suggestion's centre (a menu bar that wraps again at the
// picture's width is corrected there, against the frame at the suggestion; a picture scaled
// down to the work area is scaled again for the new frame).
void CAlbumViewerDlg::OnDpiChanged(const RECT* pSuggested) {
    if (pSuggested) {
        PlaceWindow(pSuggested->left, pSuggested->top, pSuggested->right - pSuggested->left,
                    pSuggested->bottom - pSuggested->top);
        CRect client, window;
        GetClientRect(&client);
        GetWindowRect(&window);
        m_nFrameHeight = window.Height() - client.Height();
    }
    FitWindowToPicture();
}

void CAlbumViewerDlg::OnMove() {
    CRect client;
    GetClientRect(&client);
    m_nClientCenterY = PlacedClientTop() + client.Height() / 2;
}
