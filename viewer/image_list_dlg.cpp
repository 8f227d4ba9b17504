#include "viewer/image_list_dlg.h"

#include <commctrl.h>

#include <new>

#include "album/format_number.h"
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/dialog_icon.h"
#include "viewer/dialog_layout.h"

CImageListDlg::CImageListDlg() : CDialog(IDD_IMAGE_LIST) {}

BOOL CImageListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogIcon(*this, IDI_MAINFRAME);
    m_list.m_hWnd = ::GetDlgItem(m_hWnd, IDC_IMAGE_LIST_VIEW);
    if (!m_list.m_hWnd || !m_pEntries) return TRUE;
    // A click or double click anywhere on a row chooses it, not only on its number.
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    InsertColumns();
    InsertRows();
    if (HasNameColumn()) FitNameColumn(1);
    if (m_nPage >= 1 && m_nPage <= m_nCount) {
        int row = static_cast<int>(m_nPage - 1);
        m_list.EnsureVisible(row, TRUE);
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    return TRUE;
}

void CImageListDlg::InsertColumns() {
    int nCol = 0;
    InsertColumn(nCol++, CString(L"連番"), 50);
    if (HasNameColumn()) InsertColumn(nCol++, CString(L"名前"), 90);
    InsertColumn(nCol++, CString(L"サイズ(ﾊﾞｲﾄ)"), 90);
    InsertColumn(nCol, CString(L"画像形式"), 50);
}

// A right-aligned column nWidth pixels wide at 96 dpi, as wide as the dialog's DPI makes that, and
// never narrower than its heading needs to show whole: the header draws it inside a margin on
// either side and its divider (four 12-pixel kanji do not fit 50 pixels in 9-point Gothic).
void CImageListDlg::InsertColumn(int nCol, const CString& heading, int nWidth) {
    int nScaled = ::MulDiv(nWidth, static_cast<int>(GetDpi()), 96);
    int nMargin = static_cast<int>(::SendMessageW(m_list.GetHeaderCtrl(), HDM_GETBITMAPMARGIN, 0, 0));
    int nNeeded = m_list.GetStringWidth(heading) + 2 * nMargin + ::GetSystemMetrics(SM_CXEDGE);
    m_list.InsertColumn(nCol, heading, LVCFMT_RIGHT, nScaled > nNeeded ? nScaled : nNeeded);
}

void CImageListDlg::InsertRows() {
    for (UINT i = 0; i < m_nCount; ++i) {
        const AlbumEntry& entry = m_pEntries[i];
        int row = m_list.InsertItem(static_cast<int>(i), FormatNumber(i + 1));
        if (row < 0) return;
        // A row without a name moves its size and format one column to the left.
        int nCol = 1;
        if (entry.name[0] != '\0') m_list.SetItemText(row, nCol++, CStringFromShiftJis(entry.name));
        m_list.SetItemText(row, nCol++, FormatNumber(entry.size));
        m_list.SetItemText(row, nCol, CStringFromShiftJis(entry.format));
    }
}

// Names are shown whole: the column takes the longest name's width where that is more than it
// has. The list and the dialog grow by what the list then lacks, as far as the work area of the
// dialog's monitor allows; a name wider still makes the list scroll sideways, never cut.
void CImageListDlg::FitNameColumn(int nCol) {
    int nWidth = m_list.GetColumnWidth(nCol);
    m_list.SetColumnWidth(nCol, LVSCW_AUTOSIZE);  // the widest text of the column
    int nNeeded = m_list.GetColumnWidth(nCol);
    if (nNeeded <= nWidth) {
        m_list.SetColumnWidth(nCol, nWidth);
        return;
    }
    int nColumns = 0;
    int nCount = static_cast<int>(::SendMessageW(m_list.GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) nColumns += m_list.GetColumnWidth(i);
    CRect client;
    m_list.GetClientRect(&client);
    // Only what the longer names add: a list whose other columns overflow stays as it was.
    int nGrow = nColumns - client.Width();
    if (nGrow > nNeeded - nWidth) nGrow = nNeeded - nWidth;
    int nRoom = RoomToWiden(m_hWnd);
    if (nGrow > nRoom) nGrow = nRoom;
    if (nGrow <= 0) return;
    // The hint above the list, the template's one control without an id of its own, ends where
    // the list does.
    for (int nID : {-1, IDC_IMAGE_LIST_VIEW}) ShiftControl(m_hWnd, nID, 0, nGrow);
    WidenDialog(m_hWnd, nGrow);
}

BOOL CImageListDlg::OnCmdMsg(UINT nID, UINT) {
    switch (nID) {
    case IDM_LIST_CLOSE: EndDialog(IDOK); return TRUE;
    case IDM_LIST_JUMP: OnJump(); return TRUE;
    default: return FALSE;
    }
}

BOOL CImageListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (wParam == IDC_IMAGE_LIST_VIEW && pHeader->code == static_cast<UINT>(NM_DBLCLK)) {
        OnJump();
        *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CImageListDlg::OnOK() { OnJump(); }

void CImageListDlg::OnJump() {
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    EndDialog(static_cast<int>(row + kJumpResultBase));
}

void CAlbumViewerDlg::ShowPictureList() {
    CImageListDlg* pDlg = new (std::nothrow) CImageListDlg;
    if (!pDlg) return;
    pDlg->m_nCount = m_nCount;
    pDlg->m_nPage = m_nPage;
    pDlg->m_pEntries = m_pEntries;
    INT_PTR result = pDlg->DoModal();
    delete pDlg;
    if (result >= kJumpResultBase && CanTurnPage()) {
        m_nPage = static_cast<UINT>(result - (kJumpResultBase - 1));
        ShowPage(m_nPage);
    }
}
