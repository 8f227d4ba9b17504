// CAlbumViewerDlg: the main window. One dialog that shows one picture at a time, exactly the
// picture's size, and owns the album, the page state, the display bitmap and the menus.
//
// Its members are split by concern: start-up and the album (startup.cpp, read_album.cpp), the
// picture and painting (picture.cpp, sizing.cpp, paint.cpp), pages, title and timers
// (navigation.cpp), commands and menus (commands.cpp, menus.cpp), the mouse (mouse.cpp), the keys
// and the wheel (keys.cpp), the message dispatch (messages.cpp), and the commands of the
// secondary dialogs, restoring and the wallpaper (about_dlg.cpp, comment_dlg.cpp,
// image_list_dlg.cpp, restore.cpp, wallpaper.cpp). The work area (work_area.cpp) and the dialogs'
// run-time layout (dialog_layout.cpp) serve several of them.
#pragma once
#include <windows.h>

#include "album/album.h"
#include "framework/cstring.h"
#include "framework/memfile.h"
#include "framework/win32/dialog.h"
#include "framework/win32/gdi.h"
#include "framework/win32/menu.h"
#include "framework/win32/point_rect.h"
#include "imaging/dib.h"
#include "jpeg/jpeg.h"

// A display bitmap with its description and palette, as a load makes it before the window takes
// it over (as m_bmi, m_imageInfo, m_hBitmap, m_pBits and m_palette).
struct DisplayBitmap {
    DibInfo bmi;
    JpegImageInfo imageInfo;
    HBITMAP hBitmap;
    void* pBits;
    HPALETTE hPalette;  // none for pictures without a colour table
};

class CAlbumViewerDlg : public CDialog {
public:
    explicit CAlbumViewerDlg(CWnd* pParent = nullptr);
    ~CAlbumViewerDlg() override;

    // Pages (navigation.cpp). The one go-to-page operation: callers set m_nPage to n first.
    void ShowPage(UINT n);
    // Page turns are held while a picture loads (a decoder's message box runs a message loop
    // inside the load), while the context menu is open (its command acts on the picture it was
    // opened over) and while a dialog or message box of the viewer is open (what it shows is about
    // the page under it): the system disables a modal window's owner, the main window, for as long
    // as it runs. A turn asked for meanwhile is dropped.
    BOOL CanTurnPage() const;
    // Auto-advance is on and not paused on the last page.
    BOOL AutoAdvanceRuns() const;
    // The menu or dialog that held the pages has closed: the countdown starts again from a whole
    // period, so the page shown gets its full time.
    void OnPagesReleased();
    void OnNext();              // IDM_NEXT
    void OnPrevious();          // IDM_PREVIOUS
    void OnFirstPage();         // IDM_TOP and IDM_FIRST_PAGE
    void OnLastPage();          // IDM_LAST_PAGE
    void OnReverseDirection();  // IDM_REVERSE
    void OnStopAutoAdvance();   // IDM_STOP_AUTO_ADVANCE
    void Advance();             // next or previous, by m_bForward
    void RestartAutoAdvance();
    // The title of the page shown; bCountdown adds the seconds until the next automatic turn.
    CString PageTitle(BOOL bCountdown) const;

    // The picture (picture.cpp): the display bitmap of page n, TRUE when it was made. The new
    // picture is made beside the shown one and replaces it only when its path returned 1; any
    // failure leaves the shown picture, its palette and m_imageInfo as they were. One load at a
    // time: a load asked for while one runs fails at once.
    BOOL LoadPicture(UINT n);
    // The display paths: fill *pNext, 1 when it is the picture to show.
    int LoadBmpPicture(CMemFile& file, DisplayBitmap* pNext);
    int LoadJpegPicture(const BYTE* pData, uint32_t nLength, DisplayBitmap* pNext);

    // Window placement (sizing.cpp).
    void CentreWindowOnScreen();
    // A picture whose window would not fit the work area of its monitor is shown whole, scaled
    // down to the largest size of its proportions that fits, unless the person asked for its
    // real size (IDM_REAL_SIZE, which toggles for the picture shown; each new picture starts whole).
    void FitWindowToPicture();
    void OnRealSize();  // IDM_REAL_SIZE

    // Secondary dialogs (about_dlg.cpp, comment_dlg.cpp, image_list_dlg.cpp), restoring (restore.cpp)
    // and the wallpaper (wallpaper.cpp).
    // The comment, restoring one file and the wallpaper act on the picture shown (m_nShownPage),
    // which after a failed load is not m_nPage's.
    void ShowCommentDialog();      // IDM_COMMENT, IDM_SYS_COMMENT, kCommentTimer
    void ShowAboutBox();           // IDM_ABOUT, IDM_SYS_ABOUT
    void ShowPictureList();        // IDM_PICTURE_LIST
    BOOL RestoreFiles(BOOL bAll);  // IDM_RESTORE_THIS (FALSE), IDM_RESTORE_ALL (TRUE)
    void OnWallpaper(UINT nID);    // the IDM_WALLPAPER_ commands
    CString MakeWallpaperFile();
    BOOL WriteDisplayBmp(const CString& path);
    void SetWallpaper(UINT nID, const CString& path);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, UINT nCode) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Start-up (startup.cpp, read_album.cpp)
    BOOL ReadAlbum();
    void AdaptSystemMenu();
    void LoadContextMenu();
    void LoadMenuBar();
    void ApplyWindowStyle();
    void StartAutoAdvance();

    // Menus that follow the page (menus.cpp)
    void UpdateMenuBar(UINT n);
    void DeleteStopAutoAdvanceItem();
    // 原寸表示(&O): checked while the picture is shown at its real size, offered only for a
    // picture larger than the work area.
    void UpdateRealSizeItem();

    // The display bitmap and palette (picture.cpp)
    void DeleteDisplayBitmap();
    // The window takes over a new picture; the shown one is deleted.
    void TakeDisplayBitmap(const DisplayBitmap& next);
    // A DIB section as bmi describes it, on the client area's device context; nullptr on failure.
    HBITMAP MakeDib(const DibInfo& bmi, void** ppBits, uint32_t* pStride);
    // A palette of these entries into *phPalette (none for 0 entries); FALSE when it could not
    // be made.
    BOOL MakePalette(const DisplayPalette& palette, HPALETTE* phPalette);
    // For a 256-colour screen: the 24-bit bitmap of *pNext (rows of nStride bytes) replaced by its
    // dither to the halftone palette, with that palette. FALSE when a bitmap or palette could not
    // be made (what was made stays in *pNext, to be deleted).
    BOOL DitherToHalftone(DisplayBitmap* pNext, uint32_t nStride);
    // The picture shown at size: the display bitmap itself at the picture's size, else m_scaled,
    // made from it (kept when it has that size already). FALSE when it could not be made.
    BOOL ShowScaled(CSize size);
    void DeleteScaledPicture();
    // The palette to realize for the picture shown, nullptr for none.
    HPALETTE ShownPalette() const;

    // Placement (sizing.cpp). Moves the window to x, y with the given size, kept on the work area
    // of its monitor; the rules that call it go on from x, y (the placed position).
    void PlaceWindow(int x, int y, int nWidth, int nHeight);
    // The placed position minus the window's own, (0, 0) once the window has been moved since.
    CPoint PlacementShift() const;
    // The window rectangle and the client area's top on the screen, at the placed position.
    void GetPlacedWindowRect(CRect* pRect) const;
    int PlacedClientTop() const;
    // Gives the client area this size around the window's centre (the picture's vertical centre
    // kept where the previous one's was when the frame changes).
    void FitClientTo(CSize size);
    // The client size a window with the frame it has now can have on the work area (at least
    // 1 x 1); the largest size of the picture's proportions inside it; and whether the window as
    // it stands fits the work area.
    CSize ClientRoom() const;
    CSize SizeToFitWorkArea() const;
    BOOL WindowFitsWorkArea() const;

    // Painting (paint.cpp)
    void DrawPicture(CDC& dc);

    // Message handlers (messages.cpp dispatches them).
    // WM_DESTROY: the window is going; timers and the menu bar go with it.
    void OnDestroy();
    // WM_PAINT: the picture, or the icon while minimised.
    void OnPaint();
    // WM_QUERYDRAGICON: the icon shown while a minimised window is dragged.
    HICON OnQueryDragIcon();
    // WM_MOVE: the window moved; the client area's vertical centre follows.
    void OnMove();
    // WM_DPICHANGED: the window is on a monitor of another DPI; pSuggested is the system's
    // rectangle for it there, scaled to that DPI.
    void OnDpiChanged(const RECT* pSuggested);
    // WM_QUERYNEWPALETTE (bBackground FALSE) and the work of WM_PALETTECHANGED (TRUE):
    // realizes the palette; TRUE when entries changed and the picture is repainted.
    BOOL OnQueryNewPalette(BOOL bBackground = FALSE);
    // WM_PALETTECHANGED: hWndChanged realized its palette.
    void OnPaletteChanged(HWND hWndChanged);
    // WM_TIMER: nIDEvent is kAdvanceTimer, kCountdownTimer or kCommentTimer.
    void OnTimer(UINT_PTR nIDEvent);
    // WM_SYSCOMMAND: nID is the system command; TRUE when it was ours.
    BOOL OnSysCommand(UINT nID);
    // WM_CONTEXTMENU: point in screen coordinates (-1, -1 from the keyboard).
    void OnContextMenu(CPoint point);
    // WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK: point in client coordinates;
    // FALSE leaves the message to the default processing as well.
    void OnLButtonDown(CPoint point);
    BOOL OnMouseMove();
    BOOL OnLButtonUp(CPoint point);
    void OnLButtonDblClk(CPoint point);
    // WM_KEYDOWN (keys.cpp): vk is the virtual key; TRUE when it turned (or tried to turn) a page.
    BOOL OnKeyDown(UINT vk);
    // WM_MOUSEWHEEL: nDelta is the wheel's turn in WHEEL_DELTA units, positive away from the person.
    void OnMouseWheel(int nDelta);

public:
    int m_bForward;
    int m_nClientCenterY;
    int m_nFrameHeight;
    HICON m_hIcon;
    AlbumEntry* m_pEntries;
    int m_bEntryNames;
    AlbumSettings m_settings;
    CMenu m_menuBar;
    CMenu m_contextMenu;
    DibInfo m_bmi;  // a BITMAPINFOHEADER and 256 RGBQUAD, as CreateDIBSection takes them
    JpegImageInfo m_imageInfo;
    CPalette m_palette;
    int m_bPalette;
    LOGPALETTE* m_pLogPalette;
    int m_nBitsPixel;
    void* m_pBits;
    HBITMAP m_hBitmap;
    DisplayBitmap m_scaled;      // the picture scaled down to be shown whole; no bitmap at real size
    int m_bRealSize;             // the person asked to see this picture at its real size
    int m_bLargerThanWorkArea;   // at its real size the picture's window does not fit the work area
    int m_bAtLastPage;
    UINT m_nCount;
    UINT m_nPage;       // the page navigation goes on from, also after it failed to load
    UINT m_nShownPage;  // the page whose picture, name and title are shown
    int m_bLoading;     // a picture is being loaded
    int m_bContextMenuOpen;
    int m_nInterval;
    int m_nCountdown;
    int m_bDblClkDone;
    int m_nWheelDelta;  // the wheel's turn not yet worth a page
    CString m_strName;
    CString m_strCommentTitle;
    CString m_strComment;
    HCURSOR m_hPageCursor;
    HCURSOR m_hMoveCursor;
    CPoint m_ptDown;
    CPoint m_ptPlaced;  // where the last placement put the window's top-left corner
    CPoint m_ptKept;    // and where the window went, kept on the work area
};

// Timers of the main window.
constexpr UINT_PTR kAdvanceTimer = 103;    // turns the page every m_nInterval ms
constexpr UINT_PTR kCountdownTimer = 104;  // refreshes the countdown every second
constexpr UINT_PTR kCommentTimer = 105;    // opens the comment dialog once, after start-up
