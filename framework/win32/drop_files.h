// CDropFiles: the files of a WM_DROPFILES, released (DragFinish) by its owner. The window that
// takes them asks for them with DragAcceptFiles (CWnd::DragAcceptFiles).
#pragma once
#include <windows.h>

#include <shellapi.h>

#include "framework/cstring.h"

class CDropFiles {
public:
    // hDrop: the WM_DROPFILES wParam.
    explicit CDropFiles(HDROP hDrop) : m_hDrop(hDrop) {}
    ~CDropFiles() { ::DragFinish(m_hDrop); }
    CDropFiles(const CDropFiles&) = delete;
    CDropFiles& operator=(const CDropFiles&) = delete;

    // DragQueryFileW(0xFFFFFFFF): how many files were dropped.
    UINT GetCount() const { return ::DragQueryFileW(m_hDrop, 0xFFFFFFFF, nullptr, 0); }
    // DragQueryFileW: the path of file nFile; empty when there is none.
    CString GetFile(UINT nFile) const;

private:
    HDROP m_hDrop;
};
