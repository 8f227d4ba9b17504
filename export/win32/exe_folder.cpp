#include "export/win32/exe_folder.h"

#include <windows.h>

#include <vector>

#include "export/export_path.h"

bool GetExecutableFolder(CString& folder) {
    // GetModuleFileNameW cuts a long path to the buffer and says so only by filling it: grow it
    // until the path fits, up to the longest path Windows has.
    for (DWORD size = MAX_PATH + 1; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size);
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (n == 0) return false;
        if (n < size) {
            folder = FolderOfPath(CString(buffer.data()));
            return !folder.IsEmpty();
        }
    }
    return false;
}
