// album-pack's command line, read into plain values; texts stay UTF-8 here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "packing/packing.h"

struct PackOptions {
    AlbumDescription album;  // the settings and texts; its pictures come from the pictures given
    PrepareOptions prepare;  // --fit, --unchecked
    std::string viewerPath;  // --viewer: write into a copy of this viewer
    std::string outPath;     // -o: the folder of the two blocks, or the new viewer
    std::vector<std::string> pictures;  // as given: files, folders, @lists
    bool bHelp = false, bVersion = false;
};

extern const char kPackUsage[], kPackVersion[];

// Reads the arguments after the program's name. On a wrong argument: false, with why in error.
bool ParsePackOptions(const std::vector<std::string>& args, PackOptions& out, std::string& error);
