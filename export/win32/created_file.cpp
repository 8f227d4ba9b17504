#include "export/win32/created_file.h"

#include "export/win32/existing_file.h"

CreatedFile::~CreatedFile() {
    if (!m_file.IsOpen()) return;
    m_file.Close();
    ::DeleteFileW(m_strTemp.GetString());
}

bool CreatedFile::Open(const CString& path, AtPath atPath) {
    if (m_file.IsOpen()) return false;
    const std::u16string& s = path.Str();
    size_t slash = s.rfind(u'\\');
    if (slash == std::u16string::npos) return false;
    CString folder(s.substr(0, slash + 1));
    // Windows refuses to move a file over a read-only one, Wine does not: the person's mark
    // holds on both.
    WIN32_FIND_DATAW found = {};
    if (atPath == AtPath::kReplace && FindFileAt(path, &found)) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return false;
        // A file another program holds without letting others write or remove it stops the
        // move at the end: say so now, as opening it for output would have, before anything
        // is written. Opening it takes nothing from it.
        HANDLE hTarget = ::CreateFileW(path.GetString(), GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hTarget == INVALID_HANDLE_VALUE) return false;
        ::CloseHandle(hTarget);
    }
    // A name of the system's making, unique in the folder (it creates the file empty): the
    // same volume as the target, so that the move is a rename.
    wchar_t temp[MAX_PATH] = {};
    if (!::GetTempFileNameW(folder.GetString(), L"alb", 0, temp)) return false;
    if (!m_file.Open(CString(temp), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
        ::DeleteFileW(temp);
        return false;
    }
    m_strPath = path;
    m_strFolder = folder;
    m_strTemp = CString(temp);
    m_atPath = atPath;
    m_bFailed = false;
    return true;
}

bool CreatedFile::Write(const void* data, uint32_t size) {
    if (!m_file.IsOpen() || m_bFailed) return false;
    if (!m_file.Write(data, size)) m_bFailed = true;
    return !m_bFailed;
}

Committed CreatedFile::Commit() {
    if (!m_file.IsOpen()) return Committed::kFailed;
    // A file replaced is gone once the move is done: its successor's bytes must be on the disk
    // by then, or a power cut could leave neither. A new file risks nothing of anyone's, and
    // restoring a large album is not held up waiting for the disk after each picture.
    bool bWhole = !m_bFailed && (m_atPath == AtPath::kKeep || m_file.Flush());
    m_file.Close();
    Committed result = bWhole ? Move() : Committed::kFailed;
    if (result != Committed::kWritten) ::DeleteFileW(m_strTemp.GetString());
    return result;
}

Committed CreatedFile::Move() {
    WIN32_FIND_DATAW found = {};
    if (m_atPath == AtPath::kKeep) {
        if (::MoveFileExW(m_strTemp.GetString(), m_strPath.GetString(), 0)) return Committed::kWritten;
        return FindFileAt(m_strPath, &found) ? Committed::kTaken : Committed::kFailed;
    }
    // The file replaced lends its own name, so that a name differing in case, or a short name,
    // stays as the person had it.
    CString target = FindFileAt(m_strPath, &found) ? m_strFolder + found.cFileName : m_strPath;
    return ::MoveFileExW(m_strTemp.GetString(), target.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? Committed::kWritten
               : Committed::kFailed;
}

Committed WriteNewFile(const CString& path, const BYTE* data, uint32_t size, AtPath atPath) {
    CreatedFile file;
    if (!file.Open(path, atPath)) return Committed::kFailed;
    file.Write(data, size);  // a refusal is remembered, and Commit then moves nothing
    return file.Commit();
}
