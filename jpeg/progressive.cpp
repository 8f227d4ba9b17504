// The progressive driver (T.81 Annex G): the whole picture's coefficients are kept in planes,
// one per component, across the scans of the frame and output once, when the stream ends. Also
// the planes' allocation, which baseline frames kept whole share.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "jpeg/decoder.h"
#include "jpeg/messages.h"

namespace {

// A zeroed plane of `blocks` blocks, or null, starting on a cache line: a block of 16-bit
// coefficients then takes two lines, not three (the 32-bit Windows heap hands large blocks out
// 32 bytes past a line), which every scan reads and the prefetch asks for. calloc hands a block
// this large over as fresh zero pages, so the plane is not cleared a second time. A frame's
// planes are tens of megabytes that the first scan touches from end to end; on Linux they are
// asked for in huge pages, since faulting them in 4 KiB at a time costs as much as decoding a
// small file.
constexpr uintptr_t kPlaneAlignment = 64;

void* NewPlane(size_t blocks, size_t coefBytes) {
    // One block more than the plane (128 bytes or more): room for where the allocation begins,
    // kept just before the plane, and for moving the plane's start onto a line.
    void* const allocation = std::calloc(blocks + 1, 64 * coefBytes);
    if (!allocation) return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(allocation) + sizeof allocation;
    const uintptr_t at = (first + kPlaneAlignment - 1) & ~(kPlaneAlignment - 1);
    void* const plane = reinterpret_cast<void*>(at);
    std::memcpy(static_cast<BYTE*>(plane) - sizeof allocation, &allocation, sizeof allocation);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t page = 4096, start = (at + page - 1) & ~(page - 1);
    const uintptr_t end = (at + blocks * 64 * coefBytes) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    return plane;
}

void FreePlane(void* plane) {
    if (!plane) return;
    void* allocation;
    std::memcpy(&allocation, static_cast<const BYTE*>(plane) - sizeof allocation, sizeof allocation);
    std::free(allocation);
}

}  // namespace

// The planes follow from the frame (the layout is checked and the size capped before this),
// so no later scan header can make them too small.
void CJpegDecoder::StartPlanes(bool narrow) {
    FreePlanes();
    m_planes.m_bMade = true;
    m_planes.m_bNarrow = narrow;
    m_planes.m_bOverflow = false;
    for (bool& wide : m_planes.m_bWide) wide = false;
    for (bool& has : m_planes.m_bHasQuant) has = false;
    m_planes.m_nMcusPerRow = JpegCeilDiv(m_nWidth, 8u * m_nMaxH);
    m_planes.m_nMcuRows = JpegCeilDiv(m_nHeight, 8u * m_nMaxV);
    for (int i = 0; i < PlaneCount(); ++i) {
        m_planes.m_nRowBlocks[i] = (i < m_nComponents ? m_pFrameComponents[i].m_nH : 1u) * m_planes.m_nMcusPerRow;
    }
}

// Made as the scans first name the components: a frame whose scans name few of them, or end
// early, costs only those (and of each only the pages its blocks touch).
bool CJpegDecoder::MakePlane(int i) {
    if (m_planes.m_pBlocks[i]) return true;
    m_planes.m_pBlocks[i] = NewPlane(PlaneBlocks(i), m_planes.m_bNarrow ? sizeof(int16_t) : sizeof(int32_t));
    if (m_planes.m_pBlocks[i]) return true;
    NoMemory();
    FreePlanes();
    return false;
}

bool CJpegDecoder::MakeScanPlanes() {
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        if (!MakePlane(m_pScanComponents[i].m_nIndex - 1)) return false;
    }
    return true;
}

int CJpegDecoder::PlaneCount() const { return m_nComponents > 3 ? m_nComponents : 3; }

size_t CJpegDecoder::PlaneBlocks(int i) const {
    const uint32_t v = i < m_nComponents ? m_pFrameComponents[i].m_nV : 1;
    return size_t(m_planes.m_nRowBlocks[i]) * v * m_planes.m_nMcuRows;
}

// Fresh planes rather than cleared ones: made again as the scans name them, from the system's
// zero pages, they cost only where a scan writes (clearing would touch every page).
void CJpegDecoder::ClearPlanes() {
    for (void*& plane : m_planes.m_pBlocks) {
        FreePlane(plane);
        plane = nullptr;
    }
    for (uint32_t& rows : m_planes.m_nRowsReached) rows = 0;
}

bool CJpegDecoder::PlanesHoldACoefficient() const {
    const size_t coefBytes = m_planes.m_bNarrow ? sizeof(int16_t) : sizeof(int32_t);
    for (int i = 0; i < PlaneCount(); ++i) {
        const BYTE* plane = static_cast<const BYTE*>(m_planes.m_pBlocks[i]);
        if (!plane) continue;
        const uint32_t v = i < m_nComponents ? m_pFrameComponents[i].m_nV : 1;
        const size_t bytes = size_t(m_planes.m_nRowsReached[i]) * v * m_planes.m_nRowBlocks[i] * 64 * coefBytes;
        for (size_t at = 0; at < bytes; at += 8) {
            uint64_t word;
            std::memcpy(&word, plane + at, sizeof word);
            if (word) return true;
        }
    }
    return false;
}

void CJpegDecoder::FreePlanes() {
    ClearPlanes();
    m_planes.m_bMade = false;
}

int32_t CJpegDecoder::DecodeProgressive() {
    ShowCaption(kJpegProgressiveCaption);
    StartPlanes(!m_options.m_bWidePlanes);
    JpegProgressive p = {};
    p.m_bStatus = true;

    bool ranOut = false;
    // The scans on every core when the file allows; else, or when that fails, one after another.
    const bool atOnce = TryScansAtOnce(p);
    bool scanWhole = atOnce;
    while (!atOnce) {
        if (!DecodeProgressiveScan(p)) break;
        scanWhole = true;
        const WalkResult walk = WalkToNextScan(p);
        if (walk == kNextScan) continue;
        ranOut = walk == kRanOut;
        break;
    }
    if (m_planes.m_bOverflow) {
        m_bNeedsWidePlanes = true;  // nothing is written: the call starts again
        FreePlanes();
        return 0;
    }
    if (m_noMemory.m_bSet.load(std::memory_order_relaxed)) {
        FreePlanes();  // a plane could not be made: the page load fails
        return 0;
    }

    const uint32_t perRow = m_planes.m_nMcusPerRow, rows = m_planes.m_nMcuRows;
    // The whole picture is output, from the coefficients the scans reached; when no scan got
    // through and none of them holds a value, it shows nothing of the file.
    m_report.m_bWroteRows = scanWhole || PlanesHoldACoefficient();
    if (m_bRowOutput) {
        OutputRowsAtOnce(rows);
        FreePlanes();
        return ranOut || p.m_bStatus ? 1 : 0;
    }
    m_nMcusPerRow = perRow;
    m_nMcuRows = rows;
    m_nTotalMcus = perRow * rows;
    ReconstructProgressive();
    FreePlanes();
    return ranOut || p.m_bStatus ? 1 : 0;
}

// Prepares and runs the scan whose header is current; false when it stopped at a failure.
bool CJpegDecoder::DecodeProgressiveScan(JpegProgressive& p) {
    m_nBitsLeft = 0;
    m_bitBuffer = 0;
    p.m_nExpectedRst = 0xD0;
    if (m_nSpectralEnd > 63 || m_nScanBlocks > 10) {
        p.m_bStatus = false;  // no such band or MCU: the header is unusable
        return false;
    }
    if (m_nSpectralEnd == 0) {
        for (uint32_t i = 0; i < m_nScanComponents; ++i) m_pScanComponents[i].m_nDcPred = 0;
    } else {
        p.m_nEobRun = 0;
    }
    if (!MakeScanPlanes()) {
        p.m_bStatus = false;
        return false;
    }
    p.m_nStep = 0;
    const bool ok = m_planes.m_bNarrow ? RunProgressiveScan<int16_t>(p) : RunProgressiveScan<int32_t>(p);
    // The MCU rows up to the scan's last step: its unit rows are MCU rows, or a lone component's
    // block rows.
    const uint32_t unitRow = p.m_nStep / m_nMcusPerRow;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const int plane = m_pScanComponents[i].m_nIndex - 1;
        const uint32_t rows = m_nScanComponents == 1 ? unitRow / m_pFrameComponents[plane].m_nV + 1 : unitRow + 1;
        if (rows > m_planes.m_nRowsReached[plane]) {
            m_planes.m_nRowsReached[plane] = rows < m_planes.m_nMcuRows ? rows : m_planes.m_nMcuRows;
        }
    }
    return ok;
}

// From the end of a scan's data to the next SOS: the segments between scans take effect (a
// DHT or DQT here serves the following scans), RSTn and stray codes are passed over.
CJpegDecoder::WalkResult CJpegDecoder::WalkToNextScan(JpegProgressive& p) {
    for (;;) {
        if (!FindNextMarker()) return kRanOut;
        const BYTE code = *m_pCur;
        if (code == 0xD9) return kEndOfImage;
        if (code == 0xDA) {
            ++m_pCur;
            p.m_bStatus = ParseScanHeader();
            return p.m_bStatus ? kNextScan : kStop;
        }
        p.m_bStatus = HandleMarker() != 0;
        if (!p.m_bStatus) return kStop;
    }
}

// Between restart intervals of a scan: the expected RSTn must come next; the bit buffer, the
// DC predictors and the end-of-band run start afresh. Anything else ends the scan.
bool CJpegDecoder::RestartAtMarker(JpegProgressive& p) {
    m_bitBuffer = 0;
    m_nBitsLeft = 0;
    if (!FindNextMarker() || *m_pCur != p.m_nExpectedRst) {
        p.m_bStatus = false;
        return false;
    }
    ++m_pCur;
    p.m_nExpectedRst = p.m_nExpectedRst == 0xD7 ? 0xD0 : static_cast<uint8_t>(p.m_nExpectedRst + 1);
    for (uint32_t i = 0; i < m_nScanComponents; ++i) m_pScanComponents[i].m_nDcPred = 0;
    p.m_nEobRun = 0;
    return true;
}
