#include "viewer/app.h"

#include "viewer/album_viewer_dlg.h"

// The one application object; the program's entry finds it.
CAlbumViewerApp theApp;

BOOL CAlbumViewerApp::InitInstance() {
    CAlbumViewerDlg dlg(nullptr);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // FALSE: no message loop of the application's own; the program ends here.
    return FALSE;
}
