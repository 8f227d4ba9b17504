// What the tests of the secondary dialogs, restoring and the wallpaper use besides gui_support:
// the viewer's dialogs and message boxes found and read from outside, its list view read through
// the viewer's own memory, files read back, and the desktop settings.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/gui/gui_support.h"

// A visible top-level dialog (or message box) of the viewer's thread with this caption, other
// than the main window; null when none came within ms.
HWND WaitForDialog(const CViewer& viewer, const std::wstring& caption, DWORD ms = 10000);
// True when the window is gone (its dialog ended) within ms.
bool WaitGone(HWND hWnd, DWORD ms = 10000);
// Sends a command that must finish without opening anything: true when its handler returned
// within a few seconds (a message box would hold it) and no dialog is open.
bool CompletesWithoutDialog(const CViewer& viewer, UINT nCommand);
// Posts a command to the viewer and waits for the dialog it opens.
HWND OpenDialog(const CViewer& viewer, UINT nCommand, const std::wstring& caption);

// Probe build only: a window of the viewer described from inside (dialog_probe.cpp): its icons,
// base units, font, menu bar and controls, one line each; empty when no report came.
std::vector<std::string> DescribeWindow(HWND hWnd);
// A "child" line of a description.
struct ChildLine {
    int nID = 0;
    char className[64] = "";
    unsigned long style = 0, exStyle = 0;
    long left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};
ChildLine ParseChild(const std::string& line);
// A control's text as the probe measured it in the control's font: on one line (cx x cy), its
// height wrapped at the control's client width, and that client area.
struct Measured {
    ChildLine child;
    int cx = 0, cy = 0, nWrapped = 0, nWidth = 0, nHeight = 0;
};
// The measured texts of a described window's controls.
std::vector<Measured> MeasuredTexts(const std::vector<std::string>& lines);
std::vector<Measured> MeasuredTexts(HWND hDlg);
// The dots per inch of a described window; a group run at a DPI of its own names it in
// ALBUM_GUI_DPI, and the window must have it.
int DialogDpi(const std::vector<std::string>& lines);
// Its "big" and "small" icon lines.
std::vector<std::string> WindowIcons(HWND hWnd);
// The lines of a description that begin with prefix (e.g. "big ", "child "), prefix included.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& prefix);

std::wstring WindowText(HWND hWnd);  // WM_GETTEXT, which also reaches another process's controls
std::wstring ControlText(HWND hDlg, int nID);
// The icon a message box shows; null when it shows none.
HICON MessageBoxIcon(HWND hBox);
// The text of a message box; closes it with OK and waits until it is gone.
std::wstring TakeMessageBox(HWND hBox);
// Waits for the viewer's message box ("パレトン") and takes it; empty when none came.
std::wstring TakeViewerMessage(const CViewer& viewer, DWORD ms = 10000);

// A list view of another process, read through memory allocated in that process.
class CRemoteList {
public:
    explicit CRemoteList(HWND hList);
    ~CRemoteList();
    CRemoteList(const CRemoteList&) = delete;
    CRemoteList& operator=(const CRemoteList&) = delete;

    bool IsOpen() const { return m_pRemote != nullptr; }
    int Count() const;
    // Header texts with their alignment (LVCFMT_*) and widths.
    std::vector<std::wstring> Columns(std::vector<int>* pFormats = nullptr, std::vector<int>* pWidths = nullptr) const;
    std::wstring Text(int nRow, int nColumn) const;
    std::vector<std::wstring> Row(int nRow, int nColumns) const;
    std::vector<int> Selected() const;
    bool IsFocused(int nRow) const;
    bool IsVisible(int nRow) const;  // wholly or partly inside the list's client area
    // Selects (adds to the selection) or deselects a row.
    void Select(int nRow, bool bSelected) const;
    // The client-area point at the middle of a row's first column.
    POINT RowPoint(int nRow) const;
    // The screen point at the middle of a row's text in a column.
    POINT CellOnScreen(int nRow, int nColumn) const;
    // The width of a text in the list's font (LVM_GETSTRINGWIDTH).
    int StringWidth(const std::wstring& text) const;

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
    RECT ItemRect(int nRow) const;

    HWND m_hList;
    HANDLE m_hProcess = nullptr;
    BYTE* m_pRemote = nullptr;  // a page in the viewer for structures and texts
};

// A picture file of the committed fixtures (ALBUM_FIXTURES), e.g. L"imaging\\photo-100x75.jpg".
TestPicture FixturePicture(const std::wstring& fileName, const std::wstring& fixture);
// An 8-bit RLE-compressed BMP of w x h: runs of a few colours, a grey palette.
TestPicture MakeRle8Bmp(const std::wstring& fileName, int width, int height);

// PackAlbum with the pictures in a subfolder "input" of folder and the album alone in folder, so
// that files the viewer writes beside itself meet none of its inputs (Windows names ignore case).
std::wstring PackAlbumAlone(const std::wstring& folder, const std::vector<TestPicture>& pictures,
                            const std::vector<std::wstring>& settings, const std::wstring& viewerExe);

// Replaces the picture block of an album made by PackAlbum with one whose entries carry these
// names (Shift_JIS bytes, anything album-pack would refuse too) and the pictures' bytes.
bool ReplacePictureBlock(const std::wstring& exe, const std::vector<std::string>& names,
                         const std::vector<TestPicture>& pictures);

bool FileExists(const std::wstring& path);
// Every file in a folder (names only), sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);
// A REG_SZ value under HKEY_CURRENT_USER\Control Panel\desktop; "<missing>" when there is none.
std::wstring DesktopValue(const wchar_t* name);
void SetDesktopValue(const wchar_t* name, const std::wstring& text);
