// The entry points, the context's life, the probe and the look at the first scan.
#include <cstring>

#include "framework/hooks.h"
#include "jpeg/decoder.h"
#include "jpeg/jpeg.h"
#include "jpeg/messages.h"

namespace {

bool IsFrameHeaderCode(BYTE code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xCC;
}

}  // namespace

uint32_t JpegRoundUp(uint32_t size, uint8_t factor) {
    const uint32_t unit = 8u * (factor ? factor : 1u);
    return JpegCeilDiv(size, unit) * unit;
}

CJpegDecoder::CJpegDecoder(const JpegDecodeOptions& options, uint32_t shownBefore)
    : m_kernels(JpegChooseKernels(options)), m_options(options), m_nShown(0), m_nShownBefore(shownBefore),
      m_bNeedsWidePlanes(false), m_pEnd(nullptr), m_pCur(nullptr), m_pOut(nullptr), m_nStride(0),
      m_nFrameType(0),
      m_nLevelShift(0), m_blockCoef(), m_carry(), m_nCarry(0), m_bGreenPending(false), m_greenPartial(), m_bColourMcus(false), m_quant(), m_nTotalMcus(0),
      m_nMcuInInterval(0), m_nMcusPerRow(0), m_nMcuRows(0), m_nMaxH(0), m_nMaxV(0),
      m_nScanMaxH(0), m_nScanMaxV(0), m_nRestartInterval(0), m_nIntervalIndex(0),
      m_nScanComponents(0), m_pScanComponents(nullptr), m_nScanBlocks(0), m_nSpectralStart(0), m_nSpectralEnd(0),
      m_nApproxHigh(0), m_nApproxLow(0), m_nBitsLeft(0), m_bitBuffer(0), m_pMarkerHit(nullptr),
      m_nPrecision(0), m_nHeight(0), m_nWidth(0), m_nComponents(0), m_pFrameComponents(nullptr),
      m_bInterleaved(false), m_nUnitWidth(0), m_nUnitHeight(0), m_nBoundWidth(0),
      m_nBoundHeight(0), m_bMarkerFound(false), m_bQuiet(false), m_nAdobeTransform(-1), m_bOutputChosen(false),
      m_nColour(kJpegYCbCr), m_bRowOutput(false), m_bStopAtFirstScan(false), m_bRefused(false),
      m_nRowsDecoded(0) {
    std::memset(&m_planes, 0, sizeof m_planes);
    for (int i = 0; i < 4; ++i) {
        std::memset(&m_acTables[i], 0, sizeof(JpegHuffTable));
        std::memset(&m_dcTables[i], 0, sizeof(JpegHuffTable));
        JpegClearHuffTable(m_acTables[i]);
        JpegClearHuffTable(m_dcTables[i]);
    }
}

CJpegDecoder::~CJpegDecoder() {
    delete[] m_pScanComponents;
    if (m_bWorker) return;  // the rest belongs to the decoder it was copied from
    FreePlanes();
    delete[] m_pFrameComponents;
    for (int i = 0; i < 4; ++i) {
        JpegClearHuffTable(m_acTables[i]);
        JpegClearHuffTable(m_dcTables[i]);
    }
}

void CJpegDecoder::ShowMessage(const wchar_t* text) {
    if (m_bQuiet) return;
    m_report.m_bSaidWhy = true;  // by this run, or by the earlier one it repeats
    if (m_nShown++ >= m_nShownBefore) AfxMessageBox(CString(text), MB_OK);
}

void CJpegDecoder::ShowCaption(const wchar_t* text) {
    if (m_nShown++ >= m_nShownBefore) AfxSetMainWindowText(CString(text));
}

// The probe: walks the markers by their lengths up to the first frame header, reads it and
// rounds its size up to whole MCUs. No table is read.
bool CJpegDecoder::ReadHeader(const BYTE* data, uint32_t length) {
    if (!FindSoi(data, length)) return false;
    for (;;) {
        if (!FindNextMarker()) return false;
        const BYTE code = *m_pCur++;
        if (IsFrameHeaderCode(code)) {
            m_nFrameType = code;
            if (!ReadFrameHeader()) return false;
            delete[] m_pFrameComponents;
            m_pFrameComponents = nullptr;
            m_nScanMaxH = m_nMaxH;
            m_nScanMaxV = m_nMaxV;
            m_nWidth = JpegRoundUp(m_nWidth, m_nMaxH);
            m_nHeight = JpegRoundUp(m_nHeight, m_nMaxV);
            return true;
        }
        if (m_pEnd - m_pCur < 2) return false;
        const uint32_t segment = (uint32_t(m_pCur[0]) << 8) | m_pCur[1];
        if (segment > static_cast<size_t>(m_pEnd - m_pCur)) return false;
        m_pCur += segment;
    }
}

int32_t CJpegDecoder::Decode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride) {
    // The caller made its buffer from the probe of these bytes: that size bounds every write,
    // whatever frame header the decode itself meets.
    const bool quiet = m_bQuiet;
    m_bQuiet = true;
    const bool probed = ReadHeader(data, length);
    m_bQuiet = quiet;
    // Without a probed size there is no room to write into; the walk still runs, so that the
    // segment that fails (a rejected frame header, a DAC) says why as the decode meets it.
    m_nBoundWidth = probed ? m_nWidth : 0;
    m_nBoundHeight = probed ? m_nHeight : 0;
    m_nWidth = m_nHeight = 0;
    m_nMaxH = m_nMaxV = m_nScanMaxH = m_nScanMaxV = 0;
    m_nComponents = 0;

    if (!FindSoi(data, length)) return 0;
    m_nRestartInterval = 0;
    m_nMcuInInterval = 0;
    m_pOut = topRow;
    m_nStride = stride;
    for (;;) {
        if (!FindNextMarker()) return 0;
        const BYTE code = *m_pCur;
        if (IsFrameHeaderCode(code)) {
            m_nFrameType = code;
            ++m_pCur;
            return DecodeFrame();
        }
        const int32_t result = HandleMarker();
        if (result != 1) return result;
    }
}

bool CJpegDecoder::RefusesAtFirstScan(const BYTE* data, uint32_t length, bool quiet) {
    m_bStopAtFirstScan = true;
    m_bQuiet = quiet;
    // Nothing is written before the first scan: no buffer, and no stride that could fail a frame.
    Decode(data, length, nullptr, INT32_MAX);
    return m_bRefused;
}

bool JpegRefusesPicture(const BYTE* data, uint32_t length) {
    if (!CJpegDecoder().RefusesAtFirstScan(data, length, true)) return false;
    CJpegDecoder().RefusesAtFirstScan(data, length, false);  // the walk again, to say why
    return true;
}

bool JpegReadHeader(const BYTE* data, uint32_t length, JpegImageInfo* info) {
    CJpegDecoder decoder;
    if (!decoder.ReadHeader(data, length)) return false;
    info->m_nHeight = decoder.Height();
    info->m_nWidth = decoder.Width();
    return true;
}

int32_t JpegDecode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride, JpegImageInfo* info) {
    return JpegDecode(data, length, topRow, stride, info, JpegDecodeOptions());
}

int32_t JpegDecode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride, JpegImageInfo* info,
                   const JpegDecodeOptions& options, JpegDecodeReport* report) {
    CJpegDecoder decoder(options);
    const int32_t result = decoder.Decode(data, length, topRow, stride);
    if (decoder.NeedsWidePlanes()) {
        // Rare (damaged files only): once more with 32-bit planes, from the start.
        JpegDecodeOptions wide = options;
        wide.m_bWidePlanes = true;
        CJpegDecoder again(wide, decoder.Shown());
        const int32_t retried = again.Decode(data, length, topRow, stride);
        info->m_nHeight = again.Height();
        info->m_nWidth = again.Width();
        if (report) *report = again.Report();
        return retried;
    }
    info->m_nHeight = decoder.Height();
    info->m_nWidth = decoder.Width();
    if (report) *report = decoder.Report();
    return result;
}
