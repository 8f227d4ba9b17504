// CAlbumMakerApp: the album maker's application object. Its start-up runs the main window as a
// modal dialog, with the files and folders the program was started with (Explorer's "Send to",
// pictures dropped on its icon); when the window closes the program ends.
#pragma once
#include "framework/win32/winapp.h"

class CAlbumMakerApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
