// A file written from scratch: created (an existing one is truncated), written, and kept only
// when every byte reached it. A file that failed part-way is removed, so no truncated picture
// is left looking like a good one.
#pragma once
#include "framework/byte_sink.h"
#include "framework/cstring.h"
#include "framework/win32/file.h"

class CreatedFile final : public ByteSink {
public:
    CreatedFile() = default;
    ~CreatedFile();  // removes the file unless Commit succeeded
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    // Creates path for writing, not shared with others. False when it cannot be created.
    bool Open(const CString& path);
    bool Write(const void* data, uint32_t size) override;
    // Closes the file; true when it was opened and every write succeeded. Otherwise the file
    // is removed.
    bool Commit();

private:
    void Discard();

    CFile m_file;
    CString m_strPath;
    bool m_bFailed = false;
};

// Creates path holding exactly size bytes from data. False when it could not be created or
// written; nothing is left behind then.
bool WriteNewFile(const CString& path, const BYTE* data, uint32_t size);
