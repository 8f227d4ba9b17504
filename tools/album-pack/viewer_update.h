// Puts the two blocks into a copy of the viewer (Windows only).
#pragma once
#include <string>
#include <vector>

#include "framework/types.h"

#ifdef _WIN32
// Copies viewer to output (UTF-8 paths) and rebuilds the copy's resources: every resource of
// the viewer except ImportData 138 and 139 in any language, then the new blocks as Japanese
// (1041). On failure: false, why in error, and no output left behind.
bool WriteAlbumIntoViewer(const std::string& viewer, const std::string& output,
                          const std::vector<BYTE>& block138, const std::vector<BYTE>& block139, std::string& error);
#endif
