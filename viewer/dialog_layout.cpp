#include "viewer/dialog_layout.h"

#include "viewer/work_area.h"

CRect ControlRect(HWND hDlg, HWND hControl) {
    CRect rect;
    ::GetWindowRect(hControl, &rect);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ShiftControl(HWND hDlg, int nID, int nMove, int nGrow) {
    HWND hControl = ::GetDlgItem(hDlg, nID);
    if (!hControl) return;
    CRect rect = ControlRect(hDlg, hControl);
    ::SetWindowPos(hControl, nullptr, rect.left + nMove, rect.top, rect.Width() + nGrow, rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

int RoomToWiden(HWND hDlg) {
    CRect window;
    ::GetWindowRect(hDlg, &window);
    int nRoom = WorkAreaOf(window).Width() - window.Width();
    return nRoom > 0 ? nRoom : 0;
}

void WidenDialog(HWND hDlg, int nGrow) {
    CRect window;
    ::GetWindowRect(hDlg, &window);
    CRect work = WorkAreaOf(window);
    int nWidth = window.Width() + nGrow;
    ::SetWindowPos(hDlg, nullptr, KeepInside(window.left, nWidth, work.left, work.right), window.top, nWidth,
                   window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
