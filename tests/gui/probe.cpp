// Linked into AlbumViewerProbe.exe, a test build of the viewer: the same objects as
// AlbumViewer.exe plus this file. Another process cannot read the viewer's menus under Wine, so
// the probe reads them inside the viewer and writes what it saw to the file named by
// ALBUM_PROBE_FILE (UTF-8 lines). It hooks the user-interface thread before the program starts:
//   - a posted "AlbumViewerProbe.Dump" message (wParam: a sequence number) writes the menu bar,
//     the system menu and the current cursor;
//   - a popup menu about to open (the context menu, tracked after WM_CONTEXTMENU) writes its
//     items with their submenus, checked and greyed ones marked; opened for a WM_CONTEXTMENU
//     the test posted it is closed again at once, opened by real input it stays for the keys;
//   - "AlbumViewerProbe.Capture" reads the client area's pixels as this process sees them, and
//     how the colours listed in ALBUM_PROBE_FILE.colours come out on this screen;
//   - "AlbumViewerProbe.OtherPalette" plays another application that realizes a palette of its
//     own in the foreground (on an 8-bit screen), from a window of its own;
//   - "AlbumViewerProbe.Icon" (lParam: an icon handle of this process, as a message box's icon
//     control gives it) names the system icon it is;
//   - every left-button message the thread takes from its queue is noted, with the top-level
//     window it went to, and listed in the dump (the test knows then that real input arrived);
//     so is every key and wheel message, with its key or delta.
// The dump also counts palette messages, and how many halftone colours the system
// palette holds. The viewer's own code is untouched.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imaging/halftone.h"
#include "res/resource.h"

namespace {

UINT g_nDumpMessage = 0, g_nCaptureMessage = 0, g_nOtherPaletteMessage = 0, g_nIconMessage = 0;
int g_nQueryNewPalette = 0;  // WM_QUERYNEWPALETTE received
int g_nPaletteRealized = 0;  // and answered TRUE: entries changed, repaint asked
int g_nPaletteChanged = 0;   // WM_PALETTECHANGED received
HWND g_hOther = nullptr;     // the other application's window
HPALETTE g_hOtherPalette = nullptr;
std::string g_buttons;       // "  <down|up|dblclk> <top-level window>" lines
bool g_bCloseMenu = false;   // the next popup was asked for by a posted WM_CONTEXTMENU
std::string g_keys;          // "  <keydown|keyup|syskeydown|syskeyup> <vk>" and "  wheel <delta>" lines

std::string Utf8(const wchar_t* text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// One line per item: "<indent><id> <text>", "<indent>popup <text>" followed by its items one
// level deeper, "<indent>-" for a separator. With bStates a command's line ends in " checked"
// and " greyed" when it is.
void DescribeMenu(HMENU hMenu, int nDepth, std::string& out, bool bStates = false) {
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = 255;
        ::GetMenuItemInfoW(hMenu, static_cast<UINT>(i), TRUE, &info);
        out.append(static_cast<size_t>(2 * nDepth), ' ');
        if (info.fType & MFT_SEPARATOR) {
            out += "-\n";
        } else if (info.hSubMenu) {
            out += "popup " + Utf8(text) + "\n";
            DescribeMenu(info.hSubMenu, nDepth + 1, out, bStates);
        } else {
            out += std::to_string(info.wID) + " " + Utf8(text);
            if (bStates && (info.fState & MFS_CHECKED)) out += " checked";
            if (bStates && (info.fState & MFS_GRAYED)) out += " greyed";
            out += "\n";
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

const char* SystemIconName(HICON hIcon) {
    struct Known { const wchar_t* id; const char* name; };
    static const Known kIcons[] = {{IDI_EXCLAMATION, "exclamation"}, {IDI_HAND, "hand"}, {IDI_QUESTION, "question"},
                                   {IDI_ASTERISK, "asterisk"}};
    for (const Known& known : kIcons)
        if (hIcon && hIcon == ::LoadIconW(nullptr, known.id)) return known.name;
    return hIcon ? "other" : "none";
}

std::wstring ReportPath(const wchar_t* suffix) {
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"ALBUM_PROBE_FILE", path, MAX_PATH)) return std::wstring();
    return std::wstring(path) + suffix;
}

void WriteWholeFile(const std::wstring& path, const void* pData, size_t nBytes) {
    // Written whole under a temporary name, then renamed: the reader never sees half a file.
    std::wstring temporary = path + L".part";
    HANDLE hFile = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, pData, static_cast<DWORD>(nBytes), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    // The reader may have the old file open for a moment.
    for (int i = 0; i < 100 && !::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING); ++i)
        ::Sleep(10);
}

void WriteReport(const std::string& text) { WriteWholeFile(ReportPath(L""), text.data(), text.size()); }

std::vector<uint32_t> ReadColours() {
    std::vector<uint32_t> colours;
    HANDLE hFile = ::CreateFileW(ReportPath(L".colours").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return colours;
    uint32_t colour;
    DWORD n = 0;
    while (::ReadFile(hFile, &colour, sizeof(colour), &n, nullptr) && n == sizeof(colour)) colours.push_back(colour);
    ::CloseHandle(hFile);
    return colours;
}

uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// How many of the halftone palette's colours the system palette holds now.
int HalftoneColoursInSystemPalette(HWND hWnd) {
    HDC hdc = ::GetDC(hWnd);
    PALETTEENTRY system[256] = {};
    UINT n = ::GetSystemPaletteEntries(hdc, 0, 256, system);
    ::ReleaseDC(hWnd, hdc);
    int nFound = 0;
    for (const BYTE* colour : kHalftonePalette)
        for (UINT i = 0; i < n; ++i)
            if (system[i].peRed == colour[0] && system[i].peGreen == colour[1] && system[i].peBlue == colour[2]) {
                ++nFound;
                break;
            }
    return nFound;
}

// The client area as this process reads it back (GetPixel: the screen's own colours), and the
// colour each requested colour becomes on this screen (GetNearestColor), both with the
// requested colours selected as the palette, as the viewer draws.
std::string Capture(HWND hWnd, WPARAM nSequence) {
    std::vector<uint32_t> colours = ReadColours();
    struct {
        WORD palVersion, palNumEntries;
        PALETTEENTRY entries[256];
    } logPalette = {0x300, 0, {}};
    for (size_t i = 0; i < colours.size() && i < 256; ++i, ++logPalette.palNumEntries)
        logPalette.entries[i] = {BYTE(colours[i] >> 16), BYTE(colours[i] >> 8), BYTE(colours[i]), 0};
    HPALETTE hPalette = ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&logPalette));
    HDC hdc = ::GetDC(hWnd);
    HPALETTE hPrevious = ::SelectPalette(hdc, hPalette, TRUE);
    RECT client;
    ::GetClientRect(hWnd, &client);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) pixels.push_back(Rgb(::GetPixel(hdc, x, y)));
    std::string out = "capture " + std::to_string(nSequence) + "\nsize " + std::to_string(client.right) + " " +
                      std::to_string(client.bottom) + "\nmap\n";
    char line[32];
    for (uint32_t colour : colours) {
        COLORREF shown = ::GetNearestColor(hdc, RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
        std::snprintf(line, sizeof(line), "  %06x %06x\n", colour, Rgb(shown));
        out += line;
    }
    ::SelectPalette(hdc, hPrevious, TRUE);
    ::ReleaseDC(hWnd, hdc);
    ::DeleteObject(hPalette);
    WriteWholeFile(ReportPath(L".pixels"), pixels.data(), pixels.size() * sizeof(uint32_t));
    return out;
}

// Another application's window realizes a palette of 236 greens in the foreground.
std::string OtherPalette(HWND hViewer, WPARAM nSequence) {
    if (!g_hOther) {
        g_hOther = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                     nullptr, nullptr);
        struct {
            WORD palVersion, palNumEntries;
            PALETTEENTRY entries[236];
        } logPalette = {0x300, 236, {}};
        for (int i = 0; i < 236; ++i) logPalette.entries[i] = {BYTE(i / 4), BYTE(20 + i), BYTE(i / 2), 0};
        g_hOtherPalette = ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&logPalette));
    }
    ::SetForegroundWindow(g_hOther);
    HDC hdc = ::GetDC(g_hOther);
    HPALETTE hPrevious = ::SelectPalette(hdc, g_hOtherPalette, FALSE);
    UINT nChanged = ::RealizePalette(hdc);
    ::SelectPalette(hdc, hPrevious, TRUE);
    ::ReleaseDC(g_hOther, hdc);
    return "other " + std::to_string(nSequence) + "\nchanged " + std::to_string(nChanged) + "\nhalftone-in-system " +
           std::to_string(HalftoneColoursInSystemPalette(hViewer)) + "\n";
}

const char* ButtonName(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: return "down";
    case WM_LBUTTONUP: return "up";
    case WM_LBUTTONDBLCLK: return "dblclk";
    default: return nullptr;
    }
}

const char* KeyName(UINT message) {
    switch (message) {
    case WM_KEYDOWN: return "keydown";
    case WM_KEYUP: return "keyup";
    case WM_SYSKEYDOWN: return "syskeydown";
    case WM_SYSKEYUP: return "syskeyup";
    default: return nullptr;
    }
}

LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode != HC_ACTION || wParam != PM_REMOVE) return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    if (const char* button = ButtonName(pMsg->message)) {
        HWND hRoot = ::GetAncestor(pMsg->hwnd, GA_ROOT);
        g_buttons += std::string("  ") + button + " " + std::to_string(reinterpret_cast<uintptr_t>(hRoot)) + "\n";
    }
    if (pMsg->message == WM_CONTEXTMENU) g_bCloseMenu = true;
    if (const char* key = KeyName(pMsg->message)) g_keys += std::string("  ") + key + " " + std::to_string(pMsg->wParam) + "\n";
    if (pMsg->message == WM_MOUSEWHEEL) g_keys += "  wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(pMsg->wParam)) + "\n";
    if (pMsg->message == g_nCaptureMessage) WriteReport(Capture(pMsg->hwnd, pMsg->wParam));
    if (pMsg->message == g_nOtherPaletteMessage) WriteReport(OtherPalette(pMsg->hwnd, pMsg->wParam));
    if (pMsg->message == g_nIconMessage)
        WriteReport("icon " + std::to_string(pMsg->wParam) + "\nname " +
                    SystemIconName(reinterpret_cast<HICON>(pMsg->lParam)) + "\n");
    if (pMsg->message == g_nDumpMessage) {
        std::string out = "dump " + std::to_string(pMsg->wParam) + "\n";
        out += std::string("cursor ") + CursorName(::GetCursor()) + "\n";
        out += "query-new-palette " + std::to_string(g_nQueryNewPalette) + "\n";
        out += "palette-realized " + std::to_string(g_nPaletteRealized) + "\n";
        out += "palette-changed " + std::to_string(g_nPaletteChanged) + "\n";
        out += "halftone-in-system " + std::to_string(HalftoneColoursInSystemPalette(pMsg->hwnd)) + "\n";
        out += "buttons\n" + g_buttons;
        out += "keys\n" + g_keys;
        out += "menubar\n";
        if (HMENU hMenu = ::GetMenu(pMsg->hwnd)) DescribeMenu(hMenu, 1, out);
        out += "sysmenu\n";
        if (HMENU hMenu = ::GetSystemMenu(pMsg->hwnd, FALSE)) DescribeMenu(hMenu, 1, out);
        WriteReport(out);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK CallWndReturnHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_QUERYNEWPALETTE) {
        ++g_nQueryNewPalette;
        if (pMsg->lResult) ++g_nPaletteRealized;
    }
    if (nCode == HC_ACTION && pMsg->message == WM_PALETTECHANGED && pMsg->hwnd != g_hOther) ++g_nPaletteChanged;
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK CallWndHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_INITMENUPOPUP && !HIWORD(pMsg->lParam)) {
        std::string out = "popup\n";
        DescribeMenu(reinterpret_cast<HMENU>(pMsg->wParam), 1, out, true);
        WriteReport(out);
        if (g_bCloseMenu) ::PostMessageW(pMsg->hwnd, WM_CANCELMODE, 0, 0);
        g_bCloseMenu = false;
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Runs before the program's entry, on the thread that will run the viewer's windows.
struct CInstallHooks {
    CInstallHooks() {
        g_nDumpMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Dump");
        g_nCaptureMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Capture");
        g_nOtherPaletteMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.OtherPalette");
        g_nIconMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Icon");
        ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
        ::SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, ::GetCurrentThreadId());
        ::SetWindowsHookExW(WH_CALLWNDPROCRET, CallWndReturnHook, nullptr, ::GetCurrentThreadId());
    }
} g_installHooks;

}  // namespace
