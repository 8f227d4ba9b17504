/*
 * Reads menu text in two calls, length first, and manages the owned handle: destroying or
 * detaching a menu also nulls m_hMenu, so the destructor's later DestroyMenu finds nothing to
 * destroy.
 */
#include "framework/win32/menu.h"

#include <vector>

#include "framework/win32/winapp.h"
#include "framework/win32/wnd.h"

CString CMenuBase::GetMenuString(UINT nItem, UINT nFlags) const {
    int n = ::GetMenuStringW(m_hMenu, nItem, nullptr, 0, nFlags);
    if (n <= 0) return CString();
    // n leaves out the terminating null, so a 4-character text needs room for 5.
    std::vector<wchar_t> text(static_cast<size_t>(n) + 1);
    ::GetMenuStringW(m_hMenu, nItem, text.data(), n + 1, nFlags);
    return CString(text.data());
}

CMenuHandle CMenuBase::GetSubMenu(int nPos) const { return CMenuHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenuBase::TrackPopupMenu(UINT nFlags, int x, int y, const CWnd* pOwner) const {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pOwner ? pOwner->m_hWnd : nullptr, nullptr);
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    m_hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    return m_hMenu != nullptr;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    BOOL bDone = ::DestroyMenu(m_hMenu);
    // Cleared even if the call failed, so one handle is never destroyed twice.
    m_hMenu = nullptr;
    return bDone;
}

HMENU CMenu::Detach() {
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}
