// Windows error codes in words, for messages a person can act on.
#pragma once
#include <string>

#ifdef _WIN32
// Our own short text for the codes a person meets when an album is written, else the system's
// (FormatMessage); the number last: "the folder does not exist (Windows error 3)".
std::string WindowsErrorText(unsigned long code);
#endif
