// The entry of the page shown: page n is entry n - 1, and page 0 (before the first page is
// set) means the first entry. Null without entries or for a page past the end.
#pragma once
#include "album/album.h"

inline const AlbumEntry* PageEntry(const AlbumEntry* pEntries, UINT nCount, UINT nPage) {
    UINT index = nPage > 1 ? nPage - 1 : 0;
    return (pEntries && index < nCount) ? &pEntries[index] : nullptr;
}
