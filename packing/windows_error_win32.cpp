/*
 * Puts a Windows error code into words by asking three sources in turn: the table here, then the
 * system's message, then a fixed phrase. An empty string is what passes the lookup on to the next
 * source, so SystemText reports failure simply by returning one. The number is appended whichever
 * source answered.
 */
#include <windows.h>

#include "framework/cstring.h"
#include "packing/windows_error.h"

namespace {

struct ErrorText { DWORD code; const char* text; };
const ErrorText kTexts[] = {
    {ERROR_FILE_NOT_FOUND, "the file does not exist"},
    {ERROR_PATH_NOT_FOUND, "the folder does not exist"},
    {ERROR_ACCESS_DENIED, "access is denied (a read-only file or folder, or one for another user)"},
    {ERROR_SHARING_VIOLATION, "another program has the file open (a running album cannot be replaced)"},
    {ERROR_LOCK_VIOLATION, "another program has locked part of the file"},
    {ERROR_HANDLE_DISK_FULL, "the disk is full"},
    {ERROR_DISK_FULL, "the disk is full"},
    {ERROR_WRITE_PROTECT, "the disk is write-protected"},
    {ERROR_BAD_EXE_FORMAT, "the file is not a Windows program"},
    {ERROR_INVALID_NAME, "the name is not one Windows allows"},
    {ERROR_FILENAME_EXCED_RANGE, "the path is too long"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "the file holds no resources"},
};

// The system's text, without its closing line break and full stop.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text itself and stores its address in the
    // pointer, hence the cast of &text and the LocalFree below. IGNORE_INSERTS leaves marks such
    // as %1 as they stand, because no arguments are passed to fill them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string out = n && text ? CString(text).ToUtf8() : std::string();
    if (text) LocalFree(text);
    // Strips from the end until another character appears: "Access is denied.\r\n" loses \n, \r
    // and the full stop in turn, so the number can follow in brackets.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

}  // namespace

std::string WindowsErrorText(unsigned long code) {
    std::string text;
    for (const ErrorText& t : kTexts)
        if (t.code == code) text = t.text;
    if (text.empty()) text = SystemText(code);
    if (text.empty()) text = "an error Windows gives no text for";
    return text + " (Windows error " + std::to_string(code) + ")";
}
