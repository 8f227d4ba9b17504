/*
 * Measures text in a control's own font, then moves and resizes controls and their dialog by pixel
 * differences. Each change starts from the rectangle the window has at that moment, so repeated
 * calls add up.
 */
#include "viewer/dialog_layout.h"

#include "viewer/work_area.h"

int MeasureText(HWND hControl, const CString& text, UINT nFormat) {
    CRect client;
    ::GetClientRect(hControl, &client);
    HDC hdc = ::GetDC(hControl);
    // A fresh DC holds the system font; without the control's own the measured size would not
    // match what it shows.
    HGDIOBJ hOld = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(hControl, WM_GETFONT, 0, 0)));
    RECT rect = {0, 0, client.Width(), 0};
    ::DrawTextW(hdc, text.GetString(), -1, &rect, DT_CALCRECT | nFormat);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hControl, hdc);
    // DT_CALCRECT draws nothing: wrapped text extends the rectangle's bottom, a single line its
    // right edge.
    return nFormat & DT_WORDBREAK ? rect.bottom : rect.right;
}

CRect ControlRect(HWND hDlg, HWND hControl) {
    // Two points, the rectangle's corners, are mapped from screen to dialog coordinates together.
    CRect rect;
    ::GetWindowRect(hControl, &rect);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

namespace {

void MoveControl(HWND hDlg, int nID, int dx, int dy, int nWider, int nTaller) {
    HWND hControl = ::GetDlgItem(hDlg, nID);
    if (!hControl) return;
    CRect rect = ControlRect(hDlg, hControl);
    ::SetWindowPos(hControl, nullptr, rect.left + dx, rect.top + dy, rect.Width() + nWider, rect.Height() + nTaller,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void ShiftControl(HWND hDlg, int nID, int nMove, int nGrow) { MoveControl(hDlg, nID, nMove, 0, nGrow, 0); }

void LowerControl(HWND hDlg, int nID, int nMove, int nGrow) { MoveControl(hDlg, nID, 0, nMove, 0, nGrow); }

int RoomToWiden(HWND hDlg) {
    CRect window;
    ::GetWindowRect(hDlg, &window);
    int nRoom = WorkAreaOf(window).Width() - window.Width();
    // A 500-pixel dialog on a 1920-pixel work area has 1420 left; one already too wide gets 0, not
    // a negative growth.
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
