/*
 * Carries out one run from arguments to exit status: parse the options, gather the files, have the
 * blocks made, then write them. Each step that can refuse the input comes before WriteOutput, so
 * status 2 means that nothing was written, and status 1 comes only from a failed write. Problems
 * with single pictures are collected and printed together before the run gives up. The progress
 * line shares err with the messages, so it has to be cleared before they are printed.
 */
#include "tools/album-pack/pack.h"

#include <cstdint>
#include <filesystem>
#include <functional>

#include "album/format_number.h"
#include "packing/packing.h"
#include "packing/paths.h"
#include "packing/picture_list.h"
#include "packing/viewer_update.h"
#include "tools/album-pack/options.h"

namespace fs = std::filesystem;

namespace {

// Writes the album; bytes receives the size of what was written.
bool WriteOutput(const PackOptions& options, const PackResult& blocks, uintmax_t& bytes, std::string& error) {
#ifdef _WIN32
    if (!options.viewerPath.empty()) {
        if (!WriteAlbumIntoViewer(options.viewerPath, options.outPath, blocks.block138, blocks.block139, error))
            return false;
        std::error_code ec;
        bytes = fs::file_size(PathFromUtf8(options.outPath), ec);
        return true;
    }
#endif
    // Reached with a viewer path on no platform: Windows has returned above, and elsewhere
    // RunAlbumPack refuses --viewer early. outPath is therefore a folder here.
    return WriteBlockFiles(options.outPath, blocks, bytes, error);
}

// The viewer to copy must be a file; checked before any picture is read.
bool CheckViewer(const std::string& viewer, std::string& error) {
    // With an error code passed, a status that cannot be read does not throw; the file type it
    // returns fails one of the two tests below. Links are followed, so a link to a file passes.
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromUtf8(viewer), ec);
    if (!fs::exists(status)) { error = "no such file: " + viewer; return false; }
    if (!fs::is_regular_file(status)) { error = "not a file: " + viewer; return false; }
    return true;
}

// Declared early because ProgressLine uses it above its definition.
std::string Grouped(uintmax_t n);

// -o NAME for a viewer: NAME.exe unless it ends in .exe already (in any case).
std::string WithExe(const std::string& path) {
    // A path shorter than four characters leaves end empty and so gets the suffix. "Album.EXE"
    // stays as it is, "album.v2" becomes "album.v2.exe". Only A to Z are lowered, so bytes of
    // other UTF-8 characters are left alone.
    std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".exe" ? path : path + ".exe";
}

// The line that counts pictures on a terminal, written over itself; cleared before the next
// message.
class ProgressLine {
public:
    // Keeps a reference to err, which must outlive this object. The destructor clears too, so a
    // line still showing does not stay behind on the terminal.
    ProgressLine(std::ostream& err, bool bShown, const char* verb) : m_err(err), m_bShown(bShown), m_verb(verb) {}
    ~ProgressLine() { Clear(); }
    bool operator()(size_t done, size_t total) {
        if (!m_bShown) return true;
        const std::string line = "album-pack: " + m_verb + " " + Grouped(done) + " of " + Grouped(total) +
                                 (total == 1 ? " picture" : " pictures");
        // The carriage return goes back to the start of the line and the new text covers the old
        // one without blanking it. That works while the line does not get shorter, as with a
        // rising count.
        m_err << "\r" << line << std::flush;
        m_width = line.size();
        return true;
    }
    void Clear() {
        // Zero means that nothing is on the screen. A second call, such as the destructor's after
        // an explicit Clear, writes nothing, and neither does one when the line is not shown.
        if (m_width == 0) return;
        m_err << "\r" << std::string(m_width, ' ') << "\r" << std::flush;
        m_width = 0;
    }

private:
    std::ostream& m_err;
    bool m_bShown;
    std::string m_verb;
    size_t m_width = 0;
};

// "1,234,567" for a byte count.
std::string Grouped(uintmax_t n) {
    // FormatNumber is given 32 bits, so a count from 4294967296 up is printed without separators
    // instead of being cut.
    if (n <= UINT32_MAX) return FormatNumber(static_cast<uint32_t>(n)).ToUtf8();
    return std::to_string(n);
}

}  // namespace

int RunAlbumPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool bErrIsTerminal) {
    PackOptions options;
    std::string error;
    // Usage goes to err with status 2 here, since nothing was asked for; --help prints the same
    // text to out with status 0.
    if (args.empty()) {
        err << kPackUsage;
        return 2;
    }
    if (!ParsePackOptions(args, options, error)) {
        err << "album-pack: " << error << " (album-pack --help lists the options)\n";
        return 2;
    }
    if (options.bHelp) {
        out << kPackUsage;
        return 0;
    }
    if (options.bVersion) {
        out << kPackVersion;
        return 0;
    }
#ifndef _WIN32
    if (!options.viewerPath.empty()) {
        err << "album-pack: --viewer needs the Windows build (album-pack.exe, also under Wine)\n";
        return 2;
    }
#endif
    // Done before the write and the closing message, so both use the name the file really gets.
    if (!options.viewerPath.empty()) options.outPath = WithExe(options.outPath);
    if (!options.viewerPath.empty() && !CheckViewer(options.viewerPath, error)) {
        err << "album-pack: " << error << "\n";
        return 2;
    }
    const GatheredPictures gathered = GatherPictures(options.pictures);
    for (const std::string& warning : gathered.warnings) err << "album-pack: warning: " << warning << "\n";
    for (const std::string& problem : gathered.problems) err << "album-pack: " << problem << "\n";
    AlbumDescription& album = options.album;
    for (const std::string& file : gathered.files) album.pictures.push_back(PictureFromFile(file));
    // Pictures that exist are checked even when others are missing: every problem in one run.
    ProgressLine progress(err, bErrIsTerminal, options.prepare.fitWidth ? "checked and fitted" : "checked");
    // std::ref makes the calls reach this very object. With a copy, m_width would stay 0 here and
    // the Clear below would do nothing.
    const PackResult blocks =
        album.pictures.empty() ? PackResult() : MakeAlbumBlocks(album, options.prepare, std::ref(progress));
    progress.Clear();
    for (const std::string& warning : blocks.warnings) err << "album-pack: warning: " << warning << "\n";
    // Only a clash is followed by a pointer to --title, the option that stores one title in place
    // of the file names.
    for (const PackProblem& problem : blocks.problems)
        err << "album-pack: " << problem.line << (problem.kind == PackProblem::kClash ? " (--title TEXT)" : "") << "\n";
    // Either failure stops the run, even when blocks could be made from the pictures that were
    // found.
    if (!gathered.Ok() || !blocks.Made()) return 2;
    uintmax_t bytes = 0;
    if (!WriteOutput(options, blocks, bytes, error)) {
        err << "album-pack: " << error << "\n";
        return 1;
    }
    out << "album-pack: wrote " << options.outPath << ": " << Grouped(album.pictures.size())
        << (album.pictures.size() == 1 ? " picture, " : " pictures, ") << Grouped(bytes) << " bytes\n";
    return 0;
}
