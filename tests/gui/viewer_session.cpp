// CViewer: a running viewer, found by its window, and the probe's reports.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <sstream>

#include "tests/gui/gui_support.h"

namespace {

// Starts a viewer process, finds its dialog window by process id, and drives it from outside with
// window messages. Questions for the probe are posted as registered messages with a sequence
// number, and the answer comes back as a text file that WaitReport polls until its first line
// names that request. Start has to succeed first, because it sets the process handle, window and
// report path that the other methods share. ReportValue and Section then pick single figures or
// indented lists out of a report's text.
struct FindWindowOf {
    DWORD dwProcessId;
    HWND hWnd;
    HWND hExcept = nullptr;
};

// Enumeration covers the windows of every process, so the process id decides; #32770 is the
// system's dialog class. Message boxes have it too, which is why hExcept can rule out the main
// window. FALSE ends the enumeration at the first match.
BOOL CALLBACK FindViewerWindow(HWND hWnd, LPARAM lParam) {
    auto* find = reinterpret_cast<FindWindowOf*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    wchar_t className[64] = L"";
    ::GetClassNameW(hWnd, className, 64);
    if (dwProcessId == find->dwProcessId && hWnd != find->hExcept && ::IsWindowVisible(hWnd) &&
        std::wstring(className) == L"#32770") {
        find->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct FindWindowsOfClass {
    HWND hMain;
    const wchar_t* className;
    std::vector<HWND> found;
};

// Returns TRUE even after a match, so that the enumeration goes on and the list is complete.
BOOL CALLBACK CollectWindowOfClass(HWND hWnd, LPARAM lParam) {
    auto* find = reinterpret_cast<FindWindowsOfClass*>(lParam);
    wchar_t className[64] = L"";
    ::GetClassNameW(hWnd, className, 64);
    if (hWnd != find->hMain && ::IsWindowVisible(hWnd) && std::wcscmp(className, find->className) == 0)
        find->found.push_back(hWnd);
    return TRUE;
}

// The system gives the same number to each process that registers the same name, so the two sides
// need to agree only on the text.
UINT ProbeMessage(const wchar_t* name) { return ::RegisterWindowMessageW(name); }

// One counter serves all viewers of this test process and starts at 1. A report left by an earlier
// request carries a smaller number and cannot pass for the new answer.
WPARAM NextSequence() {
    static WPARAM nSequence = 0;
    return ++nSequence;
}

}  // namespace

// A null handle means that no process was ever created. TerminateProcess only begins the end, so
// the wait gives the process up to 10 s to be gone.
CViewer::~CViewer() {
    if (!m_process.hProcess) return;
    if (Running()) {
        ::TerminateProcess(m_process.hProcess, 1);
        ::WaitForSingleObject(m_process.hProcess, 10000);
    }
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
}

bool CViewer::Start(const std::wstring& exe, const std::wstring& arguments) {
    static int nViewers = 0;
    // The path must contain a folder: C:\\t\\a.exe gives C:\\t, which holds the report and is also
    // the viewer's current directory.
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
    // The count gives each viewer its own report, probe1.txt, then probe2.txt, even when several
    // run from one folder.
    m_reportPath = folder + L"\\probe" + std::to_wstring(++nViewers) + L".txt";
    ::SetEnvironmentVariableW(L"ALBUM_PROBE_FILE", m_reportPath.c_str());
    std::wstring command = Quote(exe) + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // The null environment hands down a copy of this process's, so ALBUM_PROBE_FILE must be set
    // before this call. The command line is passed as a writable buffer because CreateProcessW may
    // alter it.
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &m_process))
        return false;
    // 400 rounds of 25 ms give the window about 10 s to appear. Either false return below leaves
    // the handles to the destructor.
    for (int i = 0; i < 400; ++i) {
        FindWindowOf find = {m_process.dwProcessId, nullptr};
        ::EnumWindows(FindViewerWindow, reinterpret_cast<LPARAM>(&find));
        if (find.hWnd) {
            m_hWnd = find.hWnd;
            // A program the user starts is the active one; without a window manager on the
            // test screen nobody else activates it.
            ::SetForegroundWindow(m_hWnd);
            ::Sleep(100);  // let the first painting reach the screen
            return true;
        }
        if (!Running()) return false;
        ::Sleep(25);
    }
    return false;
}

bool CViewer::Running() const {
    return m_process.hProcess && ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool CViewer::WaitExit(DWORD ms) { return ::WaitForSingleObject(m_process.hProcess, ms) == WAIT_OBJECT_0; }

std::wstring CViewer::Title() const {
    wchar_t text[512] = L"";
    ::GetWindowTextW(m_hWnd, text, 512);
    return text;
}

// Looks at least once, even with ms 0. The unsigned subtraction stays right when the tick count
// wraps round to 0.
HWND CViewer::WaitForOtherWindow(DWORD ms) const {
    DWORD start = ::GetTickCount();
    do {
        FindWindowOf find = {m_process.dwProcessId, nullptr, m_hWnd};
        ::EnumWindows(FindViewerWindow, reinterpret_cast<LPARAM>(&find));
        if (find.hWnd) return find.hWnd;
        ::Sleep(20);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

std::vector<HWND> CViewer::WindowsOfClass(const wchar_t* className) const {
    FindWindowsOfClass find = {m_hWnd, className, {}};
    ::EnumThreadWindows(::GetWindowThreadProcessId(m_hWnd, nullptr), CollectWindowOfClass,
                        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Returns the last title read, expected or not, so a failed comparison in the test shows what the
// title really was.
std::wstring CViewer::WaitTitle(const std::wstring& expected, DWORD ms) const {
    DWORD start = ::GetTickCount();
    std::wstring title = Title();
    while (title != expected && ::GetTickCount() - start < ms) {
        ::Sleep(20);
        title = Title();
    }
    return title;
}

RECT CViewer::Window() const {
    RECT r = {};
    ::GetWindowRect(m_hWnd, &r);
    return r;
}

// In screen coordinates: the rectangle is mapped as two points, so left and top tell where the
// client area begins on the screen.
RECT CViewer::Client() const {
    RECT r = {};
    ::GetClientRect(m_hWnd, &r);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Returns once the viewer has handled the message; one that hangs holds the test up for 30 s at
// most.
LRESULT CViewer::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(m_hWnd, message, wParam, lParam, SMTO_NORMAL, 30000, &result);
    return static_cast<LRESULT>(result);
}

// A pointer of this process means nothing in the viewer, so the data is copied into memory
// allocated there and lParam carries that address. Send waits for the answer, which is why the
// memory can be released right after it.
LRESULT CViewer::SendWithData(UINT message, WPARAM wParam, const void* pData, size_t nBytes) const {
    void* pRemote = ::VirtualAllocEx(m_process.hProcess, nullptr, nBytes, MEM_COMMIT, PAGE_READWRITE);
    if (!pRemote) {
        ADD_FAILURE() << "no memory in the viewer for the message's data";
        return 0;
    }
    ::WriteProcessMemory(m_process.hProcess, pRemote, pData, nBytes, nullptr);
    LRESULT result = Send(message, wParam, reinterpret_cast<LPARAM>(pRemote));
    ::VirtualFreeEx(m_process.hProcess, pRemote, 0, MEM_RELEASE);
    return result;
}

void CViewer::Post(UINT message, WPARAM wParam, LPARAM lParam) const { ::PostMessageW(m_hWnd, message, wParam, lParam); }

void CViewer::Key(UINT vk) const {
    // Bits 0-15 hold the repeat count and bits 16-23 the scan code: the space bar, scan code 0x39,
    // gives 0x00390001. The key-up adds bits 30 and 31, was down and is being released:
    // 0xC0390001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    Post(WM_KEYDOWN, vk, lParam);
    Post(WM_KEYUP, vk, lParam | 0xC0000000);
}

// wParam tells which buttons are down after the event, hence 0 for the release; a move sent
// through here counts as a drag.
void CViewer::Mouse(UINT message, int x, int y) const {
    Send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

POINT CViewer::ScreenPoint(int x, int y) const {
    POINT point = {x, y};
    ::ClientToScreen(m_hWnd, &point);
    return point;
}

void CViewer::Click(int x, int y) const {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
}

std::string CViewer::WaitReport(const std::string& firstLine) const {
    for (int i = 0; i < 500; ++i) {
        std::string report = ReadFileText(m_reportPath);
        // The newline belongs to the comparison: without it a wait for "dump 1" would accept "dump
        // 12". After 500 tries, about 10 s, the result is empty.
        if (report.compare(0, firstLine.size() + 1, firstLine + "\n") == 0) return report;
        ::Sleep(20);
    }
    return std::string();
}

std::string CViewer::Dump() const {
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.Dump"), nSequence);
    return WaitReport("dump " + std::to_string(nSequence));
}

// Each dump line is a text, a space and a window handle in decimal; the handle becomes "main" or
// "other", since its value differs from run to run. The list is rebuilt from each dump, and after
// 100 tries it may still be shorter than n.
std::vector<std::string> CViewer::WaitButtons(size_t n) const {
    std::vector<std::string> buttons;
    for (int i = 0; i < 100 && buttons.size() < n; ++i) {
        if (i) ::Sleep(50);
        buttons.clear();
        for (const std::string& line : Section(Dump(), "buttons")) {
            size_t space = line.find(' ');
            bool bMain = std::stoull(line.substr(space + 1)) == reinterpret_cast<uintptr_t>(m_hWnd);
            buttons.push_back(line.substr(0, space) + (bMain ? " main" : " other"));
        }
    }
    return buttons;
}

std::vector<std::string> CViewer::WaitKeys(size_t n) const {
    std::vector<std::string> keys;
    for (int i = 0; i < 100 && keys.size() < n; ++i) {
        if (i) ::Sleep(50);
        keys = Section(Dump(), "keys");
    }
    return keys;
}

std::string CViewer::OtherPalette() const {
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.OtherPalette"), nSequence);
    return WaitReport("other " + std::to_string(nSequence));
}

std::string CViewer::SystemIconName(HICON hIcon) const {
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.Icon"), nSequence, reinterpret_cast<LPARAM>(hIcon));
    std::string report = WaitReport("icon " + std::to_string(nSequence));
    // The 6 skipped characters are the newline and "name ". In "icon 3\\nname X\\n" the match is
    // at 6, the name starts at 12 and the next newline is at 13, leaving length 1.
    size_t at = report.find("\nname ");
    return at == std::string::npos ? std::string() : report.substr(at + 6, report.find('\n', at + 6) - at - 6);
}

bool CViewer::Capture(const std::vector<uint32_t>& colours, std::vector<uint32_t>* pPixels,
                      std::vector<std::pair<uint32_t, uint32_t>>* pShown) const {
    // The colours must be on disk before the message is posted, since the message carries only the
    // sequence number.
    WriteFileBytes(m_reportPath + L".colours",
                   std::vector<BYTE>(reinterpret_cast<const BYTE*>(colours.data()),
                                     reinterpret_cast<const BYTE*>(colours.data() + colours.size())));
    WPARAM nSequence = NextSequence();
    Post(ProbeMessage(L"AlbumViewerProbe.Capture"), nSequence);
    std::string report = WaitReport("capture " + std::to_string(nSequence));
    if (report.empty()) return false;
    pShown->clear();
    // Each line holds two six-digit hex numbers with one character between: "00ff00 008000"
    // becomes the pair 0x00ff00, 0x008000.
    for (const std::string& line : Section(report, "map"))
        pShown->emplace_back(std::stoul(line.substr(0, 6), nullptr, 16), std::stoul(line.substr(7, 6), nullptr, 16));
    std::string bytes = ReadFileText(m_reportPath + L".pixels");
    pPixels->resize(bytes.size() / 4);
    std::memcpy(pPixels->data(), bytes.data(), pPixels->size() * 4);
    return true;
}

// The line "popup" has no sequence number, so the old report is deleted first; otherwise
// WaitReport would return it at once.
std::string CViewer::ContextMenu(int x, int y) const {
    ::DeleteFileW(m_reportPath.c_str());
    Post(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(x, y));
    std::string report = WaitReport("popup");
    WaitMenuDone();  // the probe closes the menu
    return report;
}

// The report is written as the menu is about to open; a person's key comes once it is seen on
// the screen, so this returns when the thread's popup menu window is shown (or after 5 s).
std::string CViewer::RightClickContextMenu(POINT screen) const {
    ::DeleteFileW(m_reportPath.c_str());
    MouseRightClick(screen);
    std::string report = WaitReport("popup");
    // #32768 is the system's class for menu windows. The report is returned whether or not the
    // menu was seen.
    for (int i = 0; i < 250 && WindowsOfClass(L"#32768").empty(); ++i) ::Sleep(20);
    return report;
}

void CViewer::WaitMenuDone() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD dwThread = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    // Up to 5 s; the loop also ends when the thread can no longer be queried.
    for (int i = 0; i < 250 && ::GetGUIThreadInfo(dwThread, &info) && (info.flags & GUI_INMENUMODE); ++i) ::Sleep(20);
    // The command chosen was posted as the menu closed: a dump posted now is answered after it.
    Dump();
}

// The newline in front ties the name to the start of a line, so "width" is not found inside
// "maxwidth", and the report's first line never matches. A missing name gives -1.
int ReportValue(const std::string& report, const std::string& name) {
    size_t at = report.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + name.size() + 2);
}

// A line without the two-space indent opens or ends a section: from "keys\\n  a\\n  b\\nrows 3",
// the section keys is a and b.
std::vector<std::string> Section(const std::string& report, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    std::string line;
    bool bInside = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "  ") != 0) {
            bInside = line == name;
            continue;
        }
        if (bInside) lines.push_back(line.substr(2));
    }
    return lines;
}

