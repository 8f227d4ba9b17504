// Pages: ShowPage, the page commands, the title with its countdown, and the timers.
#include "viewer/album_viewer_dlg.h"

#include "album/format_number.h"
#include "framework/win32/winapp.h"
#include "res/resource.h"

namespace {

// wrapMode 1 turns from the last page to the first and back; every other value stops at the
// ends, and only 2 also pauses auto-advance and shows the grab cursor on the last page.
constexpr int32_t kWrapAround = 1;
constexpr int32_t kStopAtEnds = 2;

}  // namespace

CString CAlbumViewerDlg::PageTitle(BOOL bCountdown) const {
    CString title = FormatNumber(m_nShownPage) + L"/" + FormatNumber(m_nCount) + L" " + m_strName;
    if (bCountdown) title += L" " + FormatNumber(static_cast<uint32_t>(m_nCountdown)) + L"秒";
    return title;
}

void CAlbumViewerDlg::ShowPage(UINT n) {
    if (n == 0 || n > m_nCount) return;
    // A picture that cannot be shown changes nothing else: the previous one stays on screen,
    // with its name, title and facts, while m_nPage stays at n.
    if (!LoadPicture(n)) return;
    m_nShownPage = n;
    if (m_bEntryNames == 1) m_strName = CStringFromShiftJis(m_pEntries[n - 1].name);

    UpdateMenuBar(n);
    if (n == m_nCount && !m_bAtLastPage) {
        if (m_settings.wrapMode == kStopAtEnds) m_hPageCursor = AfxGetApp()->LoadCursor(IDC_CURSOR_GRAB);
        m_bAtLastPage = 1;
    } else if (n != m_nCount && m_bAtLastPage) {
        m_hPageCursor = AfxGetApp()->LoadCursor(m_bForward ? IDC_CURSOR_NEXT : IDC_CURSOR_PREVIOUS);
        m_bAtLastPage = 0;
    }

    FitWindowToPicture();

    BOOL bCountdown = AutoAdvanceRuns();
    if (bCountdown) {
        RestartAutoAdvance();
    } else if (m_nInterval > 0) {
        // Paused on the last page; leaving it starts the timers again.
        KillTimer(kAdvanceTimer);
        KillTimer(kCountdownTimer);
    }
    SetWindowText(PageTitle(bCountdown));
}

BOOL CAlbumViewerDlg::CanTurnPage() const { return !m_bLoading && !m_bContextMenuOpen && ::IsWindowEnabled(m_hWnd); }

BOOL CAlbumViewerDlg::AutoAdvanceRuns() const {
    return m_nInterval > 0 && (m_nPage != m_nCount || m_settings.wrapMode != kStopAtEnds);
}

// A load that was held (its decoder's message box closed) ends in ShowPage, which starts the
// countdown itself once the picture is shown.
void CAlbumViewerDlg::OnPagesReleased() {
    if (m_bLoading || !AutoAdvanceRuns()) return;
    RestartAutoAdvance();
    SetWindowText(PageTitle(TRUE));
}

void CAlbumViewerDlg::OnNext() {
    if (!CanTurnPage()) return;
    if (m_settings.wrapMode == kWrapAround) {
        m_nPage = m_nPage >= m_nCount ? 1 : m_nPage + 1;
    } else {
        if (m_nPage >= m_nCount) return;
        ++m_nPage;
    }
    ShowPage(m_nPage);
}

void CAlbumViewerDlg::OnPrevious() {
    if (!CanTurnPage()) return;
    if (m_settings.wrapMode == kWrapAround) {
        m_nPage = m_nPage <= 1 ? m_nCount : m_nPage - 1;
    } else {
        if (m_nPage <= 1) return;
        --m_nPage;
    }
    ShowPage(m_nPage);
}

void CAlbumViewerDlg::OnFirstPage() {
    if (!CanTurnPage()) return;
    m_nPage = 1;
    ShowPage(1);
}

void CAlbumViewerDlg::OnLastPage() {
    if (!CanTurnPage()) return;
    m_nPage = m_nCount;
    ShowPage(m_nCount);
}

// Reversing turns one page at once in the new direction.
void CAlbumViewerDlg::OnReverseDirection() {
    if (!CanTurnPage()) return;
    if (m_bForward) {
        m_bForward = 0;
        m_hPageCursor = AfxGetApp()->LoadCursor(IDC_CURSOR_PREVIOUS);
        OnPrevious();
    } else {
        m_bForward = 1;
        m_hPageCursor = AfxGetApp()->LoadCursor(IDC_CURSOR_NEXT);
        OnNext();
    }
}

void CAlbumViewerDlg::Advance() {
    if (m_bForward)
        OnNext();
    else
        OnPrevious();
}

void CAlbumViewerDlg::RestartAutoAdvance() {
    m_nCountdown = m_nInterval / 1000;
    KillTimer(kAdvanceTimer);
    KillTimer(kCountdownTimer);
    SetTimer(kAdvanceTimer, static_cast<UINT>(m_nInterval));
    SetTimer(kCountdownTimer, 1000);
}

// Off for good: nothing starts auto-advance again.
void CAlbumViewerDlg::OnStopAutoAdvance() {
    m_nInterval = -1;
    KillTimer(kAdvanceTimer);
    KillTimer(kCountdownTimer);
    DeleteStopAutoAdvanceItem();
    SetWindowText(PageTitle(FALSE));
}

void CAlbumViewerDlg::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kAdvanceTimer:
        // The countdown starts again from the turn, even when the turn does nothing (at an end,
        // or held by a load, a menu or a dialog).
        RestartAutoAdvance();
        Advance();
        break;
    case kCountdownTimer:
        --m_nCountdown;
        SetWindowText(PageTitle(TRUE));
        break;
    case kCommentTimer:
        KillTimer(kCommentTimer);
        ShowCommentDialog();
        break;
    default:
        break;
    }
}
