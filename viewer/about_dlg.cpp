#include "viewer/about_dlg.h"

#include "framework/win32/winapp.h"
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/dialog_icon.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogIcon(*this, IDI_ABOUT);
    // Built here, whatever the template says, so the box follows the application's title.
    SetWindowText(AfxLoadString(AFX_IDS_APP_TITLE) + L"のﾊﾞｰｼﾞｮﾝ情報");
    return TRUE;
}

void CAlbumViewerDlg::ShowAboutBox() {
    CAboutDlg dlg;
    dlg.DoModal();
}
