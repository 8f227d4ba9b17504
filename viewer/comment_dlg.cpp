#include "viewer/comment_dlg.h"

#include <new>

#include "album/format_number.h"
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/dialog_icon.h"
#include "viewer/dialog_layout.h"
#include "viewer/page_entry.h"

namespace {

// The largest file line: five-digit sides and the largest size a picture entry can have.
constexpr uint32_t kLargestSide = 99999;
constexpr uint32_t kLargestSize = 0xFFFFFFFF;

}  // namespace

CCommentDlg::CCommentDlg() : CDialog(IDD_COMMENT) {}

BOOL CCommentDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogIcon(*this, IDI_MAINFRAME);
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_TITLE, m_strCommentTitle.GetString());
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_TEXT, m_strComment.GetString());
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_FILE_INFO, m_strFileInfo.GetString());
    FitFileLine();
    ScrollLongComment();
    return TRUE;
}

// In a font that makes the largest file line wider than the template's control, the dialog grows
// to the right by the difference: the line, and the title and text that end at the same margin,
// get wider, the OK button beside the line moves along.
void CCommentDlg::FitFileLine() {
    HWND hLine = ::GetDlgItem(m_hWnd, IDC_COMMENT_FILE_INFO);
    if (!hLine) return;
    CRect client;
    ::GetClientRect(hLine, &client);
    int nGrow = MeasureText(hLine, PictureFactsLine(kLargestSide, kLargestSide, kLargestSize), 0) - client.Width();
    if (nGrow <= 0) return;
    for (int nID : {IDC_COMMENT_FILE_INFO, IDC_COMMENT_TITLE, IDC_COMMENT_TEXT}) ShiftControl(m_hWnd, nID, 0, nGrow);
    ShiftControl(m_hWnd, IDOK, nGrow, 0);
    WidenDialog(m_hWnd, nGrow);
}

// A comment longer than its control shows goes into a read-only edit control in its place (same
// rectangle, font, id and place in the tab order), which scrolls; a shorter one keeps the plain
// text of the template.
void CCommentDlg::ScrollLongComment() {
    HWND hText = ::GetDlgItem(m_hWnd, IDC_COMMENT_TEXT);
    if (!hText) return;
    CRect client;
    ::GetClientRect(hText, &client);
    if (MeasureText(hText, m_strComment, DT_WORDBREAK | DT_EXPANDTABS) <= client.Height()) return;
    CRect rect = ControlRect(m_hWnd, hText);
    HWND hEdit = ::CreateWindowExW(0, L"EDIT", m_strComment.GetString(),
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                                   rect.left, rect.top, rect.Width(), rect.Height(), m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COMMENT_TEXT)),
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (!hEdit) return;  // the plain text stays, showing its first lines
    ::SendMessageW(hEdit, WM_SETFONT, ::SendMessageW(hText, WM_GETFONT, 0, 0), FALSE);
    ::SetWindowPos(hEdit, hText, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(hText);
}

CString PictureFactsLine(uint32_t height, uint32_t width, uint32_t size) {
    return CString(L"縦：") + FormatNumber(height) + L"。横：" + FormatNumber(width) + L"。サイズ：" +
           FormatNumber(size) + L"バイト";
}

void CAlbumViewerDlg::ShowCommentDialog() {
    CCommentDlg* pDlg = new (std::nothrow) CCommentDlg;
    if (!pDlg) return;
    pDlg->m_strCommentTitle = m_strCommentTitle;
    pDlg->m_strComment = m_strComment;
    // The size of the entry whose picture is shown, beside that picture's height and width.
    if (const AlbumEntry* pEntry = PageEntry(m_pEntries, m_nCount, m_nShownPage)) {
        pDlg->m_strFileInfo = PictureFactsLine(m_imageInfo.m_nHeight, m_imageInfo.m_nWidth, pEntry->size);
    }
    pDlg->DoModal();
    delete pDlg;
}
