// A baseline scan without restart intervals on two threads, as a pipeline: the caller decodes the
// entropy-coded data MCU by MCU with the walk's own bit reader, an MCU row (a chunk) at a time,
// into a ring of a few chunks of coefficients; the other thread takes the chunks in order and
// transforms and stores them, a chunk or two behind. Nothing is decoded twice, which makes two
// threads gain where the split decoding (baseline_split.cpp) would not; from three threads on
// the split decoding scales further, and takes the scan.
//
// Damage keeps the walk's definition: the pipeline runs only while MCUs decode whole. At the
// first MCU that does not (or at the last MCU), the decoding stops and the walk (WalkLastMcus)
// starts at the MCU before, decoded whole, from the reader's state and the predictors where that
// MCU started, and decodes it again: the samples a damaged MCU falls back on are then the walk's.
//
// Neither thread waits for work that no thread is doing: when the ring is full, the decoding
// thread transforms the oldest chunk not yet taken itself, and waits only for a chunk the other
// thread is storing. So the scan completes even where no second thread comes to help.
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "framework/thread_pool.h"
#include "jpeg/baseline_block.h"
#include "jpeg/baseline_store.h"
#include "jpeg/decoder.h"
#include "jpeg/tables.h"

namespace {

// Below this many MCUs the second thread's wake-up costs about what it saves (decode only, two
// cores, medians of three runs: 4:2:0 at 640x480, 1,200 MCUs, 1.2 to 1.5 ms against 2.1 to 2.2
// on one thread; 320x240, 300 MCUs, 0.46 to 0.51 ms against 0.44 to 0.59; 200x150, 130 MCUs,
// 0.19 to 0.20 ms against 0.21 to 0.22; 128x96, 48 MCUs, 0.10 to 0.11 ms against 0.09 to 0.11).
constexpr uint32_t kMinPipelineMcus = 256;

// Chunks the ring holds: enough that neither thread waits for the other on each chunk. The
// smallest chunks, for tests, are one MCU in a ring of two, so that the ring fills and wraps.
constexpr uint32_t kRingChunks = 4;
constexpr uint32_t kFinestRingChunks = 2;

// One chunk of MCUs as the decoding left it: each block's DC, the zig-zag index it ended at, and
// its 64 coefficients in natural order in 16 bits (which hold every AC value; the DC is kept
// beside). The decoding writes only the coefficients a block sets, into values all zero; the
// store widens them whole, a few vector steps, and sets them back to zero, so that the decoding,
// the busier thread where the bitmap's pages are not fresh, does no more than decode. A list of
// each block's coefficients up to its end would hold fewer (a 16 MP photograph at quality 90
// ends its blocks at zig-zag index 27 on average, its luminance at 37) but take the store a
// scalar step each to put back in place.
struct Chunk {
    int32_t* m_pDc;
    uint8_t* m_pEnds;
    int16_t* m_pValues;
    uint32_t m_nFirst, m_nCount;  // its MCUs
};

}  // namespace

bool CJpegDecoder::TryPipelineAtOnce(bool* ok) {
    const unsigned threads = JpegThreads(m_options, CThreadPool::Shared().Threads());
    if (threads != 2 || m_kernels.m_bSerialHuffman || m_nTotalMcus < 4 ||
        (!m_options.m_bFinestPieces && m_nTotalMcus < kMinPipelineMcus) || !IsSplitLayout())
        return false;

    const int n = static_cast<int>(m_nScanBlocks);
    const uint32_t chunkMcus = m_options.m_bFinestPieces ? 1 : m_nMcusPerRow;
    const uint32_t slots = m_options.m_bFinestPieces ? kFinestRingChunks : kRingChunks;
    const size_t blocks = size_t(chunkMcus) * uint32_t(n);
    const size_t valueBytes = blocks * 64 * sizeof(int16_t), dcBytes = blocks * sizeof(int32_t);
    const size_t slotBytes = valueBytes + dcBytes + (blocks + 63) / 64 * 64;
    // Zeroed pages from the system, touched as the chunks fill them.
    struct FreeLater {
        uint8_t* p;
        ~FreeLater() { std::free(p); }
    } ring = {static_cast<uint8_t*>(std::calloc(slots, slotBytes))};
    if (!ring.p) return false;
    Chunk chunks[kRingChunks];
    for (uint32_t s = 0; s < slots; ++s) {
        uint8_t* slot = ring.p + s * slotBytes;
        chunks[s].m_pValues = reinterpret_cast<int16_t*>(slot);
        chunks[s].m_pDc = reinterpret_cast<int32_t*>(slot + valueBytes);
        chunks[s].m_pEnds = slot + valueBytes + dcBytes;
    }
    const JpegHuffTable* dc[10];
    const JpegHuffTable* ac[10];
    uint8_t component[10];
    for (uint32_t i = 0, u = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        for (int b = 0; b < c.m_nBlocks; ++b, ++u) {
            dc[u] = &m_dcTables[c.m_nTd];
            ac[u] = &m_acTables[c.m_nTa];
            component[u] = static_cast<uint8_t>(i);
        }
    }

    // published: chunks the decoding finished; taken: chunks a thread took to store, in order;
    // slot s is free again once the chunk in it was stored (busy[s] false).
    std::mutex lock;
    std::condition_variable changed;
    uint32_t published = 0, taken = 0;
    bool busy[kRingChunks] = {};
    bool ended = false;
    auto store = [&](uint32_t c) {
        const Chunk& chunk = chunks[c % slots];
        const int32_t* dcs = chunk.m_pDc;
        const uint8_t* ends = chunk.m_pEnds;
        int16_t* values = chunk.m_pValues;
        auto load = [&](int32_t* coef) {
            for (int k = 0; k < 64; ++k) coef[k] = values[k];
            std::memset(values, 0, 64 * sizeof *values);
            coef[0] = *dcs++;
            values += 64;
            return int(*ends++);
        };
        int32_t coef[64] = {}, luma[4][64];
        for (uint32_t t = chunk.m_nFirst; t < chunk.m_nFirst + chunk.m_nCount; ++t) StoreMcu(t, load, coef, luma);
    };
    // With the lock held: stores the oldest chunk not yet taken, the lock let go meanwhile.
    auto storeNext = [&](std::unique_lock<std::mutex>& hold) {
        const uint32_t c = taken++;
        hold.unlock();
        store(c);
        hold.lock();
        busy[c % slots] = false;
        changed.notify_all();
    };

    // The decoding, on the caller. It stops at the last MCU, or at the first MCU that does not
    // decode whole; the walk starts at the MCU before that one.
    McuStart walkFrom = {};
    uint32_t walkFirst = 0;
    auto decode = [&]() {
        // The reader as DecodeInterval starts it.
        JpegBitReader bits = LoadBits();
        bits.m_bitBuffer = 0;
        bits.m_nBitsLeft = 0;
        bits.m_pMarkerHit = nullptr;
        int32_t pred[3] = {0, 0, 0};
        McuStart previous = {bits.m_pCur, bits.m_bitBuffer, bits.m_nBitsLeft, bits.m_pMarkerHit, {0, 0, 0}};
        const uint32_t last = m_nTotalMcus - 1;  // the walk's second MCU when all before decode whole
        uint32_t t = 0;
        bool whole = true;
        for (uint32_t c = 0; whole && t < last; ++c) {
            Chunk& chunk = chunks[c % slots];
            {
                std::unique_lock<std::mutex> hold(lock);
                while (busy[c % slots]) {
                    if (taken < published) {
                        storeNext(hold);
                    } else {
                        changed.wait(hold);
                    }
                }
            }
            int32_t* dcs = chunk.m_pDc;
            uint8_t* ends = chunk.m_pEnds;
            int16_t* values = chunk.m_pValues;
            chunk.m_nFirst = t;
            const uint32_t end = t + chunkMcus < last ? t + chunkMcus : last;
            for (; t < end; ++t) {
                const McuStart start = {bits.m_pCur, bits.m_bitBuffer, bits.m_nBitsLeft, bits.m_pMarkerHit,
                                        {pred[0], pred[1], pred[2]}};
                for (int u = 0; u < n; ++u) {
                    int kEnd = 0;
                    int32_t& p = pred[component[u]];
                    if (!JpegDecodeBlockBits(bits, *dc[u], *ac[u], p, values, kEnd)) {
                        whole = false;
                        break;
                    }
                    *dcs++ = p;
                    *ends++ = static_cast<uint8_t>(kEnd);
                    values += 64;
                }
                if (!whole) break;
                previous = start;
            }
            chunk.m_nCount = t - chunk.m_nFirst;
            std::lock_guard<std::mutex> hold(lock);
            busy[c % slots] = true;
            published = c + 1;
            changed.notify_all();
        }
        // MCU t did not decode whole (or is the last): the walk starts one before, at the last
        // MCU stored, whose start `previous` holds; at the first MCU, from the scan's start.
        walkFirst = t > 0 ? t - 1 : 0;
        walkFrom = previous;
        std::unique_lock<std::mutex> hold(lock);
        ended = true;
        changed.notify_all();
        while (taken < published) storeNext(hold);
    };
    auto storer = [&]() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            if (taken < published) {
                storeNext(hold);
            } else if (ended) {
                return;
            } else {
                changed.wait(hold);
            }
        }
    };
    auto task = [&](size_t i) {
        if (i == 0) {
            decode();
        } else {
            storer();
        }
    };
    CThreadPool::Shared().ForEach(2, task, 2);
    if (m_options.m_pSplitWork) m_options.m_pSplitWork->m_nPipelinedMcus += walkFirst;
    *ok = WalkLastMcus(walkFrom, walkFirst, m_nTotalMcus - 1);
    return true;
}
