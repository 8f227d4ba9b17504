// Linked into AlbumViewerProbe.exe beside probe.cpp. Under Wine another process gets no icon
// from WM_GETICON, so the dialogs' icons are read here, inside the viewer: a posted
// "AlbumViewerProbe.Icons" message (wParam: a sequence number) to any window of the viewer
// writes "icons <n>", then "big <id>" and "small <id>" for that window's icons, to the file
// ALBUM_PROBE_FILE names with ".icons" appended. <id> is the icon resource it was loaded from
// (128 or 136), "none" or "other".
#include <windows.h>

#include <string>

#include "res/resource.h"

namespace {

UINT g_nIconsMessage = 0;

std::string IconName(HICON hIcon) {
    if (!hIcon) return "none";
    for (UINT nID : {IDI_MAINFRAME, IDI_ABOUT}) {
        // LoadIcon hands out the one shared icon of a resource, so equal handles mean that icon.
        if (hIcon == ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nID))) return std::to_string(nID);
    }
    return "other";
}

void WriteIcons(HWND hWnd, WPARAM nSequence) {
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"ALBUM_PROBE_FILE", path, MAX_PATH)) return;
    std::string text = "icons " + std::to_string(nSequence) + "\n";
    text += "big " + IconName(reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_BIG, 0))) + "\n";
    text += "small " + IconName(reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0))) + "\n";
    std::wstring final = std::wstring(path) + L".icons", temporary = final + L".part";
    HANDLE hFile = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    ::MoveFileExW(temporary.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == g_nIconsMessage) WriteIcons(pMsg->hwnd, pMsg->wParam);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

struct CInstallIconHook {
    CInstallIconHook() {
        g_nIconsMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Icons");
        ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
    }
} g_installIconHook;

}  // namespace
