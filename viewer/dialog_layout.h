// Laying out a dialog's controls for the texts they show in the font they have, and the dialog
// widened for them on its monitor's work area.
#pragma once
#include <windows.h>

#include "framework/cstring.h"
#include "framework/win32/point_rect.h"

// Text in a control's font: its width on one line (nFormat 0), or its height wrapped at the
// control's client width (nFormat DT_WORDBREAK and the control's other DrawText flags).
int MeasureText(HWND hControl, const CString& text, UINT nFormat);

// A control's rectangle in its dialog's client coordinates.
CRect ControlRect(HWND hDlg, HWND hControl);

// Moves control nID right by nMove and widens it by nGrow.
void ShiftControl(HWND hDlg, int nID, int nMove, int nGrow);

// Moves control nID down by nMove and makes it taller by nGrow.
void LowerControl(HWND hDlg, int nID, int nMove, int nGrow);

// How many pixels wider the dialog can get and still fit its monitor's work area.
int RoomToWiden(HWND hDlg);

// The dialog nGrow pixels wider, moved left where its right edge would leave the work area.
void WidenDialog(HWND hDlg, int nGrow);
