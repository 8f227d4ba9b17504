// Menus: CMenu owns a menu it loaded and destroys it; CMenuHandle only borrows one (a popup
// inside another menu, the system menu). Both share the operations of CMenuBase, each of which
// forwards to the one Win32 call it names and returns that call's result. Precondition of every
// operation but LoadMenu and Attach: m_hMenu is a valid menu.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CWnd;
class CMenuHandle;

class CMenuBase {
public:
    HMENU m_hMenu = nullptr;

    HMENU GetSafeHmenu() const { return m_hMenu; }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    // The item's command id; -1 (as UINT) for a popup, 0 for a separator.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    UINT GetMenuState(UINT nItem, UINT nFlags) const { return ::GetMenuState(m_hMenu, nItem, nFlags); }
    CString GetMenuString(UINT nItem, UINT nFlags) const;
    CMenuHandle GetSubMenu(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const wchar_t* lpszNewItem = nullptr) {
        return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    // Removes the item and destroys a popup it holds.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    // Removes the item; a popup it holds stays alive.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    // The item's check mark and whether it can be chosen; each returns the previous state, -1 (as
    // DWORD or UINT) when there is no such item.
    DWORD CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
    // Shows the menu as a popup; the chosen command goes to pOwner as WM_COMMAND.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, const CWnd* pOwner) const;

protected:
    CMenuBase() = default;
    explicit CMenuBase(HMENU hMenu) : m_hMenu(hMenu) {}
};

class CMenuHandle : public CMenuBase {
public:
    CMenuHandle() = default;
    explicit CMenuHandle(HMENU hMenu) : CMenuBase(hMenu) {}
};

class CMenu : public CMenuBase {
public:
    CMenu() = default;
    ~CMenu() { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Precondition: no menu held. Loads menu resource nIDResource of the resource module.
    BOOL LoadMenu(UINT nIDResource);
    // Destroys the held menu (and its popups); nothing to do when none is held.
    BOOL DestroyMenu();
    // Gives the menu up without destroying it (a window that took it as its menu bar owns it).
    HMENU Detach();
};
