/*
 * Serves reads from a caller's memory block through a position that Seek sets and Read advances.
 * Closing frees nothing; the block must outlive its attachment.
 */
#include "framework/memfile.h"

#include <cstring>

void CMemFile::Attach(BYTE* pBuffer, UINT nBufferSize, UINT nGrowBytes) {
    m_pBuffer = pBuffer;
    m_nBufferSize = nBufferSize;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
}

BYTE* CMemFile::Detach() {
    BYTE* p = m_pBuffer;
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return p;
}

UINT CMemFile::Read(void* pBuffer, UINT nCount) {
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    // The check above keeps this from wrapping. With 100 bytes and the position at 90, a request
    // for 20 copies 10.
    UINT n = m_nFileSize - m_nPosition;
    if (nCount < n) n = nCount;
    std::memcpy(pBuffer, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

long long CMemFile::Seek(long long lOffset, UINT nFrom) {
    long long base = nFrom == begin ? 0 : nFrom == current ? m_nPosition : m_nFileSize;
    long long target = base + lOffset;
    // The position has 32 bits, so a larger target would be cut by the cast.
    if (target < 0 || target > 0xFFFFFFFFll) return -1;
    m_nPosition = static_cast<UINT>(target);  // past the end is allowed; reads there give 0 bytes
    return target;
}

void CMemFile::Close() { Detach(); }
