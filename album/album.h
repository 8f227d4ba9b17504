// The album inside the viewer: block 139 (settings and texts) and block 138 (the pictures),
// read in place. Entries point into block 138, which must outlive them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/cstring.h"
#include "framework/types.h"

// One embedded picture. name is NUL-terminated Shift_JIS (empty without names); format is "BMP",
// "JPG" or empty, from the picture's first byte; data points at the picture inside block 138.
struct AlbumEntry { char name[260]; char format[260]; uint32_t size; const BYTE* data; };

struct AlbumSettings {            // the eight words of block 139, in order, and its two texts
    int32_t showCaption, showMenuBar, showFrame, topMost, commentAtStart,
            autoAdvanceSeconds, clickMode, wrapMode;
    CString strCommentTitle, strComment;
};

// The setting words in their stored order, for code that walks them by index.
constexpr int kAlbumSettingWordCount = 8;
inline constexpr int32_t AlbumSettings::*kAlbumSettingWords[kAlbumSettingWordCount] = {
    &AlbumSettings::showCaption, &AlbumSettings::showMenuBar, &AlbumSettings::showFrame,
    &AlbumSettings::topMost, &AlbumSettings::commentAtStart, &AlbumSettings::autoAdvanceSeconds,
    &AlbumSettings::clickMode, &AlbumSettings::wrapMode};

// Block 139 begins with this word when block 138 stores a name before every picture.
constexpr int32_t kAlbumNamesMarker = -1;

struct AlbumData {                 // what ReadAlbum leaves in the main window
    int bEntryNames = 0; CString strName; AlbumSettings settings{};
    UINT nCount = 0; AlbumEntry* pEntries = nullptr;   // new[]; the owner delete[]s it
};

// Reads both blocks (their real lengths given) into out, whose pEntries must be null.
// strName is the album title without names, else the first entry's name. A name longer than
// 259 bytes is cut after its last whole Shift_JIS character that fits.
// FALSE on any failure: a missing block (nullptr/0), a count of 0, a count, size or string that
// runs past the end of its block, or an entry array that cannot be allocated. Nothing outside
// the blocks is read, and out then holds no entries (nCount 0, pEntries null).
// Touches no window: without names the caller shows strName as the caption at once.
BOOL ParseAlbum(const BYTE* block139, size_t length139, const BYTE* block138, size_t length138, AlbumData& out);
