// Window placement: the client area is always exactly the picture. Halvings truncate toward zero.
#include "viewer/album_viewer_dlg.h"

namespace {

// The client rectangle's top in screen coordinates.
int ClientTopOnScreen(const CWnd& wnd) {
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    return origin.y;
}

}  // namespace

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
    MoveWindow((::GetSystemMetrics(SM_CXSCREEN) - nFrameWidth) / 2,
               ::GetSystemMetrics(SM_CYSCREEN) / 2 + ::GetSystemMetrics(SM_CYDLGFRAME) - nFrameHeight,
               nFrameWidth, nFrameHeight, TRUE);

    // The frame may differ at the new width (a menu bar that wraps): measure it again.
    GetClientRect(&client);
    GetWindowRect(&window);
    int nWidth = nClientWidth + window.Width() - client.Width();
    int nHeight = nClientHeight + window.Height() - client.Height();
    MoveWindow(window.left + window.Width() / 2 - nWidth / 2, window.top + window.Height() / 2 - nHeight / 2,
               nWidth, nHeight, TRUE);

    GetClientRect(&client);
    GetWindowRect(&window);
    m_nFrameHeight = window.Height() - client.Height();
    m_nClientCenterY = ClientTopOnScreen(*this) + client.Height() / 2;
}

// Gives the client area the picture's size around the window's centre, then draws the picture.
void CAlbumViewerDlg::FitWindowToPicture() {
    int nPictureWidth = static_cast<int>(m_imageInfo.m_nWidth);
    int nPictureHeight = static_cast<int>(m_imageInfo.m_nHeight);
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    int nWidth = nPictureWidth + window.Width() - client.Width();
    int nHeight = nPictureHeight + window.Height() - client.Height();
    int x = window.left + window.Width() / 2 - nWidth / 2;
    int y = window.top + window.Height() / 2 - nHeight / 2;
    MoveWindow(x, y, nWidth, nHeight, TRUE);

    GetClientRect(&client);
    GetWindowRect(&window);
    if (window.Height() - client.Height() != m_nFrameHeight) {
        // The menu bar wrapped onto more or fewer lines, or the frame changed: restore the
        // picture's height and keep its vertical centre where the previous picture's was.
        if (client.Height() != nPictureHeight) nHeight += nPictureHeight - client.Height();
        int nCentreY = ClientTopOnScreen(*this) + nPictureHeight / 2;
        if (nCentreY != m_nClientCenterY) y += m_nClientCenterY - nCentreY;
        MoveWindow(x, y, nWidth, nHeight, TRUE);
    }

    GetClientRect(&client);
    GetWindowRect(&window);
    m_nFrameHeight = window.Height() - client.Height();
    m_nClientCenterY = ClientTopOnScreen(*this) + nPictureHeight / 2;

    CClientDC dc(this);
    DrawPicture(dc);
}

void CAlbumViewerDlg::OnMove() {
    CRect client;
    GetClientRect(&client);
    m_nClientCenterY = ClientTopOnScreen(*this) + client.Height() / 2;
}
