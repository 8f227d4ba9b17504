/*
 * Wraps a Win32 file handle, with INVALID_HANDLE_VALUE standing for "no file open" throughout.
 */
#include "framework/win32/file.h"

BOOL CFile::Open(const CString& path, UINT nOpenFlags) {
    DWORD dwAccess = GENERIC_READ;
    if (nOpenFlags & modeWrite) dwAccess = GENERIC_WRITE;
    // Tested after modeWrite, so modeReadWrite wins when both are given; modeRead is 0 and is
    // simply the default.
    if (nOpenFlags & modeReadWrite) dwAccess = GENERIC_READ | GENERIC_WRITE;
    DWORD dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (nOpenFlags & shareExclusive) dwShare = 0;
    if (nOpenFlags & shareDenyWrite) dwShare = FILE_SHARE_READ;
    DWORD dwCreate = (nOpenFlags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    m_hFile = ::CreateFileW(path.GetString(), dwAccess, dwShare, nullptr, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

BOOL CFile::Write(const void* pBuffer, UINT nCount) {
    DWORD dwWritten = 0;
    // WriteFile can succeed with fewer bytes written, so the count is checked too.
    return ::WriteFile(m_hFile, pBuffer, nCount, &dwWritten, nullptr) && dwWritten == nCount;
}

UINT CFile::Read(void* pBuffer, UINT nCount) {
    DWORD dwRead = 0;
    // 0 therefore means either a failure or the end of the file.
    if (!::ReadFile(m_hFile, pBuffer, nCount, &dwRead, nullptr)) return 0;
    return dwRead;
}

BOOL CFile::Flush() { return ::FlushFileBuffers(m_hFile); }

void CFile::Close() {
    if (!IsOpen()) return;
    ::CloseHandle(m_hFile);
    // Keeps the destructor from closing the handle a second time after an explicit Close.
    m_hFile = INVALID_HANDLE_VALUE;
}
