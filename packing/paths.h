// Paths as UTF-8 text and back, without the conversions of std::filesystem that throw on text
// they cannot convert (a name Windows allows holds any UTF-16, lone surrogates too): on Windows
// through UTF-16 (CString), natively the bytes as they are.
#pragma once
#include <filesystem>
#include <string>

#include "framework/cstring.h"

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(CString::FromUtf8(utf8).GetString()));
#else
    return std::filesystem::path(utf8);
#endif
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return CString(path.c_str()).ToUtf8();
#else
    return path.string();
#endif
}
