// CImageListDlg: every picture of the album in a list (template IDD_IMAGE_LIST, menu
// IDM_IMAGE_LIST); choosing one ends the dialog with its row + kJumpResultBase.
#pragma once
#include "album/album.h"
#include "framework/win32/dialog.h"
#include "framework/win32/listctrl.h"

// A dialog result at or above this is a jump to row result - kJumpResultBase (page result - 9).
constexpr INT_PTR kJumpResultBase = 10;

class CImageListDlg : public CDialog {
public:
    CImageListDlg();

    // Set by the creator before DoModal.
    UINT m_nCount = 0;
    UINT m_nPage = 1;
    const AlbumEntry* m_pEntries = nullptr;  // read only
    CListCtrl m_list;

protected:
    // The columns and one row per picture; the current page selected and scrolled into view.
    BOOL OnInitDialog() override;
    // IDM_LIST_CLOSE closes, IDM_LIST_JUMP jumps to the first selected row.
    BOOL OnCmdMsg(UINT nID, UINT nCode) override;
    // IDOK (the Enter key): jumps like IDM_LIST_JUMP.
    void OnOK() override;
    // NM_DBLCLK from the list jumps like IDM_LIST_JUMP.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The name column only for albums with names, judged by the first entry.
    BOOL HasNameColumn() const { return m_nCount > 0 && m_pEntries[0].name[0] != '\0'; }
    void InsertColumns();
    void InsertColumn(int nCol, const CString& heading, int nWidth);
    void InsertRows();
    // The name column (nCol) as wide as the longest name, the dialog widened for it.
    void FitNameColumn(int nCol);
    // Ends the dialog with the first selected row; without one the dialog stays open.
    void OnJump();
};
