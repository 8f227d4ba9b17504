/*
 * Reads and writes whole files in binary mode, so line ends pass unchanged.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the returned
    // state.
    out.close();
    return static_cast<bool>(out);
}
