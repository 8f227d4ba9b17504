// How much memory one call takes at its peak: the growth of the process's resident set (Linux's
// high-water mark, reset before the call), which sees every page the call touches however it
// was allocated; and how often it called operator new (this program replaces the global
// allocator to count), which shows whether anything is allocated per block.
#pragma once
#include <cstddef>
#include <functional>

struct PeakMemory {
    size_t m_nHeapCalls;    // operator new calls during the call
    size_t m_nResidentPeak; // high-water mark of the resident set above its level before the call
    bool m_bResidentKnown;  // false where the high-water mark cannot be reset or read
};

PeakMemory MeasurePeakMemory(const std::function<void()>& call);
