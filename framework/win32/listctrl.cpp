/*
 * Turns list view operations into LVM_ messages. Most methods zero a structure on the stack, fill
 * in the fields that matter and pass its address through Send; where the structure has a mask, it
 * tells the control which fields to read. Failure comes back as the control's own answer: -1 from
 * the calls that return an index, FALSE from the BOOL ones.
 */
#include "framework/win32/listctrl.h"

namespace {

// The list view takes text through non-const pointers, though it only reads it when setting.
wchar_t* TextOf(const CString& text) { return const_cast<wchar_t*>(text.GetString()); }

}  // namespace

int CListCtrl::InsertColumn(int nCol, const CString& heading, int nFormat, int nWidth) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = nFormat;
    column.pszText = TextOf(heading);
    column.iSubItem = nCol;
    // A negative width leaves LVCF_WIDTH out of the mask, so the control picks the width; 0 is a
    // real width and is passed on.
    if (nWidth >= 0) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&column)));
}

// Returns the index the item really got, which can differ from nItem when the list sorts itself.
int CListCtrl::InsertItem(int nItem, const CString& text) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = TextOf(text);
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertItem(int nItem, const CString& text, int nImage) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    item.pszText = TextOf(text);
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemImage(int nItem, int nImage) {
    LVITEMW item = {};
    // Only the image is in the mask, so the item's text stays as it is.
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    return static_cast<BOOL>(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// The point is in client coordinates. The result is the item's index, or -1 when the point is on
// none; the flags the control writes into info are dropped.
int CListCtrl::HitTest(CPoint point) const {
    LVHITTESTINFO info = {};
    info.pt = point;
    return static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetItemRect(int nItem, CRect* pRect, int nCode) const {
    // The message reads left as an input, the LVIR_ code for the part of the item wanted, before
    // it overwrites the whole rectangle.
    pRect->left = nCode;
    return static_cast<BOOL>(Send(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pRect)));
}

// LVM_SETITEMTEXTW takes the item from wParam and needs no mask. Subitem 0 is the item's own
// label.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const CString& text) {
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = TextOf(text);
    return static_cast<BOOL>(Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMW item = {};
    item.state = nState;
    // Only the bits in nMask change: nState 0 with nMask LVIS_SELECTED deselects and leaves the
    // focus alone. An nItem of -1 applies the change to every item.
    item.stateMask = nMask;
    return static_cast<BOOL>(Send(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

// With bPartialOK TRUE, an item that is already partly visible is not scrolled.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(bPartialOK)));
}

// The search starts after nItem, which is itself left out; -1 starts at the beginning. With
// LVNI_SELECTED, passing each result back in walks through the selection until -1 comes back.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}

// The width in pixels of the text alone; a column needs some padding beyond it to show the text
// uncut.
int CListCtrl::GetStringWidth(const CString& text) const {
    return static_cast<int>(Send(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.GetString())));
}
