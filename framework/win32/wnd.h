// CWnd: a window we talk to through its handle. It does not own the window; the dialog classes
// create and end theirs. Precondition of every operation: m_hWnd is a valid window. Each one
// forwards to the Win32 call it names and returns that call's result.
#pragma once
#include <windows.h>

#include <shellapi.h>

#include "framework/cstring.h"
#include "framework/win32/menu.h"
#include "framework/win32/point_rect.h"

class CWnd {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    BOOL SetWindowText(const CString& text) { return ::SetWindowTextW(m_hWnd, text.GetString()); }
    CString GetWindowText() const;

    void GetClientRect(CRect* pRect) const { ::GetClientRect(m_hWnd, pRect); }
    void GetWindowRect(CRect* pRect) const { ::GetWindowRect(m_hWnd, pRect); }
    void ClientToScreen(CPoint* pPoint) const { ::ClientToScreen(m_hWnd, pPoint); }
    BOOL MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
        return ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
    // Clears dwRemove and sets dwAdd in the style; no frame recalculation is asked for.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd);

    // Sets the big (bBigIcon TRUE) or small icon; returns the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon) {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(hIcon)));
    }

    // The window's system menu (borrowed); bRevert TRUE restores the standard one.
    CMenuHandle GetSystemMenu(BOOL bRevert) const { return CMenuHandle(::GetSystemMenu(m_hWnd, bRevert)); }
    CMenuHandle GetMenu() const { return CMenuHandle(::GetMenu(m_hWnd)); }
    // Makes hMenu the window's menu bar (nullptr removes it).
    BOOL SetMenu(HMENU hMenu) { return ::SetMenu(m_hWnd, hMenu); }
    BOOL DrawMenuBar() { return ::DrawMenuBar(m_hWnd); }

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, bErase); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsChild(HWND hWnd) const { return ::IsChild(m_hWnd, hWnd); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }

    // The window's dots per inch: GetDpiForWindow where the system has it (Windows 10), else the
    // screen's LOGPIXELSX.
    UINT GetDpi() const;

    // Precondition: nID names a control of this window. The control, or nullptr.
    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // Whether the window takes files dropped from Explorer (WM_DROPFILES).
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }

    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    // TRUE when this window holds the mouse capture.
    BOOL HasCapture() const { return ::GetCapture() == m_hWnd; }
};
