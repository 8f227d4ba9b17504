// album-decode-timer [--threads N] [--rounds N] FILE...: our decoder alone on each file, in
// every tree (native, and the 32-bit and 64-bit Windows builds under Wine), so that builds can
// be set side by side on the same files. For each file: the median and the fastest wall-clock
// time of one decode into a bitmap kept between rounds (decode only, as the bench's main table
// times it), and a hash of the pixels, which must be the same in every build.
// --threads: 1 (the default) the one-thread path, 0 every core the process may use.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/whole_file.h"
#include "jpeg/jpeg.h"

namespace {

uint64_t Fnv1a(const BYTE* bytes, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The bitmap starts on a page, as the viewer's (a DIB section) does: where the heap puts a block
// differs between the builds (the 32-bit Windows heap 32 bytes past a cache line).
constexpr uintptr_t kBitmapAlignment = 4096;

int Usage() {
    std::fprintf(stderr, "usage: album-decode-timer [--threads N] [--rounds N] FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = 1, rounds = 15;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        const long value = std::strtol(argv[arg + 1], nullptr, 10);
        if (std::strcmp(argv[arg], "--threads") == 0 && value >= 0) {
            threads = static_cast<unsigned>(value);
        } else if (std::strcmp(argv[arg], "--rounds") == 0 && value > 0) {
            rounds = static_cast<unsigned>(value);
        } else {
            return Usage();
        }
    }
    if (arg >= argc) return Usage();
    int status = 0;
    for (; arg < argc; ++arg) {
        std::vector<BYTE> file;
        JpegImageInfo info{};
        if (!ReadWholeFile(argv[arg], &file) || file.size() > 0xFFFFFFFFu ||
            !JpegReadHeader(file.data(), static_cast<uint32_t>(file.size()), &info)) {
            std::fprintf(stderr, "album-decode-timer: cannot read %s\n", argv[arg]);
            status = 1;
            continue;
        }
        const int32_t stride = static_cast<int32_t>(info.m_nWidth * 3);
        const size_t bytes = size_t(stride) * info.m_nHeight;
        std::vector<BYTE> storage(bytes + kBitmapAlignment);
        BYTE* const bits = reinterpret_cast<BYTE*>((reinterpret_cast<uintptr_t>(storage.data()) + kBitmapAlignment - 1) &
                                                   ~(kBitmapAlignment - 1));
        BYTE* topRow = bits + size_t(info.m_nHeight - 1) * size_t(stride);
        JpegDecodeOptions options;
        options.m_nThreads = threads;
        std::vector<double> ms;
        bool ok = true;
        for (unsigned r = 0; r <= rounds; ++r) {  // round 0 warms up
            JpegImageInfo decoded{};
            const auto start = std::chrono::steady_clock::now();
            ok = JpegDecode(file.data(), static_cast<uint32_t>(file.size()), topRow, stride, &decoded, options) == 1 && ok;
            const auto end = std::chrono::steady_clock::now();
            if (r > 0) ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        std::sort(ms.begin(), ms.end());
        const char* name = std::strrchr(argv[arg], '/');
        std::printf("%-24s %9.2f ms median %9.2f ms fastest  pixels %016llx%s\n", name ? name + 1 : argv[arg],
                    ms[ms.size() / 2], ms[0], static_cast<unsigned long long>(Fnv1a(bits, bytes)), ok ? "" : "  (failed)");
        if (!ok) status = 1;
    }
    return status;
}
