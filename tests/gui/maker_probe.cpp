// Linked into AlbumMakerProbe.exe, a test build of the album maker: the same objects as
// AlbumMaker.exe plus this file. Explorer drops files by handing the target window a DROPFILES
// block in global memory of the target's own process, which another process cannot make; the
// probe makes it inside the maker, exactly as the shell lays it out: a posted
// "AlbumMakerProbe.Drop" message (wParam, lParam: the client point of the drop) reads the paths
// from the file ALBUM_PROBE_DROP names (UTF-8, one a line) and posts WM_DROPFILES with the block
// to the window. The maker's own code is untouched.
#include <windows.h>

#include <shlobj.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

UINT g_nDropMessage = 0;

std::vector<std::wstring> DroppedPaths() {
    wchar_t file[MAX_PATH] = L"";
    std::vector<std::wstring> paths;
    if (!::GetEnvironmentVariableW(L"ALBUM_PROBE_DROP", file, MAX_PATH)) return paths;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        int n = ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring path(static_cast<size_t>(n), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &path[0], n);
        paths.push_back(path);
    }
    return paths;
}

// DROPFILES, then the wide paths one after another, each ending in NUL, and one more NUL.
HGLOBAL MakeDropFiles(const std::vector<std::wstring>& paths, POINT point) {
    size_t chars = 1;
    for (const std::wstring& path : paths) chars += path.size() + 1;
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!hGlobal) return nullptr;
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hGlobal));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->pt = point;
    pDrop->fNC = FALSE;
    pDrop->fWide = TRUE;
    wchar_t* pText = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        path.copy(pText, path.size());
        pText += path.size() + 1;
    }
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
    MSG* pMsg = reinterpret_cast<MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == g_nDropMessage) {
        POINT point = {static_cast<LONG>(pMsg->wParam), static_cast<LONG>(pMsg->lParam)};
        if (HGLOBAL hDrop = MakeDropFiles(DroppedPaths(), point))
            ::PostMessageW(pMsg->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Runs before the program's entry, on the thread that will run the maker's window.
struct CInstallHooks {
    CInstallHooks() {
        g_nDropMessage = ::RegisterWindowMessageW(L"AlbumMakerProbe.Drop");
        ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
    }
} g_installHooks;

}  // namespace
