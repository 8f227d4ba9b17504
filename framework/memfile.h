// CMemFile: a read-only file over a block of memory. Attached memory is read in place, never
// copied. Attached without a grow step (nGrowBytes 0) the file is the whole block; with one it
// starts empty, as the framework's memory file does (nothing here writes to it).
#pragma once
#include "framework/types.h"

class CMemFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    explicit CMemFile(UINT nGrowBytes = 1024) : m_nGrowBytes(nGrowBytes) {}
    ~CMemFile() { Close(); }
    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;

    // Precondition: no block attached. The bytes stay the caller's.
    void Attach(BYTE* pBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Gives the block back; the file is empty afterwards.
    BYTE* Detach();

    // Copies up to nCount bytes from the position; returns how many were copied.
    UINT Read(void* pBuffer, UINT nCount);
    // Moves the position, also past the end; returns the new position, or -1 (position
    // unchanged) before the start or beyond 4 GiB.
    long long Seek(long long lOffset, UINT nFrom);
    unsigned long long GetLength() const { return m_nFileSize; }
    unsigned long long GetPosition() const { return m_nPosition; }
    // The bytes in place, for readers that parse without copying.
    const BYTE* GetBuffer() const { return m_pBuffer; }
    void Close();

private:
    BYTE* m_pBuffer = nullptr;
    UINT m_nBufferSize = 0;
    UINT m_nFileSize = 0;
    UINT m_nPosition = 0;
    UINT m_nGrowBytes;
};
