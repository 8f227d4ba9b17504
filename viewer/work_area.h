// The work area of a monitor (the screen less the task bar), and keeping a window on it.
#pragma once
#include <windows.h>

#include "framework/win32/point_rect.h"

// The work area of the monitor the rectangle lies on, or nearest to.
CRect WorkAreaOf(const CRect& rect);
// Where a window of nSize starting at nStart goes on a work area from nAreaStart to nAreaEnd: a
// window larger than the area starts at its start, any other lies inside it.
int KeepInside(int nStart, int nSize, int nAreaStart, int nAreaEnd);
