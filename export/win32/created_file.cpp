#include "export/win32/created_file.h"

#include <windows.h>

CreatedFile::~CreatedFile() {
    if (m_hFile) Discard();
}

bool CreatedFile::Open(const CString& path) {
    if (m_hFile) return false;
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_hFile = h;
    m_strPath = path;
    m_bFailed = false;
    return true;
}

bool CreatedFile::Write(const void* data, uint32_t size) {
    if (!m_hFile || m_bFailed) return false;
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(m_hFile), data, size, &written, nullptr) || written != size) {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool CreatedFile::Commit() {
    if (!m_hFile) return false;
    if (m_bFailed) {
        Discard();
        return false;
    }
    BOOL closed = CloseHandle(static_cast<HANDLE>(m_hFile));
    m_hFile = nullptr;
    if (!closed) {
        DeleteFileW(m_strPath);
        return false;
    }
    return true;
}

void CreatedFile::Discard() {
    CloseHandle(static_cast<HANDLE>(m_hFile));
    m_hFile = nullptr;
    DeleteFileW(m_strPath);
}

bool WriteNewFile(const CString& path, const BYTE* data, uint32_t size) {
    CreatedFile file;
    return file.Open(path) && file.Write(data, size) && file.Commit();
}
