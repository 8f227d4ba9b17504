// The scans of a progressive frame on several threads. The one-thread walk (DecodeProgressive)
// stays the definition: this path runs only when a walk over the markers finds every scan up to
// EOI with nothing unusual between them, and its work is kept only when every scan decoded
// cleanly and ended where that walk found its data to end. Each scan then met the bytes, tables,
// restart interval and coefficients the one-thread walk would have given it. Otherwise the
// planes are cleared and the one-thread walk decodes the frame from its first scan.
//
// A scan touches some coefficients of the blocks of its components. One that touches any that an
// earlier scan touches runs behind it: before each of its rows it waits until that scan has
// finished the rows of the shared planes it covers. The usual scripts thus become chains for
// luminance, each chroma component and the DC scans, and the scans of a chain run at once, a
// few rows apart.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "framework/thread_pool.h"
#include "jpeg/decoder.h"

namespace {

// Below this many pixels the frame is not worth the threads' wake-ups.
constexpr uint64_t kPixelsAtOnce = uint64_t(1) << 16;
// Every frame the decoder takes has room here.
constexpr size_t kMaxScans = kJpegMaxScans;
// A finished scan's rows.
constexpr uint32_t kAllRows = UINT32_MAX;
// Pauses a waiting scan spins before it sleeps.
constexpr int kSpins = 256;
// A scan that had to sleep is woken once the scan it waits for is this fraction of its rows
// further on: fewer, longer sleeps (the finest pieces wake it at once).
constexpr uint32_t kSlackParts = 16;

inline void Pause() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

// What the scans decoded at once share: which rows of which scans each scan waits for, how far
// each has got, and whether one of them met anything the one-thread walk would not pass cleanly.
struct JpegScanPipeline {
    // Before its unit row u a scan needs ceil((u + 1) * m_nMine / m_nTheirs) unit rows of scan
    // m_nScan: the block rows a unit row spans in a plane both touch, in each scan.
    struct Need {
        uint32_t m_nScan;
        uint32_t m_nMine, m_nTheirs;
    };
    // How far one scan has got, and the scans waiting for it.
    struct Progress {
        std::atomic<uint32_t> m_nRows{0};            // unit rows finished
        std::atomic<uint32_t> m_nWanted{kAllRows};  // the fewest rows a sleeping scan waits for
        uint32_t m_nSlack = 0;  // rows a scan that had to sleep lets this one run ahead
        std::mutex m_mutex;
        std::condition_variable m_changed;
    };

    // Ok() tells whether it got its memory.
    explicit JpegScanPipeline(size_t scans)
        : m_nScans(scans), m_progress(new (std::nothrow) Progress[scans]), m_clean(new (std::nothrow) char[scans]()),
          m_needStart(new (std::nothrow) size_t[scans + 1]()) {}
    bool Ok() const { return m_progress && m_clean && m_needStart; }

    // The needs of scan j.
    const Need* NeedsBegin(size_t j) const { return m_needs.get() + m_needStart[j]; }
    const Need* NeedsEnd(size_t j) const { return m_needs.get() + m_needStart[j + 1]; }

    // A scan that goes to sleep sets m_nWanted under the mutex and then looks at m_nRows again
    // (WaitFor); this stores m_nRows and then looks at m_nWanted. Of the two later looks at
    // least one sees the other's store (both sequentially consistent), so either the sleeper
    // stays awake or this wakes it, under the mutex it sleeps on.
    void Publish(size_t scan, uint32_t rows) {
        Progress& p = m_progress[scan];
        p.m_nRows.store(rows);
        if (rows >= p.m_nWanted.load()) {
            std::lock_guard<std::mutex> hold(p.m_mutex);
            p.m_nWanted.store(kAllRows);
            p.m_changed.notify_all();
        }
    }

    void Abandon() {
        m_bAbandoned.store(true);
        for (size_t i = 0; i < m_nScans; ++i) {
            std::lock_guard<std::mutex> hold(m_progress[i].m_mutex);
            m_progress[i].m_changed.notify_all();
        }
    }

    // Returns once `scan` has finished `rows` unit rows; asleep, it is woken only when `wake`
    // rows (at least `rows`) are done, so that it then runs on for a while. False when the work
    // is abandoned.
    bool WaitFor(size_t scan, uint32_t rows, uint32_t wake) {
        Progress& p = m_progress[scan];
        auto ready = [&] { return p.m_nRows.load() >= rows || m_bAbandoned.load(); };
        // The scan ahead may be about to finish the row: a short spin can save the sleep.
        for (int i = 0; i < kSpins && !ready(); ++i) Pause();
        if (!ready()) {
            std::unique_lock<std::mutex> hold(p.m_mutex);
            for (;;) {
                if (wake < p.m_nWanted.load()) p.m_nWanted.store(wake);
                if (ready()) break;  // published before it could see m_nWanted (Publish)
                p.m_changed.wait(hold);
            }
        }
        return !m_bAbandoned.load();
    }

    const size_t m_nScans;
    std::unique_ptr<Progress[]> m_progress;
    std::unique_ptr<char[]> m_clean;    // each scan, once done
    std::unique_ptr<size_t[]> m_needStart;  // scan j's needs: [m_needStart[j], m_needStart[j + 1])
    std::unique_ptr<Need[]> m_needs;
    std::atomic<size_t> m_nNext{0};     // the next scan a thread takes
    std::atomic<bool> m_bAbandoned{false};
};

struct JpegScanPlan {
    // One scan as the one-thread walk would meet it.
    struct Scan {
        JpegScanComponent m_components[4];
        uint8_t m_nComponents;
        uint32_t m_nSpectralStart, m_nSpectralEnd;
        uint8_t m_nApproxHigh, m_nApproxLow;
        uint32_t m_nMcusPerRow, m_nMcuRows, m_nTotalMcus, m_nScanBlocks;
        uint32_t m_nRestartInterval;
        const BYTE* m_pData;       // just after its header
        const BYTE* m_pEndMarker;  // the code byte of the first marker after its data
        // The tables it decodes with, by selector: DC for a first DC scan, AC for an AC scan.
        std::unique_ptr<JpegHuffTable> m_tables[4];
        bool m_bDc;
        uint32_t m_nPlanes;             // bit i: plane i
        int m_nFirstCoef, m_nLastCoef;  // the coefficients it may read or write

        ~Scan() {
            for (std::unique_ptr<JpegHuffTable>& t : m_tables) {
                if (t) JpegClearHuffTable(*t);
            }
        }
        // Block rows of plane `plane` in one of its unit rows.
        uint32_t RowsOf(uint32_t plane) const {
            for (uint32_t i = 0; i < m_nComponents; ++i) {
                if (m_components[i].m_nIndex - 1u == plane) return m_components[i].m_nV;
            }
            return 1;
        }
    };
    // The scans found, in file order.
    struct Scans {
        std::unique_ptr<Scan> m_items[kMaxScans];
        size_t m_nCount = 0;
        size_t size() const { return m_nCount; }
        const std::unique_ptr<Scan>& operator[](size_t i) const { return m_items[i]; }
    };

    static std::unique_ptr<Scan> MakeScan(const CJpegDecoder& d);
    static bool TakeFrame(CJpegDecoder& walker, const CJpegDecoder& from);
    static bool Walk(CJpegDecoder& walker, const CJpegDecoder& from, Scans& scans);
    static bool Link(const Scans& scans, JpegScanPipeline& pipeline);
    static bool DecodeAtOnce(const CJpegDecoder& d, const Scans& scans, unsigned threads);
    static bool RunScan(CJpegDecoder& worker, const Scan& scan, JpegScanPipeline& pipeline, uint32_t index);
};

// The current scan header of d, or null when the scan is one this path leaves to the walk.
std::unique_ptr<JpegScanPlan::Scan> JpegScanPlan::MakeScan(const CJpegDecoder& d) {
    // What DecodeProgressiveScan refuses; and AC scans of several components, which no valid
    // file has.
    if (d.m_nSpectralEnd > 63 || d.m_nScanBlocks > 10 || d.m_nScanComponents == 0 || d.m_nScanComponents > 4) {
        return nullptr;
    }
    const bool dc = d.m_nSpectralEnd == 0;
    if (!dc && d.m_nScanComponents != 1) return nullptr;
    std::unique_ptr<Scan> s(new (std::nothrow) Scan());
    if (!s) return nullptr;
    std::memcpy(s->m_components, d.m_pScanComponents, d.m_nScanComponents * sizeof(JpegScanComponent));
    s->m_nComponents = d.m_nScanComponents;
    s->m_nSpectralStart = d.m_nSpectralStart;
    s->m_nSpectralEnd = d.m_nSpectralEnd;
    s->m_nApproxHigh = d.m_nApproxHigh;
    s->m_nApproxLow = d.m_nApproxLow;
    s->m_nMcusPerRow = d.m_nMcusPerRow;
    s->m_nMcuRows = d.m_nMcuRows;
    s->m_nTotalMcus = d.m_nTotalMcus;
    s->m_nScanBlocks = d.m_nScanBlocks;
    s->m_nRestartInterval = d.m_nRestartInterval;
    s->m_pData = d.m_pCur;
    s->m_bDc = dc;
    s->m_nPlanes = 0;
    for (uint32_t i = 0; i < s->m_nComponents; ++i) {
        const JpegScanComponent& c = s->m_components[i];
        s->m_nPlanes |= 1u << (c.m_nIndex - 1);
        const bool decodes = dc ? d.m_nApproxHigh == 0 : i == 0;  // a DC refinement reads bits only
        const uint8_t id = dc ? c.m_nTd : c.m_nTa;
        if (!decodes || s->m_tables[id]) continue;
        s->m_tables[id].reset(new (std::nothrow) JpegHuffTable());
        if (!s->m_tables[id]) return nullptr;
        if (!JpegCopyHuffTable(*s->m_tables[id], dc ? d.m_dcTables[id] : d.m_acTables[id])) return nullptr;
    }
    // A DC scan writes coefficient 0. A first AC scan writes from Ss on: a damaged run may land
    // beyond Se, up to 63. A refinement scan reads the whole block for its coefficients' history.
    s->m_nFirstCoef = dc || d.m_nApproxHigh != 0 ? 0 : (d.m_nSpectralStart < 63 ? int(d.m_nSpectralStart) : 63);
    s->m_nLastCoef = dc ? 0 : 63;
    return s;
}

// The walker gets the frame and the segments' state of `from` at its first scan, its own copies.
bool JpegScanPlan::TakeFrame(CJpegDecoder& w, const CJpegDecoder& from) {
    w.m_bQuiet = true;
    w.m_pCur = from.m_pCur;
    w.m_pEnd = from.m_pEnd;
    w.m_nFrameType = from.m_nFrameType;
    w.m_nPrecision = from.m_nPrecision;
    w.m_nWidth = from.m_nWidth;
    w.m_nHeight = from.m_nHeight;
    w.m_nMaxH = from.m_nMaxH;
    w.m_nMaxV = from.m_nMaxV;
    w.m_nRestartInterval = from.m_nRestartInterval;
    w.m_nAdobeTransform = from.m_nAdobeTransform;
    std::memcpy(w.m_quant, from.m_quant, sizeof w.m_quant);
    w.m_pFrameComponents = new (std::nothrow) JpegFrameComponent[from.m_nComponents];
    if (!w.m_pFrameComponents) return false;
    std::memcpy(w.m_pFrameComponents, from.m_pFrameComponents, from.m_nComponents * sizeof(JpegFrameComponent));
    w.m_nComponents = from.m_nComponents;
    for (int i = 0; i < 4; ++i) {
        if (!JpegCopyHuffTable(w.m_dcTables[i], from.m_dcTables[i])) return false;
        if (!JpegCopyHuffTable(w.m_acTables[i], from.m_acTables[i])) return false;
    }
    return true;
}

// Every scan from the current one of `from` to EOI, as the one-thread walk passes from scan to
// scan (WalkToNextScan) when each scan's data end at the first marker after it that is not one
// of its restart markers. False at anything that walk would not pass cleanly.
bool JpegScanPlan::Walk(CJpegDecoder& w, const CJpegDecoder& from, Scans& scans) {
    std::unique_ptr<Scan> scan = MakeScan(from);
    for (;;) {
        if (!scan || scans.size() == kMaxScans) return false;
        for (;;) {
            if (!w.FindNextMarker()) return false;
            if (w.m_nRestartInterval == 0 || !JpegIsRestartCode(*w.m_pCur)) break;
            ++w.m_pCur;
        }
        scan->m_pEndMarker = w.m_pCur;
        scans.m_items[scans.m_nCount++] = std::move(scan);
        for (;;) {
            const BYTE code = *w.m_pCur;
            if (code == 0xD9) return true;
            if (code == 0xDA) {
                ++w.m_pCur;
                if (!w.ParseScanHeader()) return false;
                break;
            }
            // Quiet: a segment that would show a message fails, and ends the walk here.
            if (w.HandleMarker() == 0 || !w.FindNextMarker()) return false;
        }
        scan = MakeScan(w);
    }
}

// A scan waits for every earlier scan that shares a plane and a coefficient with it. The needs
// are counted first, then stored; false without memory for them.
bool JpegScanPlan::Link(const Scans& scans, JpegScanPipeline& pipeline) {
    size_t count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        count = 0;
        for (size_t j = 0; j < scans.size(); ++j) {
            pipeline.m_needStart[j] = count;
            const Scan& mine = *scans[j];
            for (size_t i = 0; i < j; ++i) {
                const Scan& theirs = *scans[i];
                const uint32_t shared = mine.m_nPlanes & theirs.m_nPlanes;
                if (!shared || mine.m_nLastCoef < theirs.m_nFirstCoef || theirs.m_nLastCoef < mine.m_nFirstCoef) continue;
                for (uint32_t plane = 0; plane < 32; ++plane) {
                    if (!(shared & (1u << plane))) continue;
                    if (pass == 1) pipeline.m_needs[count] = {uint32_t(i), mine.RowsOf(plane), theirs.RowsOf(plane)};
                    ++count;
                }
            }
        }
        pipeline.m_needStart[scans.size()] = count;
        if (pass == 0) {
            pipeline.m_needs.reset(new (std::nothrow) JpegScanPipeline::Need[count ? count : 1]);
            if (!pipeline.m_needs) return false;
        }
    }
    return true;
}

// One scan on a worker: the header, interval and tables of the walk, the bytes from its data on.
// True when it decoded as the one-thread walk decodes a scan it passes cleanly: no failed read,
// no marker run into, every coefficient held, and the next marker where the walk found it.
bool JpegScanPlan::RunScan(CJpegDecoder& w, const Scan& scan, JpegScanPipeline& pipeline, uint32_t index) {
    std::memcpy(w.m_pScanComponents, scan.m_components, sizeof scan.m_components);
    w.m_nScanComponents = scan.m_nComponents;
    w.m_nSpectralStart = scan.m_nSpectralStart;
    w.m_nSpectralEnd = scan.m_nSpectralEnd;
    w.m_nApproxHigh = scan.m_nApproxHigh;
    w.m_nApproxLow = scan.m_nApproxLow;
    w.m_nMcusPerRow = scan.m_nMcusPerRow;
    w.m_nMcuRows = scan.m_nMcuRows;
    w.m_nTotalMcus = scan.m_nTotalMcus;
    w.m_nScanBlocks = scan.m_nScanBlocks;
    w.m_nRestartInterval = scan.m_nRestartInterval;
    for (int id = 0; id < 4; ++id) {
        if (scan.m_tables[id]) (scan.m_bDc ? w.m_dcTables[id] : w.m_acTables[id]) = *scan.m_tables[id];
    }
    w.m_pCur = scan.m_pData;
    w.m_pMarkerHit = nullptr;
    w.m_planes.m_bOverflow = false;
    JpegProgressive p = {};
    p.m_bStatus = true;
    p.m_nSyncAt = 0;
    p.m_pPipeline = &pipeline;
    p.m_nScan = index;
    const bool decoded = w.DecodeProgressiveScan(p);
    return decoded && p.m_bStatus && !w.m_planes.m_bOverflow && !w.m_pMarkerHit && w.FindNextMarker() &&
           w.m_pCur == scan.m_pEndMarker;
}

bool JpegScanPlan::DecodeAtOnce(const CJpegDecoder& d, const Scans& scans, unsigned threads) {
    JpegScanPipeline pipeline(scans.size());
    if (!pipeline.Ok() || !Link(scans, pipeline)) return false;
    for (size_t i = 0; i < scans.size(); ++i) {
        pipeline.m_progress[i].m_nSlack = d.m_options.m_bFinestPieces ? 0 : scans[i]->m_nMcuRows / kSlackParts;
    }
    // Each thread takes the scans in turn: a scan waits only for earlier ones, which are taken
    // and running, so the earliest unfinished scan always goes on.
    auto task = [&](size_t) {
        CJpegDecoder worker(d);  // shares the planes; its tables and header are set per scan
        worker.m_bWorker = true;
        worker.m_bQuiet = true;
        JpegScanComponent components[4];
        worker.m_pScanComponents = components;
        for (;;) {
            const size_t i = pipeline.m_nNext.fetch_add(1);
            if (i >= scans.size()) break;
            const bool clean = !pipeline.m_bAbandoned.load() && RunScan(worker, *scans[i], pipeline, uint32_t(i));
            pipeline.m_clean[i] = clean ? 1 : 0;
            pipeline.Publish(i, kAllRows);
            if (!clean) pipeline.Abandon();
        }
        worker.m_pScanComponents = nullptr;  // the task's own
    };
    CThreadPool::Shared().ForEach(scans.size() < threads ? scans.size() : threads, task, threads);
    for (size_t i = 0; i < scans.size(); ++i) {
        if (!pipeline.m_clean[i]) return false;
    }
    return true;
}

bool CJpegDecoder::SyncScan(JpegProgressive& p, uint32_t step) {
    JpegScanPipeline& pipeline = *p.m_pPipeline;
    const uint32_t row = step / m_nMcusPerRow;
    if (row > 0) pipeline.Publish(p.m_nScan, row);
    for (const JpegScanPipeline::Need* n = pipeline.NeedsBegin(p.m_nScan); n != pipeline.NeedsEnd(p.m_nScan); ++n) {
        const uint32_t rows = uint32_t((uint64_t(row) + 1) * n->m_nMine + n->m_nTheirs - 1) / n->m_nTheirs;
        if (!pipeline.WaitFor(n->m_nScan, rows, rows + pipeline.m_progress[n->m_nScan].m_nSlack)) return false;
    }
    p.m_nSyncAt = step + m_nMcusPerRow;
    return true;
}

bool CJpegDecoder::TryScansAtOnce(JpegProgressive& p) {
    if (m_options.m_bReference) return false;  // the reference stays on one thread
    const unsigned threads = JpegThreads(m_options, CThreadPool::Shared().Threads());
    if (threads < 2 || (!m_options.m_bFinestPieces && uint64_t(m_nWidth) * m_nHeight < kPixelsAtOnce)) return false;
    CJpegDecoder walker(m_options);
    JpegScanPlan::Scans scans;
    if (!JpegScanPlan::TakeFrame(walker, *this) || !JpegScanPlan::Walk(walker, *this, scans) || scans.size() < 2) {
        return false;
    }
    // The workers share the planes: every plane a scan names is made before they start.
    uint32_t named = 0;
    for (size_t i = 0; i < scans.size(); ++i) named |= scans[i]->m_nPlanes;
    for (int i = 0; i < PlaneCount(); ++i) {
        if ((named & (1u << i)) && !MakePlane(i)) return false;
    }
    if (!JpegScanPlan::DecodeAtOnce(*this, scans, threads)) {
        ClearPlanes();
        return false;
    }
    for (int i = 0; i < PlaneCount(); ++i) {
        if (named & (1u << i)) m_planes.m_nRowsReached[i] = m_planes.m_nMcuRows;
    }
    // Where the one-thread walk ends: on EOI, with the segments on the way taken.
    std::memcpy(m_quant, walker.m_quant, sizeof m_quant);
    m_nRestartInterval = walker.m_nRestartInterval;
    m_nAdobeTransform = walker.m_nAdobeTransform;
    m_pCur = walker.m_pCur;
    m_bMarkerFound = true;
    p.m_bStatus = true;
    return true;
}
