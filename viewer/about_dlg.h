// CAboutDlg: the version box (template 100).
#pragma once
#include "framework/win32/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    // Icon 136 for the window; the caption built from the application's title.
    BOOL OnInitDialog() override;
};
