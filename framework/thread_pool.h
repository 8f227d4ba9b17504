// A few worker threads kept for the life of the process, so that one call can spread its work
// over the processor's cores without starting a thread per piece. The caller always takes part
// and every call returns only when all of its work is done: nothing runs on after it.
// Nothing here allocates once the pool has started, and nothing throws: a worker that cannot be
// started leaves the pool with fewer (at worst none, and every call runs on its caller alone).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>

class CThreadPool {
public:
    // The process's pool: one worker fewer than the cores the process may run on (none on one
    // core, so that every call runs on the caller alone). Started on first use and never stopped
    // (its threads sleep while there is no work).
    static CThreadPool& Shared();
    // The cores the process may run on: its affinity mask (taskset, start /affinity, a job
    // object), not every core of the machine.
    static unsigned UsableCores();

    // Starts up to `workers` threads: as many as the system lets it.
    explicit CThreadPool(unsigned workers);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Threads that work on a call: the workers that started and the caller.
    unsigned Threads() const { return m_nWorkers + 1; }

    // Calls task(i) for every i in [0, count), spread over at most `threads` of the pool's threads
    // at a time, the caller among them (0: all of them); returns when all calls have returned.
    // task must be safe to call from several threads at once. A task may call ForEach itself.
    // The caller runs task(0) itself before any other of its tasks, so that task 0 may be what
    // the others wait for.
    template <typename Task>
    void ForEach(size_t count, Task& task, unsigned threads = 0) {
        if (count == 1 || Threads() == 1 || threads == 1) {
            for (size_t i = 0; i < count; ++i) task(i);
            return;
        }
        Run([](void* t, size_t index) { (*static_cast<Task*>(t))(index); }, &task, count, threads);
    }

private:
    // One ForEach call: the indices not yet handed out, and the calls not yet finished.
    struct Job {
        void (*m_pRun)(void*, size_t);
        void* m_pContext;
        size_t m_nNext, m_nCount;
        size_t m_nPending;   // calls not yet returned
        unsigned m_nHelpers;  // threads other than the caller running one of its calls now
        unsigned m_nMaxHelpers;
        Job* m_pNext;  // the next job with indices left, in the order they came
    };
    struct Worker;

    void Run(void (*run)(void*, size_t), void* context, size_t count, unsigned threads);
    void WorkerLoop();
    // A job with an index left that this thread may take (own: the job this thread waits for,
    // where it does not count as a helper), or null. Called with the lock held.
    Job* TakeJob(Job* own);
    // Runs the next index of job without the lock held, then counts it done.
    void RunOne(std::unique_lock<std::mutex>& lock, Job* job, bool helper);

    std::mutex m_mutex;
    std::condition_variable m_work;  // a job was queued, or the pool stops
    std::condition_variable m_done;  // a call finished
    Job* m_pFirst = nullptr;         // the queue of jobs with indices left
    Job* m_pLast = nullptr;
    bool m_bStopping = false;
    Worker* m_pWorkers = nullptr;
    unsigned m_nWorkers = 0;
};

// Splits `count` items into at most `parts` contiguous ranges of nearly equal size and calls
// range(first, end) for each, across the pool. Fewer than two parts run on the caller alone.
template <typename Range>
void ParallelRanges(CThreadPool& pool, size_t count, size_t parts, Range range) {
    if (parts > count) parts = count;
    if (parts < 2) {
        if (count > 0) range(size_t(0), count);
        return;
    }
    auto task = [&](size_t i) { range(count * i / parts, count * (i + 1) / parts); };
    pool.ForEach(parts, task);
}
