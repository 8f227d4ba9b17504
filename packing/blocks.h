// The two album blocks as album-pack writes them, from texts already in Shift_JIS.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "album/album.h"

struct PackPicture {
    std::string name;        // Shift_JIS; stored only when the album has names
    std::vector<BYTE> data;  // the picture file, byte for byte
};

struct PackAlbum {
    bool bNames = true;
    std::string title, commentTitle, comment;  // Shift_JIS; title only without names
    int32_t words[kAlbumSettingWordCount] = {};
    std::vector<PackPicture> pictures;
};

// Block 139: names marker or title, comment heading, comment text, the eight words.
std::vector<BYTE> WriteSettingsBlock(const PackAlbum& album);
// Block 138: the count, then each picture's name (with names), size and bytes.
std::vector<BYTE> WritePictureBlock(const PackAlbum& album);
