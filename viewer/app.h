// CAlbumViewerApp: the application object. Its start-up runs the main window as a modal dialog;
// when that closes the program ends.
#pragma once
#include "framework/win32/winapp.h"

class CAlbumViewerApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
