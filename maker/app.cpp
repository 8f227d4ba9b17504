#include "maker/app.h"

#include <objbase.h>
#include <shellapi.h>

#include "maker/maker_dlg.h"

// The one application object; the program's entry finds it.
CAlbumMakerApp theApp;

BOOL CAlbumMakerApp::InitInstance() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the folder dialog needs the apartment
    CAlbumMakerDlg dlg;
    int argc = 0;
    if (wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc)) {
        for (int i = 1; i < argc; ++i) dlg.m_startPaths.push_back(CString(argv[i]));
        ::LocalFree(argv);
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    ::CoUninitialize();
    return FALSE;
}
