/*
 * Makes an album file from a description: the pictures are packed into two blocks in memory, the
 * viewer carried as a resource is unpacked to a temporary file, and both are joined into the
 * output. Problems come back as text in job.error. Cancelling is looked at between these stages
 * and at every progress call during packing, but not once the final write has begun.
 */
#include "maker/job.h"

#include <windows.h>

#include "framework/win32/file.h"
#include "maker/reasons.h"
#include "maker/resource.h"
#include "packing/viewer_update.h"

namespace {

// A temporary file of our own, deleted by its owner.
class CTempFile {
public:
    CTempFile() = default;
    // An empty path, as after a failed extraction, deletes nothing.
    ~CTempFile() {
        if (!m_path.IsEmpty()) ::DeleteFileW(m_path);
    }
    // A copy would delete the same file a second time, perhaps while the other owner still uses
    // it.
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    void Attach(const CString& path) { m_path = path; }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

// One line per problem: the picture's file (or name) and why, in Japanese.
CString Lines(const std::vector<PackProblem>& problems, const AlbumDescription& album) {
    std::string text;
    for (const PackProblem& p : problems) {
        std::string line = JapaneseReason(p.reason);
        // An index outside the album's pictures marks a problem with no picture of its own, so its
        // line gets no label.
        if (p.picture < album.pictures.size()) line = album.pictures[p.picture].Label() + ": " + line;
        text += (text.empty() ? "" : "\n") + line;
    }
    return CString::FromUtf8(text);
}

}  // namespace

// Returns the path of a new temporary file, which the caller must delete, or an empty string on
// failure.
CString ExtractCarriedViewer() {
    HMODULE hModule = ::GetModuleHandleW(nullptr);
    HRSRC hFound = ::FindResourceW(hModule, MAKEINTRESOURCEW(IDR_VIEWER), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL hLoaded = hFound ? ::LoadResource(hModule, hFound) : nullptr;
    const void* pBytes = hLoaded ? ::LockResource(hLoaded) : nullptr;
    if (!pBytes) return CString();
    wchar_t folder[MAX_PATH] = L"", path[MAX_PATH] = L"";
    // With 0 as its number, GetTempFileNameW picks an unused name and creates the file, so
    // failures after this must delete it.
    if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"alb", 0, path)) return CString();
    CFile file;
    if (!file.Open(CString(path), CFile::modeCreate | CFile::modeWrite) ||
        !file.Write(pBytes, ::SizeofResource(hModule, hFound))) {
        // Closed first, since Windows may refuse to delete a file that is still open.
        file.Close();
        ::DeleteFileW(path);
        return CString();
    }
    return CString(path);
}

JobResult RunMakerJob(MakerJob& job, const std::atomic<bool>& cancel,
                      const std::function<void(size_t, size_t)>& progress) {
    PackResult made = MakeAlbumBlocks(job.album, job.options, [&](size_t done, size_t total) {
        progress(done, total);
        return !cancel.load();
    });
    // The flag is read again because it may have been raised after the last progress call.
    if (made.bStopped || cancel.load()) return JobResult::kCancelled;
    if (!made.Made()) {
        job.error = Lines(made.problems, job.album);
        return JobResult::kFailed;
    }
    CTempFile viewer;
    // Owned from here on, so every return below deletes the temporary viewer.
    viewer.Attach(ExtractCarriedViewer());
    if (viewer.Path().IsEmpty()) {
        job.error = CString(L"アルバム作成の中のビューアを取り出せません。");
        return JobResult::kFailed;
    }
    if (cancel.load()) return JobResult::kCancelled;
    std::string error;
    if (!WriteAlbumIntoViewer(viewer.Path().ToUtf8(), job.output.ToUtf8(), made.block138, made.block139, error)) {
        job.error = CString::FromUtf8(error);
        return JobResult::kFailed;
    }
    // The size is extra information: if it can't be read, job.bytes keeps its value and the job
    // still counts as done.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (::GetFileAttributesExW(job.output, GetFileExInfoStandard, &data))
        job.bytes = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return JobResult::kDone;
}
