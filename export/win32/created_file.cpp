#include "export/win32/created_file.h"

#include <windows.h>

CreatedFile::~CreatedFile() {
    if (m_file.IsOpen()) Discard();
}

bool CreatedFile::Open(const CString& path) {
    if (m_file.IsOpen() || !m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return false;
    m_strPath = path;
    m_bFailed = false;
    return true;
}

bool CreatedFile::Write(const void* data, uint32_t size) {
    if (!m_file.IsOpen() || m_bFailed) return false;
    if (!m_file.Write(data, size)) m_bFailed = true;
    return !m_bFailed;
}

bool CreatedFile::Commit() {
    if (!m_file.IsOpen()) return false;
    if (m_bFailed) {
        Discard();
        return false;
    }
    m_file.Close();
    return true;
}

void CreatedFile::Discard() {
    m_file.Close();
    ::DeleteFileW(m_strPath.GetString());
}

bool WriteNewFile(const CString& path, const BYTE* data, uint32_t size) {
    CreatedFile file;
    return file.Open(path) && file.Write(data, size) && file.Commit();
}
