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

// While one lives, message boxes and captions asked for on its thread are kept in it instead of
// shown or recorded: a worker that checks pictures through the display path must never open a
// box or retitle a window, and two such workers must not share one record. Nested captures:
// the innermost keeps them.
class AfxMessageCapture {
public:
    AfxMessageCapture();
    ~AfxMessageCapture();
    AfxMessageCapture(const AfxMessageCapture&) = delete;
    AfxMessageCapture& operator=(const AfxMessageCapture&) = delete;
    const std::vector<CString>& Messages() const { return m_messages; }
    const std::vector<CString>& Captions() const { return m_captions; }

private:
    friend int AfxMessageBox(const CString& text, UINT nType);
    friend void AfxSetMainWindowText(const CString& text);
    std::vector<CString> m_messages, m_captions;
    AfxMessageCapture* m_pOuter;
};

// What was recorded since the last AfxClearRecorded (recording mode only).
const std::vector<CString>& AfxRecordedMessages();
const std::vector<CString>& AfxRecordedCaptions();
void AfxClearRecorded();
