// Marker level: the SOI search, the marker search, the segments, the frame and scan headers
// (T.81 Annex B) and the frame decoder's marker loop.
#include <cstring>

#include "jpeg/decoder.h"
#include "jpeg/idct_wide.h"
#include "jpeg/messages.h"
#include "jpeg/tables.h"

namespace {

uint32_t Read16(const BYTE* p) { return (uint32_t(p[0]) << 8) | p[1]; }

}  // namespace

bool CJpegDecoder::FindSoi(const BYTE* data, uint32_t length) {
    m_pCur = data;
    m_pEnd = data + length;
    if (length < 2 || data[1] != 0xD8) {
        while (m_pCur < m_pEnd && *m_pCur != 0xFF) ++m_pCur;
    }
    if (m_pEnd - m_pCur < 2) return false;
    m_pCur += 2;
    return true;
}

// Leaves m_pCur on the code byte of the next marker; fill bytes and stuffed FF 00 pairs are
// stepped over. Never reads at or beyond m_pEnd.
bool CJpegDecoder::FindNextMarker() {
    m_bMarkerFound = false;
    for (;;) {
        // Entropy-coded data runs for megabytes between markers: memchr steps over it fast.
        const void* ff = m_pCur < m_pEnd ? std::memchr(m_pCur, 0xFF, static_cast<size_t>(m_pEnd - m_pCur)) : nullptr;
        m_pCur = ff ? static_cast<const BYTE*>(ff) : m_pEnd;
        while (m_pCur < m_pEnd && *m_pCur == 0xFF) ++m_pCur;
        if (m_pCur >= m_pEnd) return false;
        if (*m_pCur != 0x00) break;
        ++m_pCur;
    }
    m_bMarkerFound = true;
    return true;
}

int32_t CJpegDecoder::HandleMarker() {
    const BYTE code = *m_pCur;
    switch (code) {
    case 0xC4:
        ++m_pCur;
        return ReadHuffmanTables() ? 1 : 0;
    case 0xCC:
        ShowMessage(kJpegArithmetic);
        return 0;
    case 0xDB:
        ++m_pCur;
        return ReadQuantTables() ? 1 : 0;
    case 0xDD:
        ++m_pCur;
        if (m_pEnd - m_pCur < 4 || Read16(m_pCur) != 4) return 0;
        m_nRestartInterval = Read16(m_pCur + 2);
        m_pCur += 4;
        return 1;
    case 0xE0:
        // A JFIF segment of its full size; any other APP0 (JFXX, Motion-JPEG's AVI1, a short
        // one) is an application's own segment, skipped by its length like APP1 .. APP15.
        if (m_pEnd - m_pCur >= 8 && Read16(m_pCur + 1) >= 16 && std::memcmp(m_pCur + 3, "JFIF", 5) == 0) {
            ++m_pCur;
            return ReadApp0() ? 1 : 0;
        }
        break;
    default:
        break;
    }
    if ((code >= 0xE0 && code <= 0xEF) || code == 0xFE) {
        ++m_pCur;
        const size_t left = static_cast<size_t>(m_pEnd - m_pCur);
        const size_t segment = left < 2 ? left : Read16(m_pCur);
        // APP14 "Adobe": version, two flag words, then the colour transform.
        if (code == 0xEE && segment >= 14 && left >= 14 && std::memcmp(m_pCur + 2, "Adobe", 5) == 0) {
            m_nAdobeTransform = m_pCur[13];
        }
        m_pCur += segment < left ? segment : left;
    }
    return 1;
}

// Frame header (T.81 B.2.2), m_pCur just after the code. The size is kept only once the
// header is accepted.
bool CJpegDecoder::ReadFrameHeader() {
    if (m_pEnd - m_pCur < 8) return false;
    const uint32_t lf = Read16(m_pCur);
    const uint8_t precision = m_pCur[2];
    const uint32_t height = Read16(m_pCur + 3);
    const uint32_t width = Read16(m_pCur + 5);
    const uint8_t components = m_pCur[7];
    if (precision <= 1 || precision > 16 || width == 0 || components == 0 || lf != 8u + 3u * components) {
        ShowMessage(kJpegCannotShow);
        return false;
    }
    if (static_cast<size_t>(m_pEnd - m_pCur) < lf) return false;
    m_pCur += 8;

    delete[] m_pFrameComponents;
    m_pFrameComponents = new (std::nothrow) JpegFrameComponent[components];
    m_nComponents = 0;
    if (!m_pFrameComponents) {
        NoMemory();
        return false;
    }
    uint8_t maxH = 0, maxV = 0;
    bool tablesOk = true;
    for (uint32_t i = 0; i < components; ++i, m_pCur += 3) {
        JpegFrameComponent& c = m_pFrameComponents[i];
        c.m_nId = m_pCur[0];
        c.m_nH = m_pCur[1] >> 4;
        c.m_nV = m_pCur[1] & 15;
        c.m_nTq = m_pCur[2];
        if (c.m_nH > maxH) maxH = c.m_nH;
        if (c.m_nV > maxV) maxV = c.m_nV;
        if (c.m_nTq > 3) tablesOk = false;
    }
    if (!tablesOk) {
        ShowMessage(kJpegCannotShow);
        return false;
    }
    if (uint64_t(JpegRoundUp(width, maxH)) * JpegRoundUp(height, maxV) > kJpegMaxPixels) {
        ShowMessage(kJpegUnsupported);
        return false;
    }
    m_nComponents = components;
    m_nPrecision = precision;
    m_nWidth = width;
    m_nHeight = height;
    m_nMaxH = maxH;
    m_nMaxV = maxV;
    m_nLevelShift = 1 << (precision - 1);
    return true;
}

bool CJpegDecoder::ReadApp0() {
    if (m_pEnd - m_pCur < 2) return false;
    const uint32_t length = Read16(m_pCur);
    if (length < 16 || length > static_cast<size_t>(m_pEnd - m_pCur)) return false;
    m_pCur += length;
    return true;
}

// DQT (T.81 B.2.4.1): tables arrive in zig-zag order and are stored in natural order,
// multiplied by the inverse-DCT prescale.
bool CJpegDecoder::ReadQuantTables() {
    if (m_pEnd - m_pCur < 2) return false;
    int32_t remaining = static_cast<int32_t>(Read16(m_pCur)) - 2;
    m_pCur += 2;
    while (remaining > 0) {
        if (m_pCur >= m_pEnd) return false;
        const int precision = *m_pCur >> 4;
        const int id = *m_pCur & 15;
        ++m_pCur;
        if (precision > 1 || id > 3) {
            ShowMessage(kJpegCannotShow);
            return false;
        }
        const int bytes = precision ? 2 : 1;
        if (m_pEnd - m_pCur < 64 * bytes) return false;
        int32_t* table = m_quant[id];
        for (int k = 0; k < 64; ++k, m_pCur += bytes) {
            table[kZigzag[k]] = precision ? static_cast<int32_t>(Read16(m_pCur)) : *m_pCur;
        }
        for (int k = 0; k < 64; ++k) table[k] = (kIdctScale[k] * table[k]) >> 2;
        remaining -= 65 + (precision ? 64 : 0);
    }
    return true;
}

// A table no DHT defined (its symbol list was never made) becomes the typical table of its class
// (T.81 K.3: luminance for 0, chrominance for 1), as Motion-JPEG frames expect; a later DHT
// replaces it as any table. A DHT's table is built now if it is not yet. False only when memory
// runs out.
bool CJpegDecoder::UseStandardTable(int tableClass, int id) {
    JpegHuffTable& table = tableClass == 0 ? m_dcTables[id] : m_acTables[id];
    if (table.m_pValues || id > 1) return BuildTable(table);
    const JpegStandardHuffTable& standard = kStandardHuffTables[tableClass][id];
    std::memcpy(table.m_bits, standard.m_bits, sizeof table.m_bits);
    table.m_pValues = new (std::nothrow) BYTE[standard.m_nValues];
    if (!table.m_pValues) {
        NoMemory();
        return false;
    }
    std::memcpy(table.m_pValues, standard.m_pValues, standard.m_nValues);
    table.m_nValues = standard.m_nValues;
    if (JpegBuildHuffTable(table)) return true;
    JpegClearHuffTable(table);
    return false;
}

// SOS header (T.81 B.2.3), m_pCur just after the code.
bool CJpegDecoder::ParseScanHeader() {
    if (m_pEnd - m_pCur < 3) return false;
    const uint8_t count = m_pCur[2];
    m_pCur += 3;
    delete[] m_pScanComponents;
    m_pScanComponents = nullptr;
    m_nScanComponents = 0;
    if (count == 0 || count > 4 || m_pEnd - m_pCur < 2 * count + 3) return false;
    m_pScanComponents = new (std::nothrow) JpegScanComponent[count];
    if (!m_pScanComponents) {
        NoMemory();
        return false;
    }
    m_nScanComponents = count;
    const BYTE* selectors = m_pCur;
    m_pCur += 2 * count;
    m_nSpectralStart = m_pCur[0];
    m_nSpectralEnd = m_pCur[1];
    m_nApproxHigh = m_pCur[2] >> 4;
    m_nApproxLow = m_pCur[2] & 15;
    m_pCur += 3;
    m_nScanMaxH = m_nMaxH ? m_nMaxH : 1;
    m_nScanMaxV = m_nMaxV ? m_nMaxV : 1;

    for (uint32_t i = 0; i < count; ++i) {
        JpegScanComponent& s = m_pScanComponents[i];
        s.m_nTd = selectors[2 * i + 1] >> 4;
        s.m_nTa = selectors[2 * i + 1] & 15;
        s.m_nDcPred = 0;
        if (s.m_nTd > 3 || s.m_nTa > 3) return false;
        if (!UseStandardTable(0, s.m_nTd) || !UseStandardTable(1, s.m_nTa)) return false;
    }
    if (count == 1) {
        // One component alone: its own 8x8 blocks, whatever its sampling factors. The block
        // stages still place a lone Cb or Cr block over maxH x maxV pixels.
        uint32_t f = 0;
        while (f < m_nComponents && m_pFrameComponents[f].m_nId != selectors[0]) ++f;
        if (f == m_nComponents) return false;
        const JpegFrameComponent& c = m_pFrameComponents[f];
        JpegScanComponent& s = m_pScanComponents[0];
        s.m_nIndex = static_cast<uint8_t>(f + 1);
        s.m_nH = s.m_nV = s.m_nBlocks = 1;
        s.m_nTq = c.m_nTq;
        s.m_bWideQuant = JpegIsWideQuant(m_quant[c.m_nTq]);
        if (f == 0) m_nScanMaxH = m_nScanMaxV = 1;
        m_nMcusPerRow = JpegCeilDiv(JpegCeilDiv(m_nWidth * c.m_nH, m_nMaxH ? m_nMaxH : 1), 8);
        m_nMcuRows = JpegCeilDiv(JpegCeilDiv(m_nHeight * c.m_nV, m_nMaxV ? m_nMaxV : 1), 8);
        m_nScanBlocks = 1;
    } else {
        m_nScanBlocks = 0;
        for (uint32_t i = 0; i < count; ++i) {
            JpegScanComponent& s = m_pScanComponents[i];
            uint32_t f = 0;
            while (f < m_nComponents && m_pFrameComponents[f].m_nId != selectors[2 * i]) ++f;
            if (f == m_nComponents) return false;
            const JpegFrameComponent& c = m_pFrameComponents[f];
            s.m_nIndex = static_cast<uint8_t>(f + 1);
            s.m_nH = c.m_nH;
            s.m_nV = c.m_nV;
            s.m_nBlocks = static_cast<uint8_t>(c.m_nH * c.m_nV);
            s.m_nTq = c.m_nTq;
            s.m_bWideQuant = JpegIsWideQuant(m_quant[c.m_nTq]);
            m_nScanBlocks += s.m_nBlocks;
        }
        m_nMcusPerRow = JpegCeilDiv(m_nWidth, 8u * m_nScanMaxH);
        m_nMcuRows = JpegCeilDiv(m_nHeight, 8u * m_nScanMaxV);
    }
    m_nTotalMcus = m_nMcusPerRow * m_nMcuRows;
    return true;
}

// The frames the decoder outputs, checked at each scan of a sequential frame and at the first
// of a progressive one: Huffman-coded baseline, extended sequential (SOF1: as baseline, with up
// to four tables of each class and 16-bit quantisers) or progressive, 8-bit, 1 to 4 components
// with sampling factors 1 to 4, an MCU of at most 10 blocks.
bool CJpegDecoder::IsSupportedFrame() const {
    if ((m_nFrameType != 0xC0 && m_nFrameType != 0xC1 && m_nFrameType != 0xC2) || m_nPrecision != 8) return false;
    if (m_nComponents == 0 || m_nComponents > 4 || m_nScanBlocks > 10) return false;
    for (uint32_t i = 0; i < m_nComponents; ++i) {
        const JpegFrameComponent& c = m_pFrameComponents[i];
        if (c.m_nH < 1 || c.m_nH > 4 || c.m_nV < 1 || c.m_nV > 4) return false;
    }
    return true;
}

// The layouts the block stages place: a first component of 1x1, 2x1 or 2x2 and at most two
// further components of 1x1 each; a grey frame only as 1x1.
bool CJpegDecoder::IsBlockLayout() const {
    if (m_nComponents == 0 || m_nComponents > 3) return false;
    const JpegFrameComponent& y = m_pFrameComponents[0];
    const bool lumaOk = y.m_nV == 1 ? (y.m_nH == 1 || y.m_nH == 2) : (y.m_nV == 2 && y.m_nH == 2);
    if (!lumaOk || (m_nComponents == 1 && y.m_nH != 1)) return false;
    for (uint32_t i = 1; i < m_nComponents; ++i) {
        if (m_pFrameComponents[i].m_nH != 1 || m_pFrameComponents[i].m_nV != 1) return false;
    }
    return true;
}

JpegColourSpace CJpegDecoder::ColourSpace() const {
    if (m_nComponents == 3) {
        const JpegFrameComponent* c = m_pFrameComponents;
        const bool rgbIds = c[0].m_nId == 'R' && c[1].m_nId == 'G' && c[2].m_nId == 'B';
        return m_nAdobeTransform == 0 || rgbIds ? kJpegRgb : kJpegYCbCr;
    }
    if (m_nComponents == 4) return m_nAdobeTransform <= 0 ? kJpegCmyk : kJpegYcck;
    return kJpegGrey;
}

int32_t CJpegDecoder::DecodeFrame() {
    if (!ReadFrameHeader()) return 0;
    m_nLevelShift *= 1024;
    const uint32_t width = JpegRoundUp(m_nWidth, m_nMaxH);
    if (width > m_nBoundWidth || JpegRoundUp(m_nHeight, m_nMaxV) > m_nBoundHeight ||
        m_nStride < 0 || uint64_t(width) * 3 > uint64_t(m_nStride)) {
        // Not the frame the caller's buffer was made for (none, when the probe failed).
        m_nWidth = m_nHeight = 0;
        if (m_nBoundWidth) ShowMessage(kJpegCannotShow);
        return 0;
    }
    const int32_t result = DecodeScans();
    // Only a baseline frame kept whole still holds its planes here: output what it reached, unless
    // its 16-bit planes could not hold it (the call starts again) or memory ran out.
    if (m_planes.m_bMade && m_planes.m_bOverflow) {
        m_bNeedsWidePlanes = true;
    } else if (m_planes.m_bMade && !m_noMemory.m_bSet.load(std::memory_order_relaxed)) {
        OutputRowsAtOnce(m_nRowsDecoded);
    }
    FreePlanes();
    return m_bNeedsWidePlanes ? 0 : result;
}

// The scans from the current one (its header read) to EOI or the end of the data, up to one past
// kJpegMaxScans: the markers after entropy-coded data, segments passed by their lengths.
uint32_t CJpegDecoder::ScansFromHere() {
    const BYTE* const at = m_pCur;
    const bool found = m_bMarkerFound;
    uint32_t scans = 1;
    while (scans <= kJpegMaxScans && FindNextMarker() && *m_pCur != 0xD9) {
        const BYTE code = *m_pCur++;
        if (code == 0xDA) ++scans;
        if (JpegIsRestartCode(code) || code == 0x01 || m_pEnd - m_pCur < 2) continue;
        const size_t length = Read16(m_pCur), left = static_cast<size_t>(m_pEnd - m_pCur);
        m_pCur += length < left ? length : left;
    }
    m_pCur = at;
    m_bMarkerFound = found;
    return scans;
}

// Before each scan of a baseline frame kept whole: the planes (16 bits, or 32 for the retry) and
// its components' tables. A 16-bit plane keeps the table of the one scan that filled it; a
// further scan of the same component with another table leaves the frame to 32-bit planes,
// which hold every block dequantised by its own scan's table.
bool CJpegDecoder::StartPlaneScan() {
    if (!m_planes.m_bMade) {
        StartPlanes(!m_options.m_bWidePlanes);
        m_planes.m_bNatural = true;
    }
    if (!MakeScanPlanes()) return false;
    for (uint32_t i = 0; i < m_nScanComponents; ++i) {
        const JpegScanComponent& c = m_pScanComponents[i];
        const int plane = c.m_nIndex - 1;
        m_planes.m_nRowsReached[plane] = m_planes.m_nMcuRows;  // the output stops at m_nRowsDecoded
        if (c.m_bWideQuant) m_planes.m_bWide[plane] = true;
        if (!m_planes.m_bNarrow) continue;
        const int32_t* quant = m_quant[c.m_nTq];
        if (!m_planes.m_bHasQuant[plane]) {
            std::memcpy(m_planes.m_quant[plane], quant, sizeof m_planes.m_quant[plane]);
            m_planes.m_bHasQuant[plane] = true;
        } else if (std::memcmp(m_planes.m_quant[plane], quant, sizeof m_planes.m_quant[plane]) != 0) {
            m_planes.m_bOverflow = true;
            return false;
        }
    }
    return true;
}

int32_t CJpegDecoder::DecodeScans() {
    for (;;) {
        if (!FindNextMarker()) return 0;
        // After a scan m_pCur rests on the code that ended it, which is evaluated at once.
        for (;;) {
            const BYTE code = *m_pCur;
            if (code == 0xD9) return 1;
            if (code != 0xDA) break;
            ++m_pCur;
            if (!ParseScanHeader()) return 0;
            m_nMcuInInterval = 0;
            if (!IsSupportedFrame()) {
                m_bRefused = !m_bOutputChosen;
                ShowMessage(kJpegUnsupported);
                return 0;
            }
            if (m_nFrameType == 0xC2 && !m_bOutputChosen && ScansFromHere() > kJpegMaxScans) {
                m_bRefused = true;
                ShowMessage(kJpegTooManyScans);
                return 0;
            }
            if (m_bStopAtFirstScan) return 1;
            if (!m_bOutputChosen) {
                m_bOutputChosen = true;
                m_nColour = ColourSpace();
                m_bRowOutput = !IsBlockLayout() || m_nColour == kJpegRgb;
            }
            if (m_nFrameType == 0xC2) {
                // The progressive driver reads every further scan itself.
                const int32_t result = DecodeProgressive();
                return result && m_pCur < m_pEnd && *m_pCur == 0xD9 ? 1 : 0;
            }
            if (m_bRowOutput && !StartPlaneScan()) return 0;
            if (!DecodeBaselineScan() || m_planes.m_bOverflow) return 0;
        }
        if (HandleMarker() == 0) return 0;
    }
}
