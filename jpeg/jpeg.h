// The JPEG decoder's entry points: a probe for the size and a decode into the caller's pixels.
#pragma once
#include <cstdint>

#include "framework/types.h"

// The picture-size record: the probe stores the size rounded up to whole MCUs,
// the decode the frame's own size.
struct JpegImageInfo {
    uint32_t m_nHeight;
    uint32_t m_nWidth;
};

// For tests: what the scans without restart intervals decoded on several threads cost, in bits
// of entropy-coded data, all threads together, added up over the decode.
struct JpegSplitWork {
    uint64_t m_nTrueBits = 0;     // of the blocks found true (what the one-thread walk decodes too)
    uint64_t m_nDecodedBits = 0;  // decoded: guesses, the pass in order and the stores
    uint64_t m_nPieceBits = 0;    // the largest piece
    uint64_t m_nPipelinedMcus = 0;  // MCUs the two-thread pipeline decoded before the walk
};

// How a decode runs; every choice gives the same pixels, result, messages and size.
struct JpegDecodeOptions {
    // The reference path instead of the fast one (see jpeg/kernels.h).
    bool m_bReference = false;
    // Threads the decode may use: 0 every core of the process's pool, 1 the one-thread path
    // (which runs on a machine with one core anyway).
    unsigned m_nThreads = 0;
    // Work split into the smallest pieces whatever the picture's size, so that tests and fuzz
    // targets reach the paths of many threads with small files.
    bool m_bFinestPieces = false;
    // A progressive frame's coefficients in 32 bits from the start rather than 16.
    bool m_bWidePlanes = false;
    // For tests: receives the work of the scans decoded in pieces (null: not counted).
    JpegSplitWork* m_pSplitWork = nullptr;
};

// What a decode leaves besides its result, for the display path's rule on pictures it cannot show.
struct JpegDecodeReport {
    // Some of the picture was written: a unit of a baseline scan decoded whole, or a progressive
    // frame reached its output. False: the caller's pixels hold nothing of the picture.
    bool m_bWroteRows = false;
    // The decode showed a message box of its own (a repeated run counts the first run's).
    bool m_bSaidWhy = false;
    // Memory the decode needed could not be had: the pixels hold less of the picture than the
    // file does, whatever was written, so the picture must not be shown as the file's.
    bool m_bNoMemory = false;
};

// Reads the frame header; on success stores the MCU-rounded size in info.
bool JpegReadHeader(const BYTE* data, uint32_t length, JpegImageInfo* info);

// Decodes into BGR pixels: topRow is the picture's top-left pixel, each further row lies stride
// bytes lower (a bottom-up DIB passes its bits plus (rows - 1) * stride and stride = 3 * width
// of the probe's rounded size). Returns 1 when the file was decoded up to its EOI marker.
// Whatever the bytes hold, nothing is written outside the size the probe reports for them, and
// the size stored in info never exceeds it (0 x 0 when the decode met no usable frame header).
int32_t JpegDecode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride, JpegImageInfo* info);
int32_t JpegDecode(const BYTE* data, uint32_t length, BYTE* topRow, int32_t stride, JpegImageInfo* info,
                   const JpegDecodeOptions& options, JpegDecodeReport* report = nullptr);

// Whether JpegDecode would refuse the picture at its first scan, before it decodes anything (a
// frame kind, precision or layout it does not decode): nothing of it could be shown. Then shows
// the message the decode would show; otherwise nothing (the decode shows its own messages).
bool JpegRefusesPicture(const BYTE* data, uint32_t length);
