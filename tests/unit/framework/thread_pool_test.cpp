#include "framework/thread_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace {

// Every index is run exactly once, whatever the pool's size and the number of tasks.
TEST(ThreadPool, RunsEveryIndexOnce) {
    for (unsigned workers : {0u, 1u, 3u}) {
        CThreadPool pool(workers);
        EXPECT_EQ(pool.Threads(), workers + 1);
        for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(1000)}) {
            std::vector<std::atomic<int>> calls(count);
            auto task = [&](size_t i) { calls[i].fetch_add(1); };
            pool.ForEach(count, task);
            for (size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i].load(), 1) << workers << " " << count << " " << i;
        }
    }
}

// The ranges cover every item once, in contiguous pieces, and never more pieces than asked.
TEST(ThreadPool, RangesCoverEveryItemOnce) {
    CThreadPool pool(3);
    struct Case {
        size_t count, parts;
    };
    for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{10, 1}, Case{10, 4}, Case{1001, 16}}) {
        std::vector<std::atomic<int>> hits(c.count);
        std::atomic<size_t> pieces{0};
        ParallelRanges(pool, c.count, c.parts, [&](size_t first, size_t end) {
            ASSERT_LT(first, end);
            pieces.fetch_add(1);
            for (size_t i = first; i < end; ++i) hits[i].fetch_add(1);
        });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(hits[i].load(), 1) << c.count << " " << c.parts;
        EXPECT_LE(pieces.load(), c.parts < c.count ? c.parts : c.count);
    }
}

// Four tasks of one call run at the same time on a pool of three workers and the caller: each
// waits until all four have started (a pool that ran them one after another would never
// get there and the wait would give up).
TEST(ThreadPool, TasksRunAtTheSameTime) {
    CThreadPool pool(3);
    std::mutex m;
    std::condition_variable cv;
    int started = 0;
    std::atomic<int> metAll{0};
    auto task = [&](size_t) {
        std::unique_lock<std::mutex> lock(m);
        ++started;
        cv.notify_all();
        if (cv.wait_for(lock, std::chrono::seconds(20), [&] { return started == 4; })) metAll.fetch_add(1);
    };
    pool.ForEach(4, task);
    EXPECT_EQ(metAll.load(), 4);
}

// A call limited to n threads runs n tasks at once and never more, on a pool that has more.
TEST(ThreadPool, LimitedCallsUseThatManyThreads) {
    CThreadPool pool(5);
    for (unsigned limit : {2u, 3u}) {
        std::mutex m;
        std::condition_variable cv;
        unsigned running = 0, most = 0, started = 0;
        auto task = [&](size_t) {
            std::unique_lock<std::mutex> lock(m);
            ++started;
            ++running;
            if (running > most) most = running;
            cv.notify_all();
            // The first `limit` tasks wait for each other; a pool that let more in would show it.
            cv.wait_for(lock, std::chrono::seconds(20), [&] { return started >= limit; });
            cv.wait_for(lock, std::chrono::milliseconds(20), [] { return false; });
            --running;
        };
        pool.ForEach(12, task, limit);
        EXPECT_EQ(most, limit);
        EXPECT_EQ(started, 12u);
    }
}

// Task 0 runs on the caller, before the caller runs any other: the other tasks may wait for it.
TEST(ThreadPool, TheCallerRunsTaskZeroFirst) {
    for (unsigned workers : {0u, 3u}) {
        CThreadPool pool(workers);
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex m;
        std::vector<size_t> onCaller;
        std::atomic<bool> zeroDone{false};
        std::atomic<int> waitedForZero{0};
        auto task = [&](size_t i) {
            if (std::this_thread::get_id() == caller) {
                std::lock_guard<std::mutex> hold(m);
                onCaller.push_back(i);
            }
            if (i == 0) {
                zeroDone.store(true);
                return;
            }
            // The others wait for task 0: a pool that left it to a busy thread would hang here.
            for (int spin = 0; spin < 20000 && !zeroDone.load(); ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (zeroDone.load()) waitedForZero.fetch_add(1);
        };
        pool.ForEach(8, task);
        ASSERT_FALSE(onCaller.empty());
        EXPECT_EQ(onCaller.front(), 0u) << workers;
        EXPECT_EQ(waitedForZero.load(), 7) << workers;
    }
}

// A task may spread work of its own over the same pool: the waiting threads help, so nothing
// waits for a thread that is itself waiting.
TEST(ThreadPool, NestedCallsFinish) {
    CThreadPool pool(2);
    std::atomic<int> inner{0};
    auto outer = [&](size_t) {
        auto leaf = [&](size_t) { inner.fetch_add(1); };
        pool.ForEach(5, leaf);
    };
    pool.ForEach(6, outer);
    EXPECT_EQ(inner.load(), 30);
}

// The pool counts the cores the process may run on, not the machine's: the process pinned to
// one of its cores (as taskset or start /affinity pins it), and to two where it may use two.
TEST(ThreadPool, UsableCoresFollowTheAffinityMask) {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    std::vector<DWORD_PTR> masks = {process & (0 - process)};
    const DWORD_PTR rest = process & (process - 1);
    if (rest != 0) masks.push_back(masks[0] | (rest & (0 - rest)));
    for (size_t i = 0; i < masks.size(); ++i) {
        ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), masks[i])) << "cannot pin the process";
        EXPECT_EQ(CThreadPool::UsableCores(), i + 1);
    }
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
    EXPECT_EQ(CThreadPool::UsableCores(), unsigned(__builtin_popcountll(process)));
#else
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c) {
        if (CPU_ISSET(c, &all)) cores.push_back(c);
    }
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (size_t i = 0; i < cores.size(); ++i) {
        CPU_SET(cores[i], &pinned);
        ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0) << "cannot pin the process";
        EXPECT_EQ(CThreadPool::UsableCores(), i + 1);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(CThreadPool::UsableCores(), unsigned(CPU_COUNT(&all)));
#endif
}

}  // namespace
