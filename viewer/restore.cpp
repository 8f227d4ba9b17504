// Restoring: the embedded picture files written back, byte for byte, beside the executable.
#include "export/export_path.h"
#include "export/file_names.h"
#include "export/win32/created_file.h"
#include "export/win32/exe_folder.h"
#include "framework/hooks.h"
#include "framework/win32/wait_cursor.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/page_entry.h"

namespace {

// Writes one picture as folder + name + "." + format. The name comes from the album, so one that
// is no plain file name inside the folder, or a path too long for the system, fails like a file
// that cannot be created; so does a write that fails part-way (its partial file is removed).
bool RestoreEntry(const CString& folder, const CString& name, const AlbumEntry& entry) {
    CString path;
    return JoinExportPath(folder, name, FormatSuffix(entry.format), path) && WriteNewFile(path, entry.data, entry.size);
}

}  // namespace

BOOL CAlbumViewerDlg::RestoreFiles(BOOL bAll) {
    CWaitCursor wait;
    CString folder;  // stays empty when unknown, and then no file can be made
    GetExecutableFolder(folder);
    if (!m_pEntries) return FALSE;

    bool bWritten = true;
    if (bAll) {
        // Stops at the first file that cannot be made; the ones before it stay.
        for (UINT i = 1; i <= m_nCount && bWritten; ++i) {
            const AlbumEntry& entry = m_pEntries[i - 1];
            CString name = EntryNamePart(m_bEntryNames, entry, m_strName, i, m_nCount);
            bWritten = RestoreEntry(folder, name, entry);
        }
    } else {
        // The picture shown, under the name shown (after a failed load m_nPage is another's).
        const AlbumEntry* pEntry = PageEntry(m_pEntries, m_nCount, m_nShownPage);
        CString name = m_bEntryNames ? m_strName : NumberedFileBase(m_strName, m_nShownPage, m_nCount);
        bWritten = pEntry && RestoreEntry(folder, name, *pEntry);
    }
    if (!bWritten) {
        AfxMessageBox(CString(L"画像ファイルの作成に失敗しました。"), MB_OK);
        return TRUE;
    }
    AfxMessageBox(folder + L"\nに画像ファイルを作成しました。", MB_OK);
    return TRUE;
}
