// Restoring: the embedded picture files written back, byte for byte, beside the executable. A
// file already there with the same bytes counts as restored; one with other bytes is the
// person's, and is replaced only when they say so.
#include "export/export_path.h"
#include "export/file_names.h"
#include "export/restore_run.h"
#include "export/win32/created_file.h"
#include "export/win32/exe_folder.h"
#include "export/win32/existing_file.h"
#include "framework/hooks.h"
#include "framework/win32/wait_cursor.h"
#include "viewer/album_viewer_dlg.h"
#include "viewer/page_entry.h"
#include "viewer/replace_dlg.h"

namespace {

// Restores one picture as folder + name + "." + format, asking first when a file of other bytes
// is there (bForAll: the answers for all remaining files are offered too). False when the file
// could not be made: the name from the album is no plain file name inside the folder, the path is
// too long for the system, or writing failed (a file that was there stays as it was). *pPath gets
// the file's path as the person finds it, for the message.
bool RestoreEntry(CRestoreRun& run, bool bForAll, const CString& folder, const CString& name, const AlbumEntry& entry,
                  CString* pPath) {
    CString suffix = FormatSuffix(entry.format);
    *pPath = folder + name + suffix;
    CString path;
    if (!JoinExportPath(folder, name, suffix, path)) return false;
    // A file that comes to the path between the look and the write (another viewer restoring the
    // same album, say) is looked at once more, as if it had been there: the same bytes count as
    // restored, other bytes are the person's to decide about.
    for (int nLook = 0; nLook < 2; ++nLook) {
        CString nameOnDisk;
        ExistingFile existing = CompareExistingFile(path, entry.data, entry.size, &nameOnDisk);
        *pPath = folder + nameOnDisk;
        AtPath atPath = AtPath::kReplace;
        switch (run.Decide(existing)) {
        case CRestoreRun::Step::kKeep:
            run.Kept(nameOnDisk);
            return true;
        case CRestoreRun::Step::kLeave:
            run.Left(nameOnDisk);
            return true;
        case CRestoreRun::Step::kAsk:
            if (!run.Answer(CReplaceFileDlg(*pPath, bForAll).Ask())) {
                run.Left(nameOnDisk);
                return true;
            }
            break;
        case CRestoreRun::Step::kWrite:
            atPath = AtPath::kKeep;
            break;
        case CRestoreRun::Step::kReplace:
            break;
        }
        switch (WriteNewFile(path, entry.data, entry.size, atPath)) {
        case Committed::kWritten:
            run.Written(nameOnDisk);
            return true;
        case Committed::kFailed:
            return false;
        case Committed::kTaken:
            break;
        }
    }
    return false;
}

}  // namespace

BOOL CAlbumViewerDlg::RestoreFiles(BOOL bAll) {
    CWaitCursor wait;
    CString folder;  // stays empty when unknown, and then no file can be made
    GetExecutableFolder(folder);
    if (!m_pEntries) return FALSE;

    CRestoreRun run;
    CString path;
    if (bAll) {
        // Stops at the first file that cannot be made; the ones before it stay, and the message
        // names it and what was done before it.
        for (UINT i = 1; i <= m_nCount; ++i) {
            const AlbumEntry& entry = m_pEntries[i - 1];
            CString name = EntryNamePart(m_bEntryNames, entry, m_strName, i, m_nCount);
            if (!RestoreEntry(run, true, folder, name, entry, &path)) {
                AfxMessageBox(run.FailureMessage(path, m_nCount - i), MB_OK);
                return TRUE;
            }
        }
    } else {
        // The picture shown, under the name shown (after a failed load m_nPage is another's).
        const AlbumEntry* pEntry = PageEntry(m_pEntries, m_nCount, m_nShownPage);
        CString name = m_bEntryNames ? m_strName : NumberedFileBase(m_strName, m_nShownPage, m_nCount);
        if (!pEntry || !RestoreEntry(run, false, folder, name, *pEntry, &path)) {
            AfxMessageBox(RestoreFailedText(), MB_OK);
            return TRUE;
        }
    }
    AfxMessageBox(run.SuccessMessage(folder), MB_OK);
    return TRUE;
}
