// The main window's message dispatch: every message it handles, and the handler that takes it.
// A handler that returns FALSE (or a message not listed) also gets the default processing.
#include <windowsx.h>

#include "viewer/album_viewer_dlg.h"

namespace {

CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

}  // namespace

BOOL CAlbumViewerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_QUERYDRAGICON:
        *pResult = reinterpret_cast<LRESULT>(OnQueryDragIcon());
        return TRUE;
    case WM_MOVE:
        OnMove();
        return FALSE;
    case WM_DPICHANGED:  // not passed on: the dialog manager would scale the client area too
        OnDpiChanged(reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case WM_QUERYNEWPALETTE:
        *pResult = OnQueryNewPalette();
        return TRUE;
    case WM_PALETTECHANGED:
        OnPaletteChanged(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return FALSE;
    case WM_SYSCOMMAND:
        return OnSysCommand(static_cast<UINT>(wParam));
    case WM_CONTEXTMENU:
        OnContextMenu(PointOf(lParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(PointOf(lParam));
        return FALSE;
    case WM_MOUSEMOVE:
        return OnMouseMove();
    case WM_LBUTTONUP:
        return OnLButtonUp(PointOf(lParam));
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(PointOf(lParam));
        return FALSE;
    case WM_GETDLGCODE:  // the arrow keys reach the window; Enter and Esc stay the dialog manager's
        *pResult = DLGC_WANTARROWS;
        return TRUE;
    case WM_KEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam));
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return TRUE;
    case WM_ENABLE:  // enabled again: the modal dialog or message box over it has closed
        if (wParam) OnPagesReleased();
        return FALSE;
    default:
        return CDialog::OnMessage(message, wParam, lParam, pResult);
    }
}
