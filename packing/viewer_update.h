// Puts the two blocks into a copy of the viewer, and reads them back from an album (Windows only).
#pragma once
#include <string>
#include <vector>

#include "framework/types.h"
#include "packing/packing.h"

#ifdef _WIN32
// Copies viewer to output (UTF-8 paths) and rebuilds the copy's resources: every resource of
// the viewer except ImportData 138 and 139 in any language, then the new blocks as Japanese
// (1041). On failure: false, why in error, and no output left behind.
bool WriteAlbumIntoViewer(const std::string& viewer, const std::string& output,
                          const std::vector<BYTE>& block138, const std::vector<BYTE>& block139, std::string& error);

// The album an executable carries (ImportData 138 and 139, found as the viewer finds them) read
// into out. False, with why in error, when the file is no program or carries no album the viewer
// reads.
bool ReadAlbumFromViewer(const std::string& exe, AlbumDescription& out, std::string& error);
#endif
