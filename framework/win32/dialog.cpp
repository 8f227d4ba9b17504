/*
 * Runs a modal dialog and turns its window messages into virtual calls. DoModal hands this to
 * DialogBoxParamW, DialogProc keeps it in the window's DWLP_USER slot, and each message after that
 * goes through OnMessage. Two values travel back separately: whether the message was handled, and
 * its result, which DialogProc returns in the way the message demands.
 */
#include "framework/win32/dialog.h"

#include "framework/win32/winapp.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    // As a modal dialog should: its owner, by default the main window, is disabled meanwhile.
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // A dialog that is itself the main window cannot be its own owner; it then runs without one.
    HWND hOwner = (pOwner && pOwner != this) ? pOwner->m_hWnd : nullptr;
    return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), hOwner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog() { return TRUE; }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    UINT nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
    // BN_CLICKED is 0, so a menu command with the id IDOK passes this test too. An accelerator has
    // 1 in the high word and goes on to OnCmdMsg.
    if (nCode == BN_CLICKED && nID == IDOK) {
        OnOK();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return OnCmdMsg(nID, nCode);
}

BOOL CDialog::OnCmdMsg(UINT, UINT) { return FALSE; }

BOOL CDialog::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    // The return value TRUE says the message was handled; *pResult separately carries the focus
    // answer, so OnInitDialog may return FALSE after setting the focus itself.
    case WM_INITDIALOG:
        *pResult = OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        *pResult = 0;
        return OnCommand(wParam, lParam);
    case WM_NOTIFY:
        *pResult = 0;
        return OnNotify(wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* pDialog = reinterpret_cast<CDialog*>(lParam);
        // Set before OnMessage runs, because OnInitDialog already needs the window handle.
        pDialog->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
    }
    auto* pDialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!pDialog) return FALSE;  // messages before WM_INITDIALOG: default processing

    LRESULT result = 0;
    BOOL bHandled = pDialog->OnMessage(message, wParam, lParam, &result);
    // WM_NCDESTROY is the window's last message. The link is cut only after OnMessage, so a
    // handler still sees a valid m_hWnd.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
        pDialog->m_hWnd = nullptr;
    }
    if (!bHandled) return FALSE;
    switch (message) {
    // These messages return their result from the dialog procedure itself.
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM:
        return static_cast<INT_PTR>(result);
    // For other messages the procedure's return value means only "handled"; the system takes the
    // result from DWLP_MSGRESULT. A handled message whose result is 0 would otherwise look
    // unhandled.
    default:
        ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}
