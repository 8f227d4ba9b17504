/*
 * Clamps a window one axis at a time; the work area is queried afresh on each call.
 */
#include "viewer/work_area.h"

int KeepInside(int nStart, int nSize, int nAreaStart, int nAreaEnd) {
    if (nSize > nAreaEnd - nAreaStart || nStart < nAreaStart) return nAreaStart;
    // In an area 0 to 1000, size 300 at 800 would end at 1100, so it starts at 700.
    if (nStart + nSize > nAreaEnd) return nAreaEnd - nSize;
    return nStart;
}

CRect WorkAreaOf(const CRect& rect) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR hMonitor = ::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (!hMonitor || !::GetMonitorInfoW(hMonitor, &info)) {
        // Without monitor data, the primary monitor's work area is used.
        CRect work;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }
    return CRect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
}
