// A baseline scan without restart intervals, its entropy-coded data split into pieces that the
// pool's threads decode side by side. Nothing in the data says where a block starts, so each
// piece is first decoded from its first bit as if the MCU's first block started there: Huffman
// codes fall into step again after a few symbols, and from the first block start both decodings
// share (with tables that agree from there on) this guess follows the true blocks. Then, in
// order, each piece is decoded from where the true blocks of the piece before end up to the first
// block the guess shares: usually a few blocks. That gives where every block starts and its DC
// difference; the predictors, which run through the whole scan, are added up, and the threads
// decode the MCUs once more, from where each piece's first whole MCU starts, storing them as they
// go. The walk (WalkLastMcus), which stays the definition, does the last three MCUs: a damaged
// MCU falls back on the samples the MCU before it left, so the walk starts one MCU before the last
// two, either of which may be damaged. Damaged or cut data ends the scan as it ends the walk: the
// pass in order stops at the first block that does not decode or at the data's end, and the walk
// starts at the last whole MCU before it, soon meets the damage and ends the scan there.
//
// The work on every core stays within a constant of the one-thread walk's on any data:
// - the data's first 4 KiB are decoded on their own first: data damaged at its start goes to the
//   walk before it is copied;
// - a piece's guess decodes at most kGuessBudget times the piece's bits in failed starts; one
//   that gets there shows data whose guesses do not meet the true blocks, and the scan goes to
//   the walk (nothing is stored before);
// - pieces are guessed only a few ahead of the pass in order: piece i once the pass has passed
//   (i - 2) / 3 pieces, so that guesses never reach more than three times the data the pass
//   (and so the walk, which decodes at least as far) has reached, plus two pieces; once the pass
//   ends, no guess starts and the running ones stop at their next start;
// - the pass never waits for a guess: it decodes on from where it stands, and looks for the
//   guess's blocks only once the guess is done;
// - every bit the pass reached is decoded once more to be stored, as the walk decodes it.
// With B the bits the walk decodes and S a piece's bits (at most kMaxPieceBytes): the pass
// completes at most B / S + 1 pieces, so at most 4 + 3 B / S are guessed, each guess decodes at
// most (kGuessBudget + 1) S bits, the pass B + S, the check of the first bytes and the store B
// each: at most 9 B + 9 S bits on every core where the walk decodes B (and the walk's own work
// besides when the scan goes to it). The transforms and colour stores are the walk's own.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "framework/thread_pool.h"
#include "jpeg/baseline_block.h"
#include "jpeg/baseline_store.h"
#include "jpeg/colour.h"
#include "jpeg/decoder.h"
#include "jpeg/plain_bits.h"
#include "jpeg/tables.h"

namespace {

// Below this many MCUs the threads' wake-ups cost more than they save.
constexpr uint32_t kMinMcus = 4096;

// The pieces' data is decoded twice (the guess, then the MCUs again): on two threads that costs
// more than it saves (16 MP 4:2:0, two cores: 78 ms against 67 ms on one thread; three cores: 49
// ms), and two threads take the pipeline (baseline_pipeline.cpp) instead, the smallest pieces
// for tests too.
constexpr unsigned kMinSplitThreads = 3;

// A thread's piece is at least this many bytes of data, so that the blocks decoded in order at
// its start stay a small share; the smallest pieces, for tests, are a few blocks.
constexpr size_t kMinPieceBytes = 8192;
constexpr size_t kFinestPieceBytes = 24;
// And at most this many, so that the guesses made before the pass in order has shown the data
// good stay a fixed amount, whatever the file holds.
constexpr size_t kMaxPieceBytes = 65536;
// Pieces a thread decodes: several, so that the first guesses, made one after another while the
// pass in order starts, stay short.
constexpr size_t kPiecesPerThread = 16;

// The data's first bytes are decoded on their own before the rest is copied, up to a block
// start this far before their end (a block takes under 256 bytes).
constexpr size_t kCheckBytes = 4096;
constexpr size_t kCheckMargin = 256;

// Bits a guess may decode per bit of its piece, failed starts included.
// Photographs' guesses spend under a tenth of their piece in failed starts.
constexpr uint64_t kGuessBudget = 1;

// A list that grows by doubling, without the zeroing of std::vector's resize, its entries
// counted against a budget that all lists of a decode share.
template <typename T>
struct Growing {
    T* m_p = nullptr;
    size_t m_nSize = 0, m_nCapacity = 0;
    std::atomic<int64_t>* m_pBudget = nullptr;
    ~Growing() { std::free(m_p); }
    // Room for n more; false when memory or the budget ran out.
    bool Reserve(size_t n) {
        if (m_nSize + n <= m_nCapacity) return true;
        size_t capacity = m_nCapacity ? 2 * m_nCapacity : 16;
        while (capacity < m_nSize + n) capacity *= 2;
        const int64_t more = static_cast<int64_t>(capacity - m_nCapacity);
        if (m_pBudget && m_pBudget->fetch_sub(more, std::memory_order_relaxed) < more) return false;
        T* p = static_cast<T*>(std::realloc(m_p, capacity * sizeof(T)));
        if (!p) return false;
        m_p = p;
        m_nCapacity = capacity;
        return true;
    }
};

// One decoded block: where it starts in the plain data, the unit of the MCU the decoding took it
// for, and its DC difference.
struct Block {
    uint64_t m_nPos;
    int32_t m_nDc;
    uint8_t m_nUnit;
};

enum Stop { kAtStop, kAtDataEnd, kFailed, kNoMemory, kSynced, kGaveUp };

// The tables of each unit of an MCU, in the scan's order.
struct Units {
    const JpegHuffTable* m_pDc[10];
    const JpegHuffTable* m_pAc[10];
    uint8_t m_component[10];
    // Units whose tables agree from there on, MCU after MCU, have the same class.
    uint8_t m_class[10];
    int m_nCount;
};

struct Plain {
    const BYTE* m_pData;  // with kJpegPlainPadding zeros after it
    size_t m_nBytes;
    uint64_t Bits() const { return uint64_t(m_nBytes) * 8; }
};

// Decodes blocks from bit pos as unit `unit` into out until a block would start at or after
// stop, or synced(at, unit) holds at a block start, or a block fails or runs past the data. pos
// and unit come back as the next block's (the failing one's start on failure; *reached, if
// given, then receives where the failing block's decoding got to).
template <typename Synced>
Stop DecodeBlocks(const Plain& data, const Units& units, uint64_t& pos, int& unit, uint64_t stop,
                  Growing<Block>& out, Synced synced, uint64_t* reached = nullptr) {
    JpegPlainBits bits;
    bits.Start(data.m_pData, data.m_nBytes, pos);
    int32_t coef[64] = {};
    for (;;) {
        const uint64_t at = bits.Position();
        pos = at;
        if (at >= stop) return kAtStop;
        if (synced(at, unit)) return kSynced;
        if (!out.Reserve(1)) return kNoMemory;
        int32_t dc = 0;
        int kEnd = 0;
        const bool ok = JpegDecodeBlockBits(bits, *units.m_pDc[unit], *units.m_pAc[unit], dc, coef, kEnd);
        if (!ok || bits.Position() > data.Bits()) {
            if (reached) *reached = bits.Position();
            std::memset(coef, 0, sizeof coef);
            return ok ? kAtDataEnd : kFailed;
        }
        for (int k = 0; k < kEnd; ++k) coef[kZigzag[k]] = 0;  // every coefficient it set lies below kEnd
        out.m_p[out.m_nSize++] = {at, dc, static_cast<uint8_t>(unit)};
        unit = unit + 1 == units.m_nCount ? 0 : unit + 1;
    }
}

// Where a piece's guess stands. Unclaimed pieces the pass in order reaches are its own: never
// guessed. m_guess and the guess's results are read by others only once kGuessed is seen.
enum GuessState : uint8_t { kUnclaimed, kGuessing, kGuessed, kPassOwn };

// One piece: its bits [m_nStart, m_nStop), the blocks its guess decoded and where they end; then,
// from the pass in order, the true blocks decoded before the guess's are met, and from which of
// the guess's blocks on they are true.
struct Piece {
    uint64_t m_nStart, m_nStop;
    std::atomic<uint8_t> m_nState{kUnclaimed};
    Growing<Block> m_guess;
    Stop m_guessStop;
    uint64_t m_nGuessEnd;
    Growing<Block> m_true;
    size_t m_nSyncedFrom;
    uint64_t m_nGuessBits = 0;  // the guess's decoding, its failed starts included
};

// The guess: from the piece's first bit as the MCU's first unit; a block that fails shows the
// guess wrong, and it starts again one bit after that block's start. Past its budget (which sets
// gaveUp), or once the pass in order no longer needs it (ended), it gives up with no blocks.
void GuessPiece(const Plain& data, const Units& units, Piece& piece, const std::atomic<bool>& ended,
                std::atomic<bool>& gaveUp) {
    uint64_t pos = piece.m_nStart;
    const uint64_t budget = kGuessBudget * (piece.m_nStop - piece.m_nStart);
    uint64_t spent = 0;
    for (;;) {
        int unit = 0;
        piece.m_guess.m_nSize = 0;
        const uint64_t from = pos;
        uint64_t reached = pos;
        piece.m_guessStop = DecodeBlocks(data, units, pos, unit, piece.m_nStop, piece.m_guess,
                                         [](uint64_t, int) { return false; }, &reached);
        if (piece.m_guessStop != kFailed) {
            spent += pos - from;
            break;
        }
        spent += std::max(reached, from + 1) - from;
        if (spent >= budget || ended.load(std::memory_order_relaxed)) {
            if (spent >= budget) gaveUp.store(true, std::memory_order_relaxed);
            piece.m_guess.m_nSize = 0;
            piece.m_guessStop = kGaveUp;
            break;
        }
        pos = std::max(pos, from) + 1;
    }
    piece.m_nGuessEnd = pos;
    piece.m_nGuessBits = spent;
}

// Copies the data from `from` up to the first marker or `end` into `to` without its stuffed zero
// bytes, followed by kJpegPlainPadding zeros; returns the bytes copied. *stopped, if given,
// receives where the copy stopped: end, or an FF not followed by a stuffed zero.
size_t CopyPlain(const BYTE* from, const BYTE* end, BYTE* to, const BYTE** stopped = nullptr) {
    size_t size = 0;
    if (stopped) *stopped = end;
    for (const BYTE* p = from; p < end;) {
        const BYTE* ff = static_cast<const BYTE*>(std::memchr(p, 0xFF, static_cast<size_t>(end - p)));
        const BYTE* stop = ff ? ff : end;
        std::memcpy(to + size, p, static_cast<size_t>(stop - p));
        size += static_cast<size_t>(stop - p);
        if (!ff || end - ff < 2 || ff[1] != 0) {
            if (ff && stopped) *stopped = ff;
            break;
        }
        to[size++] = 0xFF;
        p = ff + 2;
    }
    std::memset(to + size, 0, kJpegPlainPadding);
    return size;
}

// The file's byte that holds plain byte `plain` of the data copied from `scan` (stuffed zeros
// taken out): the copy walked again up to it.
const BYTE* FileByte(const BYTE* scan, size_t plain) {
    const BYTE* p = scan;
    size_t left = plain;  // plain bytes from p on before the one sought
    for (;;) {
        const BYTE* ff = static_cast<const BYTE*>(std::memchr(p, 0xFF, left));
        if (!ff) return p + left;
        left -= static_cast<size_t>(ff - p);
        if (left == 0) return ff;
        --left;  // FF 00: one plain byte
        p = ff + 2;
    }
}

}  // namespace

// Interleaved scans of the layouts the colour stage places, luminance first: then an MCU that
// decodes whole depends on nothing but its own blocks.
bool CJpegDecoder::IsSplitLayout() const {
    if (m_bRowOutput || !m_bInterleaved || (m_nScanComponents != 1 && m_nScanComponents != 3)) return false;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        if (c.m_nIndex != i + 1 || (i > 0 && c.m_nBlocks != 1) || c.m_nBlocks > 4) return false;
    }
    return m_nScanComponents == 3 || m_pScanComponents[0].m_nBlocks == 1;
}

bool CJpegDecoder::TrySplitAtOnce(bool* ok) {
    const unsigned threads = JpegThreads(m_options, CThreadPool::Shared().Threads());
    if (threads < kMinSplitThreads || m_kernels.m_bSerialHuffman || m_nTotalMcus < 4 ||
        (!m_options.m_bFinestPieces && m_nTotalMcus < kMinMcus) || !IsSplitLayout())
        return false;
    return DecodeSplitAtOnce(ok);
}

bool CJpegDecoder::DecodeSplitAtOnce(bool* ok) {
    Units units = {};
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        for (int b = 0; b < c.m_nBlocks; ++b, ++units.m_nCount) {
            units.m_pDc[units.m_nCount] = &m_dcTables[c.m_nTd];
            units.m_pAc[units.m_nCount] = &m_acTables[c.m_nTa];
            units.m_component[units.m_nCount] = static_cast<uint8_t>(i);
        }
    }
    const int n = units.m_nCount;
    for (int u = 0; u < n; ++u) {
        units.m_class[u] = static_cast<uint8_t>(u);
        for (int v = 0; v < u; ++v) {
            bool same = true;
            for (int j = 0; same && j < n; ++j) {
                same = units.m_pDc[(u + j) % n] == units.m_pDc[(v + j) % n] &&
                       units.m_pAc[(u + j) % n] == units.m_pAc[(v + j) % n];
            }
            if (same) {
                units.m_class[u] = units.m_class[v];
                break;
            }
        }
    }

    // The data up to the first marker, stuffed zero bytes taken out (FileByte finds a plain
    // position's place in the file).
    // A block takes at most 16 + 16 bits of DC and 63 times 16 + 15 bits of AC, under 256 bytes,
    // twice that in the file where every byte may be an FF with its stuffed zero: the picture's
    // blocks never need more of the file than that, whatever follows them.
    const BYTE* const scan = m_pCur;
    const uint64_t most = uint64_t(m_nTotalMcus) * uint32_t(n) * 512;
    const size_t available = static_cast<size_t>(std::min<uint64_t>(uint64_t(m_pEnd - scan), most));
    const BYTE* const end = scan + available;
    uint64_t checkedBits = 0;
    // First the start of the data on its own: data that fails there (damaged at its first bits,
    // or no data at all) goes to the walk before the whole copy is paid for.
    {
        BYTE head[kCheckBytes + kJpegPlainPadding];
        const BYTE* const headEnd = scan + std::min(available, kCheckBytes);
        const BYTE* stopped = nullptr;
        const size_t headSize = CopyPlain(scan, headEnd, head, &stopped);
        const Plain start = {head, headSize};
        Growing<Block> blocks;
        uint64_t pos = 0;
        int unit = 0;
        // The whole data (a marker ends it inside the head, or there is no more): every block;
        // else the blocks that start well before the head's end.
        const bool whole = available <= kCheckBytes || stopped + 1 < headEnd;
        const uint64_t stop = whole ? start.Bits() + 1 : (headSize - kCheckMargin) * 8;  // 4 KiB hold 2 KiB at least
        uint64_t reached = 0;
        const Stop checked =
            DecodeBlocks(start, units, pos, unit, stop, blocks, [](uint64_t, int) { return false; }, &reached);
        checkedBits = pos;  // true blocks, decoded in order from the start
        if (m_options.m_pSplitWork) m_options.m_pSplitWork->m_nDecodedBits += checked == kFailed ? reached : pos;
        if (checked == kFailed || checked == kNoMemory) {
            // The walk decodes the failing block as far as this did before it fails there too.
            if (m_options.m_pSplitWork) m_options.m_pSplitWork->m_nTrueBits += checked == kFailed ? reached : checkedBits;
            return false;
        }
    }
    BYTE* plainBytes = static_cast<BYTE*>(std::malloc(available + kJpegPlainPadding));
    if (!plainBytes) return false;
    struct FreeLater {
        BYTE* p;
        ~FreeLater() { std::free(p); }
    } freePlain = {plainBytes};
    const size_t plainSize = CopyPlain(scan, end, plainBytes);
    const Plain data = {plainBytes, plainSize};

    CThreadPool& pool = CThreadPool::Shared();
    const unsigned threads = JpegThreads(m_options, pool.Threads());
    const size_t pieceBytes =
        m_options.m_bFinestPieces
            ? kFinestPieceBytes
            : std::min(kMaxPieceBytes, std::max(kMinPieceBytes, plainSize / (kPiecesPerThread * threads) + 1));
    const size_t pieceCount = plainSize / pieceBytes + 1;
    std::unique_ptr<Piece[]> pieces(new (std::nothrow) Piece[pieceCount]);
    if (!pieces) return false;
    // Real data holds about as many blocks as the picture, whose lists take at most twice that,
    // plus the few blocks of each guess before it meets the true ones. Data made to hold many
    // more (a long run of tiny blocks after the picture's) would only fill memory: past the
    // budget the scan is left to the one-thread walk.
    std::atomic<int64_t> budget(4 * int64_t(m_nTotalMcus) * n + 64 * int64_t(pieceCount));
    for (size_t i = 0; i < pieceCount; ++i) {
        pieces[i].m_guess.m_pBudget = pieces[i].m_true.m_pBudget = &budget;
        pieces[i].m_nStart = uint64_t(i) * pieceBytes * 8;
        pieces[i].m_nStop = i + 1 < pieceCount ? uint64_t(i + 1) * pieceBytes * 8 : data.Bits() + 1;
    }

    // Task 0, on this thread, is the pass in order; the others guess pieces ahead of it, piece i
    // once the pass has passed (i - 2) / 3 pieces (see the top of the file). Piece 0 starts where
    // the scan starts: the pass decodes it itself.
    std::mutex lock;
    std::condition_variable changed;  // the pass moved on, or ended
    size_t admitted = 2;              // pieces that may be guessed: [1, admitted)
    size_t nextGuess = 1;
    std::atomic<bool> ended(false), gaveUp(false);
    auto guesser = [&]() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            const size_t i = nextGuess++;
            if (i >= pieceCount) return;
            changed.wait(hold, [&] { return ended.load() || i < admitted; });
            if (ended.load()) return;
            uint8_t unclaimed = kUnclaimed;
            if (!pieces[i].m_nState.compare_exchange_strong(unclaimed, kGuessing)) continue;
            hold.unlock();
            GuessPiece(data, units, pieces[i], ended, gaveUp);
            pieces[i].m_nState.store(kGuessed, std::memory_order_release);
            hold.lock();
        }
    };

    // In order: the true blocks of each piece up to the first the guess shares, then the guess's;
    // until the MCUs before the last two are known, or a block fails, or the data ends.
    const uint64_t enough = uint64_t(m_nTotalMcus - 2) * uint32_t(n);
    uint64_t found = 0;
    size_t used = 0;
    bool toWalk = false;
    uint64_t passBits = 0, trueBits = 0;
    auto pass = [&]() {
        uint64_t pos = 0;
        int unit = 0;
        for (; used < pieceCount && found < enough; ++used) {
            // Data whose guesses do not meet the true blocks within their budget: the walk
            // decodes it all, as it would decode it on one thread.
            if (gaveUp.load(std::memory_order_relaxed)) {
                toWalk = true;
                return;
            }
            Piece& piece = pieces[used];
            uint8_t state = kUnclaimed;
            piece.m_nState.compare_exchange_strong(state, kPassOwn);
            // The guess's blocks, once it is done; until then the pass decodes on by itself.
            const Block* guessed = nullptr;
            size_t guessedCount = 0;
            bool ready = false;
            uint64_t readyAt = 0;  // where the pass stood when it saw the guess done
            size_t j = 0;
            auto meets = [&](uint64_t at, int u) {
                if (!ready) {
                    if (piece.m_nState.load(std::memory_order_acquire) != kGuessed) return false;
                    ready = true;
                    readyAt = at;
                    guessed = piece.m_guess.m_p;
                    guessedCount = piece.m_guess.m_nSize;
                    if (piece.m_guessStop == kNoMemory) toWalk = true;
                }
                while (j < guessedCount && guessed[j].m_nPos < at) ++j;
                return j < guessedCount && guessed[j].m_nPos == at && units.m_class[guessed[j].m_nUnit] == units.m_class[u];
            };
            const uint64_t before = pos;
            uint64_t reached = 0;
            const Stop stop =
                toWalk ? kNoMemory : DecodeBlocks(data, units, pos, unit, piece.m_nStop, piece.m_true, meets, &reached);
            passBits += (stop == kFailed ? std::max(reached, pos) : pos) - before;
            trueBits = pos;
            if (stop == kNoMemory || toWalk) {
                toWalk = true;
                return;
            }
            // Half a piece or more after its guess was done and never met: guesses that do not
            // meet the true blocks (photographs' meet within a few blocks), and the walk decodes
            // the scan.
            if (stop == kAtStop && ready && 2 * (piece.m_nStop - readyAt) >= piece.m_nStop - piece.m_nStart &&
                !m_options.m_bFinestPieces) {
                toWalk = true;
                return;
            }
            found += piece.m_true.m_nSize;
            piece.m_nSyncedFrom = stop == kSynced ? j : SIZE_MAX;  // a guess done too late counts for nothing
            if (stop == kSynced) {
                const size_t taken = guessedCount - j;
                found += taken;
                unit = static_cast<int>((uint64_t(unit) + taken) % uint32_t(n));
                pos = piece.m_nGuessEnd;
                trueBits = pos;
                if (piece.m_guessStop == kAtDataEnd) {
                    ++used;
                    return;
                }
            } else if (stop == kAtDataEnd || stop == kFailed) {
                ++used;
                return;
            }
            std::lock_guard<std::mutex> hold(lock);
            admitted = std::min(pieceCount, 2 + 3 * (used + 1));
            changed.notify_all();
        }
    };
    auto task = [&](size_t i) {
        if (i != 0) {
            guesser();
            return;
        }
        pass();
        {
            std::lock_guard<std::mutex> hold(lock);
            ended.store(true);
        }
        changed.notify_all();
    };
    pool.ForEach(std::min<size_t>(threads, pieceCount), task, threads);
    JpegSplitWork* const work = m_options.m_pSplitWork;
    if (work) {
        work->m_nTrueBits += std::max(trueBits, checkedBits);
        work->m_nDecodedBits += passBits;
        work->m_nPieceBits = std::max<uint64_t>(work->m_nPieceBits, uint64_t(pieceBytes) * 8);
        for (size_t i = 0; i < pieceCount; ++i) work->m_nDecodedBits += pieces[i].m_nGuessBits;
    }
    if (toWalk) return false;
    // The walk starts at an MCU decoded whole, so that a damaged one after it falls back on the
    // samples the walk itself left: normally the last MCU but two; in damaged or cut data the
    // last whole MCU before the damage (from where the walk soon meets it and ends the scan).
    const uint64_t whole = found / uint32_t(n);
    const uint32_t walked = whole >= m_nTotalMcus - 2 ? m_nTotalMcus - 3 : whole > 0 ? uint32_t(whole - 1) : 0;
    const uint64_t needed = uint64_t(walked) * uint32_t(n);

    // The true blocks in order, their DC predictors added up as the walk adds them (wrapping);
    // where each piece's first whole MCU starts, and the predictors there.
    struct McuRun {
        uint64_t m_nPos;
        uint32_t m_nFirst;
        int32_t m_dcPred[3];
    };
    std::unique_ptr<McuRun[]> runs(new (std::nothrow) McuRun[used ? used : 1]);
    if (!runs) return false;
    size_t runCount = 0;  // one at most for each piece
    int32_t predictor[3] = {0, 0, 0};
    uint64_t lastPos = 0;  // where block `needed` starts: the walk's first MCU
    uint64_t r = 0;
    for (size_t i = 0; i < used && r <= needed; ++i) {
        const Piece& piece = pieces[i];
        bool first = true;
        const Growing<Block>* parts[2] = {&piece.m_true, &piece.m_guess};
        const size_t from[2] = {0, piece.m_nSyncedFrom};
        for (int k = 0; k < 2 && r <= needed; ++k) {
            const Growing<Block>& b = *parts[k];
            for (size_t q = from[k]; q < b.m_nSize && r <= needed; ++q, ++r) {
                const Block& block = b.m_p[q];
                const int u = static_cast<int>(r % uint32_t(n));
                if (u == 0 && first) {
                    runs[runCount++] = {block.m_nPos, static_cast<uint32_t>(r / uint32_t(n)), {predictor[0], predictor[1], predictor[2]}};
                    first = false;
                }
                if (r == needed) {
                    lastPos = block.m_nPos;
                    continue;
                }
                predictor[units.m_component[u]] += block.m_nDc;
            }
        }
    }

    // Every MCU before the walk's decoded again, run by run on the threads, from where each run
    // starts, and stored as it goes.
    const uint32_t stored = walked;
    std::atomic<uint64_t> storeBits(0);
    auto decodeRun = [&](size_t i) {
        const McuRun& run = runs[i];
        const uint32_t end = i + 1 < runCount ? runs[i + 1].m_nFirst : stored;
        JpegPlainBits bits;
        bits.Start(data.m_pData, data.m_nBytes, run.m_nPos);
        int32_t pred[3] = {run.m_dcPred[0], run.m_dcPred[1], run.m_dcPred[2]};
        int u = 0;
        auto load = [&](int32_t* coef) {
            int kEnd = 0;
            JpegDecodeBlockBits(bits, *units.m_pDc[u], *units.m_pAc[u], pred[units.m_component[u]], coef, kEnd);
            u = u + 1 == n ? 0 : u + 1;
            return kEnd;  // the same bits decoded cleanly before
        };
        int32_t coef[64] = {}, luma[4][64];
        for (uint32_t t = run.m_nFirst; t < end; ++t) StoreMcu(t, load, coef, luma);
        storeBits.fetch_add(bits.Position() - run.m_nPos, std::memory_order_relaxed);
    };
    pool.ForEach(runCount, decodeRun, threads);
    if (work) work->m_nDecodedBits += storeBits.load();

    // The walk takes over where its first MCU starts: the file's byte holding that bit, and the
    // bits of it not yet read, as a reader that fetches one byte at a time would hold them.
    const size_t byte = static_cast<size_t>(lastPos >> 3);
    const int used_bits = static_cast<int>(lastPos & 7);
    McuStart start = {FileByte(scan, byte), 0, 0, nullptr, {}};  // the data before it holds no marker
    if (used_bits != 0) {
        start.m_bitBuffer = (JpegBitWord(plainBytes[byte]) << (kJpegWordBits - 8)) << used_bits;
        start.m_nBitsLeft = 8 - used_bits;
        start.m_pCur += plainBytes[byte] == 0xFF ? 2 : 1;
    }
    for (int i = 0; i < 3; ++i) start.m_dcPred[i] = predictor[i];
    *ok = WalkLastMcus(start, walked, m_nTotalMcus - 1);
    return true;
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
