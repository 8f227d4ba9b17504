// CPoint, CSize and CRect: POINT, SIZE and RECT with the few helpers the windows need.
#pragma once
#include <windows.h>

// Gives the Win32 structures constructors and, for points and sizes, field-by-field comparison.
// The derived types add no data, so their pointers go straight to Win32 calls.
struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(int nX, int nY) : POINT{nX, nY} {}
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

struct CSize : SIZE {
    CSize() : SIZE{0, 0} {}
    CSize(int nWidth, int nHeight) : SIZE{nWidth, nHeight} {}
    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const CSize& other) const { return !(*this == other); }
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    // The right edge is exclusive: left 10 and right 30 give 20; swapped edges give a negative
    // width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
