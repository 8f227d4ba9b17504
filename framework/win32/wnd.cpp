/*
 * Implements the window operations that take several Win32 calls: text is measured and then
 * copied, style bits are read, merged and written back only if changed, and the DPI comes from a
 * function looked up at run time or from the device context.
 */
#include "framework/win32/wnd.h"

#include <vector>

CString CWnd::GetWindowText() const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    if (n <= 0) return CString();
    std::vector<wchar_t> text(static_cast<size_t>(n) + 1);
    ::GetWindowTextW(m_hWnd, text.data(), n + 1);
    return CString(text.data());
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd) {
    DWORD dwStyle = GetStyle();
    // Removal comes first, so a bit in both masks ends up set: style 6, remove 2, add 3 gives 7.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwNew == dwStyle) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd) {
    DWORD dwStyle = GetExStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwNew == dwStyle) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(dwNew));
    return TRUE;
}

UINT CWnd::GetDpi() const {
    // Looked up at run time: older systems have no such function, and the program runs there too.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Static, so the lookup runs once and its result, even null, serves all windows.
    static const auto pGetDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (pGetDpiForWindow) {
        if (UINT nDpi = pGetDpiForWindow(m_hWnd)) return nDpi;
    }
    HDC hdc = ::GetDC(m_hWnd);
    int nDpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
    ::ReleaseDC(m_hWnd, hdc);
    return static_cast<UINT>(nDpi);
}
