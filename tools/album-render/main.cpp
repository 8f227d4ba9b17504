// album-render [--screen-bits 8|24|32] [--report-threads] PICTURE OUT.bmp
//
// Shows a picture file as the viewer would, into a BMP file: the viewer's display path with heap
// memory in place of the DIB section, then the display bitmap cut to the picture's size in the
// wallpaper file's layout. Message boxes go to stderr as "message: TEXT" lines.
// Exit status: 0 when the viewer would show the picture, 1 when its loading would fail,
// 2 for wrong arguments or files that cannot be read or written.
// --report-threads: a line "decoding threads: N" on stderr, the threads the decoder's pool works
// with in this process (one per core the process may run on).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/hooks.h"
#include "framework/thread_pool.h"
#include "framework/whole_file.h"
#include "imaging/bmp_writer.h"
#include "imaging/render.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: album-render [--screen-bits 8|24|32] [--report-threads] PICTURE OUT.bmp\n");
    return 2;
}

class FileSink final : public ByteSink {
public:
    explicit FileSink(FILE* f) : m_f(f) {}
    bool Write(const void* data, uint32_t size) override { return std::fwrite(data, 1, size, m_f) == size; }

private:
    FILE* m_f;
};

bool WriteOutput(const char* path, const RenderState& s) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    FileSink sink(f);
    bool ok = WriteDisplayBmp(s.bmi, s.pBits, s.nStride, s.nRows, s.imageInfo.m_nWidth, s.imageInfo.m_nHeight, sink);
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int screenBits = 24;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--screen-bits") == 0) {
        if (arg + 1 >= argc) return Usage();
        const std::string bits = argv[arg + 1];
        if (bits != "8" && bits != "24" && bits != "32") return Usage();
        screenBits = std::stoi(bits);
        arg += 2;
    }
    bool reportThreads = false;
    if (arg < argc && std::strcmp(argv[arg], "--report-threads") == 0) {
        reportThreads = true;
        ++arg;
    }
    if (argc - arg != 2) return Usage();
    const char* picture = argv[arg];
    const char* output = argv[arg + 1];

    std::vector<BYTE> bytes;
    if (!ReadWholeFile(picture, &bytes)) {
        std::fprintf(stderr, "album-render: cannot read %s\n", picture);
        return 2;
    }
    if (bytes.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "album-render: %s is larger than an album entry can be\n", picture);
        return 2;
    }

    if (reportThreads) std::fprintf(stderr, "decoding threads: %u\n", CThreadPool::Shared().Threads());
    RenderState state;
    state.nScreenBits = screenBits;
    AfxClearRecorded();
    const int shown = RenderPicture(&state, bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (const CString& text : AfxRecordedMessages()) std::fprintf(stderr, "message: %s\n", text.ToUtf8().c_str());
    if (!shown) {
        std::fprintf(stderr, "album-render: the viewer would not show %s\n", picture);
        return 1;
    }
    if (!WriteOutput(output, state)) {
        std::fprintf(stderr, "album-render: cannot write %s\n", output);
        return 2;
    }
    return 0;
}
