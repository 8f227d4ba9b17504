// Where exported files go: beside the executable, under names taken from the album.
// The album is outside input, so its text only becomes part of a path when it is a plain file
// name that stays inside the executable's folder, and the joined path must fit the classic
// path limit.
#pragma once
#include "framework/cstring.h"

// Longest path the W file calls and the desktop settings accept without the \\?\ form
// (MAX_PATH less the terminating NUL).
constexpr int kMaxExportPath = 259;

// True when text from the album (an entry's name, the title with a picture's number) may stand
// before our own extension in a file name: empty, or a name Windows stores as given, with no
// path separator, drive or stream colon, wildcard or other forbidden character, no control
// character, no trailing dot or space (which also rules out "." and ".."), and no device name
// such as CON, NUL, COM1 or LPT1, bare or with an extension.
bool IsSafeNamePart(const CString& part);

// The executable's folder: its full path cut just after the last backslash, which stays.
// Empty when the path holds no backslash.
CString FolderOfPath(const CString& exePath);

// part + suffix, the file name restoring gives text from the album: false when part is not safe
// or the name is empty, "." or "..". Tools that make albums ask the same question.
bool ExportFileName(const CString& part, const CString& suffix, CString& name);

// folder + part + suffix (our own extension, such as ".JPG", or "." for an entry without a
// format), when part is safe, the name is not empty, "." or "..", and the whole path fits
// kMaxExportPath; false otherwise.
bool JoinExportPath(const CString& folder, const CString& part, const CString& suffix, CString& path);
