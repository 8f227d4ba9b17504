// The list of pictures: a list view in report mode, one row per picture in album order, with a
// thumbnail of what the viewer will show, the name it is restored under, its size, its bytes and
// its status. m_pictures holds the pictures; the rows only show them.
#include <algorithm>

#include "album/format_number.h"
#include "export/file_names.h"
#include "framework/hooks.h"
#include "framework/win32/wait_cursor.h"
#include "framework/win32/winapp.h"
#include "packing/exif.h"
#include "packing/picture_list.h"
#include "packing/viewer_update.h"
#include "maker/maker_dlg.h"
#include "maker/reasons.h"
#include "maker/resource.h"
#include "maker/thumbnail.h"

namespace {

// The values are the column indexes that InitList gives out by inserting kColumns in order, so the
// two lists must keep the same order.
enum Column { kName, kSize, kBytes, kStatus };

struct ColumnSpec { const wchar_t* heading; int format; int width; };  // width in pixels at 96 dpi
const ColumnSpec kColumns[] = {
    {L"名前", LVCFMT_LEFT, 130}, {L"幅x高さ", LVCFMT_RIGHT, 75}, {L"バイト", LVCFMT_RIGHT, 75},
    {L"状態", LVCFMT_LEFT, 180}};

// The EXIF date a picture was taken, "YYYY:MM:DD HH:MM:SS", or empty.
std::string DateTaken(const AlbumPicture& picture) {
    // A picture from an opened album carries its bytes; one from disk is read from its file. A
    // file that cannot be read counts as having no date, which sorts it last.
    std::vector<BYTE> bytes = picture.bytes;
    std::string problem;
    if (bytes.empty() && !ReadPictureFile(picture.source, bytes, problem)) return std::string();
    return ReadExifDateTaken(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool IsAlbumPath(const std::string& pathUtf8) {
    const CString path = CString::FromUtf8(pathUtf8);
    const std::u16string& text = path.Str();
    // Goes by the ending alone; whether an album is inside shows only when OpenAlbum reads it. The
    // size must exceed 4, so a path that is just ".exe" is not taken.
    return text.size() > 4 && FileNameKey(CString(text.substr(text.size() - 4))) == CString(L".EXE");
}

CString NumberText(uint64_t n) {
    // FormatNumber takes 32 bits: 4294967295 still goes through it, while 4294967296 would wrap to
    // 0 and is written as plain digits instead.
    if (n <= UINT32_MAX) return FormatNumber(static_cast<uint32_t>(n));
    return CString::FromUtf8(std::to_string(n));
}

}  // namespace

void CAlbumMakerDlg::InitList() {
    m_list.m_hWnd = GetDlgItem(IDC_PICTURE_LIST);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const int nDpi = static_cast<int>(GetDpi());
    // Sizes are scaled from 96 dpi: at 144 dpi the status column's 180 becomes 270. The checker
    // gets the same cx and cy as the image list, since a bitmap of another size would not make
    // exactly one image there.
    const int cx = ::MulDiv(kThumbnailWidth, nDpi, 96), cy = ::MulDiv(kThumbnailHeight, nDpi, 96);
    m_thumbnails.Create(cx, cy, ILC_COLOR24, 16, 16);
    m_list.SetImageList(m_thumbnails.GetSafeHandle(), LVSIL_SMALL);
    m_checker.Start(m_hWnd, cx, cy);
    int nCol = 0;
    for (const ColumnSpec& c : kColumns) m_list.InsertColumn(nCol++, CString(c.heading), c.format, ::MulDiv(c.width, nDpi, 96));
}

void CAlbumMakerDlg::AddPaths(const std::vector<CString>& paths) {
    if (!paths.empty()) SetLastFolder(paths.front());
    CWaitCursor wait;
    // The files and folders in the order given; an album's executable is opened for editing, in
    // place of the list so far. A path that names nothing leaves the others in.
    std::vector<std::string> run, notAdded, leftOut;
    // Hands the paths collected since the last album to GatherPictures in one go. It runs before
    // an album is opened and once at the end, so the order given holds: for a.jpg, b.exe, c.jpg
    // the list ends as b's pictures and then c.jpg, or as a.jpg and c.jpg if b.exe cannot be read.
    auto gather = [&] {
        if (run.empty()) return;
        const GatheredPictures gathered = GatherPictures(run);
        notAdded.insert(notAdded.end(), gathered.problems.begin(), gathered.problems.end());
        leftOut.insert(leftOut.end(), gathered.warnings.begin(), gathered.warnings.end());
        for (const std::string& file : gathered.files) AddPicture(CString::FromUtf8(file));
        run.clear();
    };
    for (const CString& path : paths) {
        if (IsAlbumPath(path.ToUtf8())) {
            gather();
            OpenAlbum(path);
        } else {
            run.push_back(path.ToUtf8());
        }
    }
    gather();
    // The names are checked once for the whole batch; until then the new rows show their stored
    // names.
    RecheckNames();
    if (notAdded.empty() && leftOut.empty()) return;
    // Every path that gave nothing and every file a folder left out, and why, in Japanese.
    std::string text;
    if (!notAdded.empty()) text = "次のものは追加できませんでした:\n";
    for (const std::string& line : notAdded) text += JapaneseReason(line) + "\n";
    for (const std::string& line : leftOut) text += (text.empty() ? "" : "\n") + JapaneseReason(line) + "\n";
    AfxMessageBox(CString::FromUtf8(text), MB_OK | (notAdded.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CAlbumMakerDlg::AddPicture(const CString& path) {
    MakerPicture p;
    p.picture = PictureFromFile(path.ToUtf8());
    AddChecked(std::move(p));
}

void CAlbumMakerDlg::Check(MakerPicture& p) {
    p.bChecked = false;
    // Raising the generation makes any answer still under way out of date. A picture turned twice
    // in a row goes from generation 1 to 3, and OnChecked drops the answers to 1 and 2.
    m_checker.Queue(p.id, ++p.generation, p.picture, m_prepare);
}

void CAlbumMakerDlg::AddChecked(MakerPicture p) {
    // The count is not restarted when the list is emptied, so a late result for a removed picture
    // cannot hit a new one.
    p.id = ++m_nLastId;
    // Queued before the picture is in m_pictures, which is fine because the answer is handled on
    // this same thread, after this method has returned.
    Check(p);
    m_pictures.push_back(std::move(p));
    const int nRow = static_cast<int>(m_pictures.size()) - 1;
    m_list.InsertItem(nRow, CString(), m_pictures.back().nImage);
    FillRow(nRow);
}

// Owns pResult and its bitmap, and frees both whether or not the picture is still there.
void CAlbumMakerDlg::OnChecked(CheckedPicture* pResult) {
    auto it = std::find_if(m_pictures.begin(), m_pictures.end(),
                           [pResult](const MakerPicture& p) { return p.id == pResult->id; });
    // A picture removed since, or checked again (turned, fitted: a newer result is on its way),
    // takes nothing from this one.
    if (it != m_pictures.end() && it->generation == pResult->generation) {
        it->report = pResult->report;
        it->bytes = pResult->bytes;
        it->bChecked = true;
        // A picture checked before keeps its image index and only the image changes, so the
        // indexes of the other rows stay valid. The image list copies the bitmap, which is why it
        // can be deleted below.
        if (pResult->hThumbnail && it->nImage >= 0) m_thumbnails.Replace(it->nImage, pResult->hThumbnail, nullptr);
        else if (pResult->hThumbnail) it->nImage = m_thumbnails.Add(pResult->hThumbnail, nullptr);
        RecheckNames();
    }
    if (pResult->hThumbnail) ::DeleteObject(pResult->hThumbnail);
    delete pResult;
}

void CAlbumMakerDlg::TurnSelected(int nQuarterTurns) {
    std::vector<int> rows = SelectedRows();
    for (int row : rows) {
        MakerPicture& p = m_pictures[static_cast<size_t>(row)];
        // Four quarter turns are none: 3 and 1 more make 0. The turned picture needs a fresh check
        // and thumbnail, so it is queued again.
        p.picture.quarterTurns = (p.picture.quarterTurns + nQuarterTurns) % 4;
        Check(p);
    }
    RecheckNames();
}

void CAlbumMakerDlg::SortPictures(PictureOrder order) {
    CWaitCursor wait;
    if (order == PictureOrder::kName) {
        std::stable_sort(m_pictures.begin(), m_pictures.end(), [](const MakerPicture& a, const MakerPicture& b) {
            return PictureNameLess(a.picture.Label(), b.picture.Label());
        });
    } else {
        // Pictures without a date taken keep their order after the others.
        std::vector<std::pair<std::string, size_t>> keys;
        // Each date is read once, up front; reading it inside the comparison would open the same
        // files over and over.
        for (size_t i = 0; i < m_pictures.size(); ++i) keys.push_back({DateTaken(m_pictures[i].picture), i});
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            // When just one of the two has no date, the dated one comes first. Two dates compare
            // correctly as text, since their fields have fixed widths and run from year to second:
            // "2019:12:31" sorts before "2020:01:01".
            if (a.first.empty() != b.first.empty()) return b.first.empty();
            return a.first < b.first;
        });
        std::vector<MakerPicture> sorted;
        // Each index occurs once among the keys, so no picture is moved from twice.
        for (const auto& key : keys) sorted.push_back(std::move(m_pictures[key.second]));
        m_pictures = std::move(sorted);
    }
    RecheckNames();
}

void CAlbumMakerDlg::OpenAlbum(const CString& path) {
    AlbumDescription album;
    std::string error;
    CWaitCursor wait;
    // Read into a local album first, so a failure leaves the present list and settings untouched.
    if (!ReadAlbumFromViewer(path.ToUtf8(), album, error)) {
        AfxMessageBox(CString(L"アルバムを読めませんでした。\n\n") + CString::FromUtf8(error), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetLastFolder(path);
    // Pictures, rows and thumbnails are emptied together: rows match pictures by position, and
    // nImage points into the image list. Remove(-1) takes out every image.
    m_pictures.clear();
    m_list.DeleteAllItems();
    m_thumbnails.Remove(-1);
    // Comes before RecheckNames below, which checks the names against the settings as the controls
    // show them.
    ShowSettings(album);
    for (AlbumPicture& picture : album.pictures) {
        MakerPicture p;
        p.picture = std::move(picture);
        AddChecked(std::move(p));
    }
    RecheckNames();
}

void CAlbumMakerDlg::FillRow(int nRow) {
    const MakerPicture& p = m_pictures[static_cast<size_t>(nRow)];
    m_list.SetItemImage(nRow, p.nImage);
    // The name as it will be restored; the stored name while its name has no such form.
    m_list.SetItemText(nRow, kName, p.restored.IsEmpty() ? CString::FromUtf8(p.picture.name) : p.restored);
    CString size;
    // The width is 0 until a check has found the size; the cell then stays empty.
    if (p.report.width > 0) size.Format(L"%u x %u", p.report.width, p.report.height);
    m_list.SetItemText(nRow, kSize, size);
    m_list.SetItemText(nRow, kBytes, NumberText(p.bytes));
    // A check under way hides any problem, since the report may still be that of the picture
    // before it was turned.
    m_list.SetItemText(nRow, kStatus, !p.bChecked ? CString(L"確認中...") : p.problem.IsEmpty() ? CString(L"OK") : p.problem);
}

void CAlbumMakerDlg::FillRows() {
    for (int i = 0; i < static_cast<int>(m_pictures.size()); ++i) FillRow(i);
}

// Needed after every change to the list, its order or a report, and it refills all rows. Reports,
// name problems and restored names match the pictures by index, so they must be built in list
// order.
void CAlbumMakerDlg::RecheckNames() {
    // The picture's own check, then the names, which depend on the whole list and the settings.
    AlbumDescription album = Description();
    std::vector<PictureReport> reports;
    for (const MakerPicture& p : m_pictures) reports.push_back(p.report);
    std::vector<std::string> restored;
    std::vector<std::string> nameProblems = CheckAlbumNames(album, reports, &restored);
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        // Starts again from the report's own problem, not from the text shown, so that name
        // problems do not pile up from call to call.
        std::string problem = m_pictures[i].report.problem;
        if (i < nameProblems.size() && !nameProblems[i].empty())
            problem += (problem.empty() ? "" : "; ") + nameProblems[i];
        m_pictures[i].problem = CString::FromUtf8(JapaneseReason(problem));
        m_pictures[i].restored = CString::FromUtf8(i < restored.size() ? restored[i] : std::string());
    }
    FillRows();
}

std::vector<int> CAlbumMakerDlg::SelectedRows() const {
    std::vector<int> rows;
    // Searching on from the row last found gives the rows in ascending order, which MoveSelected
    // relies on for its first and last row.
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

void CAlbumMakerDlg::SelectRows(const std::vector<int>& rows) {
    // Index -1 applies to every row: the old selection and focus are cleared before the new rows
    // are marked.
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : rows) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    if (!rows.empty()) {
        m_list.SetItemState(rows.front(), LVIS_FOCUSED, LVIS_FOCUSED);
        m_list.EnsureVisible(rows.front(), FALSE);
    }
}

void CAlbumMakerDlg::MoveSelected(int nStep) {
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // The selection moves as a block or not at all: if its leading row is already at the edge,
    // nothing moves.
    if ((nStep < 0 && rows.front() == 0) || (nStep > 0 && rows.back() + 1 == static_cast<int>(m_pictures.size())))
        return;
    // Each selected row swaps with its neighbour, walking away from the side it moves to.
    if (nStep > 0) std::reverse(rows.begin(), rows.end());
    // Moving B and C of A B C D down takes C first: A B D C, then A D B C. Starting with B would
    // swap it with C and carry it on past D. The rows are left in descending order here, so
    // SelectRows focuses the lowest one and brings it into view.
    for (int& row : rows) {
        std::swap(m_pictures[static_cast<size_t>(row)], m_pictures[static_cast<size_t>(row + nStep)]);
        row += nStep;
    }
    RecheckNames();
    SelectRows(rows);
}

// Splits the list into selected and other pictures, then puts the selected ones back as one block.
// With B and D of A B C D E dropped on E, the others before E are A and C, so nInsert is 2 and the
// result is A C B D E, with rows 2 and 3 selected.
void CAlbumMakerDlg::MoveSelectedBefore(int nTarget) {
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    std::vector<MakerPicture> moved, rest;
    int nInsert = 0;
    for (int i = 0; i < static_cast<int>(m_pictures.size()); ++i) {
        bool bSelected = std::find(rows.begin(), rows.end(), i) != rows.end();
        // Counts only the unselected pictures ahead of the target, and must do so before this row
        // is added. A target that is itself selected works the same way.
        if (i == nTarget) nInsert = static_cast<int>(rest.size());
        (bSelected ? moved : rest).push_back(std::move(m_pictures[static_cast<size_t>(i)]));
    }
    // No target row means the end of the list. The size is still the full count here, as moving
    // the elements out does not shorten the vector.
    if (nTarget < 0 || nTarget >= static_cast<int>(m_pictures.size())) nInsert = static_cast<int>(rest.size());
    rest.insert(rest.begin() + nInsert, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    m_pictures = std::move(rest);
    std::vector<int> selected;
    for (size_t i = 0; i < moved.size(); ++i) selected.push_back(nInsert + static_cast<int>(i));
    RecheckNames();
    SelectRows(selected);
}

void CAlbumMakerDlg::OnBeginDrag() {
    m_bDragging = true;
    // With the capture the button's release reaches this dialog wherever the mouse is, and
    // OnMessage passes it to OnDragMouseUp.
    SetCapture();
}

void CAlbumMakerDlg::OnDragMouseUp(int x, int y) {
    m_bDragging = false;
    ::ReleaseCapture();
    CPoint point(x, y);
    ::MapWindowPoints(m_hWnd, m_list.m_hWnd, &point, 1);
    int nTarget = m_list.HitTest(point);
    CRect client;
    m_list.GetClientRect(&client);
    // HitTest gives -1 off the rows, which MoveSelectedBefore takes as the end; a drop above the
    // list means the top instead.
    if (nTarget < 0 && point.y < client.top) nTarget = 0;
    MoveSelectedBefore(nTarget);
}

BOOL CAlbumMakerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (wParam != IDC_PICTURE_LIST) return CDialog::OnNotify(wParam, lParam, pResult);
    switch (pHeader->code) {
    case LVN_BEGINDRAG:
        OnBeginDrag();
        *pResult = 0;
        return TRUE;
    case LVN_KEYDOWN:
        // Del removes the selected pictures, as in Explorer.
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) OnRemove();
        *pResult = 0;
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
}
