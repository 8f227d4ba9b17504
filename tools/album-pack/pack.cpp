#include "tools/album-pack/pack.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <map>

#include "album/format_number.h"
#include "export/export_path.h"
#include "export/file_names.h"
#include "framework/cstring.h"
#include "tools/album-pack/blocks.h"
#include "tools/album-pack/options.h"
#include "tools/album-pack/picture_list.h"
#include "tools/album-pack/prepare.h"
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

// The stored name of a picture: its file name without the extension, in Shift_JIS.
bool PictureName(const std::string& pathUtf8, std::string& name, std::string& error) {
    if (!ToShiftJis(fs::u8path(pathUtf8).stem().u8string(), "the picture's name", name, error)) return false;
    if (name.size() <= sizeof(AlbumEntry::name) - 1) return true;
    error = "the picture's name is longer than 259 Shift_JIS bytes: " + pathUtf8;
    return false;
}

bool BuildAlbum(const PackOptions& options, const std::vector<std::string>& files, PackAlbum& album,
                std::vector<std::string>& warnings, std::string& error) {
    album.bNames = options.bNames;
    std::copy(std::begin(options.words), std::end(options.words), album.words);
    if (!ToShiftJis(options.title, "the title", album.title, error) ||
        !ToShiftJis(WithCrLf(options.commentTitle), "the comment title", album.commentTitle, error) ||
        !ToShiftJis(WithCrLf(options.comment), "the comment", album.comment, error))
        return false;
    PrepareOptions prepare;
    prepare.bUnchecked = options.bUnchecked;
    prepare.fitWidth = options.fitWidth;
    prepare.fitHeight = options.fitHeight;
    album.pictures.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (album.bNames && !PictureName(files[i], album.pictures[i].name, error)) return false;
        PreparedPicture prepared;
        if (!PreparePicture(files[i], prepare, prepared, error)) return false;
        album.pictures[i].data = std::move(prepared.data);
        warnings.insert(warnings.end(), prepared.warnings.begin(), prepared.warnings.end());
    }
    return true;
}

// Every entry must restore to a file name the viewer accepts, each to a name of its own: the
// blocks are read back as the viewer reads them and named as its restoring names them.
bool CheckRestoreNames(const PackAlbum& album, const std::vector<std::string>& files, std::string& error) {
    const std::vector<BYTE> block139 = WriteSettingsBlock(album), block138 = WritePictureBlock(album);
    AlbumData data;
    if (!ParseAlbum(block139.data(), block139.size(), block138.data(), block138.size(), data)) {
        error = "the album cannot be read back";
        return false;
    }
    std::map<std::u16string, size_t> taken;  // FileNameKey -> entry
    bool ok = true;
    for (UINT i = 0; ok && i < data.nCount; ++i) {
        const AlbumEntry& entry = data.pEntries[i];
        const CString part = EntryNamePart(data.bEntryNames, entry, data.strName, i + 1, data.nCount);
        CString name;
        if (!ExportFileName(part, FormatSuffix(entry.format), name)) {
            error = files[i] + ": the viewer cannot restore it as \"" + (part + FormatSuffix(entry.format)).ToUtf8() +
                    "\" (a device name such as CON, a character Windows does not allow, or a name ending in a dot "
                    "or space)";
            ok = false;
            break;
        }
        auto placed = taken.emplace(FileNameKey(name).Str(), i);
        if (!placed.second) {
            error = files[placed.first->second] + " and " + files[i] + " would both be restored as \"" +
                    name.ToUtf8() + "\"";
            ok = false;
        }
    }
    delete[] data.pEntries;
    return ok;
}

bool WriteFile(const fs::path& path, const std::vector<BYTE>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    error = "cannot write " + path.u8string();
    return false;
}

bool WriteBlockFiles(const std::string& dirUtf8, const PackAlbum& album, uintmax_t& bytes, std::string& error) {
    const fs::path dir = fs::u8path(dirUtf8);
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::vector<BYTE> block138 = WritePictureBlock(album), block139 = WriteSettingsBlock(album);
    bytes = block138.size() + block139.size();
    return WriteFile(dir / "138.bin", block138, error) && WriteFile(dir / "139.bin", block139, error);
}

// Writes the album; bytes receives the size of what was written.
bool WriteOutput(const PackOptions& options, const PackAlbum& album, uintmax_t& bytes, std::string& error) {
#ifdef _WIN32
    if (!options.viewerPath.empty()) {
        if (!WriteAlbumIntoViewer(options.viewerPath, options.outPath, WritePictureBlock(album),
                                  WriteSettingsBlock(album), error))
            return false;
        std::error_code ec;
        bytes = fs::file_size(fs::u8path(options.outPath), ec);
        return true;
    }
#endif
    return WriteBlockFiles(options.outPath, album, bytes, error);
}

// The viewer to copy must be a file; checked before any picture is read.
bool CheckViewer(const std::string& viewer, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(viewer), ec);
    if (!fs::exists(status)) { error = "no such file: " + viewer; return false; }
    if (!fs::is_regular_file(status)) { error = "not a file: " + viewer; return false; }
    return true;
}

// "1,234,567" for a byte count.
std::string Grouped(uintmax_t n) {
    if (n <= UINT32_MAX) return FormatNumber(static_cast<uint32_t>(n)).ToUtf8();
    return std::to_string(n);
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
    std::vector<std::string> files, warnings;
    PackAlbum album;
    if ((!options.viewerPath.empty() && !CheckViewer(options.viewerPath, error)) ||
        !ListPictures(options.pictures, files, error) || !BuildAlbum(options, files, album, warnings, error) ||
        !CheckRestoreNames(album, files, error)) {
        err << "album-pack: " << error << "\n";
        return 2;
    }
    for (const std::string& warning : warnings) err << "album-pack: warning: " << warning << "\n";
    uintmax_t bytes = 0;
    if (!WriteOutput(options, album, bytes, error)) {
        err << "album-pack: " << error << "\n";
        return 1;
    }
    out << "album-pack: wrote " << options.outPath << ": " << Grouped(album.pictures.size())
        << (album.pictures.size() == 1 ? " picture, " : " pictures, ") << Grouped(bytes) << " bytes\n";
    return 0;
}
