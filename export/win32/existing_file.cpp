/*
 * Compares a file on disk with a block of bytes, cheapest check first: the folder entry, then the
 * size it reports, and the contents only when the sizes agree.
 */
#include "export/win32/existing_file.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "framework/win32/file.h"

namespace {

// True when the open file holds exactly size bytes equal to data.
bool HoldsExactly(CFile& file, const BYTE* data, uint32_t size) {
    std::vector<BYTE> buffer(64 * 1024);
    uint32_t done = 0;
    for (;;) {
        UINT n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n == 0) return done == size;
        // done never passes size, so size - done cannot wrap. Testing n first keeps memcmp inside
        // data if the file has grown meanwhile: with size 100, a first read of 150 bytes gives
        // false.
        if (n > size - done || std::memcmp(buffer.data(), data + done, n) != 0) return false;
        done += n;
    }
}

}  // namespace

bool FindFileAt(const CString& path, WIN32_FIND_DATAW* pFound) {
    HANDLE hFind = ::FindFirstFileW(path.GetString(), pFound);
    if (hFind == INVALID_HANDLE_VALUE) return false;
    ::FindClose(hFind);
    return !(pFound->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

ExistingFile CompareExistingFile(const CString& path, const BYTE* data, uint32_t size, CString* pNameOnDisk) {
    // Without a backslash rfind gives npos, and npos + 1 is 0, so the whole path becomes the name.
    const std::u16string& s = path.Str();
    *pNameOnDisk = CString(s.substr(s.rfind(u'\\') + 1));
    WIN32_FIND_DATAW found = {};
    if (!FindFileAt(path, &found)) return ExistingFile::kNone;
    *pNameOnDisk = CString(found.cFileName);
    if (found.nFileSizeHigh != 0 || found.nFileSizeLow != size) return ExistingFile::kOtherBytes;
    // A file that cannot be read cannot be shown to be the same.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return ExistingFile::kOtherBytes;
    return HoldsExactly(file, data, size) ? ExistingFile::kSameBytes : ExistingFile::kOtherBytes;
}
