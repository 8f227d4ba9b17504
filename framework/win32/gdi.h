// Device contexts and GDI objects, each released by its owner on every path.
// Precondition of every CDC operation: m_hDC is a valid device context.
#pragma once
#include <windows.h>

class CWnd;

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC GetSafeHdc() const { return m_hDC; }

    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    // Selects hPalette; bForceBackground TRUE selects it as a background palette.
    HPALETTE SelectPalette(HPALETTE hPalette, BOOL bForceBackground) {
        return ::SelectPalette(m_hDC, hPalette, bForceBackground);
    }
    // Maps the selected palette into the system palette; returns how many entries changed.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, const CDC& src, int xSrc, int ySrc, DWORD dwRop) {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, src.m_hDC, xSrc, ySrc, dwRop);
    }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

protected:
    CDC() = default;
    ~CDC() = default;
};

// The client area's device context of a window (GetDC / ReleaseDC).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC();

private:
    HWND m_hWnd;
};

// The device context of a WM_PAINT (BeginPaint / EndPaint).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// A memory device context compatible with another (CreateCompatibleDC / DeleteDC).
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(const CDC& compatibleWith) { m_hDC = ::CreateCompatibleDC(compatibleWith.m_hDC); }
    ~CMemoryDC() { if (m_hDC) ::DeleteDC(m_hDC); }
};

// A GDI palette object that we created and delete.
class CPalette {
public:
    HPALETTE m_hObject = nullptr;

    CPalette() = default;
    ~CPalette() { DeleteObject(); }
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    // Precondition: no palette held. TRUE when a palette was made.
    BOOL CreatePalette(const LOGPALETTE* pLogPalette) {
        m_hObject = ::CreatePalette(pLogPalette);
        return m_hObject != nullptr;
    }
    // Takes over a palette made elsewhere (or none). Precondition: no palette held.
    void Attach(HPALETTE hPalette) { m_hObject = hPalette; }
    // Deletes the held palette; nothing to do when none is held.
    BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        BOOL bDone = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return bDone;
    }
    HPALETTE GetSafeHandle() const { return m_hObject; }
};
