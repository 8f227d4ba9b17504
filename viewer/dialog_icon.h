// The secondary dialogs show an icon of the program's resources in their caption.
#pragma once
#include "framework/win32/winapp.h"
#include "framework/win32/wnd.h"

// Icon nIDIcon as the window's big and small icon.
inline void SetDialogIcon(CWnd& wnd, UINT nIDIcon) {
    HICON hIcon = AfxGetApp()->LoadIcon(nIDIcon);
    wnd.SetIcon(hIcon, TRUE);
    wnd.SetIcon(hIcon, FALSE);
}
