/*
 * Runs the main window from start-up to closing and hands its messages to their handlers.
 * OnInitDialog records the template's layout before LoadPlacement may resize the window, and
 * OnSize works out every later position from that record. News from the checker and the job
 * arrives as private messages through OnMessage, so its handlers run on the window's own thread.
 * Closing goes through OnDestroy, which stops the checker and saves the size and folder while the
 * window still exists; the destructor then waits for the worker.
 */
#include "maker/maker_dlg.h"

#include "framework/win32/drop_files.h"
#include "framework/win32/reg_key.h"
#include "framework/win32/winapp.h"
#include "maker/previews.h"
#include "maker/resource.h"

namespace {

// Where the window's size and the last folder are remembered.
constexpr const wchar_t kRegistryKey[] = L"Software\\AlbumViewer\\AlbumMaker";

// How each control follows the window's edges when it is resized: the list grows with it, the
// buttons beside it keep to the right edge, everything below it keeps to the bottom.
struct AnchorRule { int nID; bool moveX, moveY, growX, growY; };
// Matched by control id in RememberLayout; a move flag adds the window's growth to the position, a
// grow flag adds it to the size. The progress bar, for one, moves down with the bottom edge and
// widens with the right one.
const AnchorRule kAnchorRules[] = {
    {IDC_PICTURES_LABEL, false, false, false, false},
    {IDC_PICTURE_LIST, false, false, true, true},
    {IDC_ADD, true, false, false, false},       {IDC_ADD_FOLDER, true, false, false, false},
    {IDC_OPEN_ALBUM, true, false, false, false}, {IDC_UP, true, false, false, false},
    {IDC_DOWN, true, false, false, false},      {IDC_REMOVE, true, false, false, false},
    {IDC_SORT_NAME, false, true, false, false}, {IDC_SORT_DATE, false, true, false, false},
    {IDC_TURN_LEFT, false, true, false, false}, {IDC_TURN_RIGHT, false, true, false, false},
    {IDC_PROGRESS, false, true, true, false},   {IDC_STOP, true, true, false, false},
    {IDC_PREVIEW, true, true, false, false},    {IDOK, true, true, false, false},
    {IDCANCEL, true, true, false, false},
};
// The settings group and the controls inside it keep to the bottom edge.
bool InSettings(int nID) { return nID >= IDC_SETTINGS_GROUP && nID <= IDC_COMMENT; }

}  // namespace

CAlbumMakerDlg::CAlbumMakerDlg() : CDialog(IDD_ALBUM_MAKER) {}

// A std::thread destroyed while joinable ends the program, so the worker is joined here. The
// cancel flag goes up first, or the join would last until the whole album is made.
CAlbumMakerDlg::~CAlbumMakerDlg() {
    m_bCancel = true;
    if (m_worker.joinable()) m_worker.join();
}

BOOL CAlbumMakerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HICON hIcon = AfxGetApp()->LoadIcon(IDI_MAKER);
    SetIcon(hIcon, TRUE);
    SetIcon(hIcon, FALSE);
    m_progress.m_hWnd = GetDlgItem(IDC_PROGRESS);
    // Has to come before LoadPlacement: that one resizes the window and needs the template's size
    // as its lower limit.
    RememberLayout();
    InitList();
    InitSettings();
    LoadPlacement();
    DragAcceptFiles(TRUE);
    // Added once the window shows, so that a message about them stands over it.
    if (!m_startPaths.empty()) ::PostMessageW(m_hWnd, WM_MAKER_START, 0, 0);
    return TRUE;
}

void CAlbumMakerDlg::RememberLayout() {
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    m_templateClient = {client.Width(), client.Height()};
    m_templateWindow = {window.Width(), window.Height()};
    // The anchors are stored in the order GetWindow walks the children, because OnSize pairs them
    // with the windows by position alone. A control created, destroyed or restacked after this
    // would shift the pairing.
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        Anchor anchor = {::GetDlgCtrlID(hChild), {}, false, false, false, false};
        ::GetWindowRect(hChild, &anchor.rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&anchor.rect), 2);
        // The group's rule is only a starting point: an entry in the table for the same id
        // overwrites all four flags.
        if (InSettings(anchor.nID)) anchor.moveY = true;
        for (const AnchorRule& rule : kAnchorRules) {
            if (rule.nID != anchor.nID) continue;
            anchor.moveX = rule.moveX;
            anchor.moveY = rule.moveY;
            anchor.growX = rule.growX;
            anchor.growY = rule.growY;
        }
        // The static labels of the settings have no id of their own: they follow their group.
        if (anchor.nID == -1 || anchor.nID == 0xFFFF) anchor.moveY = true;
        anchor.nID = 0;  // matched by window from here on
        m_anchors.push_back(anchor);
    }
}

void CAlbumMakerDlg::OnSize(int cx, int cy) {
    // Sizes that come before RememberLayout have no anchors to work with, and a minimised window
    // reports 0 by 0, which would squeeze the controls.
    if (m_anchors.empty() || cx == 0 || cy == 0) return;
    // The difference is taken from the template, not from the last size, so repeated resizing adds
    // up no error. With a template 400 wide and a client area now 500 wide, dx is 100: a button at
    // x 320 goes to 420, and a list 300 wide becomes 400.
    const int dx = cx - m_templateClient.cx, dy = cy - m_templateClient.cy;
    HDWP hDefer = ::BeginDeferWindowPos(static_cast<int>(m_anchors.size()));
    size_t i = 0;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild && i < m_anchors.size();
         hChild = ::GetWindow(hChild, GW_HWNDNEXT), ++i) {
        const Anchor& a = m_anchors[i];
        int x = a.rect.left + (a.moveX ? dx : 0), y = a.rect.top + (a.moveY ? dy : 0);
        int w = a.rect.right - a.rect.left + (a.growX ? dx : 0), h = a.rect.bottom - a.rect.top + (a.growY ? dy : 0);
        // Each call may return a different handle, or null on failure; after a null no further
        // control is queued and EndDeferWindowPos is skipped. SWP_NOZORDER also keeps the child
        // order that the anchors depend on.
        if (hDefer) hDefer = ::DeferWindowPos(hDefer, hChild, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hDefer) ::EndDeferWindowPos(hDefer);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CAlbumMakerDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo) {
    // The template's size is zero until RememberLayout has run; till then the system's own limits
    // stand.
    if (m_templateWindow.cx == 0) return;
    pInfo->ptMinTrackSize.x = m_templateWindow.cx;
    pInfo->ptMinTrackSize.y = m_templateWindow.cy;
}

void CAlbumMakerDlg::OnDropFiles(HDROP hDrop) {
    CDropFiles files(hDrop);
    std::vector<CString> paths;
    for (UINT i = 0, n = files.GetCount(); i < n; ++i) paths.push_back(files.GetFile(i));
    AddPaths(paths);
}

void CAlbumMakerDlg::LoadPlacement() {
    CRegKey key;
    // Without the key, as on a first run, the window keeps its template size and the last folder
    // stays empty.
    if (key.Open(HKEY_CURRENT_USER, kRegistryKey, KEY_READ) != ERROR_SUCCESS) return;
    key.QueryStringValue(L"LastFolder", m_lastFolder);
    DWORD width = 0, height = 0;
    // Width and height count only as a pair. The folder was read before them, so it is kept even
    // when they are missing.
    if (key.QueryDWORDValue(L"WindowWidth", width) != ERROR_SUCCESS ||
        key.QueryDWORDValue(L"WindowHeight", height) != ERROR_SUCCESS)
        return;
    // Kept within the screen's work area, never below the template's size.
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A stored number too large for a LONG turns negative here, and the first two tests raise it
    // to the template's size.
    LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
    if (w < m_templateWindow.cx) w = m_templateWindow.cx;
    if (h < m_templateWindow.cy) h = m_templateWindow.cy;
    if (w > work.right - work.left) w = work.right - work.left;
    if (h > work.bottom - work.top) h = work.bottom - work.top;
    // Only the size is remembered; the window is centred. A width of 800 in a work area 1920 wide
    // leaves (1920 - 800) / 2 = 560 on the left.
    SetWindowPos(nullptr, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, w,
                 h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAlbumMakerDlg::SavePlacement() {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kRegistryKey) != ERROR_SUCCESS) return;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        const RECT& r = placement.rcNormalPosition;  // the size it has when not minimised or maximised
        key.SetDWORDValue(L"WindowWidth", static_cast<DWORD>(r.right - r.left));
        key.SetDWORDValue(L"WindowHeight", static_cast<DWORD>(r.bottom - r.top));
    }
    // An empty folder is not written, so the one stored earlier survives.
    if (!m_lastFolder.IsEmpty()) key.SetStringValue(L"LastFolder", m_lastFolder);
}

void CAlbumMakerDlg::SetLastFolder(const CString& path) {
    // The folder part of a file's path, or the folder itself.
    DWORD attributes = ::GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
    // first. A path that cannot be looked up is then cut at its last slash like a file's.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_lastFolder = path;
        return;
    }
    std::u16string text = path.Str();
    size_t slash = text.find_last_of(u"\\/");
    // "C:\Pics\a.jpg" gives "C:\Pics"; a bare name without a slash leaves the last folder as it
    // was.
    if (slash != std::u16string::npos) m_lastFolder = CString(text.substr(0, slash));
}

void CAlbumMakerDlg::OnDestroy() {
    // The checker holds this window's handle from InitList, so it is stopped before the window
    // goes.
    m_checker.Stop();
    SavePlacement();
    DeleteOldPreviews();
}

BOOL CAlbumMakerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        *pResult = 0;
        return TRUE;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        *pResult = 0;
        return TRUE;
    case WM_LBUTTONUP:
        if (!m_bDragging) return FALSE;
        // The cast to short keeps the sign: with the mouse captured, a release left of or above
        // the window has negative coordinates, and 0xFFFB must read as -5, not 65531.
        OnDragMouseUp(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        *pResult = 0;
        return TRUE;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag without moving a row. The message
        // also follows the ReleaseCapture in OnDragMouseUp, where the flag is already down.
        m_bDragging = false;
        return FALSE;
    case WM_MAKER_PROGRESS:
        OnProgress(static_cast<int>(wParam));
        *pResult = 0;
        return TRUE;
    case WM_MAKER_CHECKED:
        OnChecked(reinterpret_cast<CheckedPicture*>(lParam));
        *pResult = 0;
        return TRUE;
    case WM_MAKER_START:
        AddPaths(m_startPaths);
        *pResult = 0;
        return TRUE;
    case WM_MAKER_DONE:
        OnJobDone(static_cast<int>(wParam));
        *pResult = 0;
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return CDialog::OnMessage(message, wParam, lParam, pResult);
    }
}
