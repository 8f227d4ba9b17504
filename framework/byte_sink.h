// Where a file's bytes go, in order: a file on disk (export/win32/created_file.h, album-render)
// or memory (VectorSink, for tests and checks).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/types.h"

class ByteSink {
public:
    // False when the bytes could not be taken; a writer stops at the first refusal.
    virtual bool Write(const void* data, uint32_t size) = 0;

protected:
    ~ByteSink() = default;
};

class VectorSink final : public ByteSink {
public:
    bool Write(const void* data, uint32_t size) override {
        const BYTE* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
        return true;
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};
