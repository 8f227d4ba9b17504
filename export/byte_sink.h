// Where a writer puts its bytes: a file on Windows, memory in tests.
#pragma once
#include <cstddef>
#include <vector>

#include "framework/types.h"

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends size bytes; false when they could not all be stored.
    virtual bool Write(const BYTE* data, size_t size) = 0;
};

class MemorySink : public ByteSink {
public:
    bool Write(const BYTE* data, size_t size) override {
        m_bytes.insert(m_bytes.end(), data, data + size);
        return true;
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};
