// A baseline scan without restart intervals on several threads. Its data split into pieces
// (baseline_split.cpp) comes first; when that declines (damaged data), this thread decodes the
// coefficients of one MCU row after another into a few row buffers, and the pool's threads
// transform, convert and store each row as it is handed over. The one-thread walk
// (DecodeInterval) stays the definition. Without restart intervals a damaged MCU ends the scan;
// it and the MCU before it (whose samples it falls back on) are then decoded once more by that
// walk, after the rows handed over are done, and so is the last MCU of a whole scan, so that the
// samples it leaves behind are the walk's.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/thread_pool.h"
#include "jpeg/baseline_block.h"
#include "jpeg/baseline_store.h"
#include "jpeg/decoder.h"
#include "jpeg/tables.h"

namespace {

// Below this many MCUs the threads' wake-ups cost more than they save.
constexpr uint32_t kMinMcus = 4096;

// One MCU row's coefficients, block after block: the zig-zag index each block ended at, and its
// coefficients in zig-zag order up to there. Written once from front to back by the decoding
// thread and read once by a storing one, it costs a fraction of full blocks' memory traffic.
struct RowBuffer {
    int32_t* m_pCoef = nullptr;
    uint8_t* m_pEnd = nullptr;
    std::atomic<bool> m_bBusy{false};
    ~RowBuffer() {
        std::free(m_pCoef);
        std::free(m_pEnd);
    }
};

}  // namespace

// Interleaved scans of the layouts the colour stage places, luminance first: then an MCU that
// decodes whole depends on nothing but its own blocks.
bool CJpegDecoder::IsRowsLayout() const {
    if (m_bRowOutput || !m_bInterleaved || (m_nScanComponents != 1 && m_nScanComponents != 3)) return false;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        if (c.m_nIndex != i + 1 || (i > 0 && c.m_nBlocks != 1) || c.m_nBlocks > 4) return false;
    }
    return m_nScanComponents == 3 || m_pScanComponents[0].m_nBlocks == 1;
}

bool CJpegDecoder::TryRowsAtOnce(bool* ok) {
    const unsigned threads = JpegThreads(m_options, CThreadPool::Shared().Threads());
    if (threads < 2 || m_nMcuRows < 2 || (!m_options.m_bFinestPieces && m_nTotalMcus < kMinMcus) || !IsRowsLayout())
        return false;
    if (!DecodeSplitAtOnce(ok)) *ok = DecodeRowsAtOnce();
    return true;
}

bool CJpegDecoder::DecodeRowsAtOnce() {
    CThreadPool& pool = CThreadPool::Shared();
    const uint32_t perRow = m_nMcusPerRow, total = m_nTotalMcus;
    uint32_t blocksPerMcu = 0;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) blocksPerMcu += m_pScanComponents[i].m_nBlocks;
    const size_t rowBlocks = size_t(perRow) * blocksPerMcu;
    // A few rows in flight keep the threads busy; the smallest pieces use the fewest buffers.
    const unsigned threads = JpegThreads(m_options, pool.Threads());
    const size_t buffers = m_options.m_bFinestPieces ? 2 : threads + 1 < 8 ? threads + 1 : 8;
    std::unique_ptr<RowBuffer[]> rows(new (std::nothrow) RowBuffer[buffers]);
    if (!rows) return DecodeInterval(total);
    for (size_t i = 0; i < buffers; ++i) {
        rows[i].m_pCoef = static_cast<int32_t*>(std::malloc(rowBlocks * 64 * sizeof(int32_t)));
        rows[i].m_pEnd = static_cast<uint8_t*>(std::malloc(rowBlocks));
        if (!rows[i].m_pCoef || !rows[i].m_pEnd) return DecodeInterval(total);
    }

    // Transforms and stores MCUs [first, end) of one row from its buffer.
    struct Job {
        CJpegDecoder* m_pDecoder;
        RowBuffer* m_pRow;
        uint32_t m_nFirst, m_nEnd;
    };
    std::vector<Job> jobs(m_nMcuRows);
    auto store = [](void* context, size_t) {
        const Job& job = *static_cast<Job*>(context);
        int32_t luma[4][64], green[4][64];
        const int32_t* packed = job.m_pRow->m_pCoef;
        const uint8_t* ends = job.m_pRow->m_pEnd;
        auto load = [&](int32_t* coef) {
            const int kEnd = *ends++;
            for (int k = 0; k < kEnd; ++k) coef[kZigzag[k]] = *packed++;
            return kEnd;
        };
        for (uint32_t t = job.m_nFirst; t < job.m_nEnd; ++t) job.m_pDecoder->StoreMcu(t, load, luma, green);
        job.m_pRow->m_bBusy.store(false, std::memory_order_release);
    };

    for (uint32_t i = 0; i < m_nScanComponents; ++i) m_pScanComponents[i].m_nDcPred = 0;
    JpegBitReader bits = {m_pCur, m_pEnd, 0, 0, nullptr, m_kernels.m_bSerialHuffman};
    int32_t block[64] = {};  // zero again after each block; a failed one ends the decoding
    McuStart before = {}, previous = {};  // where MCU t and MCU t - 1 start
    uint32_t failed = total;              // the MCU that failed, if one did
    size_t next = 0;
    {
        CThreadPool::CBatch batch(pool);
        for (uint32_t row = 0; row < m_nMcuRows && failed == total; ++row) {
            RowBuffer& buffer = rows[next];
            next = (next + 1) % buffers;
            // The threads keep up with this one; it goes on decoding as soon as they free a buffer.
            while (buffer.m_bBusy.load(std::memory_order_acquire)) batch.WaitForOne();
            int32_t* packed = buffer.m_pCoef;
            uint8_t* ends = buffer.m_pEnd;
            const uint32_t first = row * perRow;
            uint32_t t = first;
            for (; t < first + perRow; ++t) {
                previous = before;
                before = {bits.m_pCur, bits.m_bitBuffer, bits.m_nBitsLeft, bits.m_pMarkerHit, {}};
                for (uint32_t i = 0; i < m_nScanComponents; ++i) before.m_dcPred[i] = m_pScanComponents[i].m_nDcPred;
                bool ok = true;
                for (uint32_t i = 0; ok && i < m_nScanComponents; ++i) {
                    JpegScanComponent& c = m_pScanComponents[i];
                    for (int b = 0; ok && b < c.m_nBlocks; ++b, ++ends) {
                        int kEnd = 0;
                        ok = JpegDecodeBlockBits(bits, m_dcTables[c.m_nTd], m_acTables[c.m_nTa], c.m_nDcPred, block, kEnd);
                        // Every coefficient the block set lies below kEnd in zig-zag order.
                        *ends = static_cast<uint8_t>(kEnd);
                        for (int k = 0; k < kEnd; ++k) {
                            int32_t& v = block[kZigzag[k]];
                            *packed++ = v;
                            v = 0;
                        }
                    }
                }
                if (!ok) {
                    failed = t;
                    break;
                }
            }
            if (t > first) {
                jobs[row] = {this, &buffer, first, t};
                buffer.m_bBusy.store(true, std::memory_order_relaxed);
                batch.Add(store, &jobs[row], 0);
            }
        }
        batch.Wait();
    }

    // The walk's own pass over the last MCU (the damaged one and the one before it): the same
    // bytes as the threads wrote, and the samples it leaves behind.
    const uint32_t last = failed < total ? failed : total - 1;
    return WalkLastMcus(last > 0 ? previous : before, last > 0 ? last - 1 : 0, last);
}

bool CJpegDecoder::WalkLastMcus(const McuStart& start, uint32_t first, uint32_t last) {
    m_pCur = start.m_pCur;
    m_bitBuffer = start.m_bitBuffer;
    m_nBitsLeft = start.m_nBitsLeft;
    m_pMarkerHit = start.m_pMarkerHit;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) m_pScanComponents[i].m_nDcPred = start.m_dcPred[i];
    m_nIntervalIndex = 0;
    for (m_nMcuInInterval = first; m_nMcuInInterval <= last; ++m_nMcuInInterval) {
        if (!DecodeMcu()) {
            if (m_pMarkerHit) m_pCur = m_pMarkerHit;
            FindNextMarker();
            return false;
        }
    }
    return FindNextMarker();
}
