// Whole files for tests, as bytes. Paths may hold any characters (std::filesystem::path takes
// them as UTF-16 on Windows).
#pragma once
#include <filesystem>
#include <vector>

#include "framework/types.h"

// The file's bytes; empty when it cannot be read.
std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path);
// Creates or replaces the file; false when it could not be written whole.
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes);
