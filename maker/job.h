// What the album maker hands to the packing library: the album as the person chose it, made on
// a worker thread into an album executable written from the viewer the maker carries.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "packing/packing.h"

enum class JobResult { kDone = 0, kCancelled = 1, kFailed = 2 };

struct MakerJob {
    AlbumDescription album;
    PrepareOptions options;
    CString output;  // the album executable to write
    // Results
    CString error;       // why it failed: the problems, one a line
    uint64_t bytes = 0;  // the size written
};

// Every picture prepared by the packing library (checked, fitted), then the album written from
// the carried viewer. progress(n, total) after n pictures; cancel is read between pictures and
// before anything is written, so a cancelled job writes nothing. Touches no window.
JobResult RunMakerJob(MakerJob& job, const std::atomic<bool>& cancel,
                      const std::function<void(size_t, size_t)>& progress);

// The viewer the maker carries (resource IDR_VIEWER), written to a temporary file; empty on
// failure. The caller deletes the file.
CString ExtractCarriedViewer();
