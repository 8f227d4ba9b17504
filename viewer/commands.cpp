// Commands from the context menu, the menu bar, the keyboard and the system menu.
#include "viewer/album_viewer_dlg.h"

#include "res/resource.h"

// Compares the whole WPARAM, so only menus and the Enter key (notification code 0) match here.
BOOL CAlbumViewerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case IDOK:  // Enter never ends the viewer
        return TRUE;
    case IDM_EXIT:
        EndDialog(IDOK);
        return TRUE;
    case IDM_ABOUT:
        ShowAboutBox();
        return TRUE;
    case IDM_RESTORE_THIS:
        RestoreFiles(FALSE);
        return TRUE;
    default:
        // IDCANCEL (Esc, the close box, Alt+F4) ends the dialog there; the rest reach OnCmdMsg.
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CAlbumViewerDlg::OnCmdMsg(UINT nID, UINT) {
    switch (nID) {
    case IDM_TOP:
    case IDM_FIRST_PAGE: OnFirstPage(); return TRUE;
    case IDM_NEXT: OnNext(); return TRUE;
    case IDM_PREVIOUS: OnPrevious(); return TRUE;
    case IDM_LAST_PAGE: OnLastPage(); return TRUE;
    case IDM_REVERSE: OnReverseDirection(); return TRUE;
    case IDM_STOP_AUTO_ADVANCE: OnStopAutoAdvance(); return TRUE;
    case IDM_RESTORE_ALL: RestoreFiles(TRUE); return TRUE;
    case IDM_COMMENT: ShowCommentDialog(); return TRUE;
    case IDM_PICTURE_LIST: ShowPictureList(); return TRUE;
    case IDM_REAL_SIZE: OnRealSize(); return TRUE;
    case IDM_WALLPAPER_CENTRE:
    case IDM_WALLPAPER_WHOLE:
    case IDM_WALLPAPER_HERE:
    case IDM_WALLPAPER_HERE_WHOLE:
    case IDM_WALLPAPER_CENTRE_WHOLE: OnWallpaper(nID); return TRUE;
    default: return FALSE;  // IDM_CANCEL_MENU "ｷｬﾝｾﾙ(&C)" only closes the menu
    }
}

BOOL CAlbumViewerDlg::OnSysCommand(UINT nID) {
    switch (nID & 0xFFF0) {
    case IDM_SYS_ABOUT: ShowAboutBox(); return TRUE;
    case IDM_SYS_CENTRE: CentreWindowOnScreen(); return TRUE;
    case IDM_SYS_COMMENT: ShowCommentDialog(); return TRUE;
    default: return FALSE;
    }
}

void CAlbumViewerDlg::OnContextMenu(CPoint point) {
    if (!m_contextMenu.m_hMenu) return;
    // Left-aligned at the point, tracking the left button; the choice arrives as WM_COMMAND,
    // after the menu has closed. The pages stay while it is open.
    UpdateRealSizeItem();
    m_bContextMenuOpen = 1;
    m_contextMenu.GetSubMenu(0).TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
    m_bContextMenuOpen = 0;
    OnPagesReleased();
}
