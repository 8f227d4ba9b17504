/*
 * Sends each message or caption to the first of three places that exists: the innermost capture on
 * the calling thread, the installed backend, or the recorded lists. Captures on one thread form a
 * stack linked through m_pOuter.
 */
#include "framework/hooks.h"

namespace {

const FrameworkBackend* g_backend = nullptr;
std::vector<CString> g_messages;
std::vector<CString> g_captions;
thread_local AfxMessageCapture* t_pCapture = nullptr;

}  // namespace

int AfxMessageBox(const CString& text, UINT nType) {
    if (t_pCapture) {
        t_pCapture->m_messages.push_back(text);
        return 1;  // IDOK
    }
    if (g_backend) return g_backend->messageBox(text, nType);
    g_messages.push_back(text);
    return 1;  // IDOK
}

void AfxSetMainWindowText(const CString& text) {
    if (t_pCapture) {
        t_pCapture->m_captions.push_back(text);
        return;
    }
    if (g_backend) {
        g_backend->setMainWindowText(text);
        return;
    }
    g_captions.push_back(text);
}

AfxMessageCapture::AfxMessageCapture() : m_pOuter(t_pCapture) { t_pCapture = this; }
// This restores the right capture only if captures end in reverse order of their start, on the
// thread that made them, as local objects do.
AfxMessageCapture::~AfxMessageCapture() { t_pCapture = m_pOuter; }

void AfxSetBackend(const FrameworkBackend* backend) { g_backend = backend; }

const std::vector<CString>& AfxRecordedMessages() { return g_messages; }
const std::vector<CString>& AfxRecordedCaptions() { return g_captions; }

void AfxClearRecorded() {
    g_messages.clear();
    g_captions.clear();
}
