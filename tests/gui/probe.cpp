// Linked into AlbumViewerProbe.exe, a test build of the viewer: the same objects as
// AlbumViewer.exe plus this file. Another process cannot read the viewer's menus under Wine, so
// the probe reads them inside the viewer and writes what it saw to the file named by
// ALBUM_PROBE_FILE (UTF-8 lines). It hooks the user-interface thread before the program starts:
//   - a posted "AlbumViewerProbe.Dump" message (wParam: a sequence number) writes the menu bar,
//     the system menu and the current cursor;
//   - a popup menu about to open (the context menu, tracked after WM_CONTEXTMENU) writes its
//     items with their submenus and is closed again at once.
// The viewer's own code is untouched.
#include <windows.h>

#include <string>

#include "res/resource.h"

namespace {

UINT g_nDumpMessage = 0;

std::string Utf8(const wchar_t* text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// One line per item: "<indent><id> <text>", "<indent>popup <text>" followed by its items one
// level deeper, "<indent>-" for a separator.
void DescribeMenu(HMENU hMenu, int nDepth, std::string& out) {
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 255;
        ::GetMenuItemInfoW(hMenu, static_cast<UINT>(i), TRUE, &info);
        out.append(static_cast<size_t>(2 * nDepth), ' ');
        if (info.fType & MFT_SEPARATOR) {
            out += "-\n";
        } else if (info.hSubMenu) {
            out += "popup " + Utf8(text) + "\n";
            DescribeMenu(info.hSubMenu, nDepth + 1, out);
        } else {
            out += std::to_string(info.wID) + " " + Utf8(text) + "\n";
        }
    }
}

const char* CursorName(HCURSOR hCursor) {
    HINSTANCE hModule = ::GetModuleHandleW(nullptr);
    struct Known { UINT nID; const char* name; };
    static const Known kCursors[] = {{IDC_CURSOR_NEXT, "next"}, {IDC_CURSOR_PREVIOUS, "previous"},
                                     {IDC_CURSOR_GRAB, "grab"}};
    for (const Known& known : kCursors)
        if (hCursor && hCursor == ::LoadCursorW(hModule, MAKEINTRESOURCEW(known.nID))) return known.name;
    return "other";
}

void WriteReport(const std::string& text) {
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"ALBUM_PROBE_FILE", path, MAX_PATH)) return;
    // Written whole under a temporary name, then renamed: the reader never sees half a report.
    std::wstring temporary = std::wstring(path) + L".part";
    HANDLE hFile = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    // The reader may have the old report open for a moment.
    for (int i = 0; i < 100 && !::MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING); ++i) ::Sleep(10);
}

LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == g_nDumpMessage) {
        std::string out = "dump " + std::to_string(pMsg->wParam) + "\n";
        out += std::string("cursor ") + CursorName(::GetCursor()) + "\n";
        out += "menubar\n";
        if (HMENU hMenu = ::GetMenu(pMsg->hwnd)) DescribeMenu(hMenu, 1, out);
        out += "sysmenu\n";
        if (HMENU hMenu = ::GetSystemMenu(pMsg->hwnd, FALSE)) DescribeMenu(hMenu, 1, out);
        WriteReport(out);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK CallWndHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_INITMENUPOPUP && !HIWORD(pMsg->lParam)) {
        std::string out = "popup\n";
        DescribeMenu(reinterpret_cast<HMENU>(pMsg->wParam), 1, out);
        WriteReport(out);
        ::PostMessageW(pMsg->hwnd, WM_CANCELMODE, 0, 0);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Runs before the program's entry, on the thread that will run the viewer's windows.
struct CInstallHooks {
    CInstallHooks() {
        g_nDumpMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Dump");
        ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
        ::SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, ::GetCurrentThreadId());
    }
} g_installHooks;

}  // namespace
