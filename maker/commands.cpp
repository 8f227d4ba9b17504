// The buttons' commands: one handler each, found in one table.
#include <algorithm>

#include "export/file_names.h"
#include "framework/hooks.h"
#include "framework/win32/file_dialog.h"
#include "maker/maker_dlg.h"
#include "maker/previews.h"
#include "maker/resource.h"

namespace {

// Handlers are member pointers, so one loop serves every button; two buttons may share a handler,
// as the two naming choices do.
struct CommandEntry { UINT nID; void (CAlbumMakerDlg::*pHandler)(); };
const CommandEntry kCommands[] = {
    {IDC_ADD, &CAlbumMakerDlg::OnAdd},
    {IDC_ADD_FOLDER, &CAlbumMakerDlg::OnAddFolder},
    {IDC_OPEN_ALBUM, &CAlbumMakerDlg::OnOpenAlbum},
    {IDC_UP, &CAlbumMakerDlg::OnUp},
    {IDC_DOWN, &CAlbumMakerDlg::OnDown},
    {IDC_REMOVE, &CAlbumMakerDlg::OnRemove},
    {IDC_SORT_NAME, &CAlbumMakerDlg::OnSortName},
    {IDC_SORT_DATE, &CAlbumMakerDlg::OnSortDate},
    {IDC_TURN_LEFT, &CAlbumMakerDlg::OnTurnLeft},
    {IDC_TURN_RIGHT, &CAlbumMakerDlg::OnTurnRight},
    {IDC_PREVIEW, &CAlbumMakerDlg::OnPreview},
    {IDC_STOP, &CAlbumMakerDlg::OnStop},
    {IDC_NAMES_FILES, &CAlbumMakerDlg::OnNamesChanged},
    {IDC_NAMES_TITLE, &CAlbumMakerDlg::OnNamesChanged},
};

// Pairs of shown text and patterns, split by single bars, with a double bar ending the list.
const wchar_t kPictureFilter[] = L"画像ファイル (*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe|すべてのファイル (*.*)|*.*||";
const wchar_t kAlbumFilter[] = L"アルバム (*.exe)|*.exe||";

}  // namespace

// Returns TRUE once a command has been handled here and FALSE for the rest. The title and fit
// controls are tested first because their notifications are not clicks and would be turned away by
// the BN_CLICKED test.
BOOL CAlbumMakerDlg::OnCmdMsg(UINT nID, UINT nCode) {
    // Edits tell of every change; the names follow the title as it is typed.
    if (nID == IDC_TITLE && nCode == EN_CHANGE) {
        OnNamesChanged();
        return TRUE;
    }
    // Fitting decides what is stored (a fitted picture becomes a JPEG): every row is checked anew.
    if (nID == IDC_FIT && nCode == CBN_SELCHANGE) {
        OnFitChanged();
        return TRUE;
    }
    if (nCode != BN_CLICKED) return FALSE;
    for (const CommandEntry& entry : kCommands) {
        if (entry.nID != nID) continue;
        (this->*entry.pHandler)();
        return TRUE;
    }
    return FALSE;
}

void CAlbumMakerDlg::OnAdd() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kPictureFilter,
                       this);
    dialog.SetInitialFolder(m_lastFolder);
    if (dialog.DoModal() != IDOK) return;
    AddPaths(dialog.GetPathNames());
}

void CAlbumMakerDlg::OnAddFolder() {
    CFolderDialog dialog(CString(L"画像のあるフォルダの追加"), this);
    dialog.SetInitialFolder(m_lastFolder);
    if (dialog.DoModal() != IDOK) return;
    // The folder goes in as a list of one path, through the same entry as picked files.
    AddPaths({dialog.GetFolderPath()});
}

void CAlbumMakerDlg::OnOpenAlbum() {
    CFileDialog dialog(TRUE, L"exe", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kAlbumFilter, this);
    dialog.m_ofn.lpstrTitle = L"アルバムを開く";
    dialog.SetInitialFolder(m_lastFolder);
    if (dialog.DoModal() != IDOK) return;
    OpenAlbum(dialog.GetPathName());
}

void CAlbumMakerDlg::OnUp() { MoveSelected(-1); }

void CAlbumMakerDlg::OnDown() { MoveSelected(+1); }

// Removes the selected pictures from m_pictures and the list control together, since a row number
// indexes both.
void CAlbumMakerDlg::OnRemove() {
    std::vector<int> rows = SelectedRows();
    // From the last row to the first, so that an erase doesn't shift rows still to go: for rows 1
    // and 3, erasing 1 first would move 3 to 2. This relies on SelectedRows giving ascending
    // numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_pictures.erase(m_pictures.begin() + *it);
        m_list.DeleteItem(*it);
    }
    RecheckNames();
    // Selects the row that moved into the first gap, or the last one left: removing rows 3 and 4
    // of five leaves three, and min(3, 2) selects row 2.
    if (!rows.empty() && !m_pictures.empty())
        SelectRows({std::min(rows.front(), static_cast<int>(m_pictures.size()) - 1)});
}

void CAlbumMakerDlg::OnSortName() { SortPictures(PictureOrder::kName); }

void CAlbumMakerDlg::OnSortDate() { SortPictures(PictureOrder::kDateTaken); }

void CAlbumMakerDlg::OnTurnLeft() { TurnSelected(3); }

void CAlbumMakerDlg::OnTurnRight() { TurnSelected(1); }

void CAlbumMakerDlg::OnPreview() {
    // A std::thread stays joinable after its function returns until it is joined, so a new job is
    // refused until the previous one has been joined as well.
    if (m_worker.joinable() || m_pictures.empty()) return;
    // A name of its own each time: an earlier preview may still be running from its file.
    DeleteOldPreviews();
    const CString path = NewPreviewPath();
    // The flag is true for a preview and false for the album saved from OnOK; an empty path starts
    // nothing.
    if (!path.IsEmpty()) StartJob(path, true);
}

// Only raises the flag and returns at once; the job ends later, when it next looks at it.
void CAlbumMakerDlg::OnStop() { m_bCancel = true; }

void CAlbumMakerDlg::OnFitChanged() {
    // The options are read again before the loop, so that m_prepare already holds the new choice
    // when the checks are asked for.
    m_prepare = ReadPrepareOptions();
    for (MakerPicture& p : m_pictures) Check(p);
    RecheckNames();
}

// Runs both when a naming choice is clicked and on each change of the title. The title can be
// edited only while names are taken from it; during filling only that state is updated and the
// names are left alone.
void CAlbumMakerDlg::OnNamesChanged() {
    ::EnableWindow(GetDlgItem(IDC_TITLE), IsDlgButtonChecked(m_hWnd, IDC_NAMES_TITLE) == BST_CHECKED);
    if (!m_bFilling) RecheckNames();
}

void CAlbumMakerDlg::OnOK() {
    if (m_worker.joinable()) return;
    if (m_pictures.empty()) {
        AfxMessageBox(CString(L"画像がありません。追加して下さい。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CFileDialog dialog(FALSE, L"exe", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kAlbumFilter,
                       this);
    dialog.m_ofn.lpstrTitle = L"アルバムの保存";
    dialog.SetInitialFolder(m_lastFolder);
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    SetLastFolder(path);
    // An album is a program: .exe also when the name typed has another extension.
    const std::u16string& text = path.Str();
    // The length is tested first, as size() - 4 would wrap around for a shorter path. The key is
    // compared with capitals; a path ending in .jpg gets .exe added after it, not in its place.
    if (text.size() < 4 || FileNameKey(CString(text.substr(text.size() - 4))) != CString(L".EXE")) path += L".exe";
    StartJob(path, false);
}

void CAlbumMakerDlg::OnCancel() {
    // While a worker exists, closing only asks it to stop, so the dialog isn't ended under a
    // running job.
    if (m_worker.joinable()) {
        m_bCancel = true;  // the job ends with nothing written; the window stays
        return;
    }
    EndDialog(IDCANCEL);
}
