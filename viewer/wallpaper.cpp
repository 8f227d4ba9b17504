// The wallpaper commands: the current picture written as a BMP file beside the executable,
// its placement recorded in the desktop settings, and the system asked to show it.
#include <cstring>

#include "export/export_path.h"
#include "export/file_names.h"
#include "export/wallpaper_values.h"
#include "export/win32/created_file.h"
#include "export/win32/desktop_wallpaper.h"
#include "export/win32/exe_folder.h"
#include "framework/hooks.h"
#include "imaging/bmp_writer.h"
#include "res/resource.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/page_entry.h"

namespace {

WallpaperPlacement PlacementOf(UINT nID) {
    switch (nID) {
    case IDM_WALLPAPER_WHOLE: return WallpaperPlacement::kWhole;
    case IDM_WALLPAPER_HERE: return WallpaperPlacement::kThisPosition;
    case IDM_WALLPAPER_HERE_WHOLE: return WallpaperPlacement::kThisPositionWhole;
    case IDM_WALLPAPER_CENTRE_WHOLE: return WallpaperPlacement::kCentreWhole;
    default: return WallpaperPlacement::kCentre;
    }
}

}  // namespace

void CAlbumViewerDlg::OnWallpaper(UINT nID) {
    CString path = MakeWallpaperFile();
    if (path.IsEmpty()) {
        AfxMessageBox(CString(L"壁紙作成に失敗しました。"), MB_OK);
        return;
    }
    SetWallpaper(nID, path);
}

CString CAlbumViewerDlg::MakeWallpaperFile() {
    // The picture shown, under the name shown (after a failed load m_nPage is another's).
    const AlbumEntry* pEntry = PageEntry(m_pEntries, m_nCount, m_nShownPage);
    if (!pEntry) return CString();
    // The name comes from the album: one that is no plain file name in the folder, or a path
    // too long for the system, gives no file.
    CString folder, path;
    if (!GetExecutableFolder(folder) || !JoinExportPath(folder, m_strName, WallpaperSuffix(), path)) return CString();
    if (std::strcmp(pEntry->format, "BMP") == 0) {
        // The embedded file as it is, whatever its compression.
        return WriteNewFile(path, pEntry->data, pEntry->size, AtPath::kReplace) == Committed::kWritten ? path : CString();
    }
    if (std::strcmp(pEntry->format, "JPG") == 0) return WriteDisplayBmp(path) ? path : CString();
    return CString();
}

BOOL CAlbumViewerDlg::WriteDisplayBmp(const CString& path) {
    // The display bitmap's own rows: it may be taller and wider than the picture.
    BITMAP display = {};
    if (!m_hBitmap || !m_pBits || !::GetObjectW(m_hBitmap, sizeof display, &display) || display.bmHeight <= 0 ||
        display.bmWidthBytes <= 0) {
        return FALSE;
    }
    CreatedFile file;
    // The wallpaper file is the viewer's own: an earlier one is replaced.
    if (!file.Open(path, AtPath::kReplace)) {
        AfxMessageBox(path + L"を\n出力ﾌｧｲﾙとして開くことが出来ません。", MB_OK);
        return FALSE;
    }
    // A write that fails part-way leaves the earlier file, which the desktop may still show.
    return ::WriteDisplayBmp(m_bmi, static_cast<const BYTE*>(m_pBits), static_cast<uint32_t>(display.bmWidthBytes),
                             static_cast<uint32_t>(display.bmHeight), m_imageInfo.m_nWidth, m_imageInfo.m_nHeight,
                             file) &&
           file.Commit() == Committed::kWritten;
}

void CAlbumViewerDlg::SetWallpaper(UINT nID, const CString& path) {
    WallpaperGeometry geometry;
    CPoint client(0, 0);
    ClientToScreen(&client);
    geometry.clientLeft = client.x;
    geometry.clientTop = client.y;
    geometry.screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    geometry.screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    geometry.pictureWidth = m_imageInfo.m_nWidth;
    geometry.pictureHeight = m_imageInfo.m_nHeight;
    ApplyDesktopWallpaper(WallpaperValues(PlacementOf(nID), geometry), path);
}
