#include "framework/thread_pool.h"

#include <new>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

// A worker's thread, started through the system's own call, which reports a failure instead of
// throwing it as std::thread would (and a build without exceptions would abort there).
struct CThreadPool::Worker {
#ifdef _WIN32
    HANDLE m_hThread = nullptr;
    static unsigned __stdcall Main(void* pool) {
        static_cast<CThreadPool*>(pool)->WorkerLoop();
        return 0;
    }
    bool Start(CThreadPool* pool) {
        m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Main, pool, 0, nullptr));
        return m_hThread != nullptr;
    }
    void Join() {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
#else
    pthread_t m_thread;
    static void* Main(void* pool) {
        static_cast<CThreadPool*>(pool)->WorkerLoop();
        return nullptr;
    }
    bool Start(CThreadPool* pool) { return pthread_create(&m_thread, nullptr, Main, pool) == 0; }
    void Join() { pthread_join(m_thread, nullptr); }
#endif
};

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
    // from a static destructor at exit is not safe on every platform. Without memory for it the
    // process gets a pool of no workers, which needs none.
    static CThreadPool* pool = [] {
        const unsigned cores = UsableCores();
        CThreadPool* made = new (std::nothrow) CThreadPool(cores > 1 ? cores - 1 : 0);
        static CThreadPool alone(0);
        return made ? made : &alone;
    }();
    return *pool;
}

CThreadPool::CThreadPool(unsigned workers) {
    if (workers == 0) return;
    m_pWorkers = new (std::nothrow) Worker[workers];
    if (!m_pWorkers) return;
    while (m_nWorkers < workers && m_pWorkers[m_nWorkers].Start(this)) ++m_nWorkers;
}

CThreadPool::~CThreadPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_work.notify_all();
    for (unsigned i = 0; i < m_nWorkers; ++i) m_pWorkers[i].Join();
    delete[] m_pWorkers;
}

CThreadPool::Job* CThreadPool::TakeJob(Job* own) {
    for (Job* job = m_pFirst; job; job = job->m_pNext) {
        if (job == own || job->m_nHelpers < job->m_nMaxHelpers) return job;
    }
    return nullptr;
}

void CThreadPool::RunOne(std::unique_lock<std::mutex>& lock, Job* job, bool helper) {
    const size_t index = job->m_nNext++;
    if (job->m_nNext == job->m_nCount) {  // its last index: out of the queue
        Job** link = &m_pFirst;
        Job* before = nullptr;
        while (*link != job) {
            before = *link;
            link = &before->m_pNext;
        }
        *link = job->m_pNext;
        if (m_pLast == job) m_pLast = before;
    }
    if (helper) ++job->m_nHelpers;
    lock.unlock();
    job->m_pRun(job->m_pContext, index);
    lock.lock();
    if (helper) --job->m_nHelpers;
    --job->m_nPending;
    m_done.notify_all();
    // A helper's place came free: a worker kept out by the limit may take it.
    if (helper && job->m_nNext < job->m_nCount) m_work.notify_one();
}

void CThreadPool::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Job* job = nullptr;
        m_work.wait(lock, [&] { return m_bStopping || (job = TakeJob(nullptr)) != nullptr; });
        if (!job) return;  // stopping, and nothing left to run
        RunOne(lock, job, true);
    }
}

// The job lives on the caller's stack while it is queued: it leaves the queue when its last index
// is handed out, and this returns only after every call has returned.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void CThreadPool::Run(void (*run)(void*, size_t), void* context, size_t count, unsigned threads) {
    if (count == 0) return;
    const unsigned helpers = threads == 0 || threads > Threads() ? m_nWorkers : threads - 1;
    Job job = {run, context, 0, count, count, 0, helpers, nullptr};
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pLast) {
        m_pLast->m_pNext = &job;
    } else {
        m_pFirst = &job;
    }
    m_pLast = &job;
    if (helpers >= m_nWorkers) {
        m_work.notify_all();
    } else {
        for (unsigned i = 0; i < helpers; ++i) m_work.notify_one();
    }
    // The caller runs queued calls too, its own first, until every call of its job has returned;
    // it never waits for a thread that waits itself, since a waiting thread helps.
    while (job.m_nPending != 0) {
        Job* next = job.m_nNext < job.m_nCount ? &job : TakeJob(&job);
        if (next) {
            RunOne(lock, next, next != &job);
        } else {
            const size_t pending = job.m_nPending;
            m_done.wait(lock, [&] { return job.m_nPending != pending || TakeJob(&job) != nullptr; });
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
