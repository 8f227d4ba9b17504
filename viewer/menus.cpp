// The menus: the system menu's additions, the context menu, and the menu bar, whose items follow
// the page (see the layouts in UpdateMenuBar).
#include "viewer/album_viewer_dlg.h"

#include "res/resource.h"

namespace {

struct MenuItem {
    UINT nID;
    const wchar_t* pText;
};

const MenuItem kLastPageItems[] = {
    {IDM_TOP, L"先頭(&T)"},
    {IDM_RESTORE_ALL, L"全ﾌｧｲﾙ復元(&G)"},
    {IDM_EXIT, L"終了(&Q)"},
    {IDM_COMMENT, L"ちょっと一言(&S)"},
};
const MenuItem kNextItem = {IDM_NEXT, L"次(&N)"};

}  // namespace

void CAlbumViewerDlg::AdaptSystemMenu() {
    CMenuHandle systemMenu = GetSystemMenu(FALSE);
    if (!systemMenu.m_hMenu) return;
    systemMenu.DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    systemMenu.DeleteMenu(SC_SIZE, MF_BYCOMMAND);
    systemMenu.AppendMenu(MF_STRING, IDM_SYS_CENTRE, L"中央配置(&R)");
    systemMenu.AppendMenu(MF_SEPARATOR);
    systemMenu.AppendMenu(MF_STRING, IDM_SYS_COMMENT, L"ちょっと一言(&S)...");
    systemMenu.AppendMenu(MF_STRING, IDM_SYS_ABOUT, L"ﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

void CAlbumViewerDlg::LoadContextMenu() {
    m_contextMenu.LoadMenu(IDM_CONTEXT);
    // An album of one picture has no pages to move between.
    if (m_nCount == 1 && m_contextMenu.m_hMenu) m_contextMenu.GetSubMenu(0).DeleteMenu(1, MF_BYPOSITION);
}

void CAlbumViewerDlg::DeleteStopAutoAdvanceItem() {
    if (m_contextMenu.m_hMenu) m_contextMenu.GetSubMenu(0).DeleteMenu(IDM_STOP_AUTO_ADVANCE, MF_BYCOMMAND);
}

void CAlbumViewerDlg::UpdateRealSizeItem() {
    if (!m_contextMenu.m_hMenu) return;
    CMenuHandle popup = m_contextMenu.GetSubMenu(0);
    popup.CheckMenuItem(IDM_REAL_SIZE, MF_BYCOMMAND | (m_scaled.hBitmap ? MF_UNCHECKED : MF_CHECKED));
    popup.EnableMenuItem(IDM_REAL_SIZE, MF_BYCOMMAND | (m_bLargerThanWorkArea ? MF_ENABLED : MF_GRAYED));
}

// The start layouts: one picture shows 終了, 全ﾌｧｲﾙ復元 and ちょっと一言 for good; several show
// 前 and 次 until the last page.
void CAlbumViewerDlg::LoadMenuBar() {
    if (!m_menuBar.LoadMenu(IDM_MENU_BAR)) return;
    SetMenu(m_menuBar.m_hMenu);
    m_menuBar.RemoveMenu(IDM_TOP, MF_BYCOMMAND);
    if (m_nCount == 1) {
        m_menuBar.RemoveMenu(IDM_PREVIOUS, MF_BYCOMMAND);
        m_menuBar.RemoveMenu(IDM_NEXT, MF_BYCOMMAND);
    } else {
        m_menuBar.RemoveMenu(IDM_EXIT, MF_BYCOMMAND);
        m_menuBar.RemoveMenu(IDM_COMMENT, MF_BYCOMMAND);
        m_menuBar.RemoveMenu(IDM_RESTORE_ALL, MF_BYCOMMAND);
    }
    DrawMenuBar();
}

// Reaching the last page trades 次 for 先頭, 全ﾌｧｲﾙ復元, 終了 and ちょっと一言; leaving it trades back.
void CAlbumViewerDlg::UpdateMenuBar(UINT n) {
    if (m_settings.showMenuBar != 1) return;
    CMenuHandle menuBar = GetMenu();
    if (!menuBar.m_hMenu) return;
    if (n == m_nCount && !m_bAtLastPage) {
        for (const MenuItem& item : kLastPageItems) menuBar.AppendMenu(MF_STRING, item.nID, item.pText);
        menuBar.RemoveMenu(IDM_NEXT, MF_BYCOMMAND);
        DrawMenuBar();
    } else if (n != m_nCount && m_bAtLastPage) {
        menuBar.AppendMenu(MF_STRING, kNextItem.nID, kNextItem.pText);
        for (const MenuItem& item : kLastPageItems) menuBar.RemoveMenu(item.nID, MF_BYCOMMAND);
        DrawMenuBar();
    }
}
