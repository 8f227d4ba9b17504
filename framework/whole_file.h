// A file's bytes read whole, for the command-line tools that take a path as their argument.
#pragma once
#include <cstdio>
#include <vector>

#include "framework/types.h"

// Appends the bytes of the file at path to bytes; false when it cannot be opened or read.
inline bool ReadWholeFile(const char* path, std::vector<BYTE>* bytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // A file that says its size is read into memory taken once (a photograph's megabytes would
    // otherwise be copied at each doubling); one that cannot (a pipe) grows as it comes.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) bytes->reserve(bytes->size() + static_cast<size_t>(size));
        std::rewind(f);
    }
    BYTE buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
