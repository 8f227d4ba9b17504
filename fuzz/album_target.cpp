// The album blocks reader. Input: block 139's length (16 bits, little-endian, cut to what follows),
// block 139, then the rest as block 138. Each block gets an allocation of its own exact size, so a
// read past the end of either is caught.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "album/album.h"
#include "fuzz/check.h"

namespace {

void CheckEntry(const AlbumEntry& entry, const std::vector<BYTE>& block138) {
    FuzzCheck(std::memchr(entry.name, 0, sizeof entry.name) != nullptr, "name ends inside its array");
    FuzzCheck(!std::strcmp(entry.format, "BMP") || !std::strcmp(entry.format, "JPG") || !entry.format[0],
              "format is BMP, JPG or empty");
    const BYTE* begin = block138.data();
    FuzzCheck(entry.data >= begin && entry.size <= block138.size() &&
              entry.data - begin <= static_cast<ptrdiff_t>(block138.size() - entry.size),
              "picture lies inside block 138");
    if (entry.size > 0) {
        const char* expected = entry.data[0] == 0x42 ? "BMP" : entry.data[0] == 0xFF ? "JPG" : "";
        FuzzCheck(!std::strcmp(entry.format, expected), "format follows the first byte");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t length139 = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    std::vector<BYTE> block139(data + 2, data + 2 + length139);
    std::vector<BYTE> block138(data + 2 + length139, data + size);

    AlbumData album;
    BOOL ok = ParseAlbum(block139.data(), block139.size(), block138.data(), block138.size(), album);
    if (!ok) {
        FuzzCheck(album.nCount == 0 && album.pEntries == nullptr, "a failed read leaves no entries");
        return 0;
    }
    FuzzCheck(album.nCount > 0 && album.pEntries != nullptr, "a read album has entries");
    for (UINT i = 0; i < album.nCount; ++i) CheckEntry(album.pEntries[i], block138);
    delete[] album.pEntries;
    return 0;
}
