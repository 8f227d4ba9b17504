// CDialog: a modal dialog made from a dialog template of the resource module.
//
// One static dialog procedure stores `this` when WM_INITDIALOG arrives and hands every later
// message to OnMessage. A derived dialog overrides OnMessage with a switch over the messages it
// handles, calls its handlers, and passes everything else to CDialog::OnMessage, which turns
// WM_INITDIALOG, WM_COMMAND and WM_NOTIFY into the virtual calls below. A message nobody handles
// gets the system's default dialog processing (DefDlgProc) after the procedure returns.
#pragma once
#include <windows.h>

#include "framework/win32/wnd.h"

class CDialog : public CWnd {
public:
    // pParentWnd nullptr: the application's main window owns the dialog (when there is one).
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog until EndDialog; returns its result, or -1 when it could not be created.
    INT_PTR DoModal();
    // Precondition: the dialog is running. It closes when its handler returns.
    BOOL EndDialog(int nResult) { return ::EndDialog(m_hWnd, nResult); }

protected:
    // WM_INITDIALOG: the window exists, nothing is shown yet. TRUE lets the system set the focus.
    virtual BOOL OnInitDialog();
    // WM_COMMAND: wParam = notification code (high word) and command id (low word), lParam = the
    // control's window or 0 for menus. The default sends IDOK to OnOK, IDCANCEL to OnCancel and
    // every other command to OnCmdMsg. TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A command that OnCommand passed on: its id and notification code. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);
    // WM_NOTIFY: wParam = the control's id, lParam = its NMHDR; *pResult is the notification's
    // result. TRUE when handled.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // IDOK (Enter, an OK button): ends the dialog with IDOK.
    virtual void OnOK();
    // IDCANCEL (Esc, the close box, Alt+F4): ends the dialog with IDCANCEL.
    virtual void OnCancel();

    // Every message after WM_INITDIALOG's arrival. TRUE when handled, with *pResult its result;
    // FALSE leaves the message to the default dialog processing.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
