// The commands that open the secondary dialogs, restore the embedded files and set the
// wallpaper. These bodies do nothing yet: the dialogs and the export code replace them.
#include "viewer/album_viewer_dlg.h"

void CAlbumViewerDlg::ShowCommentDialog() {}

void CAlbumViewerDlg::ShowAboutBox() {}

void CAlbumViewerDlg::ShowPictureList() {}

BOOL CAlbumViewerDlg::RestoreFiles(BOOL) { return FALSE; }

void CAlbumViewerDlg::OnWallpaper(UINT) {}

CString CAlbumViewerDlg::MakeWallpaperFile() { return CString(); }

BOOL CAlbumViewerDlg::WriteDisplayBmp(const CString&) { return FALSE; }

void CAlbumViewerDlg::SetWallpaper(UINT, const CString&) {}
