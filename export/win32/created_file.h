// A file written whole or not at all. The bytes go to a file of their own beside the target,
// and only when every one of them was written (and has reached the disk, where a file is
// replaced) is that file moved to the target's name in one step. A write that fails part-way
// (a full disk, a network folder gone) leaves the folder as it was: a file already at the path
// keeps its bytes, and no part-written file stays.
#pragma once
#include <windows.h>

#include "framework/byte_sink.h"
#include "framework/cstring.h"
#include "framework/win32/file.h"

// What may become of a file found at the path when the new one is moved there.
enum class AtPath {
    kReplace,  // it is replaced (the person said so, or the file is the viewer's own)
    kKeep,     // it stays: the new file is for a path where nothing was
};

enum class Committed {
    kWritten,  // the new file is at the path
    kFailed,   // nothing changed at the path
    kTaken,    // AtPath::kKeep, and a file had come to the path meanwhile: it stays as it is
};

class CreatedFile final : public ByteSink {
public:
    CreatedFile() = default;
    ~CreatedFile();  // removes the file written unless Commit moved it to its path
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    // Starts the file for path, in path's folder. False when nothing can be written there (a
    // folder path of more than 246 characters leaves no room for the temporary name), or when
    // the file at path is to be replaced but is read-only or held by another program.
    bool Open(const CString& path, AtPath atPath);
    bool Write(const void* data, uint32_t size) override;
    // Puts the file at its path when it was opened and every write succeeded; in every other
    // case the file written is removed.
    Committed Commit();

private:
    Committed Move();

    CFile m_file;
    CString m_strPath, m_strFolder, m_strTemp;  // the folder ends in a backslash
    AtPath m_atPath = AtPath::kKeep;
    bool m_bFailed = false;
};

// Puts a file of exactly size bytes from data at path, as CreatedFile does.
Committed WriteNewFile(const CString& path, const BYTE* data, uint32_t size, AtPath atPath);
