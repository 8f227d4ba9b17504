// CAlbumMakerDlg: the album maker's main window (template IDD_ALBUM_MAKER). Split by concern:
//   maker_dlg.cpp     start-up, the message switch, resizing, the remembered size and folder
//   commands.cpp      the command table and one handler per button
//   picture_list.cpp  the list view, its thumbnails and rows; adding, moving, removing pictures
//   checker.cpp       checking added pictures on a thread of their own (CPictureChecker)
//   settings.cpp      the settings controls read into and filled from the album description
//   worker.cpp        making the album on a worker thread, progress, cancel
//   previews.cpp      the 試写 albums' temporary files, deleted once no longer in use
#pragma once
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/win32/controls.h"
#include "framework/win32/dialog.h"
#include "framework/win32/image_list.h"
#include "framework/win32/listctrl.h"
#include "maker/checker.h"
#include "maker/job.h"
#include "maker/picture.h"

// Posted by the worker: wParam pictures done so far (progress), or the job's result (done).
constexpr UINT WM_MAKER_PROGRESS = WM_APP + 1;
constexpr UINT WM_MAKER_DONE = WM_APP + 2;
// Posted to itself on start-up: the files and folders of the command line are added.
constexpr UINT WM_MAKER_START = WM_APP + 4;

class CAlbumMakerDlg : public CDialog {
public:
    CAlbumMakerDlg();
    ~CAlbumMakerDlg() override;

    std::vector<CString> m_startPaths;  // files and folders from the command line

protected:
    // The controls bound, the settings' defaults, the remembered size, the pictures given.
    BOOL OnInitDialog() override;
    // Looks the command up in the command table (commands.cpp).
    BOOL OnCmdMsg(UINT nID, UINT nCode) override;
    // LVN_BEGINDRAG from the list starts moving the selected rows by the mouse.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // IDOK (Enter, 作成): the Save dialog, then the album is made.
    void OnOK() override;
    // IDCANCEL (Esc, 閉じる, the close box): cancels a running job, else closes.
    void OnCancel() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

public:
    // The command handlers (commands.cpp), one per button.
    void OnAdd();
    void OnAddFolder();
    void OnOpenAlbum();
    void OnUp();
    void OnDown();
    void OnRemove();
    void OnSortName();
    void OnSortDate();
    void OnTurnLeft();
    void OnTurnRight();
    void OnPreview();
    void OnStop();
    void OnNamesChanged();
    void OnFitChanged();

private:
    // maker_dlg.cpp
    // WM_SIZE: cx, cy the new client size; controls keep their distance to the edges they follow.
    void OnSize(int cx, int cy);
    // WM_GETMINMAXINFO: the window never gets smaller than its template.
    void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    // WM_DROPFILES: hDrop the files Explorer dropped on the window.
    void OnDropFiles(HDROP hDrop);
    // WM_DESTROY: the size and folder are remembered, the previews no longer running deleted.
    void OnDestroy();
    void RememberLayout();
    void LoadPlacement();
    void SavePlacement();
    void SetLastFolder(const CString& path);

    // picture_list.cpp
    void InitList();
    void AddPaths(const std::vector<CString>& paths);
    void AddPicture(const CString& path);
    // Has the checker check the picture (as it is turned): its row says so until the result comes.
    void Check(MakerPicture& picture);
    // Appends the picture's row and has it checked.
    void AddChecked(MakerPicture picture);
    // WM_MAKER_CHECKED: pResult the checker's result, deleted here.
    void OnChecked(CheckedPicture* pResult);
    // The pictures and settings of an album's executable, in place of the list's.
    void OpenAlbum(const CString& path);
    enum class PictureOrder { kName, kDateTaken };
    void SortPictures(PictureOrder order);
    void FillRow(int nRow);
    void FillRows();
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    // Moves the selected rows by one (nStep -1 up, +1 down), or before row nTarget.
    void MoveSelected(int nStep);
    void MoveSelectedBefore(int nTarget);
    void TurnSelected(int nQuarterTurns);
    // The restore names checked over the whole list; every row's status follows.
    void RecheckNames();
    // LVN_BEGINDRAG and the capture that follows: rows dragged to another place.
    void OnBeginDrag();
    void OnDragMouseUp(int x, int y);

    // settings.cpp
    void InitSettings();
    void ShowSettings(const AlbumDescription& album);
    // The settings and texts as the controls show them (the pictures are not touched).
    void ReadSettings(AlbumDescription& album) const;
    // The chosen fitting.
    PrepareOptions ReadPrepareOptions() const;

    // worker.cpp
    // The album as the list and the settings show it.
    AlbumDescription Description() const;
    void StartJob(const CString& output, bool bPreview);
    void OnProgress(int nDone);
    void OnJobDone(int nResult);
    void SetBusy(bool bBusy);

    CListCtrl m_list;
    CImageList m_thumbnails;
    CProgressCtrl m_progress;
    std::vector<MakerPicture> m_pictures;  // in album order, one per row
    CString m_lastFolder;

    struct Anchor { int nID; RECT rect; bool moveX, moveY, growX, growY; };
    std::vector<Anchor> m_anchors;
    SIZE m_templateClient = {0, 0};
    SIZE m_templateWindow = {0, 0};
    bool m_bDragging = false;
    bool m_bFilling = false;           // the settings are being filled in: no checks meanwhile
    int32_t m_words[kAlbumSettingWordCount] = {};  // the words as last filled in
    PrepareOptions m_prepare;          // how pictures are checked on adding them
    bool m_bPreviewJob = false;
    CPictureChecker m_checker;
    unsigned m_nLastId = 0;

    std::thread m_worker;
    std::atomic<bool> m_bCancel{false};
    MakerJob m_job;
};
