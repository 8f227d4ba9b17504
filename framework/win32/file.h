// CFile: a file on disk, closed by its owner. Open with modeCreate truncates an existing file
// of the same name, as create semantics should.
#pragma once
#include <windows.h>

#include "framework/cstring.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
    };

    CFile() = default;
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Precondition: no file open. TRUE when the file was opened.
    BOOL Open(const CString& path, UINT nOpenFlags);
    // Writes all nCount bytes; FALSE when the file took fewer.
    BOOL Write(const void* pBuffer, UINT nCount);
    // Reads up to nCount bytes; returns how many were read.
    UINT Read(void* pBuffer, UINT nCount);
    // Precondition: a file open for writing. TRUE when every byte written has reached the disk
    // (a network folder may report a lost write only here).
    BOOL Flush();
    void Close();
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
