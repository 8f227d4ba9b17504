/*
 * Drives the dialogs of a viewer running in another process and collects what tests compare.
 * Commands are posted and windows polled for with a time limit, since a modal dialog holds up
 * whoever sends to it. Layout comes from a report that code inside the viewer writes to a file on
 * request, which the parsing functions here split into lines and measurements. List views are read
 * through memory allocated in the viewer's process. The remaining helpers build pictures and
 * albums, and read or write the desktop's registry values.
 */
#include "tests/gui/dialog_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/bmp_builder.h"

namespace {

// #32770 is the window class Windows gives to dialogs and message boxes alike, so the caption has
// to tell them apart; the first match wins.
HWND FindDialogOf(const CViewer& viewer, const std::wstring& caption) {
    for (HWND hWnd : viewer.WindowsOfClass(L"#32770"))
        if (WindowText(hWnd) == caption) return hWnd;
    return nullptr;
}

constexpr size_t kRemoteSize = 4096;
// The text area runs to the end of the block: (4096 - 512) / 2 = 1792 wide characters, the
// terminator included.
constexpr size_t kTextOffset = 512;  // structures below, text above
constexpr int kTextChars = static_cast<int>((kRemoteSize - kTextOffset) / sizeof(wchar_t));

}  // namespace

// Looks before it checks the clock, so a limit of 0 still makes one attempt. The unsigned
// subtraction stays right when the tick count wraps round to 0.
HWND WaitForDialog(const CViewer& viewer, const std::wstring& caption, DWORD ms) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (HWND hDlg = FindDialogOf(viewer, caption)) return hDlg;
        if (::GetTickCount() - start >= ms) return nullptr;
        ::Sleep(20);
    }
}

bool WaitGone(HWND hWnd, DWORD ms) {
    DWORD start = ::GetTickCount();
    while (::IsWindow(hWnd)) {
        if (::GetTickCount() - start >= ms) return false;
        ::Sleep(20);
    }
    return true;
}

// Sent, not posted: a command that opened a modal dialog would not return, so running into the 3
// second limit counts as a dialog. A command that does return must also have left no other window
// behind.
bool CompletesWithoutDialog(const CViewer& viewer, UINT nCommand) {
    DWORD_PTR result = 0;
    bool bReturned = ::SendMessageTimeoutW(viewer.m_hWnd, WM_COMMAND, nCommand, 0, SMTO_NORMAL, 3000, &result) != 0;
    return bReturned && !viewer.WaitForOtherWindow(0);
}

HWND OpenDialog(const CViewer& viewer, UINT nCommand, const std::wstring& caption) {
    // Posted: the dialog is modal, so a sent command would not return until it closed.
    viewer.Post(WM_COMMAND, nCommand, 0);
    return WaitForDialog(viewer, caption);
}

// Asks the probe in the viewer for a numbered report and polls the file for it, 250 times 20 ms or
// about 5 seconds. The first line is checked and left out of the result; an empty vector means no
// report came.
std::vector<std::string> DescribeWindow(HWND hWnd) {
    static WPARAM nSequence = 0;
    static const UINT nMessage = ::RegisterWindowMessageW(L"AlbumViewerProbe.Dialog");
    wchar_t probe[MAX_PATH] = L"";
    ::GetEnvironmentVariableW(L"ALBUM_PROBE_FILE", probe, MAX_PATH);  // the last viewer started
    // The line break belongs to the comparison: without it "dialog 1" would also match the start
    // of "dialog 12".
    std::string first = "dialog " + std::to_string(++nSequence) + "\n";
    // A report of an earlier run of the driver (a program beside the driver writes it there too)
    // carries the same numbers.
    ::DeleteFileW((std::wstring(probe) + L".dialog").c_str());
    ::PostMessageW(hWnd, nMessage, nSequence, 0);
    for (int i = 0; i < 250; ++i) {
        std::string text = ReadFileText(std::wstring(probe) + L".dialog");
        if (text.compare(0, first.size(), first) == 0) {
            std::vector<std::string> lines;
            // Only text closed by a line break becomes a line; a remainder without one is dropped.
            for (size_t at = first.size(), end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
                lines.push_back(text.substr(at, end - at));
            }
            return lines;
        }
        ::Sleep(20);
    }
    return {};
}

ChildLine ParseChild(const std::string& line) {
    ChildLine child;
    int nRead = 0;
    // %n stores how many characters were read, and the blank before it skips the space ahead of
    // the text. If a field is missing, nRead stays 0 and the text stays empty.
    std::sscanf(line.c_str(), "child %d %63s %lx %lx %ld %ld %ld %ld %n", &child.nID, child.className, &child.style,
                &child.exStyle, &child.left, &child.top, &child.right, &child.bottom, &nRead);
    if (nRead > 0) child.text = line.substr(static_cast<size_t>(nRead));
    return child;
}

// A report puts each "text" line after the "child" line of its control, so the last child parsed
// is the owner. Lines of other kinds fail at the literal "text" and are passed over.
std::vector<Measured> MeasuredTexts(const std::vector<std::string>& lines) {
    std::vector<Measured> texts;
    ChildLine child;
    for (const std::string& line : lines) {
        if (line.compare(0, 6, "child ") == 0) child = ParseChild(line);
        Measured m;
        int nID = 0;
        if (std::sscanf(line.c_str(), "text %d %d %d %d %d %d", &nID, &m.cx, &m.cy, &m.nWrapped, &m.nWidth,
                        &m.nHeight) != 6)
            continue;
        m.child = child;
        texts.push_back(m);
    }
    return texts;
}

std::vector<Measured> MeasuredTexts(HWND hDlg) { return MeasuredTexts(DescribeWindow(hDlg)); }

int DialogDpi(const std::vector<std::string>& lines) {
    std::vector<std::string> dpi = LinesOf(lines, "dpi ");
    // Skips the four characters of "dpi "; 0 stands for a report without that line.
    int nDpi = dpi.empty() ? 0 : std::atoi(dpi[0].c_str() + 4);
    wchar_t expected[16] = L"";
    if (::GetEnvironmentVariableW(L"ALBUM_GUI_DPI", expected, 16)) {
        EXPECT_EQ(nDpi, _wtoi(expected)) << "the Wine prefix of this group has another DPI";
    }
    return nDpi;
}

std::vector<std::string> WindowIcons(HWND hWnd) {
    std::vector<std::string> lines = DescribeWindow(hWnd), icons = LinesOf(lines, "big ");
    for (const std::string& line : LinesOf(lines, "small ")) icons.push_back(line);
    return icons;
}

std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

// Uses WM_GETTEXT because GetWindowText does not fetch the text of a control in another process.
// The result holds at most 1023 characters, and is empty if the window does not answer within 10
// seconds.
std::wstring WindowText(HWND hWnd) {
    wchar_t text[1024] = L"";
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(hWnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000, &result);
    return text;
}

std::wstring ControlText(HWND hDlg, int nID) {
    HWND hControl = ::GetDlgItem(hDlg, nID);
    return hControl ? WindowText(hControl) : L"<no control>";
}

// Walks the direct children for a visible one whose type bits say SS_ICON; null if the box shows
// no icon.
HICON MessageBoxIcon(HWND hBox) {
    for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        LONG style = ::GetWindowLongW(hChild, GWL_STYLE);
        if ((style & WS_VISIBLE) && (style & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(::SendMessageW(hChild, STM_GETICON, 0, 0));
    }
    return nullptr;
}

// The text has to be read before OK is posted, since its control goes away with the box.
std::wstring TakeMessageBox(HWND hBox) {
    std::wstring text = ControlText(hBox, 0xFFFF);  // the message box's text control
    ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    WaitGone(hBox);
    return text;
}

// An empty string means that no message box appeared in time.
std::wstring TakeViewerMessage(const CViewer& viewer, DWORD ms) {
    HWND hBox = WaitForDialog(viewer, L"パレトン", ms);
    return hBox ? TakeMessageBox(hBox) : std::wstring();
}

// Windows does not carry the structures of list view messages across processes, so their pointers
// must be valid in the viewer. This allocates a block there, which the other methods fill, pass by
// address and read back.
CRemoteList::CRemoteList(HWND hList) : m_hList(hList) {
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hList, &dwProcess);
    m_hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcess);
    if (m_hProcess) {
        m_pRemote = static_cast<BYTE*>(::VirtualAllocEx(m_hProcess, nullptr, kRemoteSize, MEM_COMMIT, PAGE_READWRITE));
    }
}

CRemoteList::~CRemoteList() {
    // MEM_RELEASE demands a size of 0 and frees the whole block; it needs the process handle,
    // which is therefore closed last.
    if (m_pRemote) ::VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
    if (m_hProcess) ::CloseHandle(m_hProcess);
}

// A timeout leaves the result 0, which callers see as no items or a refused request.
LRESULT CRemoteList::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(m_hList, message, wParam, lParam, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

int CRemoteList::Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)); }

// Asks for columns until the list refuses one, 16 at most. Formats and widths are appended to the
// caller's vectors when given.
std::vector<std::wstring> CRemoteList::Columns(std::vector<int>* pFormats, std::vector<int>* pWidths) const {
    std::vector<std::wstring> headers;
    for (int nCol = 0; nCol < 16; ++nCol) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        column.pszText = reinterpret_cast<wchar_t*>(m_pRemote + kTextOffset);
        column.cchTextMax = kTextChars;
        ::WriteProcessMemory(m_hProcess, m_pRemote, &column, sizeof column, nullptr);
        if (!Send(LVM_GETCOLUMNW, nCol, reinterpret_cast<LPARAM>(m_pRemote))) break;
        wchar_t text[256] = L"";
        ::ReadProcessMemory(m_hProcess, m_pRemote, &column, sizeof column, nullptr);
        ::ReadProcessMemory(m_hProcess, m_pRemote + kTextOffset, text, sizeof text - sizeof(wchar_t), nullptr);
        headers.push_back(text);
        if (pFormats) pFormats->push_back(column.fmt & LVCFMT_JUSTIFYMASK);
        if (pWidths) pWidths->push_back(column.cx);
    }
    return headers;
}

std::wstring CRemoteList::Text(int nRow, int nColumn) const {
    LVITEMW item = {};
    item.iSubItem = nColumn;
    item.pszText = reinterpret_cast<wchar_t*>(m_pRemote + kTextOffset);
    item.cchTextMax = kTextChars;
    ::WriteProcessMemory(m_hProcess, m_pRemote, &item, sizeof item, nullptr);
    // The message returns the length without the terminator, which sizes the string; 0 gives an
    // empty text and skips the read.
    LRESULT n = Send(LVM_GETITEMTEXTW, nRow, reinterpret_cast<LPARAM>(m_pRemote));
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(n, 0)), L'\0');
    if (n > 0) ::ReadProcessMemory(m_hProcess, m_pRemote + kTextOffset, &text[0], n * sizeof(wchar_t), nullptr);
    return text;
}

std::vector<std::wstring> CRemoteList::Row(int nRow, int nColumns) const {
    std::vector<std::wstring> texts;
    for (int nCol = 0; nCol < nColumns; ++nCol) texts.push_back(Text(nRow, nCol));
    return texts;
}

std::vector<int> CRemoteList::Selected() const {
    std::vector<int> rows;
    // The search begins after the row it is given, so -1 starts it at row 0, and the -1 returned
    // after the last selected row ends it.
    for (int nRow = -1; (nRow = static_cast<int>(Send(LVM_GETNEXTITEM, nRow, LVNI_SELECTED))) >= 0;) rows.push_back(nRow);
    return rows;
}

bool CRemoteList::IsFocused(int nRow) const { return Send(LVM_GETITEMSTATE, nRow, LVIS_FOCUSED) & LVIS_FOCUSED; }

RECT CRemoteList::ItemRect(int nRow) const {
    // The left field carries the request in, which part of the row to measure, and is overwritten
    // by the answer.
    RECT rect = {LVIR_BOUNDS, 0, 0, 0};
    ::WriteProcessMemory(m_hProcess, m_pRemote, &rect, sizeof rect, nullptr);
    Send(LVM_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(m_pRemote));
    ::ReadProcessMemory(m_hProcess, m_pRemote, &rect, sizeof rect, nullptr);
    return rect;
}

// A row counts as visible even if only part of it lies within the client area.
bool CRemoteList::IsVisible(int nRow) const {
    RECT item = ItemRect(nRow), client = {}, overlap = {};
    ::GetClientRect(m_hList, &client);
    return ::IntersectRect(&overlap, &item, &client) != FALSE;
}

void CRemoteList::Select(int nRow, bool bSelected) const {
    LVITEMW item = {};
    // The mask limits the change to the selection, so the row's focus and other states stay as
    // they are.
    item.stateMask = LVIS_SELECTED;
    item.state = bSelected ? LVIS_SELECTED : 0;
    ::WriteProcessMemory(m_hProcess, m_pRemote, &item, sizeof item, nullptr);
    Send(LVM_SETITEMSTATE, nRow, reinterpret_cast<LPARAM>(m_pRemote));
}

POINT CRemoteList::RowPoint(int nRow) const {
    RECT item = ItemRect(nRow);
    return {item.left + 10, (item.top + item.bottom) / 2};
}

POINT CRemoteList::CellOnScreen(int nRow, int nColumn) const {
    // Here left names the part wanted and top the column; the list replaces both with the cell's
    // rectangle in client coordinates.
    RECT rect = {LVIR_LABEL, nColumn, 0, 0};
    ::WriteProcessMemory(m_hProcess, m_pRemote, &rect, sizeof rect, nullptr);
    Send(LVM_GETSUBITEMRECT, nRow, reinterpret_cast<LPARAM>(m_pRemote));
    ::ReadProcessMemory(m_hProcess, m_pRemote, &rect, sizeof rect, nullptr);
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(m_hList, &point);
    return point;
}

// The text with its terminator must fit the block's text area, so 1791 characters is the limit.
int CRemoteList::StringWidth(const std::wstring& text) const {
    ::WriteProcessMemory(m_hProcess, m_pRemote + kTextOffset, text.c_str(), (text.size() + 1) * sizeof(wchar_t), nullptr);
    return static_cast<int>(Send(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(m_pRemote + kTextOffset)));
}

TestPicture FixturePicture(const std::wstring& fileName, const std::wstring& fixture) {
    // ctest hands the folder over as a Unix path; Wine shows the Unix root as drive Z.
    wchar_t folder[MAX_PATH] = L"";
    ::GetEnvironmentVariableW(L"ALBUM_FIXTURES", folder, MAX_PATH);
    std::wstring path = folder;
    // A folder "/a/b" becomes "Z:/a/b" here and "Z:\a\b" after the next line; a path that already
    // has a drive only gets its slashes turned.
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    TestPicture picture;
    picture.fileName = fileName;
    picture.bytes = ReadFileBytes(path + L"\\" + fixture);
    return picture;
}

// Writes each row as pairs of run length and colour index. Runs are 1 to 7 pixels long, cut at the
// row's end: width 10 in row 0 gives 1, 2, 4, 1, 2. A run must not be 0, because a zero byte there
// begins an escape such as end of line.
TestPicture MakeRle8Bmp(const std::wstring& fileName, int width, int height) {
    std::vector<BYTE> data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            int run = std::min(width - x, 1 + (x + y) % 7);
            data.push_back(static_cast<BYTE>(run));
            data.push_back(static_cast<BYTE>((x * 16 + y * 3) & 0xFF));
            x += run;
        }
        data.push_back(0);
        data.push_back(0);  // end of line
    }
    data.push_back(0);
    data.push_back(1);  // end of bitmap
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 8;
    spec.compression = 1;  // BI_RLE8
    spec.sizeImage = static_cast<uint32_t>(data.size());
    // Equal red, green and blue make a grey ramp: index 2 becomes 0x020202.
    for (uint32_t i = 0; i < 256; ++i) spec.colours.push_back(i * 0x010101u);
    spec.pixels = data;
    TestPicture picture;
    picture.fileName = fileName;
    picture.width = width;
    picture.height = height;
    picture.bytes = MakeBmp(spec);
    return picture;
}

// Packs in a subfolder, then moves the program to album.exe in the folder itself, replacing one
// already there. An empty string reports that packing or moving failed.
std::wstring PackAlbumAlone(const std::wstring& folder, const std::vector<TestPicture>& pictures,
                            const std::vector<std::wstring>& settings, const std::wstring& viewerExe) {
    std::wstring input = folder + L"\\input";
    ::CreateDirectoryW(input.c_str(), nullptr);
    std::wstring packed = PackAlbum(input, pictures, settings, viewerExe);
    std::wstring exe = folder + L"\\album.exe";
    if (packed.empty() || !::MoveFileExW(packed.c_str(), exe.c_str(), MOVEFILE_REPLACE_EXISTING)) return std::wstring();
    return exe;
}

// Builds the block as a 32-bit count, then for each picture its name, a zero byte, a 32-bit size
// and the bytes. Numbers go low byte first: 258 is 02 01 00 00. There must be at least as many
// names as pictures.
bool ReplacePictureBlock(const std::wstring& exe, const std::vector<std::string>& names,
                         const std::vector<TestPicture>& pictures) {
    std::vector<BYTE> block;
    auto put32 = [&block](uint32_t value) {
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    put32(static_cast<uint32_t>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        block.insert(block.end(), names[i].begin(), names[i].end());
        block.push_back(0);
        put32(static_cast<uint32_t>(pictures[i].bytes.size()));
        block.insert(block.end(), pictures[i].bytes.begin(), pictures[i].bytes.end());
    }
    // album-pack stores the blocks as Japanese; the same name and language replaces the block.
    HANDLE hUpdate = ::BeginUpdateResourceW(exe.c_str(), FALSE);
    if (!hUpdate) return false;
    BOOL bDone = ::UpdateResourceW(hUpdate, L"ImportData", MAKEINTRESOURCEW(138), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT),
                                   block.data(), static_cast<DWORD>(block.size()));
    // The second argument discards the changes when true, so a failed update is not written to the
    // program, and the result is then false as well.
    return ::EndUpdateResourceW(hUpdate, !bDone) && bDone;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Lists names without their path, leaving out folders, "." and ".." among them. Sorting makes the
// result independent of the order the file system gives; a folder that cannot be searched yields
// an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE hFind = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

// The bracketed words keep a missing key, or a value that is absent or not REG_SZ, distinct from
// an empty one.
std::wstring DesktopValue(const wchar_t* name) {
    wchar_t text[512] = L"";
    // One character is held back because a registry string may be stored without its terminator;
    // the zeroed array then supplies it.
    DWORD bytes = sizeof text - sizeof(wchar_t), type = 0;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) {
        return L"<no key>";
    }
    LONG r = ::RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS && type == REG_SZ ? std::wstring(text) : std::wstring(L"<missing>");
}

void SetDesktopValue(const wchar_t* name, const std::wstring& text) {
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS) return;
    ::RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(hKey);
}
