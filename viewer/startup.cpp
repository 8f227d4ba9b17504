// Construction, destruction and initialisation of the main window.
#include <cstdlib>

#include "viewer/album_viewer_dlg.h"

#include "framework/win32/winapp.h"
#include "res/resource.h"

namespace {

// The largest auto-advance period in seconds whose milliseconds fit a signed 32-bit period.
constexpr int32_t kMaxAdvanceSeconds = 2147483;
// A LOGPALETTE with room for 256 entries plus 4 spare bytes.
constexpr size_t kLogPaletteBytes = 1032;

}  // namespace

CAlbumViewerDlg::CAlbumViewerDlg(CWnd* pParent)
    : CDialog(IDD_ALBUMVIEWER_DIALOG, pParent),
      m_bForward(1),
      m_nClientCenterY(::GetSystemMetrics(SM_CYSCREEN) / 2),
      m_nFrameHeight(0),
      m_hIcon(AfxGetApp()->LoadIcon(IDI_MAINFRAME)),
      m_pEntries(nullptr),
      m_bEntryNames(0),
      m_settings(),
      m_bmi(),
      m_imageInfo{0, 0},
      m_bPalette(0),
      m_pLogPalette(nullptr),
      m_nBitsPixel(0),
      m_pBits(nullptr),
      m_hBitmap(nullptr),
      m_scaled(),
      m_bRealSize(0),
      m_bLargerThanWorkArea(0),
      m_bAtLastPage(0),
      m_nCount(0),
      m_nPage(1),
      m_nShownPage(1),
      m_bLoading(0),
      m_bContextMenuOpen(0),
      m_nInterval(-1),
      m_nCountdown(0),
      m_bDblClkDone(0),
      m_nWheelDelta(0),
      m_hPageCursor(nullptr),
      m_hMoveCursor(nullptr) {}

CAlbumViewerDlg::~CAlbumViewerDlg() {
    delete[] m_pEntries;
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    DeleteScaledPicture();
    if (m_bPalette) m_palette.DeleteObject();
    std::free(m_pLogPalette);
}

BOOL CAlbumViewerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    {
        CClientDC dc(this);
        m_nBitsPixel = dc.GetDeviceCaps(BITSPIXEL);
    }

    // Any failure of start-up ends the window before anything is drawn.
    m_pLogPalette = static_cast<LOGPALETTE*>(std::malloc(kLogPaletteBytes));
    if (!m_pLogPalette) {
        EndDialog(IDOK);
        return FALSE;
    }
    m_pLogPalette->palVersion = 0x300;
    if (!ReadAlbum() || !LoadPicture(1)) {
        EndDialog(IDOK);
        return FALSE;
    }

    m_hMoveCursor = AfxGetApp()->LoadCursor(IDC_CURSOR_GRAB);
    m_hPageCursor = AfxGetApp()->LoadCursor(m_nCount == 1 ? IDC_CURSOR_GRAB : IDC_CURSOR_NEXT);
    if (m_nCount == 1) m_bAtLastPage = 1;

    AdaptSystemMenu();
    LoadContextMenu();
    if (m_settings.showMenuBar == 1) LoadMenuBar();
    ApplyWindowStyle();

    // First the screen centre with the template's size, then the picture's size around it, then
    // centred again with the final size.
    CentreWindowOnScreen();
    FitWindowToPicture();
    CentreWindowOnScreen();

    StartAutoAdvance();
    if (m_settings.topMost == 1) SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (m_settings.commentAtStart == 1) SetTimer(kCommentTimer, 100);
    return TRUE;
}

void CAlbumViewerDlg::ApplyWindowStyle() {
    // No frame recalculation here: the resizing that follows makes the change take effect.
    if (m_settings.showCaption >= 0) return;
    ModifyStyle(WS_CAPTION, 0);
    if (m_settings.showFrame < 0) ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
}

void CAlbumViewerDlg::StartAutoAdvance() {
    if (m_nCount > 1 && m_settings.autoAdvanceSeconds > 0) {
        int32_t nSeconds = m_settings.autoAdvanceSeconds;
        if (nSeconds > kMaxAdvanceSeconds) nSeconds = kMaxAdvanceSeconds;
        m_nInterval = nSeconds * 1000;
        RestartAutoAdvance();
        SetWindowText(PageTitle(TRUE));
    } else {
        m_nInterval = -1;
        SetWindowText(PageTitle(FALSE));
        DeleteStopAutoAdvanceItem();
    }
}

void CAlbumViewerDlg::OnDestroy() {
    if (m_settings.showMenuBar == 1) m_menuBar.DestroyMenu();
    if (m_nInterval > 0) {
        KillTimer(kAdvanceTimer);
        KillTimer(kCountdownTimer);
    }
    m_strName.Empty();
    m_strCommentTitle.Empty();
    m_strComment.Empty();
}
