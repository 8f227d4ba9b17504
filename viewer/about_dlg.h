// CAboutDlg: the version box (template IDD_ABOUTBOX).
#pragma once
#include "framework/win32/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    // Icon IDI_ABOUT for the window; the caption built from the application's title.
    BOOL OnInitDialog() override;
};
