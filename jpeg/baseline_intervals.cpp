// Restart intervals decoded on several threads. Each interval starts afresh (predictors, bit
// buffer), so once the markers are found every interval can be decoded on its own. The one-thread
// walk (DecodeBaselineScan) stays the definition: this path runs only when the markers are RST0,
// RST1, ... in turn, one for each interval boundary, which is exactly when that walk starts each
// interval where its marker says. A damaged MCU falls back on the samples the MCU before it left;
// only an interval that fails at the start of a thread's share can have started from the wrong
// ones, and it is decoded again afterwards, in order, from the right ones.
#include <cstring>
#include <memory>
#include <new>

#include "framework/thread_pool.h"
#include "jpeg/decoder.h"

namespace {

// Below this many MCUs a thread's share is not worth its wake-up.
constexpr uint32_t kMcusPerShare = 2048;

}  // namespace

void CJpegDecoder::BecomeIntervalWorker() {
    m_bWorker = true;
    m_bQuiet = true;
    JpegScanComponent* own = new (std::nothrow) JpegScanComponent[m_nScanComponents];
    if (own) {
        for (uint32_t i = 0; i < m_nScanComponents; ++i) own[i] = m_pScanComponents[i];
    }
    m_pScanComponents = own;
}

void CJpegDecoder::SaveCarried(CarriedSamples* c) const {
    const CarriedMcu& carried = m_carry[m_nCarry];
    std::memcpy(c->m_luma, carried.m_luma, sizeof carried.m_luma);
    if (m_bGreenPending) {
        JpegGreenPartial(carried.m_cb, carried.m_luma, JpegMcuShape{m_nMaxH, m_nMaxV}, c->m_greenPartial);
    } else {
        std::memcpy(c->m_greenPartial, m_greenPartial, sizeof m_greenPartial);
    }
}

void CJpegDecoder::LoadCarried(const CarriedSamples& c) {
    std::memcpy(m_carry[m_nCarry].m_luma, c.m_luma, sizeof c.m_luma);
    std::memcpy(m_greenPartial, c.m_greenPartial, sizeof m_greenPartial);
    m_bGreenPending = false;
}

// The start of every interval, as the one-thread walk finds them: the first marker after each
// interval's start must be the next RSTn in turn. False when it is not (the walk then decides).
bool CJpegDecoder::FindIntervalStarts(uint32_t intervals, const BYTE** starts) {
    const BYTE* const scanStart = m_pCur;
    BYTE expected = 0xD0;
    starts[0] = m_pCur;
    bool regular = true;
    for (uint32_t i = 1; regular && i < intervals; ++i) {
        regular = FindNextMarker() && *m_pCur == expected;
        expected = expected == 0xD7 ? 0xD0 : static_cast<BYTE>(expected + 1);
        starts[i] = ++m_pCur;
    }
    m_pCur = scanStart;
    return regular;
}

bool CJpegDecoder::TryIntervalsAtOnce(uint32_t intervals, bool* ok) {
    const unsigned threads = JpegThreads(m_options, CThreadPool::Shared().Threads());
    if (threads < 2 || intervals < 2 || (!m_options.m_bFinestPieces && m_nTotalMcus < 2 * kMcusPerShare)) return false;
    std::unique_ptr<const BYTE*[]> starts(new (std::nothrow) const BYTE*[intervals]);
    if (!starts || !FindIntervalStarts(intervals, starts.get())) return false;
    return DecodeIntervalsAtOnce(intervals, starts.get(), ok);
}

bool CJpegDecoder::DecodeIntervalsAtOnce(uint32_t intervals, const BYTE* const* starts, bool* result) {
    const uint32_t interval = m_nRestartInterval, total = m_nTotalMcus;
    CThreadPool& pool = CThreadPool::Shared();
    const unsigned threads = JpegThreads(m_options, pool.Threads());
    uint32_t shares = m_options.m_bFinestPieces ? intervals : total / kMcusPerShare;
    if (shares > threads * 4) shares = threads * 4;
    if (shares > intervals) shares = intervals;
    if (shares < 2) shares = 2;

    struct Share {
        uint32_t m_nFirst, m_nEnd;     // intervals
        char* m_pOk;                   // each interval decoded without failure
        CarriedSamples m_carried;      // after the share's last interval
        const BYTE* m_pEnd;            // the walk's position after the share's last interval
        bool m_bMarkerFound;
        uint32_t m_nRowsDecoded;       // of a frame kept whole in planes
        bool m_bOverflow;              // and a value its 16-bit planes cannot hold
        bool m_bWroteRows;
        bool m_bRan;
    };
    std::unique_ptr<Share[]> share(new (std::nothrow) Share[shares]);
    std::unique_ptr<char[]> oks(new (std::nothrow) char[intervals]());
    if (!share || !oks) return false;
    for (uint32_t k = 0; k < shares; ++k) {
        share[k].m_nFirst = uint32_t(uint64_t(intervals) * k / shares);
        share[k].m_nEnd = uint32_t(uint64_t(intervals) * (k + 1) / shares);
        share[k].m_pOk = oks.get() + share[k].m_nFirst;
        share[k].m_bRan = false;
    }
    auto count = [&](uint32_t i) { return total - i * interval < interval ? total - i * interval : interval; };
    auto run = [&](size_t k) {
        Share& s = share[k];
        CJpegDecoder worker(*this);
        worker.BecomeIntervalWorker();
        if (!worker.m_pScanComponents) return;
        for (uint32_t i = s.m_nFirst; i < s.m_nEnd; ++i) {
            worker.m_pCur = starts[i];
            worker.m_nIntervalIndex = i;
            s.m_pOk[i - s.m_nFirst] = worker.DecodeInterval(count(i)) ? 1 : 0;
        }
        worker.SaveCarried(&s.m_carried);
        s.m_pEnd = worker.m_pCur;
        s.m_bMarkerFound = worker.m_bMarkerFound;
        s.m_nRowsDecoded = worker.m_nRowsDecoded;
        s.m_bOverflow = worker.m_planes.m_bOverflow;
        s.m_bWroteRows = worker.m_report.m_bWroteRows;
        s.m_bRan = true;
    };
    pool.ForEach(shares, run, threads);
    // The rows a frame kept whole has reached: the furthest any share reached.
    for (uint32_t k = 0; k < shares; ++k) {
        const Share& s = share[k];
        if (s.m_bRan && s.m_nRowsDecoded > m_nRowsDecoded) m_nRowsDecoded = s.m_nRowsDecoded;
        if (s.m_bRan && s.m_bOverflow) m_planes.m_bOverflow = true;
        if (s.m_bRan && s.m_bWroteRows) m_report.m_bWroteRows = true;
    }

    // In order: a share whose first interval failed started from samples of its own; its failing
    // intervals are decoded again here, from the samples the walk would have carried into them.
    bool ok = true;
    for (uint32_t k = 0; k < shares; ++k) {
        const Share& s = share[k];
        if (!s.m_bRan) {
            // No memory for the copy: the walk does the share's intervals itself.
            for (uint32_t i = s.m_nFirst; i < s.m_nEnd; ++i) {
                m_pCur = starts[i];
                m_nIntervalIndex = i;
                ok = DecodeInterval(count(i));
            }
            continue;
        }
        uint32_t i = s.m_nFirst;
        // Only MCUs of every component carry samples; a scan of fewer merges each data unit
        // into the picture on its own (and must not merge twice).
        if (k > 0 && m_bInterleaved) {
            for (; i < s.m_nEnd && !s.m_pOk[i - s.m_nFirst]; ++i) {
                m_pCur = starts[i];
                m_nIntervalIndex = i;
                DecodeInterval(count(i));
            }
        }
        if (i == s.m_nEnd && k > 0) {
            ok = false;  // every interval of the share failed: this decoder holds what follows them
            continue;
        }
        LoadCarried(s.m_carried);
        m_pCur = s.m_pEnd;
        m_bMarkerFound = s.m_bMarkerFound;
        ok = s.m_pOk[s.m_nEnd - 1 - s.m_nFirst] != 0;
    }
    m_nIntervalIndex = intervals - 1;
    *result = ok;
    return true;
}
