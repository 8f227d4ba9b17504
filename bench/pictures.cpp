/*
 * Loads the photographs and their derived versions into memory, so that decoding can be timed
 * without file reads. MakeInputs has to run before LoadBenchJpegs, which expects the derived files
 * in the inputs folder.
 */
#include "bench/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bench/reference_decoders.h"

namespace {

const char kBackgrounds[] = "/usr/share/backgrounds/mate/";

struct Source {
    const char* name;
    const char* original;  // below kBackgrounds
};

// Baseline 4:2:0, 4:2:2 and 4:4:4, progressive 4:4:4 and 4:2:2: the same list as make-inputs.
const Source kSources[] = {
    {"aqua-420", "nature/Aqua.jpg"},
    {"storm-422", "nature/Storm.jpg"},
    {"green-444", "desktop/GreenTraditional.jpg"},
    {"elephants-444", "abstract/Elephants.jpg"},
    {"elephants-big", "abstract/Elephants_5640x3172.jpg"},
};

// The bytes must be read first, as the header is parsed from them. A picture joins the list only
// when both steps succeed.
bool LoadOne(const std::string& name, const std::string& path, std::vector<BenchJpeg>* pictures) {
    BenchJpeg pic;
    pic.m_strName = name;
    pic.m_strPath = path;
    if (!ReadFileBytes(path, &pic.m_bytes) || !TurboReadHeader(&pic)) {
        std::fprintf(stderr, "album-bench: cannot read %s\n", path.c_str());
        return false;
    }
    pictures->push_back(std::move(pic));
    return true;
}

}  // namespace

std::string InputsDir() { return ALBUM_BENCH_INPUTS; }

bool MakeInputs() {
    // The single quotes keep a path with spaces together as one word for the shell.
    std::string command = std::string("'") + ALBUM_BENCH_SCRIPT + "' '" + InputsDir() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "album-bench: %s failed\n", command.c_str());
        return false;
    }
    return true;
}

bool ReadFileBytes(const std::string& path, std::vector<BYTE>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failed read.
    return !bytes->empty();
}

bool LoadBenchJpegs(std::vector<BenchJpeg>* pictures) {
    for (const Source& s : kSources) {
        if (!LoadOne(s.name, std::string(kBackgrounds) + s.original, pictures)) return false;
    }
    // Each source name gets the suffix, so aqua-420 is read as aqua-420-prog.jpg and later as
    // aqua-420-rst.jpg. On a failure the pictures already loaded stay in the list.
    for (const char* suffix : {"-prog", "-rst"}) {
        for (const Source& s : kSources) {
            std::string name = std::string(s.name) + suffix;
            if (!LoadOne(name, InputsDir() + "/" + name + ".jpg", pictures)) return false;
        }
    }
    return true;
}
