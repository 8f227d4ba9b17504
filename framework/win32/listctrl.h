// CListCtrl: a list view control (SysListView32 of common controls 6) in report view, which
// belongs to a dialog; its owner binds m_hWnd to the control. It does not own the window. A
// double click reaches the dialog as WM_NOTIFY with NM_DBLCLK. Precondition of every operation:
// m_hWnd is a valid list view. Each one sends the one LVM_ message it names and returns that
// message's result.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "framework/cstring.h"
#include "framework/win32/wnd.h"

class CListCtrl : public CWnd {
public:
    // LVM_INSERTCOLUMN: a column with its header text, alignment (LVCFMT_*) and width in pixels;
    // returns its index or -1.
    int InsertColumn(int nCol, const CString& heading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    // LVM_INSERTITEM: a row with the text of its first column; returns its position or -1.
    int InsertItem(int nItem, const CString& text);
    // LVM_INSERTITEM: a row with its first column's text and image nImage of the small image list.
    int InsertItem(int nItem, const CString& text, int nImage);
    // LVM_SETITEM: the image of a row's first column.
    BOOL SetItemImage(int nItem, int nImage);
    // LVM_DELETEITEM: removes a row; the later ones move up.
    BOOL DeleteItem(int nItem) { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0)); }
    // LVM_DELETEALLITEMS.
    BOOL DeleteAllItems() { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS, 0, 0)); }
    // LVM_GETITEMCOUNT.
    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)); }
    // LVM_SETIMAGELIST: the image list of nImageList (LVSIL_SMALL: the report view's); returns
    // the previous one.
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageList) {
        return reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList),
                                                 reinterpret_cast<LPARAM>(hImageList)));
    }
    // LVM_SETEXTENDEDLISTVIEWSTYLE: the LVS_EX_* bits of dwMask set to dwStyle.
    DWORD SetExtendedStyle(DWORD dwMask, DWORD dwStyle) {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, dwMask, dwStyle));
    }
    // LVM_HITTEST: the row under a client point, or -1.
    int HitTest(CPoint point) const;
    // LVM_GETITEMRECT: a row's rectangle (LVIR_BOUNDS, LVIR_LABEL, ...) in client coordinates.
    BOOL GetItemRect(int nItem, CRect* pRect, int nCode) const;
    // LVM_SETITEMTEXT: the text of one column (nSubItem) of a row.
    BOOL SetItemText(int nItem, int nSubItem, const CString& text);
    // LVM_SETITEMSTATE: the state bits of nMask (LVIS_*) of a row set to nState.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // LVM_ENSUREVISIBLE: scrolls the row into view; bPartialOK accepts a partly visible row.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    // LVM_GETNEXTITEM: the first row after nItem (-1: from the start) with the LVNI_* flags,
    // or -1.
    int GetNextItem(int nItem, int nFlags) const;
    // LVM_GETSTRINGWIDTHW: the width of text in pixels in the list's font (the headers' too).
    int GetStringWidth(const CString& text) const;
    // LVM_GETCOLUMNWIDTH: a column's width in pixels (0 when there is no such column).
    int GetColumnWidth(int nCol) const {
        return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0));
    }
    // LVM_SETCOLUMNWIDTH: a width in pixels, or LVSCW_AUTOSIZE (as wide as its widest text).
    BOOL SetColumnWidth(int nCol, int cx) {
        return static_cast<BOOL>(Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
    }
    // LVM_GETHEADER: the header control above the columns.
    HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0)); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
};
