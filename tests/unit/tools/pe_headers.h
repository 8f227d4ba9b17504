// Test helper: the PE headers of an executable file, read from its bytes, with the checks a tool
// such as objdump makes before it reads a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PeSection {
    std::string name;  // as stored: 8 bytes at most, "/N" for a long name kept in the string table
    uint32_t rawOffset = 0, rawSize = 0;
};

struct PeHeaders {
    bool ok = false;  // an MZ file with a PE signature, its section table inside the file
    uint64_t fileSize = 0;
    uint32_t symbolOffset = 0, symbolCount = 0;
    std::vector<PeSection> sections;

    // Empty when the headers hold together; otherwise what is wrong.
    std::string Problem() const;
    // Debug information: a symbol table or a section that carries debug data.
    bool HasDebugInformation() const;
};

PeHeaders ReadPeHeaders(const std::vector<uint8_t>& file);
