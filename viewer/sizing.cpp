// Window placement: the client area is always exactly the picture. Halvings truncate toward zero.
//
// Every placement (centring, fitting around the centre) goes through PlaceWindow, which keeps
// the window on the work area: a window too large for it in a direction starts at its top or
// left edge, any other lies inside it. The rules themselves go on from where they meant the
// window to be, so a window that fits lands exactly where they put it, also after a large one.
#include "viewer/album_viewer_dlg.h"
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

// Gives the client area the picture's size around the window's centre, then draws the picture.
void CAlbumViewerDlg::FitWindowToPicture() {
    int nPictureWidth = static_cast<int>(m_imageInfo.m_nWidth);
    int nPictureHeight = static_cast<int>(m_imageInfo.m_nHeight);
    CRect client, window;
    GetClientRect(&client);
    GetPlacedWindowRect(&window);
    int nWidth = nPictureWidth + window.Width() - client.Width();
    int nHeight = nPictureHeight + window.Height() - client.Height();
    int x = window.left + window.Width() / 2 - nWidth / 2;
    int y = window.top + window.Height() / 2 - nHeight / 2;
    PlaceWindow(x, y, nWidth, nHeight);

    GetClientRect(&client);
    GetWindowRect(&window);
    if (window.Height() - client.Height() != m_nFrameHeight) {
        // The menu bar wrapped onto more or fewer lines, or the frame changed: restore the
        // picture's height and keep its vertical centre where the previous picture's was.
        if (client.Height() != nPictureHeight) nHeight += nPictureHeight - client.Height();
        int nCentreY = PlacedClientTop() + nPictureHeight / 2;
        if (nCentreY != m_nClientCenterY) y += m_nClientCenterY - nCentreY;
        PlaceWindow(x, y, nWidth, nHeight);
    }

    GetClientRect(&client);
    GetWindowRect(&window);
    m_nFrameHeight = window.Height() - client.Height();
    m_nClientCenterY = PlacedClientTop() + nPictureHeight / 2;

    CClientDC dc(this);
    DrawPicture(dc);
}

// The system's suggestion scales the whole window to the new DPI. The picture is never scaled:
// the window takes the suggestion, so that its frame is measured at the new DPI, and is then
// fitted to the picture around the suggestion's centre (a menu bar that wraps again at the
// picture's width is corrected there, against the frame at the suggestion).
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
