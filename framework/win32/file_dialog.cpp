/*
 * Shows the system's file and folder dialogs and turns their answers into paths. CFileDialog works
 * through one large buffer: the constructor puts the suggested name there, DoModal lets the system
 * overwrite it, and GetPathNames takes it apart afterwards. CFolderDialog drives a COM object
 * within DoModal and keeps only the resulting path.
 */
#include "framework/win32/file_dialog.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "framework/win32/winapp.h"
#include "framework/win32/wnd.h"

namespace {

// Room for a few thousand chosen names.
constexpr size_t kBufferChars = 256 * 1024;

HWND OwnerOf(CWnd* pParentWnd) {
    CWnd* pOwner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    return pOwner ? pOwner->m_hWnd : nullptr;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const wchar_t* defExt, const wchar_t* fileName, DWORD nFlags,
                         const wchar_t* filter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_buffer(kBufferChars, L'\0'), m_defExt(defExt ? defExt : L"") {
    // Each bar becomes a null: "Text|*.c||" turns into Text, *.c and an empty string that ends the
    // list. The two nulls added below end it even when the caller left out the closing bars.
    for (const wchar_t* p = filter; p && *p; ++p) m_filter.push_back(*p == L'|' ? L'\0' : *p);
    m_filter.push_back(L'\0');
    m_filter.push_back(L'\0');
    if (fileName) {
        // Stops one short of the buffer's end, so the last character stays null.
        for (size_t i = 0; fileName[i] && i + 1 < m_buffer.size(); ++i) m_buffer[i] = fileName[i];
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = OwnerOf(pParentWnd);
    m_ofn.Flags = nFlags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    // The pointers are set here rather than in the constructor, so that a folder given to
    // SetInitialFolder in between counts. Changes a caller makes to these fields of m_ofn are
    // overwritten.
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
    // With no filter the vector holds just the two closing nulls.
    m_ofn.lpstrFilter = m_filter.size() > 2 ? m_filter.data() : nullptr;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
    m_ofn.lpstrInitialDir = m_initialFolder.IsEmpty() ? nullptr : m_initialFolder.GetString();
    BOOL bDone = m_bOpen ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // A failed call gives IDCANCEL as well, just like the user's cancel.
    return bDone ? IDOK : IDCANCEL;
}

std::vector<CString> CFileDialog::GetPathNames() const {
    // One file: its full path. Several: the folder, then each name, NUL-separated, two NULs at the end.
    std::vector<CString> paths;
    const wchar_t* p = m_buffer.data();
    CString first(p);
    p += first.GetLength() + 1;
    // A second null right after the first string means there is no list of names: the string is a
    // full path, or empty when nothing was chosen.
    if (*p == L'\0') {
        if (!first.IsEmpty()) paths.push_back(first);
        return paths;
    }
    CString folder = first;
    if (folder.GetLength() > 0 && folder.GetAt(folder.GetLength() - 1) != u'\\') folder += L'\\';
    // C:\pics, a.png, b.png gives C:\pics\a.png and C:\pics\b.png; the empty string after the last
    // name ends the loop.
    while (*p) {
        CString name(p);
        paths.push_back(folder + name);
        p += name.GetLength() + 1;
    }
    return paths;
}

// With several files chosen, the buffer's first string is their folder, so this returns the folder
// alone.
CString CFileDialog::GetPathName() const { return CString(m_buffer.data()); }

CFolderDialog::CFolderDialog(const CString& title, CWnd* pParentWnd) : m_title(title), m_hOwner(OwnerOf(pParentWnd)) {}

INT_PTR CFolderDialog::DoModal() {
    IFileOpenDialog* pDialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pDialog))))
        return IDCANCEL;
    FILEOPENDIALOGOPTIONS options = 0;
    pDialog->GetOptions(&options);
    // Added to the options the dialog already has, so its defaults stay in force.
    pDialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    pDialog->SetTitle(m_title.GetString());
    IShellItem* pFolder = nullptr;
    // A starting folder that cannot be resolved is passed over, and the dialog opens where the
    // system chooses.
    if (!m_initialFolder.IsEmpty() &&
        SUCCEEDED(::SHCreateItemFromParsingName(m_initialFolder.GetString(), nullptr, IID_PPV_ARGS(&pFolder)))) {
        pDialog->SetFolder(pFolder);
        pFolder->Release();
    }
    INT_PTR nResult = IDCANCEL;
    IShellItem* pChosen = nullptr;
    // Show returns a failure code when the user cancels, so a cancel skips this block and m_path
    // keeps its earlier value.
    if (SUCCEEDED(pDialog->Show(m_hOwner)) && SUCCEEDED(pDialog->GetResult(&pChosen))) {
        PWSTR pPath = nullptr;
        if (SUCCEEDED(pChosen->GetDisplayName(SIGDN_FILESYSPATH, &pPath))) {
            m_path = CString(pPath);
            ::CoTaskMemFree(pPath);
            nResult = IDOK;
        }
        pChosen->Release();
    }
    pDialog->Release();
    return nResult;
}
