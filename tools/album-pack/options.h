// album-pack's command line, read into plain values; texts stay UTF-8 here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "album/album.h"

struct PackOptions {
    bool bNames = true;  // --title turns names off
    std::string title, commentTitle, comment;
    // The typical album: no caption, no menu bar, frame kept, not topmost, no comment at start,
    // 5 seconds, single click, wrap around.
    int32_t words[kAlbumSettingWordCount] = {-1, -1, 1, -1, -1, 5, 1, 1};
    std::string viewerPath;  // --viewer: write into a copy of this viewer
    std::string outPath;     // -o: the folder of the two blocks, or the new viewer
    std::vector<std::string> pictures;  // as given: files, folders, @lists
    bool bUnchecked = false;            // store pictures the viewer cannot show
    uint32_t fitWidth = 0, fitHeight = 0;  // --fit WxH; 0: pictures stored as they are
    bool bHelp = false;
};

extern const char kPackUsage[];

// Reads the arguments after the program's name. On a wrong argument: false, with why in error.
bool ParsePackOptions(const std::vector<std::string>& args, PackOptions& out, std::string& error);
