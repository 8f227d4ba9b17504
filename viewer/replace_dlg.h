// CReplaceFileDlg: the question before restoring replaces a file of other bytes (template
// IDD_REPLACE_FILE).
#pragma once
#include "export/restore_run.h"
#include "framework/cstring.h"
#include "framework/win32/dialog.h"

class CReplaceFileDlg : public CDialog {
public:
    // The question about path; bForAll offers the answers for all remaining files too.
    CReplaceFileDlg(const CString& path, bool bForAll);

    // Runs the question; Esc and the close box leave the file as it is.
    ReplaceAnswer Ask();

protected:
    // The warning icon, the question, the buttons that apply, the focus on "leave".
    BOOL OnInitDialog() override;
    // The four answers end the dialog with their button's id.
    BOOL OnCmdMsg(UINT nID, UINT nCode) override;

private:
    void FitQuestion();

    CString m_strQuestion;
    bool m_bForAll;
};
