// A few worker threads kept for the life of the process, so that one call can spread its work
// over the processor's cores without starting a thread per piece. The caller always takes part
// and every call returns only when all of its work is done: nothing runs on after it.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CThreadPool {
public:
    // The process's pool: one worker fewer than the cores the process may run on (none on one
    // core, so that every call runs on the caller alone). Started on first use and never stopped
    // (its threads sleep while there is no work).
    static CThreadPool& Shared();
    // The cores the process may run on: its affinity mask (taskset, start /affinity, a job
    // object), not every core of the machine.
    static unsigned UsableCores();

    explicit CThreadPool(unsigned workers);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Threads that work on a call: the workers and the caller.
    unsigned Threads() const { return static_cast<unsigned>(m_workers.size()) + 1; }

    // Tasks handed out together and waited for together. Each task is a call run(context, index)
    // on some thread of the pool or on the waiting caller.
    class CBatch {
    public:
        explicit CBatch(CThreadPool& pool) : m_pool(pool) {}
        ~CBatch() { Wait(); }
        CBatch(const CBatch&) = delete;
        CBatch& operator=(const CBatch&) = delete;

        void Add(void (*run)(void* context, size_t index), void* context, size_t index);
        // Runs queued tasks on this thread too until every task of the batch has finished.
        void Wait();
        // Runs one queued task (of any batch) on this thread, or waits until a task of this batch
        // finishes; false when neither can happen because the batch has nothing left to run.
        bool HelpOrWait();
        // Waits until a task of this batch finishes, running none itself: for a caller whose own
        // work comes first. False when the batch has nothing left to run.
        bool WaitForOne();

    private:
        friend class CThreadPool;
        CThreadPool& m_pool;
        size_t m_nPending = 0;  // guarded by the pool's mutex
    };

    // Calls task(i) for every i in [0, count), spread over the pool's threads; returns when all
    // calls have returned. task must be safe to call from several threads at once.
    template <typename Task>
    void ForEach(size_t count, Task& task) {
        if (count == 1 || Threads() == 1) {
            for (size_t i = 0; i < count; ++i) task(i);
            return;
        }
        CBatch batch(*this);
        for (size_t i = 0; i < count; ++i) {
            batch.Add([](void* t, size_t index) { (*static_cast<Task*>(t))(index); }, &task, i);
        }
        batch.Wait();
    }

private:
    struct Task {
        void (*m_pRun)(void*, size_t);
        void* m_pContext;
        size_t m_nIndex;
        CBatch* m_pBatch;
    };

    void WorkerLoop();
    // Runs t without the lock held, then counts it done; the lock is held again on return.
    void RunLocked(std::unique_lock<std::mutex>& lock, const Task& t);

    std::mutex m_mutex;
    std::condition_variable m_work;  // a task was queued, or the pool stops
    std::condition_variable m_done;  // a task finished
    std::deque<Task> m_tasks;
    bool m_bStopping = false;
    std::vector<std::thread> m_workers;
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
