// Where exported files go: beside the executable, under names taken from the album.
// The album is outside input, so a name is only used when it is one plain file name that stays
// inside the executable's folder, and the joined path must fit the classic path limit.
#pragma once
#include "framework/cstring.h"

// Longest path the W file calls and the desktop settings accept without the \\?\ form
// (MAX_PATH less the terminating NUL).
constexpr int kMaxExportPath = 259;

// True when name is a plain file name Windows stores as given: not empty, no path separator,
// drive or stream colon, wildcard or other forbidden character, no control character, no
// trailing dot or space (which also rules out "." and ".."), and no device name such as CON,
// NUL, COM1 or LPT1, bare or with an extension.
bool IsSafeFileName(const CString& name);

// The executable's folder: its full path cut just after the last backslash, which stays.
// Empty when the path holds no backslash.
CString FolderOfPath(const CString& exePath);

// folder + name, when name is safe and the whole path fits kMaxExportPath; false otherwise.
bool JoinExportPath(const CString& folder, const CString& name, CString& path);
