/*
 * Checks queued pictures on one worker thread and posts a heap-allocated result for each to the
 * window. The mutex guards only the queue and the stop flag; decoding and thumbnail making run
 * outside it, so queueing doesn't wait for them. The stop flag is never cleared, so a checker once
 * stopped can't be started again.
 */
#include "maker/checker.h"

#include "maker/thumbnail.h"

namespace {

uint64_t FileSize(const std::string& pathUtf8) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(CString::FromUtf8(pathUtf8), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

void CPictureChecker::Start(HWND hWnd, int cx, int cy) {
    m_hWnd = hWnd;
    m_cx = cx;
    m_cy = cy;
    // The window and thumbnail size are set before the thread exists, so Run reads them without
    // the lock.
    m_thread = std::thread([this] { Run(); });
}

void CPictureChecker::Queue(unsigned id, unsigned generation, const AlbumPicture& picture,
                            const PrepareOptions& options) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back({id, generation, picture, options});
    }
    m_wake.notify_one();
}

void CPictureChecker::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_tasks.clear();
    }
    m_wake.notify_one();
    // Waits for the picture in hand to finish; joinable() lets the destructor call Stop a second
    // time.
    if (m_thread.joinable()) m_thread.join();
}

void CPictureChecker::Run() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_tasks.empty(); });
            if (m_bStop) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        auto* pResult = new (std::nothrow) CheckedPicture;
        if (!pResult) continue;
        pResult->id = task.id;
        pResult->generation = task.generation;
        RenderState state;
        pResult->report = CheckPictureAlone(task.picture, task.options, &state);
        pResult->bytes = task.picture.bytes.empty() ? FileSize(task.picture.source) : task.picture.bytes.size();
        if (pResult->report.bOk) pResult->hThumbnail = MakeThumbnail(state, pResult->report.orientation, m_cx, m_cy);
        // Once posted, the result belongs to the window; if posting fails, bitmap and result are
        // freed here.
        if (!::PostMessageW(m_hWnd, WM_MAKER_CHECKED, 0, reinterpret_cast<LPARAM>(pResult))) {
            if (pResult->hThumbnail) ::DeleteObject(pResult->hThumbnail);
            delete pResult;
        }
    }
}
