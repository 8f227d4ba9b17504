// CCommentDlg: the album author's comment (template IDD_COMMENT) with a line about the picture
// shown.
#pragma once
#include <cstdint>

#include "framework/cstring.h"
#include "framework/win32/dialog.h"

class CCommentDlg : public CDialog {
public:
    CCommentDlg();

    // Set by the creator before DoModal.
    CString m_strCommentTitle;
    CString m_strComment;
    CString m_strFileInfo;

protected:
    // Icon IDI_MAINFRAME for the window; the three texts into their controls, which show them whole.
    BOOL OnInitDialog() override;

private:
    void FitFileLine();
    void ScrollLongComment();
};

// "縦：h。横：w。サイズ：sバイト", the numbers with thousands commas.
CString PictureFactsLine(uint32_t height, uint32_t width, uint32_t size);
