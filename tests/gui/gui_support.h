// What the GUI tests use to drive the real viewer: test pictures and albums made with album-pack
// (gui_support.cpp), a running viewer found by its window and the reports of the probe build
// (viewer_session.cpp, probe.cpp), the screen under its client area (screen.cpp). Everything
// runs in one Wine session, inside one virtual desktop.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "album/album.h"

struct RenderState;

// The folder of the programs (the driver, the viewers, album-pack.exe).
std::wstring BinDir();
// A fresh folder for the running test, inside ALBUM_GUI_WORK.
std::wstring TestDir();
std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& text);
// An argument of a command line, in quotes.
std::wstring Quote(const std::wstring& arg);
// Runs a program in folder and returns its exit code, or -1 when it could not run in time.
int Run(const std::wstring& exe, const std::vector<std::wstring>& args, const std::wstring& folder);
bool WriteFileBytes(const std::wstring& path, const std::vector<BYTE>& bytes);
// The whole file, read while another process may replace it; empty when it cannot be read.
std::vector<BYTE> ReadFileBytes(const std::wstring& path);
std::string ReadFileText(const std::wstring& path);

// A 24-bit picture and its pixels (0xRRGGBB, top row first).
struct TestPicture {
    std::wstring fileName;
    std::vector<BYTE> bytes;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// A 24-bit BMP of w x h whose pixels follow a pattern of its own for each seed.
TestPicture MakeBmp(const std::wstring& fileName, int width, int height, uint32_t seed);
// A picture the viewer cannot show: "BM" and then a header it refuses.
TestPicture MakeBrokenBmp(const std::wstring& fileName);
// A file of other bytes: no picture format at all.
TestPicture MakeFile(const std::wstring& fileName, const std::string& bytes);

// Writes the pictures into folder and runs album-pack --unchecked there (settings as album-pack
// takes them) to make a copy of viewerExe holding them. Returns the new viewer's path, empty on failure.
std::wstring PackAlbum(const std::wstring& folder, const std::vector<TestPicture>& pictures,
                       const std::vector<std::wstring>& settings, const std::wstring& viewerExe);
std::wstring ViewerExe();  // AlbumViewer.exe, the shipped viewer (it carries the demo album)

// The album blocks of a viewer executable as it finds them, parsed.
struct CAlbumOf {
    explicit CAlbumOf(const std::wstring& exe);
    ~CAlbumOf();
    CAlbumOf(const CAlbumOf&) = delete;
    CAlbumOf& operator=(const CAlbumOf&) = delete;
    // The bytes of picture n (1-based).
    std::vector<BYTE> Picture(UINT n) const;

    HMODULE m_hModule = nullptr;
    AlbumData m_album;
    BOOL m_ok = FALSE;
};
std::wstring ProbeExe();   // AlbumViewerProbe.exe, the same viewer with the probe

// A running viewer. Commands, timers and mouse messages are sent (the viewer has handled them
// when the call returns); keys are posted, as the dialog manager must see them in the queue.
class CViewer {
public:
    ~CViewer();
    // Starts exe (with arguments, a command line's tail) and waits for its window. False when
    // no window came.
    bool Start(const std::wstring& exe, const std::wstring& arguments = L"");
    // True when the process has ended within ms.
    bool WaitExit(DWORD ms);
    bool Running() const;

    std::wstring Title() const;
    // Another visible window of the viewer's process (a message box, a dialog), or nullptr.
    HWND WaitForOtherWindow(DWORD ms) const;
    // The visible top-level windows of the viewer's thread of a class, other than the main window:
    // "#32770" for its dialogs and message boxes, "#32768" for an open popup menu.
    std::vector<HWND> WindowsOfClass(const wchar_t* className) const;
    // Waits for the title, which timers change by themselves; returns the last title seen.
    std::wstring WaitTitle(const std::wstring& expected, DWORD ms) const;
    RECT Window() const;
    RECT Client() const;  // in screen coordinates
    DWORD Style() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD ExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Command(UINT nID) const { Send(WM_COMMAND, nID, 0); }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Sends a message whose lParam points to data, which is copied into the viewer's memory first
    // (the system carries no such data across processes for messages it does not know).
    LRESULT SendWithData(UINT message, WPARAM wParam, const void* pData, size_t nBytes) const;
    void Key(UINT vk) const;
    // Mouse messages at client coordinates.
    void Mouse(UINT message, int x, int y) const;
    void Click(int x, int y) const;
    // A client point on the screen.
    POINT ScreenPoint(int x, int y) const;

    // Probe build only: the report after a dump (menu bar, system menu, cursor), or of the
    // context menu opened at the given screen point.
    std::string Dump() const;
    std::string ContextMenu(int x, int y) const;
    // Probe build only: a real right click at the screen point and the report of the context menu
    // it opened, once the menu is on the screen, where it stays for real keys; then, once a key
    // has closed it, waiting until the viewer has left the menu and handled the command chosen.
    std::string RightClickContextMenu(POINT screen) const;
    void WaitMenuDone() const;
    // The client area as the viewer's process reads it back, and what each of colours becomes on
    // this screen (shown[colour]). False when the probe did not answer.
    bool Capture(const std::vector<uint32_t>& colours, std::vector<uint32_t>* pPixels,
                 std::vector<std::pair<uint32_t, uint32_t>>* pShown) const;
    // Another application realizes a palette of its own in the foreground; returns the report.
    std::string OtherPalette() const;
    // Probe build only: the left-button messages the viewer's thread has taken from its queue,
    // once there are n of them (the last one handled), as "down", "up" or "dblclk" followed by
    // "main" (the viewer's window) or "other" (one of its dialogs). Fewer when no more came.
    std::vector<std::string> WaitButtons(size_t n) const;
    // Probe build only: the keys and wheel turns the viewer's thread has taken from its queue,
    // once there are n of them (the last one handled): "keydown VK", "keyup VK", "syskeydown VK",
    // "syskeyup VK" (decimal virtual keys) or "wheel DELTA". Fewer when no more came.
    std::vector<std::string> WaitKeys(size_t n) const;
    // Probe build only: which system icon (exclamation, hand, question, asterisk, other, none)
    // an icon handle of the viewer's process is.
    std::string SystemIconName(HICON hIcon) const;

    HWND m_hWnd = nullptr;

private:
    std::string WaitReport(const std::string& firstLine) const;

    PROCESS_INFORMATION m_process = {};
    std::wstring m_reportPath;
};

// Real input, as a person's mouse makes it: SendInput with the absolute screen position in
// every event, a button held about 50 ms. The system itself turns it into captures, double clicks
// and releases, at whatever window lies under the pointer when each event arrives.
void MouseMoveTo(POINT screen);
void MousePress(POINT screen);
void MouseRelease(POINT screen);
void MouseClick(POINT screen);
void MouseDoubleClick(POINT screen);  // two clicks 50 ms apart, well inside the double-click time
void MouseDrag(POINT from, POINT to);  // press, move half way, then to the end, release
void MouseRightClick(POINT screen);   // the right button, as for the context menu
// The wheel turned by nDelta (WHEEL_DELTA a notch, positive away from the person), over a point.
void MouseWheel(POINT screen, int nDelta);
// A key pressed and released, from the keyboard (its scan code, extended where the key is), to the
// window that has the focus.
void KeyPress(WORD vk);
// A key pressed while modifier (VK_MENU for Alt, VK_SHIFT, VK_CONTROL) is held.
void KeyChord(WORD modifier, WORD vk);
// Typed on the keyboard, key by key (letters, digits and the punctuation of a US keyboard).
void TypeKeys(const std::string& text);

// The screen under the client area, 0xRRGGBB, top row first.
std::vector<uint32_t> CaptureClient(const CViewer& viewer);
// The picture part of the display path's bitmap (imaging/render.h) in the colours it holds (through
// its colour table at 8 bits and fewer), 0xRRGGBB, top row first.
std::vector<uint32_t> DisplayedPixels(const RenderState& state);
// The screen under the client area once it equals expected (painting may lag); on a mismatch
// the last capture. *pDifferent counts the pixels that differ, by more than nTolerance in a
// channel.
std::vector<uint32_t> WaitForPixels(const CViewer& viewer, const std::vector<uint32_t>& expected, int* pDifferent,
                                    int nTolerance = 0);

// A 24-bit BMP file of pixels (0xRRGGBB, top row first).
std::vector<BYTE> EncodeBmp(const std::vector<uint32_t>& pixels, int width, int height);
// Writes pixels (0xRRGGBB, top row first) as a 24-bit BMP, to look at after a failure.
void SaveBmp(const std::wstring& path, const std::vector<uint32_t>& pixels, int width, int height);
// Compares the client area with expected (waiting for painting); on a mismatch writes the
// screen and the expectation as NAME-screen.bmp and NAME-expected.bmp into the test's folder.
// Returns how many pixels differ (by more than nTolerance in a channel).
int CompareClient(const CViewer& viewer, const std::vector<uint32_t>& expected, const std::wstring& name,
                  int nTolerance = 0);

// On a screen of 256 colours, what the screen shows is the expectation's colours as the screen
// shows them (its colours are the display bitmap's colour table, at most 256). Compares the
// viewer's own read-back with that, as CompareClient does; returns how many pixels differ (waiting
// for painting until no more than nAllowed do).
int CompareClientOnPaletteScreen(const CViewer& viewer, const std::vector<uint32_t>& expected,
                                 const std::wstring& name, int nAllowed = 0);
// A number after "name " in a probe report, -1 when absent.
int ReportValue(const std::string& report, const std::string& name);

// Lines of a probe report section, e.g. Section(report, "menubar") gives its items.
std::vector<std::string> Section(const std::string& report, const std::string& name);

// Whether the viewer stands where centring puts it on the screen: the window centred
// horizontally, and the client area's top SM_CYDLGFRAME above the screen's middle minus the
// frame below it (centred exactly when a dialog frame lies below it, 3 pixels low without one).
bool IsCentred(const CViewer& viewer);

int Width(const RECT& r);
int Height(const RECT& r);
