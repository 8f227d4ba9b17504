// Names of the files the viewer writes beside itself: a name part from the album, then our own
// extension.
#pragma once
#include "album/album.h"
#include "framework/cstring.h"
#include "framework/types.h"

// The name part for picture number (1-based) of count in an album without entry names: the
// album title, then the number with thousands commas, left-padded with "0" to the width of count
// written the same way (旅行03 for 3 of 12, 旅行00005 for 5 of 1,200, 旅行1,000).
CString NumberedFileBase(const CString& title, UINT number, UINT count);

// The name part of entry number (1-based) of count when all files are restored: the entry's own
// name in an album with names, else NumberedFileBase of the album title.
CString EntryNamePart(int bEntryNames, const AlbumEntry& entry, const CString& title, UINT number, UINT count);

// Two file names name the same file on Windows when these keys are equal: letters folded to
// upper case, for the letters a Shift_JIS name can hold (ASCII, full-width Latin, Greek,
// Cyrillic, the small Roman numerals).
CString FileNameKey(const CString& name);

// ".", then the entry's format text ("BMP", "JPG" or empty, Shift_JIS bytes).
CString FormatSuffix(const char* format);

// The wallpaper file is the shown picture's name with this extension.
inline CString WallpaperSuffix() { return CString(L".BMP"); }
