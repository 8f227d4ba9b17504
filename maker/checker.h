// CPictureChecker: the pictures added to the list are checked on a thread of their own, one after
// another, so that the window stays answerable while sixty camera photos are decoded. Each result
// is posted to the window (WM_MAKER_CHECKED, lParam: a CheckedPicture the window deletes); the
// checker never touches a control.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "packing/packing.h"

constexpr UINT WM_MAKER_CHECKED = WM_APP + 3;

struct CheckedPicture {
    unsigned id = 0;             // the row's picture, whatever its place by now
    unsigned generation = 0;     // which of its checks this is: only the latest counts
    PictureReport report;
    uint64_t bytes = 0;          // its size
    HBITMAP hThumbnail = nullptr;  // the window's to delete
};

class CPictureChecker {
public:
    CPictureChecker() = default;
    ~CPictureChecker() { Stop(); }
    CPictureChecker(const CPictureChecker&) = delete;
    CPictureChecker& operator=(const CPictureChecker&) = delete;

    // Starts the thread; results go to hWnd, thumbnails of cx x cy.
    void Start(HWND hWnd, int cx, int cy);
    // Queues a picture; its result comes after those queued before it.
    void Queue(unsigned id, unsigned generation, const AlbumPicture& picture, const PrepareOptions& options);
    // Ends the thread; what is still queued is dropped.
    void Stop();

private:
    struct Task { unsigned id = 0, generation = 0; AlbumPicture picture; PrepareOptions options; };
    void Run();

    HWND m_hWnd = nullptr;
    int m_cx = 0, m_cy = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_bStop = false;
    std::thread m_thread;
};
