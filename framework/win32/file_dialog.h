// The system's common dialogs for files: CFileDialog opens (one file or several) or saves one
// (GetOpenFileNameW / GetSaveFileNameW in the Explorer style); CFolderDialog chooses a folder (the
// system's file dialog picking folders, IFileOpenDialog with FOS_PICKFOLDERS: the caller's
// thread has COM initialised). Each runs modally over its owner and returns IDOK or IDCANCEL.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "framework/cstring.h"

class CWnd;

class CFileDialog {
public:
    // bOpenFileDialog TRUE: the Open dialog, else the Save dialog. defExt (without the dot) is
    // added to a typed name without an extension; filter is "Text|*.a;*.b|Text|*.c||". nFlags are
    // OFN_* flags beside OFN_EXPLORER, which is always set.
    CFileDialog(BOOL bOpenFileDialog, const wchar_t* defExt, const wchar_t* fileName, DWORD nFlags,
                const wchar_t* filter, CWnd* pParentWnd);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // The folder the dialog starts in; empty: the system's choice.
    void SetInitialFolder(const CString& folder) { m_initialFolder = folder; }
    INT_PTR DoModal();
    // After IDOK: every chosen file's full path (several with OFN_ALLOWMULTISELECT).
    std::vector<CString> GetPathNames() const;
    CString GetPathName() const;

    OPENFILENAMEW m_ofn = {};

private:
    BOOL m_bOpen;
    std::vector<wchar_t> m_buffer;  // the chosen names: a folder and names, NUL-separated
    std::vector<wchar_t> m_filter;  // NUL-separated as the system wants it
    CString m_defExt, m_initialFolder;
};

class CFolderDialog {
public:
    // title: the dialog's caption.
    CFolderDialog(const CString& title, CWnd* pParentWnd);
    // The folder chosen when the dialog opens; empty: the system's choice.
    void SetInitialFolder(const CString& folder) { m_initialFolder = folder; }
    // Folders are chosen in the list or by a name or path typed into the name box.
    INT_PTR DoModal();
    CString GetFolderPath() const { return m_path; }

private:
    CString m_title, m_path, m_initialFolder;
    HWND m_hOwner;
};
