// Test helper: both blocks kept alive with the album parsed from them.
#pragma once
#include <string>
#include <vector>

#include "album/album.h"

// Owns the two blocks and the entry array; the entries point into block138, so they are valid only
// as long as this object.
struct ParsedAlbum {
    std::vector<BYTE> block139, block138;
    AlbumData data;
    BOOL ok = FALSE;

    ParsedAlbum(std::vector<BYTE> b139, std::vector<BYTE> b138)
        : block139(std::move(b139)), block138(std::move(b138)) {
        ok = ParseAlbum(block139.data(), block139.size(), block138.data(), block138.size(), data);
    }
    ~ParsedAlbum() { delete[] data.pEntries; }
    // A copy would delete the same entry array twice, and its entries would point into the other
    // object's block.
    ParsedAlbum(const ParsedAlbum&) = delete;
    ParsedAlbum& operator=(const ParsedAlbum&) = delete;

    const AlbumEntry& Entry(UINT i) const { return data.pEntries[i]; }
    std::vector<BYTE> Bytes(UINT i) const { return {Entry(i).data, Entry(i).data + Entry(i).size}; }
};
