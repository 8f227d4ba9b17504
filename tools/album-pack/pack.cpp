#include "tools/album-pack/pack.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "framework/cstring.h"
#include "tools/album-pack/blocks.h"
#include "tools/album-pack/options.h"
#include "tools/album-pack/viewer_update.h"

namespace fs = std::filesystem;

namespace {

// Line breaks in a comment are CR LF; a lone LF or the two characters \n become one.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        bool escaped = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        if (lf || escaped) {
            out += "\r\n";
            if (escaped) ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ToShiftJis(const std::string& utf8, const char* what, std::string& out, std::string& error) {
    if (CStringToShiftJis(CString::FromUtf8(utf8), out)) return true;
    error = std::string(what) + " has no Shift_JIS form: " + utf8;
    return false;
}

bool ReadPicture(const std::string& pathUtf8, bool bNames, PackPicture& picture, std::string& error) {
    const fs::path path = fs::u8path(pathUtf8);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) { error = "not a file: " + pathUtf8; return false; }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) { error = "cannot read " + pathUtf8; return false; }
    if (size == 0) { error = "empty picture: " + pathUtf8; return false; }
    if (size > UINT32_MAX) { error = "picture larger than 4 GiB: " + pathUtf8; return false; }
    picture.data.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(picture.data.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read " + pathUtf8;
        return false;
    }
    if (!bNames) return true;
    if (!ToShiftJis(path.stem().u8string(), "the picture's name", picture.name, error)) return false;
    if (picture.name.size() > sizeof(AlbumEntry::name) - 1) {
        error = "the picture's name is longer than 259 Shift_JIS bytes: " + pathUtf8;
        return false;
    }
    return true;
}

bool BuildAlbum(const PackOptions& options, PackAlbum& album, std::string& error) {
    album.bNames = options.bNames;
    std::copy(std::begin(options.words), std::end(options.words), album.words);
    if (!ToShiftJis(options.title, "the title", album.title, error) ||
        !ToShiftJis(WithCrLf(options.commentTitle), "the comment title", album.commentTitle, error) ||
        !ToShiftJis(WithCrLf(options.comment), "the comment", album.comment, error))
        return false;
    album.pictures.resize(options.pictures.size());
    for (size_t i = 0; i < options.pictures.size(); ++i)
        if (!ReadPicture(options.pictures[i], album.bNames, album.pictures[i], error)) return false;
    return true;
}

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    error = "cannot write " + path.u8string();
    return false;
}

bool WriteBlockFiles(const std::string& dirUtf8, const PackAlbum& album, std::string& error) {
    const fs::path dir = fs::u8path(dirUtf8);
    std::error_code ec;
    fs::create_directories(dir, ec);
    return WriteFile(dir / "138.bin", WritePictureBlock(album), error) &&
           WriteFile(dir / "139.bin", WriteSettingsBlock(album), error);
}

bool WriteOutput(const PackOptions& options, const PackAlbum& album, std::string& error) {
#ifdef _WIN32
    if (!options.viewerPath.empty())
        return WriteAlbumIntoViewer(options.viewerPath, options.outPath, WritePictureBlock(album),
                                    WriteSettingsBlock(album), error);
#endif
    return WriteBlockFiles(options.outPath, album, error);
}

}  // namespace

int RunAlbumPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PackOptions options;
    std::string error;
    if (!ParsePackOptions(args, options, error)) {
        err << "album-pack: " << error << "\n" << kPackUsage;
        return 2;
    }
    if (options.bHelp) {
        out << kPackUsage;
        return 0;
    }
#ifndef _WIN32
    if (!options.viewerPath.empty()) {
        err << "album-pack: --viewer needs the Windows build (album-pack.exe, also under Wine)\n";
        return 2;
    }
#endif
    PackAlbum album;
    if (!BuildAlbum(options, album, error)) {
        err << "album-pack: " << error << "\n";
        return 2;
    }
    if (!WriteOutput(options, album, error)) {
        err << "album-pack: " << error << "\n";
        return 1;
    }
    return 0;
}
