// Standard controls of a dialog template, borrowed by the dialog that holds them: buttons (push,
// check and radio), edits, combo boxes and the progress bar. Like CWnd they do not own the
// window. Precondition of every operation: m_hWnd is a valid control of the kind the class
// names. Each one sends the one message it names and returns that message's result.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "framework/cstring.h"
#include "framework/win32/wnd.h"

// A push button, check box or radio button.
class CButton : public CWnd {
public:
    // BM_GETCHECK: BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE.
    int GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
    // BM_SETCHECK: nCheck is BST_CHECKED or BST_UNCHECKED.
    void SetCheck(int nCheck) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
};

// An edit control; its text through CWnd's Get/SetWindowText.
class CEdit : public CWnd {
public:
    // EM_SETLIMITTEXT: at most nMax characters may be typed.
    void SetLimitText(UINT nMax) { ::SendMessageW(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
};

// A combo box of the drop-down list kind: one chosen string of a list.
class CComboBox : public CWnd {
public:
    // CB_ADDSTRING: returns the string's index, or CB_ERR / CB_ERRSPACE.
    int AddString(const CString& text) {
        return static_cast<int>(::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString())));
    }
    // CB_SETITEMDATA: a value kept with string nIndex.
    int SetItemData(int nIndex, LPARAM data) {
        return static_cast<int>(::SendMessageW(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), data));
    }
    // CB_GETITEMDATA: the value kept with string nIndex, CB_ERR on a wrong index.
    LPARAM GetItemData(int nIndex) const { return ::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0); }
    // CB_GETCOUNT: how many strings the list holds.
    int GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)); }
    // CB_GETCURSEL: the chosen string's index, CB_ERR when none is chosen.
    int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL: chooses string nIndex (-1: none).
    int SetCurSel(int nIndex) { return static_cast<int>(::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0)); }
};

// A progress bar (msctls_progress32).
class CProgressCtrl : public CWnd {
public:
    // PBM_SETRANGE32: the positions run from nLower to nUpper.
    void SetRange32(int nLower, int nUpper) { ::SendMessageW(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
    // PBM_SETPOS: returns the previous position.
    int SetPos(int nPos) { return static_cast<int>(::SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(nPos), 0)); }
};
