#include "framework/thread_pool.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

unsigned CThreadPool::UsableCores() {
#ifdef _WIN32
    // The process's affinity mask covers the processor group it runs in; a process that no one
    // pinned gets every processor of that group, which is where its threads are started.
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned cores = 0;
        for (; process != 0; process &= process - 1) ++cores;
        return cores;
    }
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int cores = CPU_COUNT(&set);
        if (cores > 0) return static_cast<unsigned>(cores);
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

CThreadPool& CThreadPool::Shared() {
    // Never destroyed: a process may end while the pool's threads sleep, and joining threads
    // from a static destructor at exit is not safe on every platform.
    static CThreadPool* pool = [] {
        const unsigned cores = UsableCores();
        return new CThreadPool(cores > 1 ? cores - 1 : 0);
    }();
    return *pool;
}
CThreadPool::CThreadPool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back([this] { WorkerLoop(); });
    }
}

CThreadPool::~CThreadPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_work.notify_all();
    for (std::thread& t : m_workers) t.join();
}

void CThreadPool::RunLocked(std::unique_lock<std::mutex>& lock, const Task& t) {
    lock.unlock();
    t.m_pRun(t.m_pContext, t.m_nIndex);
    lock.lock();
    --t.m_pBatch->m_nPending;
    m_done.notify_all();
}

void CThreadPool::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_bStopping || !m_tasks.empty(); });
        if (m_tasks.empty()) return;  // stopping, and nothing left to run
        const Task t = m_tasks.front();
        m_tasks.pop_front();
        RunLocked(lock, t);
    }
}

void CThreadPool::CBatch::Add(void (*run)(void*, size_t), void* context, size_t index) {
    {
        std::lock_guard<std::mutex> lock(m_pool.m_mutex);
        m_pool.m_tasks.push_back({run, context, index, this});
        ++m_nPending;
    }
    m_pool.m_work.notify_one();
}

bool CThreadPool::CBatch::HelpOrWait() {
    std::unique_lock<std::mutex> lock(m_pool.m_mutex);
    if (m_nPending == 0) return false;
    if (!m_pool.m_tasks.empty()) {
        const Task t = m_pool.m_tasks.front();
        m_pool.m_tasks.pop_front();
        m_pool.RunLocked(lock, t);
        return true;
    }
    const size_t pending = m_nPending;
    m_pool.m_done.wait(lock, [&] { return m_nPending != pending || !m_pool.m_tasks.empty(); });
    return true;
}

bool CThreadPool::CBatch::WaitForOne() {
    std::unique_lock<std::mutex> lock(m_pool.m_mutex);
    if (m_nPending == 0) return false;
    const size_t pending = m_nPending;
    m_pool.m_done.wait(lock, [&] { return m_nPending != pending; });
    return true;
}

void CThreadPool::CBatch::Wait() {
    while (HelpOrWait()) {
    }
}
