// How portable code reaches the user: a message box and the main window's caption.
// A Win32 backend (installed by the application object) shows them for real; until one is
// installed, and always in native builds and unit tests, they are recorded so tests can read them.
#pragma once
#include <vector>

#include "framework/cstring.h"

// Shows text in a message box with the application title as caption; returns the button id. On
// Windows a box with OK alone that names no icon shows the exclamation mark.
int AfxMessageBox(const CString& text, UINT nType = MB_OK);
// Sets the main window's caption (AfxGetMainWnd()->SetWindowText on Windows).
void AfxSetMainWindowText(const CString& text);

struct FrameworkBackend {
    int (*messageBox)(const CString& text, UINT nType);
    void (*setMainWindowText)(const CString& text);
};
// Installs the backend; nullptr returns to recording.
void AfxSetBackend(const FrameworkBackend* backend);

// What was recorded since the last AfxClearRecorded (recording mode only).
const std::vector<CString>& AfxRecordedMessages();
const std::vector<CString>& AfxRecordedCaptions();
void AfxClearRecorded();
