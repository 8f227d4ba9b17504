// ReadAlbum: the two ImportData blocks of our own executable, read in place.
#include "viewer/album_viewer_dlg.h"

#include "framework/win32/winapp.h"
#include "res/resource.h"

namespace {

// Finds an album block (neutral language: a block stored as Japanese is found too) and maps it.
// The memory stays valid for the life of the process. nullptr and 0 when it is missing.
const BYTE* MapAlbumBlock(UINT nID, size_t* pLength) {
    *pLength = 0;
    HMODULE hModule = AfxGetResourceHandle();
    HRSRC hInfo = ::FindResourceExW(hModule, L"ImportData", MAKEINTRESOURCEW(nID), 0);
    if (!hInfo) return nullptr;
    HGLOBAL hData = ::LoadResource(hModule, hInfo);
    if (!hData) return nullptr;
    *pLength = ::SizeofResource(hModule, hInfo);
    return static_cast<const BYTE*>(::LockResource(hData));
}

}  // namespace

BOOL CAlbumViewerDlg::ReadAlbum() {
    size_t nSettings = 0, nPictures = 0;
    const BYTE* pSettings = MapAlbumBlock(IDR_ALBUM_SETTINGS, &nSettings);
    const BYTE* pPictures = MapAlbumBlock(IDR_ALBUM_PICTURES, &nPictures);
    AlbumData album;
    if (!ParseAlbum(pSettings, nSettings, pPictures, nPictures, album)) return FALSE;
    if (!album.bEntryNames) SetWindowText(album.strName);  // the album title, until the page title
    m_bEntryNames = album.bEntryNames;
    m_strName = album.strName;
    m_settings = album.settings;
    m_strCommentTitle = album.settings.strCommentTitle;
    m_strComment = album.settings.strComment;
    m_nCount = album.nCount;
    m_pEntries = album.pEntries;
    return TRUE;
}
