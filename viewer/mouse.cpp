// The mouse on the picture: a click (click mode 1) or double click (click mode 2) turns the page,
// a drag moves the window once, when the button is released.
#include "viewer/album_viewer_dlg.h"

namespace {

constexpr int32_t kSingleClick = 1;
constexpr int32_t kDoubleClick = 2;

}  // namespace

void CAlbumViewerDlg::OnLButtonDown(CPoint point) {
    m_ptDown = point;
    SetCapture();
    ::SetCursor(m_settings.clickMode == kSingleClick ? m_hPageCursor : m_hMoveCursor);
    m_bDblClkDone = 0;
}

BOOL CAlbumViewerDlg::OnMouseMove() {
    if (!HasCapture()) return FALSE;
    ::SetCursor(m_hMoveCursor);
    return TRUE;
}

// A click is a press and a release at the same client pixel; any other release moves the window
// by the distance the mouse travelled (the client area does not move while the button is held).
// Only a release that ends a press on the picture counts, that is one while the window holds the
// capture: a press elsewhere (a dialog that closed on it) leaves a release that is not ours.
BOOL CAlbumViewerDlg::OnLButtonUp(CPoint point) {
    if (!HasCapture()) return FALSE;
    ::ReleaseCapture();
    if (m_bDblClkDone == 1) return TRUE;  // the release that ends a double click
    if (point != m_ptDown) {
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(HWND_TOP, window.left + (point.x - m_ptDown.x), window.top + (point.y - m_ptDown.y), 0, 0,
                     SWP_NOSIZE);
    } else if (m_settings.clickMode == kSingleClick) {
        Advance();
    }
    return FALSE;
}

// The system sends this in place of the second press of a double click, so it is that press: its
// point is where the release is measured from. The first click may have turned the page and
// re-fitted the window, which puts the unmoved mouse at another client point.
void CAlbumViewerDlg::OnLButtonDblClk(CPoint point) {
    OnLButtonDown(point);
    if (m_settings.clickMode != kDoubleClick) return;
    Advance();
    m_bDblClkDone = 1;
}
