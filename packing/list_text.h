// The text of a list file (@FILE): UTF-8, with or without a byte order mark. A list that is not
// UTF-8 is, on Windows, read in the system's ANSI code page (what Notepad saves as "ANSI": code
// page 932 on a Japanese system); natively it is refused, since no code page is known there.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "framework/types.h"

// Where text stops being UTF-8 (the shortest form of a code point up to U+10FFFF, no surrogate):
// the offset of the first byte that is not, or npos when all of it is.
size_t FirstNonUtf8Byte(const std::string& text);

// The list's lines in UTF-8: CR LF or LF ends a line, a byte order mark at the start is dropped,
// lines of spaces and tabs alone are left out. False, with why after listName, when the text is
// in no encoding this system reads.
bool ReadListLines(const std::string& bytes, const std::string& listName, std::vector<std::string>& lines,
                   std::string& problem);

#ifdef _WIN32
// bytes in the system's ANSI code page to UTF-8; false when some byte is no character there.
// codePage receives the page's number.
bool AnsiToUtf8(const std::string& bytes, std::string& utf8, unsigned& codePage);
#endif
