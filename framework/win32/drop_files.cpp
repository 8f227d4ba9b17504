/*
 * Fetches a dropped file's path in two calls: the first asks for the length, the second copies the
 * text.
 */
#include "framework/win32/drop_files.h"

#include <vector>

CString CDropFiles::GetFile(UINT nFile) const {
    UINT n = ::DragQueryFileW(m_hDrop, nFile, nullptr, 0);
    if (n == 0) return CString();
    // The length leaves out the terminating null: a path of 5 characters needs 6.
    std::vector<wchar_t> path(static_cast<size_t>(n) + 1);
    ::DragQueryFileW(m_hDrop, nFile, path.data(), n + 1);
    return CString(path.data());
}
