#include "viewer/comment_dlg.h"

#include <new>

#include "album/format_number.h"
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/dialog_icon.h"
#include "viewer/page_entry.h"

CCommentDlg::CCommentDlg() : CDialog(IDD_COMMENT) {}

BOOL CCommentDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogIcon(*this, IDI_MAINFRAME);
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_TITLE, m_strCommentTitle.GetString());
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_TEXT, m_strComment.GetString());
    ::SetDlgItemTextW(m_hWnd, IDC_COMMENT_FILE_INFO, m_strFileInfo.GetString());
    return TRUE;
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
