/*
 * Measures what one call costs in memory by comparing the process's state before and after it.
 * Replacing the global operator new and delete lets one counter see the allocations made through
 * them, while the resident set is read from /proc. Both figures cover the whole process, so work
 * on other threads during the call is included.
 */
#include "bench/peak_memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Atomic because operator new may be called from several threads at once.
std::atomic<size_t> g_calls{0};

void* CountedAlloc(size_t n) {
    // A request for 0 bytes becomes 1, since malloc(0) may return null and that would look like
    // running out of memory.
    g_calls.fetch_add(1);
    return std::malloc(n ? n : 1);
}

void CountedFree(void* p) { std::free(p); }

// The benchmark cannot go on without memory: a failed plain new ends it.
void* CountedAllocOrDie(size_t n) {
    void* p = CountedAlloc(n);
    if (!p) {
        std::fputs("album-bench: out of memory\n", stderr);
        std::abort();
    }
    return p;
}

// Reads a "Name:   123 kB" line of /proc/self/status, in bytes; 0 when absent.
size_t StatusBytes(const char* name) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    size_t kb = 0;
    size_t len = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        // The colon test rejects longer field names that merely begin with the wanted one.
        if (std::strncmp(line, name, len) == 0 && line[len] == ':') kb = std::strtoull(line + len + 1, nullptr, 10);
    }
    std::fclose(f);
    return kb * 1024;
}

// Writing 5 to clear_refs sets the high-water mark back to the current resident set.
bool ResetResidentPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    bool ok = std::fputs("5", f) >= 0;
    // The text is buffered, so a refused write may show only when the file is closed; both results
    // count.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

void* operator new(size_t n) { return CountedAllocOrDie(n); }
void* operator new[](size_t n) { return CountedAllocOrDie(n); }
// The nothrow forms return null instead of ending the program, which OurDecodeOnce relies on for
// its bitmap.
void* operator new(size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

PeakMemory MeasurePeakMemory(const std::function<void()>& call) {
    PeakMemory m{};
    // The reset must precede the call, or an earlier, higher peak would be reported as this one's.
    // With 40 MB resident before and a mark of 100 MB after, the growth is 60 MB.
    m.m_bResidentKnown = ResetResidentPeak();
    size_t residentBefore = StatusBytes("VmRSS");
    size_t callsBefore = g_calls.load();
    call();
    m.m_nHeapCalls = g_calls.load() - callsBefore;
    size_t residentPeak = StatusBytes("VmHWM");
    m.m_bResidentKnown = m.m_bResidentKnown && residentPeak >= residentBefore && residentBefore > 0;
    m.m_nResidentPeak = m.m_bResidentKnown ? residentPeak - residentBefore : 0;
    return m;
}
