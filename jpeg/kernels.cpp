/*
 * Fills a table of function pointers with the plain builds, then replaces every pointer with its
 * AVX2 build when that path is compiled in, the options do not ask for the reference and the
 * processor has AVX2.
 */
#include "jpeg/kernels.h"

#include "jpeg/idct.h"
#include "jpeg/simd.h"

JpegKernels JpegChooseKernels(const JpegDecodeOptions& options) {
    // Filled by position, so the order must follow the struct's fields: the sparse and zigzag
    // transforms share one signature, and swapping them would still compile.
    JpegKernels k = {options.m_bReference, JpegInverseDct, JpegInverseDctSparse, JpegInverseDctZigzag,
                     JpegInverseDctZigzag16, JpegInverseDctZigzagSparse16, JpegNonzeroMask,
                     JpegNonzeroMask16, JpegStoreChromaBlock, JpegStoreColourMcu, JpegStoreGrayMcu, {JpegStorePlanes1x1, JpegStorePlanes2x1, JpegStorePlanes2x2}};
#if JPEG_HAVE_AVX2_PATH
    // Without AVX2 the pointers stay plain, yet m_bSerialHuffman stays false, so Huffman decoding
    // still takes the fast path.
    if (!options.m_bReference && JpegCpuHasAvx2()) {
        k.m_pInverseDct = JpegInverseDctAvx2;
        k.m_pInverseDctSparse = JpegInverseDctSparseAvx2;
        k.m_pInverseDctZigzag = JpegInverseDctZigzagAvx2;
        k.m_pInverseDctZigzag16 = JpegInverseDctZigzag16Avx2;
        k.m_pInverseDctZigzagSparse16 = JpegInverseDctZigzagSparse16Avx2;
        k.m_pNonzeroMask = JpegNonzeroMaskAvx2;
        k.m_pNonzeroMask16 = JpegNonzeroMask16Avx2;
        k.m_pStoreChromaBlock = JpegStoreChromaBlockAvx2;
        k.m_pStoreColourMcu = JpegStoreColourMcuAvx2;
        k.m_pStoreGrayMcu = JpegStoreGrayMcuAvx2;
        k.m_pStorePlanes[0] = JpegStorePlanes1x1Avx2;
        k.m_pStorePlanes[1] = JpegStorePlanes2x1Avx2;
        k.m_pStorePlanes[2] = JpegStorePlanes2x2Avx2;
    }
#endif
    return k;
}
