// Linked into AlbumViewerProbe.exe beside probe.cpp. Under Wine another process gets no icon from
// WM_GETICON and no menu from GetMenu, and a dialog's layout is best read where its units are
// known, so the secondary dialogs are described here, inside the viewer: a posted
// "AlbumViewerProbe.Dialog" message (wParam: a sequence number) to a window of the viewer writes
// to the file ALBUM_PROBE_FILE names with ".dialog" appended (UTF-8 lines):
//   dialog <n>
//   big <icon>, small <icon>    the resource the icon came from (128, 136), "none" or "other"
//   base <x> <y>                the dialog's base units (MapDialogRect of 4 x 8)
//   font <height> <face>        the dialog's font
//   menu <id> <text>            each item of its menu bar
//   child <id> <class> <style> <exstyle> <left> <top> <right> <bottom> <text>
//                               each control, its rectangle in client pixels, styles in hex
//   text <id> <cx> <cy> <wrapped> <width> <height>
//                               a control's text measured in its font: on one line, and its
//                               height wrapped at the control's client width, which follows
//   item <id> <cx>              each entry of a combo box's list, measured in its font
//   column <index> <width> <needed>
//                               each column of a list view, and the width its heading needs: the
//                               text measured, the header's margin on either side, its divider
//   dpi <n>                     the dialog's dots per inch
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "res/resource.h"

namespace {

UINT g_nDialogMessage = 0;

std::string Utf8(const wchar_t* text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string IconName(HICON hIcon) {
    if (!hIcon) return "none";
    for (UINT nID : {IDI_MAINFRAME, IDI_ABOUT}) {
        // LoadIcon hands out the one shared icon of a resource, so equal handles mean that icon.
        if (hIcon == ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nID))) return std::to_string(nID);
    }
    return "other";
}

SIZE MeasureText(HWND hFontOf, const wchar_t* text, int nWidth, int* pWrapped) {
    HDC hdc = ::GetDC(hFontOf);
    HGDIOBJ hOld = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hFontOf, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32W(hdc, text, static_cast<int>(wcslen(text)), &size);
    RECT wrapped = {0, 0, nWidth, 0};
    ::DrawTextW(hdc, text, -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hFontOf, hdc);
    if (pWrapped) *pWrapped = wrapped.bottom;
    return size;
}

std::string DescribeText(HWND hChild, const wchar_t* text) {
    RECT client;
    ::GetClientRect(hChild, &client);
    int nWrapped = 0;
    SIZE size = MeasureText(hChild, text, client.right, &nWrapped);
    char line[128];
    std::snprintf(line, sizeof line, "text %d %ld %ld %d %ld %ld\n", ::GetDlgCtrlID(hChild), size.cx, size.cy,
                  nWrapped, client.right, client.bottom);
    return line;
}

std::string DescribeColumns(HWND hList) {
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageW(hList, LVM_GETHEADER, 0, 0));
    std::string out;
    int nCount = static_cast<int>(::SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        wchar_t text[128] = L"";
        HDITEMW item = {};
        item.mask = HDI_WIDTH | HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 127;
        ::SendMessageW(hHeader, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        int nMargin = static_cast<int>(::SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0));
        int nNeeded = MeasureText(hHeader, text, item.cxy, nullptr).cx + 2 * nMargin + ::GetSystemMetrics(SM_CXEDGE);
        out += "column " + std::to_string(i) + " " + std::to_string(item.cxy) + " " + std::to_string(nNeeded) + "\n";
    }
    return out;
}

std::string DescribeItems(HWND hCombo) {
    std::string out;
    const int nCount = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        wchar_t item[256] = L"";
        if (::SendMessageW(hCombo, CB_GETLBTEXTLEN, i, 0) >= 256) continue;
        ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        out += "item " + std::to_string(::GetDlgCtrlID(hCombo)) + " " +
               std::to_string(MeasureText(hCombo, item, 0, nullptr).cx) + "\n";
    }
    return out;
}

UINT DialogDpi(HWND hWnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    auto pGetDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (pGetDpiForWindow) return pGetDpiForWindow(hWnd);
    HDC hdc = ::GetDC(hWnd);
    UINT nDpi = static_cast<UINT>(::GetDeviceCaps(hdc, LOGPIXELSX));
    ::ReleaseDC(hWnd, hdc);
    return nDpi;
}

struct Children {
    HWND hDialog;
    std::string* out;
};

BOOL CALLBACK DescribeChild(HWND hChild, LPARAM lParam) {
    auto* children = reinterpret_cast<Children*>(lParam);
    if (::GetParent(hChild) != children->hDialog) return TRUE;  // a control's own parts
    std::string* out = children->out;
    wchar_t className[64] = L"", text[256] = L"";
    ::GetClassNameW(hChild, className, 64);
    ::GetWindowTextW(hChild, text, 256);
    RECT r;
    ::GetWindowRect(hChild, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hChild), reinterpret_cast<POINT*>(&r), 2);
    char line[192];
    std::snprintf(line, sizeof line, "child %d %s %08lx %08lx %ld %ld %ld %ld ", ::GetDlgCtrlID(hChild),
                  Utf8(className).c_str(), static_cast<unsigned long>(::GetWindowLongW(hChild, GWL_STYLE)),
                  static_cast<unsigned long>(::GetWindowLongW(hChild, GWL_EXSTYLE)), r.left, r.top, r.right, r.bottom);
    *out += line + Utf8(text) + "\n";
    if (*text) *out += DescribeText(hChild, text);
    if (std::string(Utf8(className)) == "SysListView32") *out += DescribeColumns(hChild);
    if (std::string(Utf8(className)) == "ComboBox") *out += DescribeItems(hChild);
    return TRUE;
}

void WriteDialog(HWND hWnd, WPARAM nSequence) {
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"ALBUM_PROBE_FILE", path, MAX_PATH)) return;
    std::string text = "dialog " + std::to_string(nSequence) + "\n";
    text += "big " + IconName(reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_BIG, 0))) + "\n";
    text += "small " + IconName(reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0))) + "\n";
    RECT units = {0, 0, 4, 8};
    ::MapDialogRect(hWnd, &units);
    text += "base " + std::to_string(units.right) + " " + std::to_string(units.bottom) + "\n";
    text += "dpi " + std::to_string(DialogDpi(hWnd)) + "\n";
    LOGFONTW font = {};
    if (HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(::SendMessageW(hWnd, WM_GETFONT, 0, 0))) {
        ::GetObjectW(hFont, sizeof font, &font);
        text += "font " + std::to_string(font.lfHeight) + " " + Utf8(font.lfFaceName) + "\n";
    }
    if (HMENU hMenu = ::GetMenu(hWnd)) {
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
            wchar_t item[128] = L"";
            ::GetMenuStringW(hMenu, static_cast<UINT>(i), item, 128, MF_BYPOSITION);
            text += "menu " + std::to_string(::GetMenuItemID(hMenu, i)) + " " + Utf8(item) + "\n";
        }
    }
    Children children = {hWnd, &text};
    ::EnumChildWindows(hWnd, DescribeChild, reinterpret_cast<LPARAM>(&children));

    std::wstring final = std::wstring(path) + L".dialog", temporary = final + L".part";
    HANDLE hFile = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    // The reader may have the old report open for a moment.
    for (int i = 0; i < 100 && !::MoveFileExW(temporary.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING); ++i) {
        ::Sleep(10);
    }
}

LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == g_nDialogMessage) {
        WriteDialog(pMsg->hwnd, pMsg->wParam);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Runs before the program's entry, on the thread that will run the viewer's windows.
struct CInstallDialogHook {
    CInstallDialogHook() {
        g_nDialogMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Dialog");
        ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
    }
} g_installDialogHook;

}  // namespace
