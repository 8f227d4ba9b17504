#include "framework/win32/winapp.h"

#include <commctrl.h>

#include "framework/hooks.h"
#include "framework/win32/wnd.h"

namespace {

CWinApp* g_pApp = nullptr;

int Win32MessageBox(const CString& text, UINT nType) {
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = pMain ? pMain->m_hWnd : nullptr;
    CString caption = AfxLoadString(AFX_IDS_APP_TITLE);
    // A box with OK alone that names no icon warns, with the exclamation mark and its sound.
    if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
    return ::MessageBoxW(hOwner, text.GetString(), caption.GetString(), nType);
}

void Win32SetMainWindowText(const CString& text) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->m_hWnd) pMain->SetWindowText(text);
}

const FrameworkBackend kWin32Backend = {Win32MessageBox, Win32SetMainWindowText};

}  // namespace

CString AfxLoadString(UINT nID) {
    const wchar_t* pText = nullptr;
    // With a buffer size of 0 LoadStringW returns a read-only pointer into the resource.
    int n = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<wchar_t*>(&pText), 0);
    if (n <= 0 || !pText) return CString();
    return CString(reinterpret_cast<const CString::Char*>(pText), static_cast<size_t>(n));
}

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
    if (g_pApp == this) g_pApp = nullptr;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_pApp ? g_pApp->m_hInstance : ::GetModuleHandleW(nullptr); }

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return 1;
    pApp->m_hInstance = hInstance;
    // The list view and the standard controls of dialog templates need their classes registered.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    AfxSetBackend(&kWin32Backend);
    pApp->InitInstance();
    int nExitCode = pApp->ExitInstance();
    AfxSetBackend(nullptr);
    return nExitCode;
}
