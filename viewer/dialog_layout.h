// Laying out the secondary dialogs at run time, where their texts need more room than the
// template gives: controls moved and widened, the dialog widened on its monitor's work area.
#pragma once
#include <windows.h>

#include "framework/win32/point_rect.h"

// A control's rectangle in its dialog's client coordinates.
CRect ControlRect(HWND hDlg, HWND hControl);
// Moves control nID right by nMove and widens it by nGrow.
void ShiftControl(HWND hDlg, int nID, int nMove, int nGrow);
// How many pixels wider the dialog can get and still fit its monitor's work area.
int RoomToWiden(HWND hDlg);
// The dialog nGrow pixels wider, moved left where its right edge would leave the work area.
void WidenDialog(HWND hDlg, int nGrow);
