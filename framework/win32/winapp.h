// CWinApp: the one application object of a dialog-based program. The program's entry (wWinMain,
// in winapp.cpp) installs the Win32 backend of the message-box and caption hooks and calls the
// object's InitInstance, which runs the whole program (typically a modal main dialog) and
// returns; there is no application message loop. The program then ends.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CWnd;

class CWinApp {
public:
    // Registers this object as the application; construct exactly one, as a global.
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Runs the program; the result is not used (a dialog-based program returns FALSE).
    virtual BOOL InitInstance() { return FALSE; }
    // After InitInstance; returns the process's exit code.
    virtual int ExitInstance() { return 0; }

    // Resources of the program's module.
    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadCursor(UINT nIDResource) const;

    HINSTANCE m_hInstance = nullptr;
    // The main window: owner of message boxes and dialogs, target of AfxSetMainWindowText.
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// The module that holds the dialogs, menus, strings, icons and cursors: the executable.
HINSTANCE AfxGetResourceHandle();

// A string of the resource module's string table; empty when there is none.
CString AfxLoadString(UINT nID);

// The string table's application title, the caption of every message box.
constexpr UINT AFX_IDS_APP_TITLE = 57344;
