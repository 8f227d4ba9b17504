// CJpegDecoder: the context of one JPEG call, built by JpegReadHeader or JpegDecode and destroyed
// when the call returns. The probe walks the markers up to the frame header; the decode runs
// that probe first (its size bounds every write) and then walks the file again from the start,
// decoding as it goes. Private to jpeg/: the rest of the program calls jpeg/jpeg.h.
#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "framework/cstring.h"
#include "framework/types.h"
#include "jpeg/bits.h"
#include "jpeg/colour.h"
#include "jpeg/jpeg.h"
#include "jpeg/kernels.h"

// The largest picture we decode, as MCU-rounded width x height: 2^26 pixels (8192 x 8192; a
// 50-megapixel phone photo of 8160 x 6120 fits). Its 24-bit bitmap takes 192 MiB; a frame kept
// whole takes its coefficients besides: at most 512 MiB for four components in 16 bits (every
// valid file, baseline or progressive), 1 GiB in 32 bits (the retry of a damaged one), which a
// large-address-aware 32-bit process can still hold. Larger frames are refused as unsupported.
constexpr uint64_t kJpegMaxPixels = uint64_t(1) << 26;

// The most scans a progressive frame may have; more are refused before anything is decoded. A
// refinement scan visits every block of its component even where its data are a few bytes of
// end-of-band runs: on the largest frames each costs 10 to 20 ms on one thread, so a legal script
// of all the scans it may have (over 3,500) held the window for most of a minute, and this many
// cost about 3 s. Encoders write a few dozen at most.
constexpr uint32_t kJpegMaxScans = 128;

struct JpegFrameComponent {
    uint8_t m_nId;  // Ci
    uint8_t m_nH;
    uint8_t m_nV;
    uint8_t m_nTq;
};

struct JpegScanComponent {
    uint8_t m_nIndex;   // 1-based position in the frame (YCbCr: 1 luminance, 2 Cb, 3 Cr)
    uint8_t m_nTd;      // DC table selector
    uint8_t m_nTa;      // AC table selector
    uint8_t m_nH;
    uint8_t m_nV;
    uint8_t m_nBlocks;  // blocks of this component per MCU, H * V
    uint8_t m_nTq;
    bool m_bWideQuant;  // its table holds a quantiser above 255: the 64-bit transform
    int32_t m_nDcPred;
};

// The coefficient planes of a frame kept whole until its end: a progressive frame, or a baseline
// frame the block stages do not place (jpeg/rows.cpp outputs those). Plane i
// belongs to frame component i (Cb and Cr planes of 1x1 exist even when the frame has fewer
// components) and holds Hi x Vi blocks per MCU, in rows of Hi x MCUs-per-row blocks; a scan of
// one component fills its top-left ceil(ceil(X Hi / Hmax) / 8) blocks of each row. A plane is
// made when the first scan of its component starts; one no scan named reads as zero. Blocks
// hold 64 coefficients of 16 bits (m_bNarrow) or 32.
// Valid 8-bit files need no more than 16 bits; a damaged one may, and then the decode runs
// again with 32-bit planes (m_bOverflow), so that both give the same result.
struct JpegPlanes {
    void* m_pBlocks[4];
    bool m_bMade;      // the frame keeps planes (some may not be made yet)
    bool m_bNarrow;
    bool m_bOverflow;  // a value or a table 16-bit planes cannot hold: the scans stopped
    uint32_t m_nRowBlocks[4];
    uint32_t m_nMcusPerRow, m_nMcuRows;
    // MCU rows of plane i a scan may have written: the rows from there on hold nothing and are
    // not read, so that their pages are never touched.
    uint32_t m_nRowsReached[4];
    // Baseline frames kept whole store each block in natural order: in 16 bits as the scan
    // decoded it, dequantised at output with the table that scan used (m_quant: a DQT may redefine
    // the table for later scans); in 32 bits already dequantised. Progressive frames keep the
    // coefficients in zig-zag order as the scans left them.
    bool m_bNatural;
    bool m_bHasQuant[4];
    int32_t m_quant[4][64];
    // Plane i holds coefficients dequantised by a table of quantisers above 255 (64-bit transform).
    bool m_bWide[4];

    template <typename Coef>
    Coef* Blocks(int i) const { return static_cast<Coef*>(m_pBlocks[i]); }
};

struct JpegScanPipeline;

// The state the scans of a progressive frame share.
struct JpegProgressive {
    uint32_t m_nEobRun;
    bool m_bStatus;           // result of the last read, header or marker that counts
    uint8_t m_nExpectedRst;
    // A scan decoded beside others (progressive_pipeline.cpp): at step m_nSyncAt it reports the
    // rows it has finished and waits for the rows it needs from the scans before it. Never
    // reached on the one-thread walk.
    uint32_t m_nSyncAt = UINT32_MAX;
    JpegScanPipeline* m_pPipeline = nullptr;
    uint32_t m_nScan = 0;
    uint32_t m_nStep = 0;  // the scan's last step begun
};

class CJpegDecoder {
public:
    // shownBefore: messages and captions an earlier run of the same decode already showed; this
    // run, which repeats them in the same order, keeps them to itself.
    explicit CJpegDecoder(const JpegDecodeOptions& options = JpegDecodeOptions(), uint32_t shownBefore = 0);
    ~CJpegDecoder();
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    // Entry operations (entry.cpp). After ReadHeader the size is MCU-rounded; after Decode it is
    // the frame's own (0 x 0 without a usable frame header).
    bool ReadHeader(const BYTE* data, uint32_t length);
    int32_t Decode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride);
    // Walks the file as Decode does up to the first scan it would decode, writing nothing; true
    // when the decode refuses the frame there. quiet: without the message.
    bool RefusesAtFirstScan(const BYTE* data, uint32_t length, bool quiet);
    uint32_t Width() const { return m_nWidth; }
    uint32_t Height() const { return m_nHeight; }
    // After Decode: a frame kept whole met a coefficient (or a baseline scan a table) its 16-bit
    // planes cannot hold, and nothing was written; the same decode with 32-bit planes gives the
    // result (JpegDecode).
    bool NeedsWidePlanes() const { return m_bNeedsWidePlanes; }
    uint32_t Shown() const { return m_nShown; }
    JpegDecodeReport Report() const {
        JpegDecodeReport r = m_report;
        r.m_bNoMemory = m_noMemory.m_bSet.load(std::memory_order_relaxed);
        return r;
    }

    // The seam for tests: one DHT (0xC4) or DQT (0xDB) segment, its bytes from the length field
    // on, read on its own as the decode reads it; *read receives the bytes it took. Then the
    // tables it defined: class 0 DC, 1 AC; quantisers in natural order with the prescale.
    bool ReadTablesSegment(BYTE code, const BYTE* segment, uint32_t length, uint32_t* read);
    const JpegHuffTable& HuffTable(int tableClass, int id) const;
    const int32_t* QuantTable(int id) const { return m_quant[id]; }

private:
    enum WalkResult { kNextScan, kEndOfImage, kRanOut, kStop };

    // Markers and segments (markers.cpp).
    bool FindSoi(const BYTE* data, uint32_t length);
    bool FindNextMarker();
    int32_t HandleMarker();
    bool ReadFrameHeader();
    bool ReadApp0();
    bool ReadQuantTables();
    bool ParseScanHeader();
    uint32_t ScansFromHere();
    bool UseStandardTable(int tableClass, int id);
    int32_t DecodeFrame();
    bool IsSupportedFrame() const;
    bool IsBlockLayout() const;
    JpegColourSpace ColourSpace() const;
    int32_t DecodeScans();

    // Huffman tables (huffman.cpp). The scans read bits through local JpegBitReader copies
    // (LoadBits and SaveBits, below the class).
    bool ReadHuffmanTables();
    // Builds a DHT's table's limits and look-ups if they are not yet (false without memory).
    bool BuildTable(JpegHuffTable& table);
    JpegBitReader LoadBits() const;
    void SaveBits(const JpegBitReader& bits);

    // Baseline scans (baseline.cpp).
    bool DecodeBaselineScan();
    bool DecodeInterval(uint32_t count);
    bool DecodeMcu();
    bool DecodeColourMcu(BYTE* mcu);
    void SettleGreen();
    bool DecodeComponentBlocks(JpegScanComponent& component, BYTE* mcu);
    bool DecodeDataUnit(JpegScanComponent& component, BYTE* unit);
    bool DecodeAndTransform(JpegScanComponent& component, int32_t* samples);
    // One block's coefficients into m_blockCoef, with a reader that reads ahead or not as
    // kSerial says (m_kernels.m_bSerialHuffman): each loop is compiled for one kind only.
    template <bool kSerial>
    bool DecodeBlockCoefficients(JpegScanComponent& component, int& kEnd);
    // Dequantises and transforms one block's coefficients (natural order, zero from zig-zag
    // index kEnd on) into samples.
    void TransformBlock(const JpegScanComponent& component, const int32_t* coef, int kEnd, int32_t* samples) const;
    // Restart intervals on several threads (baseline_intervals.cpp): each thread decodes whole
    // intervals with a copy of this decoder, starting where the markers say they start.
    // False when the scan is better left to the one-thread walk; else *ok is the walk's result.
    bool TryIntervalsAtOnce(uint32_t intervals, bool* ok);
    bool FindIntervalStarts(uint32_t intervals, const BYTE** starts);
    // False, with nothing changed, without memory for its bookkeeping; else *ok as above.
    bool DecodeIntervalsAtOnce(uint32_t intervals, const BYTE* const* starts, bool* ok);
    // A copy for one thread: the tables, planes and geometry are shared, read only; the bit
    // reader, the predictors and the samples carried from MCU to MCU are its own.
    CJpegDecoder(const CJpegDecoder& scan) = default;
    void BecomeIntervalWorker();
    struct CarriedSamples {
        int32_t m_luma[4][64];
        int32_t m_greenPartial[4][64];
    };
    void SaveCarried(CarriedSamples* c) const;
    void LoadCarried(const CarriedSamples& c);
    // A scan without restart intervals on several threads, its data split into pieces that
    // threads decode side by side, each from a guess at where a block starts until it meets the
    // true blocks (baseline_split.cpp). False, with nothing changed, when the scan is better left
    // to the one-thread walk (or memory runs out); else *ok is the walk's result.
    bool TrySplitAtOnce(bool* ok);
    bool DecodeSplitAtOnce(bool* ok);
    bool IsSplitLayout() const;
    // Where an MCU starts: the bit reader and the predictors, enough to decode it again.
    struct McuStart {
        const BYTE* m_pCur;
        JpegBitWord m_bitBuffer;
        int m_nBitsLeft;
        const BYTE* m_pMarkerHit;
        int32_t m_dcPred[3];
    };
    // The end of such a scan: the one-thread walk over MCUs first .. last from start, and the
    // marker search after them, so that the samples and the state they leave are the walk's.
    bool WalkLastMcus(const McuStart& start, uint32_t first, uint32_t last);
    // The same scans on two threads (baseline_pipeline.cpp): one decodes the entropy-coded data
    // into a ring of a few MCU rows of coefficients, the other transforms and stores them. False,
    // with nothing changed, when the scan is left to the other paths; else *ok as above.
    bool TryPipelineAtOnce(bool* ok);
    // Transforms and stores MCU t from coefficients decoded on another thread.
    template <typename Load>
    void StoreMcu(uint32_t t, Load& load, int32_t* coef, int32_t (&luma)[4][64]) const;
    bool DecodePlaneUnit(uint32_t unit);
    BYTE* UnitAddress(uint32_t unit) const;

    // Progressive frames (progressive.cpp, progressive_scans.cpp, reconstruct.cpp).
    int32_t DecodeProgressive();
    bool DecodeProgressiveScan(JpegProgressive& p);
    WalkResult WalkToNextScan(JpegProgressive& p);
    // At the first step of every restart interval but the scan's first: RestartAtMarker, the
    // reader's state passed through the decoder's (and the reader as LoadBits gives it
    // afterwards, its m_bSerial kept). Inlined, so that no scan takes its reader's address, which
    // would keep the reader in memory throughout the scan's loop.
    bool Restart(JpegProgressive& p, JpegBitReader& bits, uint32_t step);
    bool RestartAtMarker(JpegProgressive& p);
    // The scans, on 16-bit (Coef int16_t) or 32-bit planes (progressive_scans.cpp).
    template <typename Coef>
    bool RunProgressiveScan(JpegProgressive& p);
    // kSerial: m_kernels.m_bSerialHuffman, so that each copy's loop is compiled for one reader.
    template <typename Coef, bool kSerial>
    bool DcFirstScan(JpegProgressive& p);
    template <typename Coef, bool kSerial>
    bool DcRefineScan(JpegProgressive& p);
    template <typename Coef, bool kSerial>
    bool AcFirstScan(JpegProgressive& p);
    template <typename Coef>
    bool AcRefineScan(JpegProgressive& p);
    template <typename Coef>
    bool AcRefineScanByCoefficient(JpegProgressive& p);
    // Scans side by side (progressive_pipeline.cpp): once a walk over the markers has found every
    // scan up to EOI, the scans run on the decode's threads, each following the earlier scans that
    // touch the same coefficients row by row. False when the frame is left to the one-thread walk,
    // the definition, with fresh planes; true when every scan decoded as that walk would decode
    // it, which leaves the context as the walk would at EOI.
    bool TryScansAtOnce(JpegProgressive& p);
    bool SyncScan(JpegProgressive& p, uint32_t step);
    void ClearPlanes();  // every coefficient back to zero: no plane made
    bool PlanesHoldACoefficient() const;
    int PlaneCount() const;
    size_t PlaneBlocks(int i) const;
    friend struct JpegScanPlan;
    // The frame's planes, none made yet; narrow: 16-bit planes, else 32-bit.
    void StartPlanes(bool narrow);
    // Makes the planes of the current scan's components (false, and no planes, without memory).
    bool MakeScanPlanes();
    bool MakePlane(int i);
    // Whether MCU row `row` of plane i may hold a coefficient (the plane made, a scan reached it).
    bool PlaneRowHeld(int i, uint32_t row) const {
        return m_planes.m_pBlocks[i] && row < m_planes.m_nRowsReached[i];
    }
    void FreePlanes();
    // A baseline scan of a frame kept whole: its components' planes and tables.
    bool StartPlaneScan();
    template <typename Coef>
    Coef* ScanBlock(const JpegScanComponent& c, uint32_t unitRow, uint32_t unitColumn, int b) const;
    template <typename Coef>
    Coef* AcBlock(uint32_t step) const;
    uint64_t NonzeroMask(const int32_t* block) const;
    uint64_t NonzeroMask(const int16_t* block) const;
    // The end of a progressive frame of the block layouts: pieces of MCU rows transformed and
    // stored in bands across the decode's threads (reconstruct.cpp).
    void ReconstructProgressive();
    template <typename Coef>
    void ReconstructRows(uint32_t firstRow, uint32_t endRow, int32_t* samples) const;
    // Hands the pages of MCU rows [firstRow, endRow) of every plane back: they are not read again.
    void ReleasePlaneRows(uint32_t firstRow, uint32_t endRow) const;
    // work(first, end) over MCU rows [0, rows) in bands on the decode's threads (the bands
    // write disjoint rows); the planes' rows go back as the bands done from the top grow.
    void RunBands(uint32_t rows, void (*work)(void*, uint32_t, uint32_t), void* context) const;
    template <typename Work>
    void RunBands(uint32_t rows, Work&& work) const {
        using W = std::remove_reference_t<Work>;
        RunBands(rows, [](void* w, uint32_t first, uint32_t end) { (*static_cast<W*>(w))(first, end); }, &work);
    }

    // Output of frames kept whole (rows.cpp): MCU rows firstRow .. endRow - 1, each on its own;
    // OutputRowsAtOnce spreads them over the decode's threads.
    void OutputRows(uint32_t firstRow, uint32_t endRow) const;
    void OutputRowsAtOnce(uint32_t endRow) const;
    template <typename Coef>
    void TransformRow(int component, uint32_t mcuRow, BYTE* samples, size_t lineBytes) const;

    void ShowMessage(const wchar_t* text);
    void ShowCaption(const wchar_t* text);

    const JpegKernels m_kernels;  // chosen from the options once, for the whole call
    const JpegDecodeOptions m_options;
    uint32_t m_nShown;       // messages and captions met so far, shown or kept back
    uint32_t m_nShownBefore;
    bool m_bNeedsWidePlanes;
    JpegDecodeReport m_report;
    // Set where an allocation the picture needs fails, from any of the decode's threads; a copy
    // for a thread starts with its own.
    struct Flag {
        std::atomic<bool> m_bSet{false};
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) = delete;
    };
    mutable Flag m_noMemory;
    void NoMemory() const { m_noMemory.m_bSet.store(true, std::memory_order_relaxed); }
    const BYTE* m_pEnd;
    const BYTE* m_pCur;
    BYTE* m_pOut;
    int32_t m_nStride;
    uint8_t m_nFrameType;
    int32_t m_nLevelShift;
    // The blocks the vector kernels load and store whole (coefficients, quantisers, samples)
    // start on 32 bytes, so that none of their 32-byte accesses straddles two cache lines: the
    // 32-bit build's stack promises only 4 bytes, where half of them would.
    alignas(32) int32_t m_blockCoef[64];  // zero between the blocks DecodeAndTransform decodes
    // The samples an MCU leaves to the next, which the Cb and Cr stages of a damaged MCU use:
    // the luminance blocks and the partial green of the Cb stage. An MCU stored whole in one pass
    // (DecodeColourMcu) leaves its green unmade (m_bGreenPending): SettleGreen makes it from that
    // MCU's luminance and Cb, kept beside each other, when something needs it.
    struct alignas(32) CarriedMcu {
        int32_t m_luma[4][64];
        int32_t m_cb[64];
        int32_t m_cr[64];  // the MCU's Cr block while it is decoded, not carried
    };
    CarriedMcu m_carry[2];  // the carried one, and room for the MCU being decoded
    int m_nCarry;
    bool m_bGreenPending;
    alignas(32) int32_t m_greenPartial[4][64];
    // Interleaved scans of Y, Cb and Cr in that order: MCUs go through DecodeColourMcu.
    bool m_bColourMcus;
    alignas(32) int32_t m_quant[4][64];
    uint32_t m_nTotalMcus;
    uint32_t m_nMcuInInterval;
    uint32_t m_nMcusPerRow;
    uint32_t m_nMcuRows;
    uint8_t m_nMaxH, m_nMaxV;
    uint8_t m_nScanMaxH, m_nScanMaxV;
    uint32_t m_nRestartInterval;
    uint32_t m_nIntervalIndex;
    uint8_t m_nScanComponents;
    JpegScanComponent* m_pScanComponents;
    uint32_t m_nScanBlocks;  // blocks per MCU of the current scan
    uint32_t m_nSpectralStart, m_nSpectralEnd;
    uint8_t m_nApproxHigh, m_nApproxLow;
    JpegHuffTable m_acTables[4];
    JpegHuffTable m_dcTables[4];
    JpegPlanes m_planes;
    // The bit reader's state between calls: see JpegBitReader.
    int m_nBitsLeft;
    JpegBitWord m_bitBuffer;
    const BYTE* m_pMarkerHit;
    uint8_t m_nPrecision;
    uint32_t m_nHeight;
    uint32_t m_nWidth;
    uint8_t m_nComponents;
    JpegFrameComponent* m_pFrameComponents;

    // Geometry of the current scan's units (MCUs, or data units of a non-interleaved scan).
    bool m_bInterleaved;
    uint32_t m_nUnitWidth, m_nUnitHeight;
    // MCU-rounded size of the frame the caller's buffer was made for (from the probe).
    uint32_t m_nBoundWidth, m_nBoundHeight;
    // Set when the last marker search found a marker; cleared when it ran out of data.
    bool m_bMarkerFound;
    // No messages: the decode's own look at the frame header before it decodes.
    bool m_bQuiet;
    // The Adobe APP14 segment's colour transform, -1 without one.
    int m_nAdobeTransform;
    // Chosen at the first scan: what the components mean, and whether the frame is kept whole
    // in planes and output by rows (every layout and colour space) rather than by the block
    // stages (YCbCr and grey of 1x1, 2x1 and 2x2 luminance: their integers are the reference).
    bool m_bOutputChosen;
    JpegColourSpace m_nColour;
    bool m_bRowOutput;
    // RefusesAtFirstScan: stop at the first scan; whether the decode refused the frame there.
    bool m_bStopAtFirstScan;
    bool m_bRefused;
    // MCU rows a baseline frame kept whole has reached: the rows below stay as they were.
    uint32_t m_nRowsDecoded;
    // A copy made by BecomeIntervalWorker: it owns only its scan components.
    bool m_bWorker = false;
};

// Inline, so that the scans' local reader never has its address taken and stays in registers.
inline JpegBitReader CJpegDecoder::LoadBits() const {
    JpegBitReader bits;
    bits.m_pCur = m_pCur;
    bits.m_pEnd = m_pEnd;
    bits.m_bitBuffer = m_bitBuffer;
    bits.m_nBitsLeft = m_nBitsLeft;
    bits.m_pMarkerHit = m_pMarkerHit;
    bits.m_bSerial = m_kernels.m_bSerialHuffman;
    return bits;
}

inline void CJpegDecoder::SaveBits(const JpegBitReader& bits) {
    m_pCur = bits.m_pCur;
    m_bitBuffer = bits.m_bitBuffer;
    m_nBitsLeft = bits.m_nBitsLeft;
    m_pMarkerHit = bits.m_pMarkerHit;
}

JPEG_ALWAYS_INLINE bool CJpegDecoder::Restart(JpegProgressive& p, JpegBitReader& bits, uint32_t step) {
    if (m_nRestartInterval == 0 || step == 0 || step % m_nRestartInterval != 0) return true;
    SaveBits(bits);
    if (!RestartAtMarker(p)) return false;
    const bool serial = bits.m_bSerial;
    bits = LoadBits();
    bits.m_bSerial = serial;
    return true;
}

// Threads a decode runs on: as many as its options allow, within the pool's.
inline unsigned JpegThreads(const JpegDecodeOptions& options, unsigned poolThreads) {
    return options.m_nThreads == 0 || options.m_nThreads > poolThreads ? poolThreads : options.m_nThreads;
}

inline uint32_t JpegCeilDiv(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

// MCU-rounded size of a frame: X and Y rounded up to whole MCUs of 8 maxH x 8 maxV
// (a factor of 0 counts as 1).
uint32_t JpegRoundUp(uint32_t size, uint8_t factor);

inline bool JpegIsRestartCode(BYTE code) { return code >= 0xD0 && code <= 0xD7; }
