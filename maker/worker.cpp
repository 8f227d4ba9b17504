// Making the album: the job runs on a worker thread, which posts its progress to the window and
// never touches a control; the window shows the progress bar and the 中止 button meanwhile.
#include "album/format_number.h"
#include "framework/hooks.h"
#include "maker/maker_dlg.h"
#include "maker/resource.h"

namespace {

// Controls that would change the album while it is made.
const int kIdleControls[] = {IDC_PICTURE_LIST, IDC_ADD, IDC_ADD_FOLDER, IDC_OPEN_ALBUM, IDC_UP, IDC_DOWN,
                             IDC_REMOVE, IDC_SORT_NAME, IDC_SORT_DATE, IDC_TURN_LEFT, IDC_TURN_RIGHT,
                             IDC_SETTINGS_GROUP, IDC_PREVIEW, IDOK};

}  // namespace

// Reads the controls, so it belongs on the window's thread; StartJob calls it before the worker
// exists.
AlbumDescription CAlbumMakerDlg::Description() const {
    AlbumDescription album;
    ReadSettings(album);
    for (const MakerPicture& p : m_pictures) album.pictures.push_back(p.picture);
    return album;
}

// A worker still joinable means a job is running or its end is not yet handled. Starting another
// then would assign over a joinable std::thread, which ends the program.
void CAlbumMakerDlg::StartJob(const CString& output, bool bPreview) {
    if (m_worker.joinable()) return;
    m_job = MakerJob();
    m_job.album = Description();
    m_job.options = ReadPrepareOptions();
    m_job.output = output;
    m_bPreviewJob = bPreview;
    // Cleared before the thread starts, so a stop asked for during the last job cannot end this
    // one.
    m_bCancel = false;
    SetBusy(true);
    m_progress.SetRange32(0, static_cast<int>(m_job.album.pictures.size()));
    m_progress.SetPos(0);
    HWND hWnd = m_hWnd;
    // The worker uses m_job and m_bCancel in place, not copies, so the dialog must outlive the
    // thread and m_job must be left alone until OnJobDone has joined it.
    m_worker = std::thread([this, hWnd] {
        JobResult result = RunMakerJob(m_job, m_bCancel, [hWnd](size_t done, size_t) {
            ::PostMessageW(hWnd, WM_MAKER_PROGRESS, done, 0);
        });
        ::PostMessageW(hWnd, WM_MAKER_DONE, static_cast<WPARAM>(result), 0);
    });
}

void CAlbumMakerDlg::SetBusy(bool bBusy) {
    for (int nID : kIdleControls) ::EnableWindow(GetDlgItem(nID), !bBusy);
    // Relies on the settings' ids running on from IDC_CAPTION to IDC_COMMENT; an id in that range
    // without a control is skipped.
    for (int nID = IDC_CAPTION; nID <= IDC_COMMENT; ++nID)
        if (HWND hControl = GetDlgItem(nID)) ::EnableWindow(hControl, !bBusy);
    if (!bBusy) OnNamesChanged();  // the title's edit follows its radio button
    ::ShowWindow(GetDlgItem(IDC_PROGRESS), bBusy ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_STOP), bBusy ? SW_SHOW : SW_HIDE);
    // Comes after the button is shown, and moves the focus off a control that has just been
    // disabled.
    if (bBusy) ::SetFocus(GetDlgItem(IDC_STOP));
}

void CAlbumMakerDlg::OnProgress(int nDone) { m_progress.SetPos(nDone); }

void CAlbumMakerDlg::OnJobDone(int nResult) {
    // Joined before m_job is read: only then has the worker finished with its error and byte
    // count, and StartJob can run again.
    if (m_worker.joinable()) m_worker.join();
    SetBusy(false);
    ::SetFocus(GetDlgItem(IDOK));
    switch (static_cast<JobResult>(nResult)) {
    case JobResult::kCancelled:
        AfxMessageBox(CString(L"中止しました。アルバムは作成していません。"), MB_OK | MB_ICONINFORMATION);
        break;
    case JobResult::kFailed:
        AfxMessageBox(CString(L"アルバムを作成できませんでした。\n\n") + m_job.error, MB_OK | MB_ICONEXCLAMATION);
        break;
    case JobResult::kDone:
        if (m_bPreviewJob) {
            ::ShellExecuteW(m_hWnd, nullptr, m_job.output, nullptr, nullptr, SW_SHOWNORMAL);
        } else {
            // FormatNumber is given 32 bits here, so a size above UINT32_MAX is written as plain
            // digits instead of being cut short.
            CString text;
            text.Format(L"アルバムを作成しました。\n\n%ls\n%ls バイト", m_job.output.GetString(),
                        (m_job.bytes <= UINT32_MAX ? FormatNumber(static_cast<uint32_t>(m_job.bytes))
                                                   : CString::FromUtf8(std::to_string(m_job.bytes)))
                            .GetString());
            AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        }
        break;
    }
}
