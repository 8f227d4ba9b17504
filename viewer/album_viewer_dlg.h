// CAlbumViewerDlg: the main window. One dialog that shows one picture at a time, exactly the
// picture's size, and owns the album, the page state, the display bitmap and the menus.
//
// Its members are split by concern: start-up and the album (startup.cpp, read_album.cpp), the
// picture and painting (picture.cpp, sizing.cpp, paint.cpp), pages, title and timers
// (navigation.cpp), commands and menus (commands.cpp, menus.cpp), the mouse (mouse.cpp), the
// message dispatch (messages.cpp), and the commands of the secondary dialogs, restoring and the
// wallpaper (about_dlg.cpp, comment_dlg.cpp, image_list_dlg.cpp, restore.cpp, wallpaper.cpp).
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

class CAlbumViewerDlg : public CDialog {
public:
    explicit CAlbumViewerDlg(CWnd* pParent = nullptr);
    ~CAlbumViewerDlg() override;

    // Pages (navigation.cpp). The one go-to-page operation: callers set m_nPage to n first.
    void ShowPage(UINT n);
    void OnNext();              // 32777
    void OnPrevious();          // 32793
    void OnFirstPage();         // 32776 and 32787
    void OnLastPage();          // 32788
    void OnReverseDirection();  // 32794
    void OnStopAutoAdvance();   // 32789
    void Advance();             // next or previous, by m_bForward
    void RestartAutoAdvance();
    // The page title; bCountdown adds the seconds until the next automatic turn.
    CString PageTitle(BOOL bCountdown) const;

    // The picture (picture.cpp): the display bitmap of page n, TRUE when it was made.
    BOOL LoadPicture(UINT n);
    int LoadBmpPicture(CMemFile& file);
    int LoadJpegPicture(const BYTE* pData, uint32_t nLength);
    int ExpandRle(int nType, const BYTE* pSource, uint32_t nSourceLength, void* pOutput, int nLength);
    int BuildPalette(UINT nColours);

    // Window placement (sizing.cpp).
    void CentreWindowOnScreen();
    void FitWindowToPicture();

    // Secondary dialogs (about_dlg.cpp, comment_dlg.cpp, image_list_dlg.cpp), restoring (restore.cpp)
    // and the wallpaper (wallpaper.cpp).
    void ShowCommentDialog();               // 32781, system 48, timer 105
    void ShowAboutBox();                    // 32773, system 16
    void ShowPictureList();                 // 32791
    BOOL RestoreFiles(BOOL bAll);           // 32774 (FALSE), 32780 (TRUE)
    void OnWallpaper(UINT nID);             // 32782, 32783, 107, 108, 32795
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

    // The display bitmap and palette (picture.cpp)
    void DeleteDisplayBitmap();
    // A DIB section as m_bmi describes it, on the client area's device context; nullptr on failure.
    HBITMAP MakeDib(void** ppBits, uint32_t* pStride);
    // Replaces m_palette by one of these entries (none for 0 entries); 0 when it could not be made.
    int MakePalette(const DisplayPalette& palette);

    // Placement (sizing.cpp). Moves the window to x, y with the given size, kept on the work area
    // of its monitor; the rules that call it go on from x, y (the placed position).
    void PlaceWindow(int x, int y, int nWidth, int nHeight);
    // The placed position minus the window's own, (0, 0) once the window has been moved since.
    CPoint PlacementShift() const;
    // The window rectangle and the client area's top on the screen, at the placed position.
    void GetPlacedWindowRect(CRect* pRect) const;
    int PlacedClientTop() const;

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
    // WM_QUERYNEWPALETTE (bBackground FALSE) and the work of WM_PALETTECHANGED (TRUE):
    // realizes the palette; TRUE when entries changed and the picture is repainted.
    BOOL OnQueryNewPalette(BOOL bBackground = FALSE);
    // WM_PALETTECHANGED: hWndChanged realized its palette.
    void OnPaletteChanged(HWND hWndChanged);
    // WM_TIMER: nIDEvent is 103 (turn the page), 104 (countdown) or 105 (comment at start).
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
    int m_bAtLastPage;
    UINT m_nCount;
    UINT m_nPage;
    int m_nInterval;
    int m_nCountdown;
    int m_bDblClkDone;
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
