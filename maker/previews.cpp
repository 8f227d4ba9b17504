/*
 * Names the temporary files of preview albums and deletes those left behind. The process id in
 * each name ties the two halves together: NewPreviewPath writes it, and DeleteOldPreviews reads it
 * back to spare the files of another maker still running.
 */
#include "maker/previews.h"

#include <windows.h>

#include <cwchar>

namespace {

const wchar_t kPrefix[] = L"試写-";

CString TempFolder() {
    wchar_t folder[MAX_PATH] = L"";
    // Returns 0 on failure and the size needed when the buffer is too small, hence both tests. The
    // path ends in a backslash, so names are appended directly.
    const DWORD n = ::GetTempPathW(MAX_PATH, folder);
    return n > 0 && n < MAX_PATH ? CString(folder) : CString();
}

// Whether the maker that wrote a preview (its name's PID) is another one still running.
bool OtherMakerRunning(DWORD pid) {
    if (pid == ::GetCurrentProcessId()) return false;
    HANDLE hProcess = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!hProcess) return false;
    // A process handle is signalled once the process ends, so a timeout means it still runs.
    const bool bRunning = ::WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
    ::CloseHandle(hProcess);
    return bRunning;
}

}  // namespace

CString NewPreviewPath() {
    const CString folder = TempFolder();
    if (folder.IsEmpty()) return CString();
    CString path;
    path.Format(L"%ls%ls%lu-%lu.exe", folder.GetString(), kPrefix, ::GetCurrentProcessId(), ::GetTickCount());
    return path;
}

void DeleteOldPreviews() {
    const CString folder = TempFolder();
    if (folder.IsEmpty()) return;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW(folder + kPrefix + L"*.exe", &found);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        wchar_t* pEnd = nullptr;
        // From "試写-1234-567890.exe" this reads 1234 and stops at the dash; a name without number
        // and dash is skipped.
        const unsigned long pid = std::wcstoul(found.cFileName + std::wcslen(kPrefix), &pEnd, 10);
        if (!pEnd || *pEnd != L'-' || OtherMakerRunning(pid)) continue;  // not ours to judge
        ::DeleteFileW(folder + found.cFileName);  // fails while the preview runs
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
}
