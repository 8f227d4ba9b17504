// The album maker as a person uses it: pictures given as arguments and dropped from Explorer
// (with a folder's files that give no picture named), moved and removed by its buttons, one that
// the viewer cannot show marked in its row, settings chosen, 作成 through the Save dialog with a
// typed name, the album compared block for block with album-pack's, shown by the viewer,
// previewed (the previews' files deleted once they have ended), opened again in the maker (as an
// argument and through 開く's Open dialog) and a folder added through フォルダ's dialog; a
// cancelled make writes nothing; every text whole and the window on the screen, at 96 and 144 dpi.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "maker/resource.h"
#include "tests/gui/dialog_support.h"

namespace {

const wchar_t kMakerCaption[] = L"アルバム作成";  // the main window and its message boxes
const wchar_t kSaveCaption[] = L"アルバムの保存";

std::wstring MakerProbeExe() { return BinDir() + L"\\AlbumMakerProbe.exe"; }

HWND Control(const CViewer& maker, int nID) { return ::GetDlgItem(maker.m_hWnd, nID); }

POINT CentreOf(HWND hWnd) {
    RECT r = {};
    ::GetWindowRect(hWnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A real click on a control of the maker, as a person's mouse makes it.
void ClickControl(const CViewer& maker, int nID) {
    MouseClick(CentreOf(Control(maker, nID)));
    ::Sleep(100);
}

// A click on a row's name (past its thumbnail).
void ClickRow(const CViewer& maker, const CRemoteList& list, int nRow) {
    POINT point = list.RowPoint(nRow);
    point.x += 60;
    ::ClientToScreen(Control(maker, IDC_PICTURE_LIST), &point);
    MouseClick(point);
    ::Sleep(100);
}

// The file the probe reads dropped paths from: named before the maker starts, which inherits
// the name; written before each drop.
std::wstring DropList(const std::wstring& folder) {
    const std::wstring list = folder + L"\\drop.txt";
    ::SetEnvironmentVariableW(L"ALBUM_PROBE_DROP", list.c_str());
    return list;
}

// A row's name on the screen (past its thumbnail).
POINT RowOnScreen(const CViewer& maker, const CRemoteList& list, int nRow) {
    POINT point = list.RowPoint(nRow);
    point.x += 60;
    ::ClientToScreen(Control(maker, IDC_PICTURE_LIST), &point);
    return point;
}

// Explorer's drop of files on the maker's window (the probe builds the shell's DROPFILES block).
void DropFiles(const CViewer& maker, const std::wstring& list, const std::vector<std::wstring>& paths) {
    std::string text;
    for (const std::wstring& path : paths) text += Utf8(path) + "\n";
    ASSERT_TRUE(WriteFileBytes(list, std::vector<BYTE>(text.begin(), text.end())));
    ::PostMessageW(maker.m_hWnd, ::RegisterWindowMessageW(L"AlbumMakerProbe.Drop"), 40, 40);
}

// Waits until the list holds n rows, every one checked; returns how many it holds.
int WaitRows(const CRemoteList& list, int n, DWORD ms = 20000) {
    DWORD start = ::GetTickCount();
    auto checking = [&list] {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Text(i, 3) == L"確認中...") return true;
        return false;
    };
    while ((list.Count() != n || checking()) && ::GetTickCount() - start < ms) ::Sleep(50);
    return list.Count();
}

std::vector<std::wstring> Names(const CRemoteList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Text(i, 0));
    return names;
}

// Clicks 作成, types name into the Save dialog and presses Enter; then the maker's message.
std::wstring MakeThroughSaveDialog(const CViewer& maker, const std::string& name, bool bCancel = false) {
    ClickControl(maker, IDOK);
    HWND hSave = WaitForDialog(maker, kSaveCaption);
    if (!hSave) return L"<no Save dialog>";
    ::SetForegroundWindow(hSave);
    ::Sleep(200);
    TypeKeys(name);
    KeyPress(VK_RETURN);
    WaitGone(hSave);
    if (bCancel) {
        // 中止 as soon as it shows, while the pictures are being fitted.
        DWORD start = ::GetTickCount();
        while (!::IsWindowVisible(Control(maker, IDC_STOP)) && ::GetTickCount() - start < 10000) ::Sleep(10);
        ClickControl(maker, IDC_STOP);
    }
    HWND hBox = WaitForDialog(maker, kMakerCaption, 60000);
    return hBox ? TakeMessageBox(hBox) : L"<no message>";
}

// Puts text on the clipboard, as copying a path from Explorer's address bar does.
bool CopyText(const std::wstring& text) {
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(wchar_t));
    if (!hText) return false;
    text.copy(static_cast<wchar_t*>(::GlobalLock(hText)), text.size());
    ::GlobalUnlock(hText);
    if (!::OpenClipboard(nullptr)) return false;
    ::EmptyClipboard();
    const bool bSet = ::SetClipboardData(CF_UNICODETEXT, hText) != nullptr;
    ::CloseClipboard();
    return bSet;
}

// The first visible edit control.
BOOL CALLBACK FindEdit(HWND hChild, LPARAM lParam) {
    wchar_t name[16] = L"";
    ::GetClassNameW(hChild, name, 16);
    if (std::wstring(name) != L"Edit" || !::IsWindowVisible(hChild)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hChild;
    return FALSE;
}

// A person's answer to a file or folder dialog: a click in its edit box, what it shows selected
// (Ctrl+A), then a name typed or a path pasted (Ctrl+V), and Enter.
bool AnswerDialog(HWND hDialog, const std::string& typed, const std::wstring& pasted = L"") {
    if (!hDialog) return false;
    ::SetForegroundWindow(hDialog);
    ::Sleep(200);
    HWND hEdit = nullptr;  // the name box, wherever it is nested
    ::EnumChildWindows(hDialog, FindEdit, reinterpret_cast<LPARAM>(&hEdit));
    if (!hEdit) return false;
    MouseClick(CentreOf(hEdit));
    ::Sleep(100);
    KeyChord(VK_CONTROL, 'A');
    TypeKeys(typed);
    if (!pasted.empty()) {
        if (!CopyText(pasted)) return false;
        KeyChord(VK_CONTROL, 'V');
    }
    KeyPress(VK_RETURN);
    return WaitGone(hDialog);
}

// The raw ImportData block nID of an executable.
std::vector<BYTE> Block(const std::wstring& exe, UINT nID) {
    std::vector<BYTE> bytes;
    HMODULE hModule = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hModule) return bytes;
    if (HRSRC hInfo = ::FindResourceExW(hModule, L"ImportData", MAKEINTRESOURCEW(nID), 0)) {
        const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(hModule, hInfo)));
        if (p) bytes.assign(p, p + ::SizeofResource(hModule, hInfo));
    }
    ::FreeLibrary(hModule);
    return bytes;
}

struct FindOther { DWORD except; int width, height; HWND found, hExcept; };

BOOL CALLBACK FindViewerOfSize(HWND hWnd, LPARAM lParam) {
    auto* find = reinterpret_cast<FindOther*>(lParam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    wchar_t name[16] = L"";
    ::GetClassNameW(hWnd, name, 16);
    RECT client = {};
    ::GetClientRect(hWnd, &client);
    if (process == find->except || process == ::GetCurrentProcessId() || hWnd == find->hExcept || !::IsWindowVisible(hWnd) ||
        std::wstring(name) != L"#32770" || client.right != find->width || client.bottom != find->height)
        return TRUE;
    find->found = hWnd;
    return FALSE;
}

// A viewer's window of another process whose client area is width x height (other than
// hExcept), within 20 s.
HWND WaitForViewerOfSize(const CViewer& maker, int width, int height, HWND hExcept = nullptr) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(maker.m_hWnd, &process);
    FindOther find = {process, width, height, nullptr, hExcept};
    for (int i = 0; i < 400 && !find.found; ++i) {
        ::EnumWindows(FindViewerOfSize, reinterpret_cast<LPARAM>(&find));
        if (!find.found) ::Sleep(50);
    }
    return find.found;
}

// The 試写 albums in the temporary folder (names only), sorted.
std::vector<std::wstring> Previews() {
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    std::vector<std::wstring> names;
    for (const std::wstring& name : FilesIn(temp))
        if (name.compare(0, 3, L"試写-") == 0) names.push_back(name);
    return names;
}

// Closes a viewer's window and waits until its process has ended; returns its program's file name.
std::wstring CloseViewer(HWND hWnd) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    HANDLE hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!hProcess) return L"<no process>";
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    ::QueryFullProcessImageNameW(hProcess, 0, path, &size);
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    const bool bEnded = ::WaitForSingleObject(hProcess, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(hProcess);
    const std::wstring name(path);
    return bEnded ? name.substr(name.find_last_of(L'\\') + 1) : L"<still running>";
}

// A value the maker keeps under HKCU\Software\AlbumViewer\AlbumMaker, as text; empty when none.
std::wstring MakerValue(const wchar_t* name) {
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\AlbumViewer\\AlbumMaker", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::wstring();
    BYTE data[1024] = {};
    DWORD type = 0, size = sizeof(data) - sizeof(wchar_t);
    std::wstring value;
    if (::RegQueryValueExW(hKey, name, nullptr, &type, data, &size) == ERROR_SUCCESS) {
        if (type == REG_SZ) value = reinterpret_cast<const wchar_t*>(data);
        if (type == REG_DWORD) value = std::to_wstring(*reinterpret_cast<const DWORD*>(data));
    }
    ::RegCloseKey(hKey);
    return value;
}

// The maker forgets the window size it remembered: it opens at its template's size.
void ForgetWindowSize() {
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\AlbumViewer\\AlbumMaker", 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    ::RegDeleteValueW(hKey, L"WindowWidth");
    ::RegDeleteValueW(hKey, L"WindowHeight");
    ::RegCloseKey(hKey);
}

TEST(Maker, MakesTheAlbumThatAlbumPackMakes) {
    const std::wstring dir = TestDir(), input = dir + L"\\input";
    ::CreateDirectoryW(input.c_str(), nullptr);
    const std::vector<TestPicture> pictures = {MakeBmp(L"a.bmp", 40, 30, 1), MakeBmp(L"b.bmp", 48, 32, 2),
                                               MakeBmp(L"c.bmp", 36, 28, 3), MakeBrokenBmp(L"broken.bmp")};
    for (const TestPicture& p : pictures) ASSERT_TRUE(WriteFileBytes(input + L"\\" + p.fileName, p.bytes));

    // Two pictures as Explorer passes them to a program, two dropped on its window.
    const std::wstring drop = DropList(dir);
    CViewer maker;
    ASSERT_TRUE(maker.Start(MakerProbeExe(), Quote(input + L"\\a.bmp") + L" " + Quote(input + L"\\broken.bmp")));
    CRemoteList list(Control(maker, IDC_PICTURE_LIST));
    ASSERT_TRUE(list.IsOpen());
    ASSERT_EQ(WaitRows(list, 2), 2);
    // With them a folder of files that give no picture: a note, a web page saved as .jpg, a copy
    // not yet written and a photo another program holds open. The maker names each, and why.
    const std::wstring others = dir + L"\\others";
    ::CreateDirectoryW(others.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(others + L"\\memo.txt", {'h', 'i'}));
    const std::string page = "<html>";
    ASSERT_TRUE(WriteFileBytes(others + L"\\写真.jpg", std::vector<BYTE>(page.begin(), page.end())));
    ASSERT_TRUE(WriteFileBytes(others + L"\\copy.jpg", {}));
    ASSERT_TRUE(WriteFileBytes(others + L"\\busy.jpg", pictures[0].bytes));
    HANDLE hBusy = ::CreateFileW((others + L"\\busy.jpg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hBusy, INVALID_HANDLE_VALUE);
    DropFiles(maker, drop, {input + L"\\b.bmp", input + L"\\c.bmp", others});
    HWND hLeftOut = WaitForDialog(maker, kMakerCaption);
    ::CloseHandle(hBusy);
    ASSERT_NE(hLeftOut, nullptr) << "nothing said of the folder's files";
    const std::wstring leftOut = TakeMessageBox(hLeftOut);
    for (const wchar_t* said : {L" の次の 2 個のファイルは BMP でも JPEG でもないため、追加しませんでした: memo.txt, 写真.jpg",
                                L" の次のファイルは空のため、追加しませんでした: copy.jpg",
                                L" の次のファイルは読めないため (ほかのプログラムが使用中など)、追加しませんでした: busy.jpg"})
        EXPECT_NE(leftOut.find(others + said), std::wstring::npos) << Utf8(leftOut);
    ASSERT_EQ(WaitRows(list, 4), 4);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a.BMP", L"broken.BMP", L"b.BMP", L"c.BMP"}));
    EXPECT_EQ(list.Row(0, 4), (std::vector<std::wstring>{L"a.BMP", L"40 x 30", L"3,654", L"OK"}));
    // The broken picture says why in its row, in Japanese; the others are fine.
    EXPECT_NE(list.Text(1, 3).find(L"この BMP には対応していません"), std::wstring::npos) << Utf8(list.Text(1, 3));
    EXPECT_EQ(list.Text(3, 3), L"OK");

    // c moves up past b, by a click on its row and one on 上へ.
    ClickRow(maker, list, 3);
    ClickControl(maker, IDC_UP);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a.BMP", L"broken.BMP", L"c.BMP", L"b.BMP"}));

    // Settings: the title bar on, a page every 8 seconds, a comment heading.
    ClickControl(maker, IDC_CAPTION);
    EXPECT_EQ(::SendMessageW(Control(maker, IDC_CAPTION), BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickControl(maker, IDC_ADVANCE);  // opens the list; Down and Enter choose the next entry
    KeyPress(VK_DOWN);
    KeyPress(VK_RETURN);
    EXPECT_EQ(WindowText(Control(maker, IDC_ADVANCE)), L"8 秒");
    ClickControl(maker, IDC_COMMENT_TITLE);
    TypeKeys("summer");

    // With the broken picture listed nothing is written.
    std::wstring message = MakeThroughSaveDialog(maker, "album1");
    EXPECT_NE(message.find(L"作成できませんでした"), std::wstring::npos) << Utf8(message);
    EXPECT_NE(message.find(L"broken.bmp: この BMP"), std::wstring::npos) << Utf8(message);
    EXPECT_FALSE(FileExists(input + L"\\album1.exe"));

    // Removed, the album is made where the pictures are, under the typed name with .exe.
    ClickRow(maker, list, 1);
    ClickControl(maker, IDC_REMOVE);
    ASSERT_EQ(Names(list), (std::vector<std::wstring>{L"a.BMP", L"c.BMP", L"b.BMP"}));
    message = MakeThroughSaveDialog(maker, "album1");
    const std::wstring album = input + L"\\album1.exe";
    EXPECT_NE(message.find(L"作成しました"), std::wstring::npos) << Utf8(message);
    EXPECT_NE(message.find(album), std::wstring::npos) << Utf8(message);
    ASSERT_TRUE(FileExists(album));

    // 試写 starts the album from a file of its own: the viewer's window at the first picture's size.
    // Another while the first still runs gets a file of its own.
    ClickControl(maker, IDC_PREVIEW);
    HWND hPreview = WaitForViewerOfSize(maker, 40, 30);
    ASSERT_NE(hPreview, nullptr) << "no preview";
    ClickControl(maker, IDC_PREVIEW);
    HWND hSecond = WaitForViewerOfSize(maker, 40, 30, hPreview);
    ASSERT_NE(hSecond, nullptr) << "no second preview";
    EXPECT_EQ(Previews().size(), 2u);
    const std::wstring first = CloseViewer(hPreview);

    // Closed, it remembers its size and the last folder, and deletes the preview that has ended;
    // the one still running keeps its file.
    const RECT window = maker.Window();
    ::PostMessageW(maker.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(maker.WaitExit(10000));
    EXPECT_EQ(MakerValue(L"LastFolder"), input);
    EXPECT_EQ(MakerValue(L"WindowWidth"), std::to_wstring(Width(window)));
    const std::vector<std::wstring> kept = Previews();
    const std::wstring second = CloseViewer(hSecond);
    EXPECT_NE(first, second);
    EXPECT_EQ(kept, std::vector<std::wstring>{second});

    // album-pack with the same choices writes the same blocks.
    const std::wstring blocks = dir + L"\\blocks";
    ASSERT_EQ(::Run(BinDir() + L"\\album-pack.exe",
                  {L"--caption", L"on", L"--advance", L"8", L"--comment-title", L"summer", L"-o", blocks,
                   input + L"\\a.bmp", input + L"\\c.bmp", input + L"\\b.bmp"},
                  dir),
              0);
    EXPECT_EQ(Block(album, 138), ReadFileBytes(blocks + L"\\138.bin"));
    EXPECT_EQ(Block(album, 139), ReadFileBytes(blocks + L"\\139.bin"));

    // The viewer shows it: the title bar with the first picture's name, the picture's size.
    {
        CViewer viewer;
        ASSERT_TRUE(viewer.Start(album));
        EXPECT_NE(viewer.Title().find(L"a"), std::wstring::npos) << Utf8(viewer.Title());
        EXPECT_NE(viewer.Style() & WS_CAPTION, 0u);
        EXPECT_EQ(Width(viewer.Client()), 40);
        EXPECT_EQ(Height(viewer.Client()), 30);
        ::PostMessageW(viewer.m_hWnd, WM_CLOSE, 0, 0);
        viewer.WaitExit(10000);
    }

    // Opened again in the maker: its pictures and settings, ready to change.
    CViewer again;
    ASSERT_TRUE(again.Start(MakerProbeExe(), Quote(album)));
    CRemoteList listAgain(Control(again, IDC_PICTURE_LIST));
    ASSERT_EQ(WaitRows(listAgain, 3), 3);
    EXPECT_EQ(Names(listAgain), (std::vector<std::wstring>{L"a.BMP", L"c.BMP", L"b.BMP"}));
    EXPECT_EQ(listAgain.Text(2, 3), L"OK");
    EXPECT_EQ(::SendMessageW(Control(again, IDC_CAPTION), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(Control(again, IDC_MENU_BAR), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(WindowText(Control(again, IDC_ADVANCE)), L"8 秒");
    EXPECT_EQ(WindowText(Control(again, IDC_COMMENT_TITLE)), L"summer");
    EXPECT_EQ(Width(again.Window()), Width(window));

    // Sorted by name, and the first picture turned right: 30 wide, 40 high.
    ClickControl(again, IDC_SORT_NAME);
    EXPECT_EQ(Names(listAgain), (std::vector<std::wstring>{L"a.BMP", L"b.BMP", L"c.BMP"}));
    ClickRow(again, listAgain, 0);
    ClickControl(again, IDC_TURN_RIGHT);
    ASSERT_EQ(WaitRows(listAgain, 3), 3);
    EXPECT_EQ(listAgain.Text(0, 1), L"30 x 40");
    EXPECT_EQ(listAgain.Text(0, 0), L"a.JPG");  // stored anew, turned
    EXPECT_EQ(listAgain.Text(0, 3), L"OK");

    // c dragged with the mouse onto the first row goes before it.
    MouseDrag(RowOnScreen(again, listAgain, 2), RowOnScreen(again, listAgain, 0));
    ::Sleep(200);
    EXPECT_EQ(Names(listAgain), (std::vector<std::wstring>{L"c.BMP", L"a.JPG", L"b.BMP"}));

    // 開く(O)... (the Open dialog starts in the album's folder, the last one) with its name typed
    // lists the album again, in place of the changed list.
    ClickControl(again, IDC_OPEN_ALBUM);
    ASSERT_TRUE(AnswerDialog(WaitForDialog(again, L"アルバムを開く"), "album1.exe"));
    ASSERT_EQ(WaitRows(listAgain, 3), 3);
    EXPECT_EQ(Names(listAgain), (std::vector<std::wstring>{L"a.BMP", L"c.BMP", L"b.BMP"}));
    // フォルダ(F)... (it starts in the last folder too) with the other folder's path pasted into its
    // edit box adds that folder's one picture now that nothing holds it open, and names what it
    // left out.
    ClickControl(again, IDC_ADD_FOLDER);
    ASSERT_TRUE(AnswerDialog(WaitForDialog(again, L"画像のあるフォルダの追加"), "", others));
    HWND hLeft = WaitForDialog(again, kMakerCaption);
    ASSERT_NE(hLeft, nullptr) << "nothing said of the folder's files";
    const std::wstring leftAgain = TakeMessageBox(hLeft);
    EXPECT_NE(leftAgain.find(others + L" の次の 2 個のファイルは BMP でも JPEG でもないため"), std::wstring::npos)
        << Utf8(leftAgain);
    EXPECT_EQ(leftAgain.find(L"busy.jpg"), std::wstring::npos) << Utf8(leftAgain);
    ASSERT_EQ(WaitRows(listAgain, 4), 4);
    EXPECT_EQ(Names(listAgain), (std::vector<std::wstring>{L"a.BMP", L"c.BMP", L"b.BMP", L"busy.BMP"}));
    EXPECT_EQ(listAgain.Text(3, 3), L"OK");

    // Closed, it deletes the preview the first maker left, which has ended since.
    ::PostMessageW(again.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(again.WaitExit(10000));
    EXPECT_EQ(Previews(), std::vector<std::wstring>{});
}

bool Overlap(const ChildLine& a, const ChildLine& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const ChildLine& inner, const ChildLine& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// IPA fonts under Wine are wider than the template's font, and a group of its own runs at 144 dpi:
// every control's text shows whole (a button's inside its edges, a check box's beside its box, a
// list's entries beside its arrow, the list's headings and columns), no control covers another (the settings
// lie inside their group), and the window fits the 1024x768 desktop's work area.
TEST(Maker, EveryControlShowsWholeAndFits) {
    ForgetWindowSize();
    CViewer maker;
    ASSERT_TRUE(maker.Start(MakerProbeExe()));
    const std::vector<std::string> lines = DescribeWindow(maker.m_hWnd);
    ASSERT_FALSE(lines.empty()) << "the probe did not describe the window";
    const int nDpi = DialogDpi(lines);
    ASSERT_GT(nDpi, 0);
    auto scaled = [nDpi](int n) { return ::MulDiv(n, nDpi, 96); };

    const std::vector<Measured> texts = MeasuredTexts(lines);
    EXPECT_GE(texts.size(), 30u);
    for (const Measured& m : texts) {
        const ChildLine& c = m.child;
        SCOPED_TRACE(c.text + " in control " + std::to_string(c.nID));
        const std::string className = c.className;
        const unsigned long type = c.style & BS_TYPEMASK;
        if (className == "Static") {
            EXPECT_LE(m.nWrapped, m.nHeight);
        } else if (className == "Button" && type == BS_GROUPBOX) {
            EXPECT_LE(m.cx + 2 * scaled(8), m.nWidth);
        } else if (className == "Button" && (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON)) {
            EXPECT_LE(m.cx + scaled(16), m.nWidth);  // the box and the gap after it
            EXPECT_LE(m.cy, m.nHeight);
        } else if (className == "Button") {
            EXPECT_LE(m.cx + 8, m.nWidth);  // the edges and the focus rectangle
            EXPECT_LE(m.cy + 4, m.nHeight);
        }
    }
    // A combo box's every entry beside its arrow (the text line is its chosen entry).
    std::map<int, ChildLine> children;
    for (const std::string& line : LinesOf(lines, "child ")) {
        const ChildLine c = ParseChild(line);
        if (c.nID > 0 && c.nID != 0xFFFF) children[c.nID] = c;
    }
    const std::vector<std::string> items = LinesOf(lines, "item ");
    EXPECT_GE(items.size(), 20u);
    for (const std::string& item : items) {
        int nID = 0, cx = 0;
        ASSERT_EQ(std::sscanf(item.c_str(), "item %d %d", &nID, &cx), 2);
        const ChildLine& combo = children[nID];
        EXPECT_LE(cx + ::GetSystemMetrics(SM_CXVSCROLL) + 8, combo.right - combo.left) << item;
    }
    // The list's headings whole, its columns side by side within it beside its scroll bar.
    int nColumns = 0;
    for (const std::string& column : LinesOf(lines, "column ")) {
        int nIndex = -1, nWidth = 0, nNeeded = 0;
        ASSERT_EQ(std::sscanf(column.c_str(), "column %d %d %d", &nIndex, &nWidth, &nNeeded), 3);
        EXPECT_GE(nWidth, nNeeded) << column << ": the heading is cut";
        nColumns += nWidth;
    }
    const ChildLine& list = children[IDC_PICTURE_LIST];
    EXPECT_LE(nColumns + ::GetSystemMetrics(SM_CXVSCROLL) + 4, list.right - list.left);

    std::vector<ChildLine> all;
    for (const std::string& line : LinesOf(lines, "child ")) all.push_back(ParseChild(line));
    ASSERT_EQ(all.size(), 38u);
    const ChildLine& group = children[IDC_SETTINGS_GROUP];
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const ChildLine &a = all[i], &b = all[j];
            if (a.nID == IDC_SETTINGS_GROUP || b.nID == IDC_SETTINGS_GROUP) continue;
            EXPECT_FALSE(Overlap(a, b)) << a.text << " (" << a.nID << ") and " << b.text << " (" << b.nID << ")";
        }
        if (all[i].nID != IDC_SETTINGS_GROUP && Overlap(all[i], group)) {
            ChildLine within = group;
            within.top += scaled(14);  // below its caption
            EXPECT_TRUE(Inside(all[i], within)) << all[i].text << " (" << all[i].nID << ") across the group's edge";
        }
    }

    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT window = maker.Window();
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    EXPECT_GT(Width(work), 1000);  // the 1024x768 desktop
    ::PostMessageW(maker.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(maker.WaitExit(10000));
}

TEST(Maker, ACancelledMakeWritesNothing) {
    const std::wstring dir = TestDir();
    const TestPicture photo = MakeBmp(L"photo.bmp", 1200, 900, 7);
    ASSERT_TRUE(WriteFileBytes(dir + L"\\photo.bmp", photo.bytes));
    const std::wstring drop = DropList(dir);
    CViewer maker;
    ASSERT_TRUE(maker.Start(MakerProbeExe()));
    CRemoteList list(Control(maker, IDC_PICTURE_LIST));
    // The same photo forty times, numbered after an album title, each fitted to a small screen:
    // long enough to be stopped part way.
    DropFiles(maker, drop, std::vector<std::wstring>(40, dir + L"\\photo.bmp"));
    ASSERT_EQ(WaitRows(list, 40, 60000), 40);
    ClickControl(maker, IDC_NAMES_TITLE);
    ClickControl(maker, IDC_TITLE);
    TypeKeys("trip");
    ClickControl(maker, IDC_FIT);
    KeyPress(VK_DOWN);
    KeyPress(VK_RETURN);
    ASSERT_NE(WindowText(Control(maker, IDC_FIT)).find(L"1024x768"), std::wstring::npos);
    // Fitted, the photo is stored as a JPEG: the rows are checked again and name it so.
    ASSERT_EQ(WaitRows(list, 40, 60000), 40);
    EXPECT_EQ(list.Text(39, 3), L"OK");
    EXPECT_EQ(list.Text(39, 0), L"trip40.JPG");

    const std::wstring message = MakeThroughSaveDialog(maker, "stopped", true);
    EXPECT_NE(message.find(L"中止しました"), std::wstring::npos) << Utf8(message);
    EXPECT_FALSE(FileExists(dir + L"\\stopped.exe"));
    EXPECT_EQ(FilesIn(dir), (std::vector<std::wstring>{L"drop.txt", L"photo.bmp"}));
    ::PostMessageW(maker.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(maker.WaitExit(10000));
}

}  // namespace
