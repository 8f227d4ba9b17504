/*
 * Runs a modal question and turns the button that ended it into a ReplaceAnswer. The constructor
 * fixes the wording and whether the "all" buttons apply. Ask then blocks in DoModal, while
 * OnInitDialog fills and sizes the dialog and OnCmdMsg closes it with the pressed button's id.
 */
#include "viewer/replace_dlg.h"

#include "res/resource.h"
#include "viewer/dialog_layout.h"

CReplaceFileDlg::CReplaceFileDlg(const CString& path, bool bForAll)
    : CDialog(IDD_REPLACE_FILE), m_strQuestion(ReplaceQuestion(path)), m_bForAll(bForAll) {}

ReplaceAnswer CReplaceFileDlg::Ask() {
    // A further answer needs a case here and in OnCmdMsg; an id without one here counts as kLeave.
    switch (DoModal()) {
    case IDC_REPLACE: return ReplaceAnswer::kReplace;
    case IDC_REPLACE_ALL: return ReplaceAnswer::kReplaceAll;
    case IDC_LEAVE_ALL: return ReplaceAnswer::kLeaveAll;
    default: return ReplaceAnswer::kLeave;  // also when the dialog could not be made
    }
}

BOOL CReplaceFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_REPLACE_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_WARNING)), 0);
    ::SetDlgItemTextW(m_hWnd, IDC_REPLACE_TEXT, m_strQuestion.GetString());
    if (!m_bForAll) {
        for (int nID : {IDC_REPLACE_ALL, IDC_LEAVE_ALL}) {
            // Hiding alone is not enough: a hidden button can still be pressed through its
            // mnemonic, so it is disabled too.
            HWND hButton = ::GetDlgItem(m_hWnd, nID);
            ::ShowWindow(hButton, SW_HIDE);
            ::EnableWindow(hButton, FALSE);
        }
    }
    FitQuestion();
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_LEAVE));
    return FALSE;  // the focus is set
}

BOOL CReplaceFileDlg::OnCmdMsg(UINT nID, UINT nCode) {
    if (nCode != BN_CLICKED) return FALSE;
    switch (nID) {
    case IDC_REPLACE: case IDC_LEAVE: case IDC_REPLACE_ALL: case IDC_LEAVE_ALL:
        EndDialog(static_cast<int>(nID));
        return TRUE;
    default:
        return FALSE;
    }
}

// A long path wraps onto more lines than the template holds: the text grows downwards and the
// buttons and the dialog's bottom move along.
void CReplaceFileDlg::FitQuestion() {
    HWND hText = ::GetDlgItem(m_hWnd, IDC_REPLACE_TEXT);
    if (!hText) return;
    CRect client;
    ::GetClientRect(hText, &client);
    // Text measuring 60 in a control 40 high gives 20; zero or less keeps the template's layout.
    int nGrow = MeasureText(hText, m_strQuestion, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS) - client.Height();
    if (nGrow <= 0) return;
    LowerControl(m_hWnd, IDC_REPLACE_TEXT, 0, nGrow);
    for (int nID : {IDC_REPLACE_ALL, IDC_LEAVE_ALL, IDC_REPLACE, IDC_LEAVE}) LowerControl(m_hWnd, nID, nGrow, 0);
    CRect window;
    GetWindowRect(&window);
    // Half the growth goes above, so the dialog stays centred where it was: with nGrow 20 the top
    // rises 10 and the bottom drops 10.
    SetWindowPos(nullptr, window.left, window.top - nGrow / 2, window.Width(), window.Height() + nGrow,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
