/*
 * Serialises an album into its two blocks by appending to a byte vector, with numbers as 32-bit
 * words and texts ended by a NUL.
 */
#include "packing/blocks.h"

namespace {

// Lowest byte first: 0x12345678 is stored as 78 56 34 12.
void PutWord(std::vector<BYTE>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

// The NUL is the only sign of the end, as no length is stored, so text must not contain one.
void PutString(std::vector<BYTE>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

std::vector<BYTE> WriteSettingsBlock(const PackAlbum& album) {
    std::vector<BYTE> out;
    // The marker stands in the title's place, so bNames must be the same for both blocks: it also
    // decides whether names are stored.
    if (album.bNames) {
        PutWord(out, static_cast<uint32_t>(kAlbumNamesMarker));
    } else {
        PutString(out, album.title);
    }
    PutString(out, album.commentTitle);
    PutString(out, album.comment);
    for (int32_t word : album.words) PutWord(out, static_cast<uint32_t>(word));
    return out;
}

std::vector<BYTE> WritePictureBlock(const PackAlbum& album) {
    std::vector<BYTE> out;
    PutWord(out, static_cast<uint32_t>(album.pictures.size()));
    for (const PackPicture& picture : album.pictures) {
        if (album.bNames) PutString(out, picture.name);
        PutWord(out, static_cast<uint32_t>(picture.data.size()));
        out.insert(out.end(), picture.data.begin(), picture.data.end());
    }
    return out;
}
